/* image.cpp - finding, inserting, removing and linking line records */
#include "image/image.h"

/* Offsets inside the buffer and stored numbers fit the natural width, so the
   walks use it; the operations take and answer DWords. */
#define NoRecord  0xFFFFU         /* no such record position */
#define LastStart (ProgramBufferSize - 4U)  /* the last position whose number lies in the buffer */

Byte  ProgramBuffer[ProgramBufferSize];
DWord InsertPos;
static unsigned int ProgramEnd;  /* offset of the end of the program; zeros from here on */

/* The search shortcuts: facts about the records that shorten a walk and never
   change an answer. Records are still found only by walking; what each one
   promises, and what clears it:
   Highest    no record holds a higher number, so a search for one is over at
              once. It only grows; a deletion leaves it as it is, still true.
              ClearImage sets it to 0.
   Ascending  the numbers rise strictly from record to record, so a walk stops
              at the first record holding the number sought or more. Set by
              ClearImage only; an insertion clears it for good unless it
              appends above Highest, puts the number BoundLine at Bound, or
              puts a new number between a lower and a higher one.
   Bound      while Ascending: the first record holding BoundLine or more, as
              the last search or removal found it. NoRecord after every
              insertion and ClearImage.
   Behind     the record that ends at BehindEnd, in front of InsertPos as the
              last step or insertion left it. BehindEnd is NoRecord after
              every other move of records and ClearImage. */
static unsigned int Highest;
static int          Ascending;
static unsigned int Bound, BoundLine;
static unsigned int Behind, BehindEnd;

/* The number stored at the record position at, an unsigned int read three
   times; 0, the end of the program, when its two bytes do not both lie in
   the buffer. A macro, since every walk asks it at every record. */
#define NumberAt(at) ((at) > LastStart ? 0U \
                      : (unsigned int)ProgramBuffer[(at) + 2] | (unsigned int)ProgramBuffer[(at) + 3] << 8)

static unsigned int RecordEnd(unsigned int at)
/* Offset just past the zero byte that ends the record at at; NoRecord when
   the buffer ends first. */
{
    unsigned int room, length;

    if (at > LastStart)
        return NoRecord;
    room = LastStart - at;               /* bytes from the record's text on */
    length = FindByte(ProgramBuffer + at + 4, room, 0U);
    return length == room ? NoRecord : at + 5U + length;
}

static unsigned int NextRecord(unsigned int at)
/* The record position after the record at at, which holds a line; NoRecord
   when the buffer ends before the next record's number. One step of every
   walk, so it has no more to do than this. The walks below a number leave
   to SkipRecordsBelow every record that ends in front of LastStart, and
   step only through the rest. */
{
    at += 5U + FindByte(ProgramBuffer + at + 4, LastStart - at, 0U);
    return at > LastStart ? NoRecord : at;
}

static DWord Offset(unsigned int at)
{
    return at == NoRecord ? NoLine : (DWord)at;
}

#define Here() ((unsigned int)InsertPos)   /* the offset InsertPos holds */

static void Shift(unsigned int from, unsigned int to, unsigned int end)
/* Moves the bytes from from up to end so that they start at to. */
{
    MoveBytes(ProgramBuffer + to, ProgramBuffer + from, end - from);
}

static void ClearFrom(unsigned int at, unsigned int end)
{
    if (at < end)
        ClearBytes(ProgramBuffer + at, end - at);
}

static void OpenGap(unsigned int count)
/* Moves the records from InsertPos on up by count bytes. */
{
    Shift(Here(), Here() + count, ProgramEnd);
    ProgramEnd += count;
    BehindEnd = NoRecord;
}

void ClearImage(void)
{
    ClearFrom(0U, ProgramBufferSize);
    InsertPos = 0;
    ProgramEnd = 0;
    Highest = 0;
    Ascending = 1;
    Bound = NoRecord;
    BehindEnd = NoRecord;
}

static unsigned int LowerBound(unsigned int number, unsigned int *before)
/* While the numbers rise: the first record position holding number or more,
   or the end of the program; *before gets the record in front of it, or
   NoRecord. Remembered as Bound. */
{
    unsigned int at, stored;

    *before = NoRecord;
    at = SkipRecordsBelow(ProgramBuffer, LastStart, number, before);
    while ((stored = NumberAt(at)) != 0 && stored < number) {
        *before = at;
        at = NextRecord(at);
    }
    Bound = at;
    BoundLine = number;
    return at;
}

static int RisesTo(unsigned int at, unsigned int number)
/* True when the record in front of the position at, if any, is known to hold
   less than number. */
{
    return at == 0 || (at == BehindEnd && NumberAt(Behind) < number);
}

static int HoldsNumber(unsigned int at, DWord number)
{
    return NumberAt(at) != 0 && (DWord)NumberAt(at) == number;
}

