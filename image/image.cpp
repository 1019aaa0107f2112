/* image.cpp - finding, inserting, removing and linking line records */
#include "image/image.h"

Byte  ProgramBuffer[ProgramBufferSize];
DWord InsertPos;
static DWord ProgramEnd;  /* offset of the end of the program; zeros from here on */
static DWord Highest;     /* no record holds more, so a new line needs no search */
static int   Ascending;   /* nonzero while the numbers rise from record to record */
static DWord Bound;       /* while they do, until the next change: the first */
static DWord BoundLine;   /* record holding BoundLine or more; NoLine: not known */

static DWord StoredNumber(DWord at)
{
    return (DWord)ProgramBuffer[at + 2] | (DWord)ProgramBuffer[at + 3] << 8;
}

static DWord RecordEnd(DWord at)
/* Offset just past the zero byte that ends the record at at; NoLine when the
   buffer ends first. */
{
    DWord text, length;

    text = at + 4;
    if (text >= ProgramBufferSize)
        return NoLine;
    length = FindByte(ProgramBuffer + text, (unsigned int)(ProgramBufferSize - text), 0U);
    return text + length == ProgramBufferSize ? NoLine : text + length + 1;
}

static DWord NextRecord(DWord at)
/* The record position after the record at at; NoLine when the buffer ends
   before the next record's number. */
{
    DWord next;

    next = RecordEnd(at);
    return next == NoLine || next + 3 >= ProgramBufferSize ? NoLine : next;
}

static int HoldsLine(DWord at)
{
    return at != NoLine && StoredNumber(at) != 0;
}

static void Shift(DWord from, DWord to, DWord end)
/* Moves the bytes from from up to end so that they start at to. */
{
    MoveBytes(ProgramBuffer + to, ProgramBuffer + from, (unsigned int)(end - from));
}

static void ClearFrom(DWord at, DWord end)
{
    for (; at < end; at++)
        ProgramBuffer[at] = 0;
}

static void OpenGap(DWord count)
/* Moves the records from InsertPos on up by count bytes. */
{
    Shift(InsertPos, InsertPos + count, ProgramEnd);
    ProgramEnd += count;
}

void ClearImage(void)
{
    DWord at;

    for (at = 0; at < ProgramBufferSize; at++)
        ProgramBuffer[at] = 0;
    InsertPos = 0;
    ProgramEnd = 0;
    Highest = 0;
    Ascending = 1;
    Bound = NoLine;
}

static DWord LowerBound(DWord number, DWord *before)
/* While the numbers rise: the first record position holding number or more,
   or the end of the program; *before gets the record in front of it, or
   NoLine. Remembered as Bound. */
{
    DWord at;

    *before = NoLine;
    for (at = 0; HoldsLine(at) && StoredNumber(at) < number; at = NextRecord(at))
        *before = at;
    Bound = at;
    BoundLine = number;
    return at;
}

static int HoldsNumber(DWord at, DWord number)
{
    return HoldsLine(at) && StoredNumber(at) == number;
}

static DWord NumberAt(DWord at)
/* What GetLineNumber answers with InsertPos at at. */
{
    return at + 3 >= ProgramBufferSize || StoredNumber(at) == 0 ? NoLine : StoredNumber(at);
}

static void NoteInsertion(DWord number, DWord at, DWord end, DWord following)
/* Keeps the numbers known to rise only when a record with this number, put
   at at of a program that ends at end in front of the number following, is
   appended above every number or put where the last search said it goes. */
{
    DWord stored;

    stored = number & 0xFFFFUL;
    if (!(at == end && stored > Highest)
        && !(at == Bound && stored == BoundLine && following != stored))
        Ascending = 0;
    Bound = NoLine;
    if (stored > Highest)
        Highest = stored;
}

static void WriteHeader(DWord at, DWord number)
{
    ProgramBuffer[at] = 0;
    ProgramBuffer[at + 1] = 0;
    ProgramBuffer[at + 2] = (Byte)(number & 0xFFU);
    ProgramBuffer[at + 3] = (Byte)(number >> 8 & 0xFFU);
}

void InsertLineHeader(DWord number)
{
    NoteInsertion(number, InsertPos, ProgramEnd, GetLineNumber());
    OpenGap((DWord)4);
    WriteHeader(InsertPos, number);
    InsertPos += 4;
}

void InsertLineText(const Byte *text, DWord count)
{
    OpenGap(count);
    MoveBytes(ProgramBuffer + InsertPos, text, (unsigned int)count);
    InsertPos += count;
}

int LineFits(DWord count)
{
    return ProgramEnd + 4 + count <= ProgramLimit;
}

