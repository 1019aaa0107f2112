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
   the buffer. A macro, since every walk asks it at every record; indexed
   from ProgramBuffer + 3 and + 2, which the 16-bit compiler reads with the
   offset at in one instruction each. */
#define NumberAt(at) ((at) > LastStart ? 0U \
                      : (unsigned int)(ProgramBuffer + 3)[at] << 8 | (unsigned int)(ProgramBuffer + 2)[at])

/* A record holds the low 16 bits of a number, so only a number from 1 to
   65535 can be held; the rest is worked out in the natural width, with no
   32-bit arithmetic on the paths taken for every line. */
#define HighHalf(value) ((unsigned int)((value) >> 16))
#define LowHalf(value)  ((unsigned int)(value) & 0xFFFFU)
#define MayBeHeld(number) (HighHalf(number) == 0 && LowHalf(number) != 0)

/* Whether next, a number as NumberAt reads it, is above number or the end
   of the program, which stands above every number. */
#define AboveOrEnd(next, number) ((next) - 1U >= (number))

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

/* Moves the bytes from from up to end so that they start at to. */
#define Shift(from, to, end) MoveBytes(ProgramBuffer + (to), ProgramBuffer + (from), (end) - (from))

static void ClearFrom(unsigned int at, unsigned int end)
{
    if (at < end)
        ClearBytes(ProgramBuffer + at, end - at);
}

/* The empty link and the number of the record at record, a pointer into
   ProgramBuffer, low byte first. A macro, since every line writes one, on a
   pointer, which the 16-bit compiler keeps in a register where it is
   declared InRegister. */
#define WriteHeader(record, number) ((record)[0] = 0, (record)[1] = 0,               \
                                     (record)[2] = (Byte)((number) & 0xFFU),         \
                                     (record)[3] = (Byte)((number) >> 8))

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

/* True when the record in front of the position at, if any, is known to hold
   less than number. */
#define RisesTo(at, number) ((at) == 0 || ((at) == BehindEnd && NumberAt(Behind) < (number)))

/* Whether the record at at holds number, which may be 0. */
#define HoldsNumber(at, number) (NumberAt(at) == (number) && (number) != 0)

static void NoteInsertion(unsigned int number, unsigned int at, unsigned int end, int replacing,
                          unsigned int next)
/* Keeps the numbers known to rise only when a record with the stored number
   number, put at at of a program that ends at end in front of the number
   next, is appended above every number, put where the last search said it
   goes, or, replacing nothing, put between a lower and a higher number;
   each asked only when the one before is not so. */
{
    int keeps;

    keeps = at == end && number > Highest;                                       /* appended */
    keeps = keeps || (at == Bound && number == BoundLine && next != number);     /* where searched */
    keeps = keeps || (!replacing && AboveOrEnd(next, number) && RisesTo(at, number));  /* between */
    if (!keeps)
        Ascending = 0;
    Bound = NoRecord;
    if (number > Highest)
        Highest = number;
}