static void NoteInsertion(DWord number, unsigned int at, unsigned int end, int replacing,
                          DWord following)
/* Keeps the numbers known to rise only when a record with this number, put
   at at of a program that ends at end in front of the number following, is
   appended above every number, put where the last search said it goes, or,
   replacing nothing, put between a lower and a higher number. */
{
    unsigned int stored;
    int          appended, whereSearched, betweenNeighbours;

    stored = (unsigned int)(number & 0xFFFFUL);
    appended = at == end && stored > Highest;
    whereSearched = at == Bound && stored == BoundLine && following != (DWord)stored;
    betweenNeighbours = !replacing && following > (DWord)stored && RisesTo(at, stored);
    if (!appended && !whereSearched && !betweenNeighbours)
        Ascending = 0;
    Bound = NoRecord;
    if (stored > Highest)
        Highest = stored;
}

static void WriteHeader(unsigned int at, DWord number)
{
    unsigned int stored;

    stored = (unsigned int)(number & 0xFFFFUL);
    ProgramBuffer[at] = 0;
    ProgramBuffer[at + 1] = 0;
    ProgramBuffer[at + 2] = (Byte)(stored & 0xFFU);
    ProgramBuffer[at + 3] = (Byte)(stored >> 8);
}

void InsertLineHeader(DWord number)
{
    NoteInsertion(number, Here(), ProgramEnd, 0, GetLineNumber());
    OpenGap(4U);
    WriteHeader(Here(), number);
    Behind = Here();
    InsertPos += 4;
}

void InsertLineText(const Byte *text, DWord count)
{
    OpenGap((unsigned int)count);
    MoveBytes(ProgramBuffer + Here(), text, (unsigned int)count);
    InsertPos += count;
    BehindEnd = Here();
}

static DWord LineNumberAt(unsigned int at)
{
    unsigned int stored;

    stored = NumberAt(at);
    return stored == 0 ? NoLine : (DWord)stored;
}

DWord GetLineNumber(void)
{
    return LineNumberAt(Here());
}

static unsigned int StepFrom(unsigned int at)
/* The position NextLine leaves past the record at at, which it remembers as
   the record behind that position. */
{
    unsigned int next;

    next = RecordEnd(at);
    Behind = at;
    BehindEnd = next;
    return next == NoRecord ? ProgramBufferSize - 1 : next;
}

void NextLine(void)
{
    InsertPos = (DWord)StepFrom(Here());
}

void SkipLower(DWord number)
{
    unsigned int at, stored, before;

    at = Here();
    before = NoRecord;
    if (at <= LastStart)
        at += SkipRecordsBelow(ProgramBuffer + at, LastStart - at,
                               number > 0xFFFFUL ? 0xFFFFU : (unsigned int)number, &before);
    if (before != NoRecord) {           /* as StepFrom leaves them */
        Behind = Here() + before;
        BehindEnd = at;
    }
    while ((stored = NumberAt(at)) != 0 && (DWord)stored < number)
        at = StepFrom(at);
    InsertPos = (DWord)at;
}

DWord FindLine(DWord number)
{
    unsigned int at, before;

    if (number > (DWord)Highest)
        return NoLine;
    if (Ascending) {
        at = LowerBound((unsigned int)number, &before);
        return HoldsNumber(at, number) ? (DWord)at : NoLine;
    }
    for (at = 0; NumberAt(at) != 0; at = NextRecord(at))
        if ((DWord)NumberAt(at) == number)
            return (DWord)at;
    return NoLine;
}

DWord FindNearestLine(DWord number, DWord *found)
{
    unsigned int at, best, stored, most, highest;

    most = number > 0xFFFFUL ? 0xFFFFU : (unsigned int)number;  /* no record holds more */
    if (Ascending) {
        at = LowerBound(most, &best);
        if (HoldsNumber(at, (DWord)most))
            best = at;
    } else {
        best = NoRecord;
        highest = 0;
        for (at = 0; (stored = NumberAt(at)) != 0; at = NextRecord(at))
            if (stored <= most && stored > highest) {
                highest = stored;
                best = at;
            }
    }
    *found = best == NoRecord ? 0 : (DWord)NumberAt(best);
    return Offset(best);
}

static unsigned int HeldAt(DWord number)
/* The first record holding number, or NoRecord. */
{
    DWord following;

    if (Ascending && Bound != NoRecord && (DWord)BoundLine == number)
        return HoldsNumber(Bound, number) ? Bound : NoRecord;
    if (Ascending) {
        following = GetLineNumber();
        if (following == number)
            return Here();               /* numbers rise, so it is the only one */
        if (following > number && RisesTo(Here(), (unsigned int)number))
            return NoRecord;             /* between a lower and a higher number */
    }
    number = FindLine(number);
    return number == NoLine ? NoRecord : (unsigned int)number;
}