DWord GetLineNumber(void)
{
    if (InsertPos + 3 >= ProgramBufferSize || StoredNumber(InsertPos) == 0)
        return NoLine;
    return StoredNumber(InsertPos);
}

void NextLine(void)
{
    DWord next;

    next = RecordEnd(InsertPos);
    InsertPos = next == NoLine ? ProgramBufferSize - 1 : next;
}

DWord FindLine(DWord number)
{
    DWord at, before;

    if (number > Highest)
        return NoLine;
    if (Ascending) {
        at = LowerBound(number, &before);
        return HoldsNumber(at, number) ? at : NoLine;
    }
    for (at = 0; HoldsLine(at); at = NextRecord(at))
        if (StoredNumber(at) == number)
            return at;
    return NoLine;
}

DWord FindNearestLine(DWord number, DWord *found)
{
    DWord at, best, stored;

    if (Ascending) {
        at = LowerBound(number, &best);
        if (HoldsNumber(at, number))
            best = at;
        *found = best == NoLine ? 0 : StoredNumber(best);
        return best;
    }
    best = NoLine;
    *found = 0;
    for (at = 0; HoldsLine(at); at = NextRecord(at)) {
        stored = StoredNumber(at);
        if (stored <= number && stored > *found) {
            *found = stored;
            best = at;
        }
    }
    return best;
}

static DWord HeldAt(DWord number)
/* The first record holding number, or NoLine. */
{
    if (Ascending && Bound != NoLine && BoundLine == number)
        return HoldsNumber(Bound, number) ? Bound : NoLine;
    if (Ascending && GetLineNumber() == number)
        return InsertPos;                /* numbers rise, so it is the only one */
    return FindLine(number);
}

static DWord RecordLength(DWord at)
{
    DWord end;

    end = RecordEnd(at);
    if (end == NoLine)
        Fail(99, "OH CRAP: DeleteLine couldn't find the end of the line.", (DWord)0);
    return end - at;
}

void DeleteLine(DWord number)
{
    DWord at, length;

    at = HeldAt(number);
    if (at == NoLine)
        return;
    length = RecordLength(at);
    if (InsertPos >= at + length)
        InsertPos -= length;
    Shift(at + length, at, ProgramEnd);
    ProgramEnd -= length;
    ClearFrom(ProgramEnd, ProgramEnd + length);
    Bound = at;                          /* what followed it is higher */
    BoundLine = number;
}

int PutLine(DWord number, const Byte *text, DWord count)
/* As DeleteLine, then InsertLineHeader and InsertLineText, with each byte
   moved once at most: over the old record when it stands where the new one
   goes, or only the records between the two places and the rest by the
   difference in size. */
{
    DWord old, length, size, place, end, at;

    old = HeldAt(number);
    length = old == NoLine ? 0 : RecordLength(old);
    size = 4 + count;
    if (ProgramEnd - length + size > ProgramLimit)
        return 0;
    place = InsertPos;                   /* where DeleteLine would leave it */
    if (old != NoLine) {
        if (InsertPos >= old + length)
            place -= length;
        Bound = old;
        BoundLine = number;
    }
    NoteInsertion(number, place, ProgramEnd - length,
                  NumberAt(place == old ? old + length : InsertPos));
    end = ProgramEnd;
    if (old == NoLine) {
        Shift(InsertPos, InsertPos + size, end);
    } else if (place == old) {           /* the old record stood where the new one goes */
        if (size != length)
            Shift(old + length, old + size, end);
    } else if (old < InsertPos) {        /* the records in between move down */
        Shift(old + length, old, InsertPos);
        Shift(InsertPos, place + size, end);
    } else {                             /* the records in between move up */
        Shift(old + length, old + size, end);
        Shift(InsertPos, InsertPos + size, old);
    }
    ProgramEnd = end - length + size;
    ClearFrom(ProgramEnd, end);
    at = place;
    WriteHeader(at, number);
    MoveBytes(ProgramBuffer + at + 4, text, (unsigned int)count);
    InsertPos = at + size;
    return 1;
}

void LinkLines(DWord base)
{
    DWord at, next;

    at = 0;
    while (HoldsLine(at)) {
        next = RecordEnd(at);
        if (next == NoLine)
            break;
        ProgramBuffer[at] = (Byte)((base + next) & 0xFFU);
        ProgramBuffer[at + 1] = (Byte)((base + next) >> 8 & 0xFFU);
        at = next + 3 < ProgramBufferSize ? next : NoLine;
    }
}

DWord GetProgramSize(void)
{
    DWord at;

    for (at = 0; HoldsLine(at); at = NextRecord(at))
        ;
    if (at == NoLine)
        return 0;
    return at == 0 ? 1 : at;
}