void InsertLineHeader(DWord number)
{
    InRegister Byte *record;
    unsigned int     stored;

    stored = LowHalf(number);
    NoteInsertion(stored, Here(), ProgramEnd, 0, NumberAt(Here()));
    OpenGap(4U);
    record = ProgramBuffer + Here();
    WriteHeader(record, stored);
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

DWord GetLineNumber(void)
{
    unsigned int stored;

    stored = NumberAt(Here());
    return stored == 0 ? NoLine : (DWord)stored;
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
/* Every number that a record holds is below one above 65535: SkipRecordsBelow
   passes those below 65535, and StepFrom the rest. */
{
    unsigned int at, stored, before, key;
    int          above;

    at = Here();
    if (at == ProgramEnd || NumberAt(at) == 0)
        return;                          /* at the end of the program already */
    above = HighHalf(number) != 0;
    key = above ? 0xFFFFU : (unsigned int)number;
    before = NoRecord;
    at += SkipRecordsBelow(ProgramBuffer + at, LastStart - at, key, &before);
    if (before != NoRecord) {           /* as StepFrom leaves them */
        Behind = Here() + before;
        BehindEnd = at;
    }
    while ((stored = NumberAt(at)) != 0 && (above || stored < key))
        at = StepFrom(at);
    InsertPos = (DWord)at;
}

static unsigned int FindRecord(unsigned int number)
/* The first record holding number, 1 to 65535, or NoRecord. */
{
    unsigned int at, before, stored;

    if (number > Highest)
        return NoRecord;
    if (Ascending) {
        at = LowerBound(number, &before);
        return NumberAt(at) == number ? at : NoRecord;
    }
    for (at = 0; (stored = NumberAt(at)) != 0; at = NextRecord(at))
        if (stored == number)
            return at;
    return NoRecord;
}

DWord FindLine(DWord number)
{
    return MayBeHeld(number) ? Offset(FindRecord(LowHalf(number))) : NoLine;
}

DWord FindNearestLine(DWord number, DWord *found)
{
    unsigned int at, best, stored, most, highest;

    most = HighHalf(number) != 0 ? 0xFFFFU : (unsigned int)number;  /* no record holds more */
    if (Ascending) {
        at = LowerBound(most, &best);
        if (HoldsNumber(at, most))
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

static unsigned int HeldAt(unsigned int number, unsigned int next)
/* The first record holding number, 1 to 65535, or NoRecord; next is the
   number at InsertPos, as NumberAt reads it. */
{
    if (Ascending) {
        if (Bound != NoRecord && BoundLine == number)
            return NumberAt(Bound) == number ? Bound : NoRecord;
        if (next == number)
            return Here();               /* numbers rise, so it is the only one */
        if (AboveOrEnd(next, number) && RisesTo(Here(), number))
            return NoRecord;             /* between a lower and a higher number */
    }
    return FindRecord(number);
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

    if (!MayBeHeld(number))
        return;
    at = HeldAt(LowHalf(number), NumberAt(Here()));
    if (at == NoRecord)
        return;
    length = RecordLength(at);
    if (Here() >= at + length)
        InsertPos -= length;
    Shift(at + length, at, ProgramEnd);
    ProgramEnd -= length;
    ClearFrom(ProgramEnd, ProgramEnd + length);
    Bound = at;                          /* what followed it is higher */
    BoundLine = LowHalf(number);
    BehindEnd = NoRecord;
}

int PutLine(DWord number, const Byte *text, DWord count)
/* As DeleteLine, then InsertLineHeader and InsertLineText, with each byte
   moved once at most: over the old record when it stands where the new one
   goes, or only the records between the two places and the rest by the
   difference in size. A record appended behind every other, above every
   number, as a listing's lines mostly are, asks nothing of the records. */
{
    InRegister Byte *record;
    unsigned int     stored, here, next, old, length, kept, size, place, end;
    int              appended;

    stored = LowHalf(number);
    here = Here();
    end = ProgramEnd;
    appended = 0;
    next = 0;                            /* what follows the new record, unless it replaces that */
    old = NoRecord;
    if (here != end || stored <= Highest) {
        next = NumberAt(here);
        if (stored <= Highest && MayBeHeld(number))
            old = HeldAt(stored, next);
    } else
        appended = 1;
    length = old == NoRecord ? 0 : RecordLength(old);
    kept = end - length;                 /* the bytes of the program that stay */
    if (HighHalf(count) != 0 || kept > ProgramLimit - 4U
        || (unsigned int)count > ProgramLimit - 4U - kept)
        return 0;
    size = 4U + (unsigned int)count;
    place = here;                        /* where DeleteLine would leave InsertPos */
    if (appended) {                      /* what NoteInsertion makes of it */
        Bound = NoRecord;
        Highest = stored;
    } else if (old == NoRecord) {
        NoteInsertion(stored, place, end, 0, next);
        if (here != end)
            Shift(here, here + size, end);
    } else {
        if (here >= old + length)
            place -= length;
        Bound = old;
        BoundLine = stored;
        NoteInsertion(stored, place, kept, 1, place == old ? NumberAt(old + length) : next);
        if (place == old) {              /* the old record stood where the new one goes */
            if (size != length)
                Shift(old + length, old + size, end);
        } else if (old < here) {         /* the records in between move down */
            Shift(old + length, old, here);
            Shift(here, place + size, end);
        } else {                         /* the records in between move up */
            Shift(old + length, old + size, end);
            Shift(here, here + size, old);
        }
        if (length > size)
            ClearBytes(ProgramBuffer + kept + size, length - size);
    }
    ProgramEnd = kept + size;
    record = ProgramBuffer + place;
    WriteHeader(record, stored);
    MoveBytes(record + 4, text, (unsigned int)count);
    InsertPos = (DWord)(place + size);
    Behind = place;
    BehindEnd = place + size;
    return 1;
}

void LinkLines(DWord base)
/* A link keeps 16 bits, so it is summed in the natural width, which has
   them all. Over the whole buffer, LinkRecords links the records that the
   walk does: up to the end of the program or the first that runs past the
   buffer. */
{
    LinkRecords(ProgramBuffer, ProgramBufferSize, LowHalf(base));
}

DWord GetProgramSize(void)
/* SkipRecordsBelow passes every record that holds less than 65535 and ends
   in front of LastStart; the steps take the rest. */
{
    unsigned int at, before;

    before = NoRecord;
    for (at = SkipRecordsBelow(ProgramBuffer, LastStart, 0xFFFFU, &before); NumberAt(at) != 0;
         at = NextRecord(at))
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