static unsigned int RecordLength(unsigned int at)
{
    unsigned int end;

    end = RecordEnd(at);
    if (end == NoRecord) {
        PrintText("OH CRAP: DeleteLine couldn't find the end of the line.");
        EndRun(99);
    }
    return end - at;
}

void DeleteLine(DWord number)
{
    unsigned int at, length;

    at = HeldAt(number);
    if (at == NoRecord)
        return;
    length = RecordLength(at);
    if (Here() >= at + length)
        InsertPos -= length;
    Shift(at + length, at, ProgramEnd);
    ProgramEnd -= length;
    ClearFrom(ProgramEnd, ProgramEnd + length);
    Bound = at;                          /* what followed it is higher */
    BoundLine = (unsigned int)number;
    BehindEnd = NoRecord;
}

int PutLine(DWord number, const Byte *text, DWord count)
/* As DeleteLine, then InsertLineHeader and InsertLineText, with each byte
   moved once at most: over the old record when it stands where the new one
   goes, or only the records between the two places and the rest by the
   difference in size. */
{
    unsigned int old, length, size, place, end, here;

    old = HeldAt(number);
    length = old == NoRecord ? 0 : RecordLength(old);
    size = 4U + (unsigned int)count;
    if ((DWord)(ProgramEnd - length) + (DWord)size > ProgramLimit)
        return 0;
    here = Here();
    place = here;                        /* where DeleteLine would leave InsertPos */
    if (old != NoRecord) {
        if (here >= old + length)
            place -= length;
        Bound = old;
        BoundLine = (unsigned int)number;
    }
    end = ProgramEnd;
    NoteInsertion(number, place, end - length, old != NoRecord,
                  LineNumberAt(place == old ? old + length : here));
    if (old == NoRecord) {
        Shift(here, here + size, end);
    } else if (place == old) {           /* the old record stood where the new one goes */
        if (size != length)
            Shift(old + length, old + size, end);
    } else if (old < here) {             /* the records in between move down */
        Shift(old + length, old, here);
        Shift(here, place + size, end);
    } else {                             /* the records in between move up */
        Shift(old + length, old + size, end);
        Shift(here, here + size, old);
    }
    ProgramEnd = end - length + size;
    ClearFrom(ProgramEnd, end);
    WriteHeader(place, number);
    MoveBytes(ProgramBuffer + place + 4, text, (unsigned int)count);
    InsertPos = (DWord)(place + size);
    Behind = place;
    BehindEnd = place + size;
    return 1;
}

void LinkLines(DWord base)
/* A link keeps 16 bits, so it is summed in the natural width, which has
   them all. */
{
    unsigned int at, next, low, link;

    low = (unsigned int)(base & 0xFFFFUL);
    at = 0;
    while (NumberAt(at) != 0) {
        next = RecordEnd(at);
        if (next == NoRecord)
            break;
        link = low + next;
        ProgramBuffer[at] = (Byte)(link & 0xFFU);
        ProgramBuffer[at + 1] = (Byte)(link >> 8 & 0xFFU);
        at = next > LastStart ? NoRecord : next;
    }
}

DWord GetProgramSize(void)
{
    unsigned int at;

    for (at = 0; NumberAt(at) != 0; at = NextRecord(at))
        ;
    if (at == NoRecord)
        return 0;
    return at == 0 ? 1 : (DWord)at;
}

#ifdef LEXICRUNCH_CHECKS
static int BoundHolds(void)
/* Bound is the first record holding BoundLine or more, or the end. */
{
    unsigned int at;

    for (at = 0; NumberAt(at) != 0 && NumberAt(at) < BoundLine; at = RecordEnd(at))
        ;
    return at == Bound;
}

int ShortcutsHold(void)
{
    unsigned int at, next, stored, previous;
    int          rising, behindSeen;

    previous = 0;
    rising = 1;
    behindSeen = 0;
    for (at = 0; (stored = NumberAt(at)) != 0; at = next) {
        next = RecordEnd(at);
        if (next == NoRecord || stored > Highest)
            return 0;
        rising = rising && stored > previous;
        previous = stored;
        if (at == Behind && BehindEnd != NoRecord)
            behindSeen = next == BehindEnd;
    }
    if (at != ProgramEnd)
        return 0;
    for (next = ProgramEnd; next < ProgramBufferSize; next++)
        if (ProgramBuffer[next] != 0)
            return 0;
    if (Ascending && (!rising || (Bound != NoRecord && !BoundHolds())))
        return 0;
    return BehindEnd == NoRecord || behindSeen;
}

int NumbersKnownToRise(void)
{
    return Ascending;
}
#endif
