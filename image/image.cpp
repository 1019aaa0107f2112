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
    length = LeadingNonZero(ProgramBuffer + text, (unsigned int)(ProgramBufferSize - text));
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

static void OpenGap(DWord count)
/* Moves the records from InsertPos on up by count bytes. */
{
    MoveBytes(ProgramBuffer + InsertPos + count, ProgramBuffer + InsertPos,
              (unsigned int)(ProgramEnd - InsertPos));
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

static int KeepsOrder(DWord stored)
/* True when a record with this number at InsertPos keeps the numbers rising:
   appended above every number, or put where the last search said it goes. */
{
    if (InsertPos == ProgramEnd && stored > Highest)
        return 1;
    return InsertPos == Bound && stored == BoundLine && GetLineNumber() != stored;
}

void InsertLineHeader(DWord number)
{
    if (!KeepsOrder(number & 0xFFFFUL))
        Ascending = 0;
    Bound = NoLine;
    OpenGap((DWord)4);
    ProgramBuffer[InsertPos] = 0;
    ProgramBuffer[InsertPos + 1] = 0;
    ProgramBuffer[InsertPos + 2] = (Byte)(number & 0xFFU);
    ProgramBuffer[InsertPos + 3] = (Byte)(number >> 8 & 0xFFU);
    if ((number & 0xFFFFUL) > Highest)
        Highest = number & 0xFFFFUL;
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

void DeleteLine(DWord number)
{
    DWord at, end, length;

    if (Ascending && Bound != NoLine && BoundLine == number)
        at = HoldsNumber(Bound, number) ? Bound : NoLine;
    else if (Ascending && GetLineNumber() == number)
        at = InsertPos;                  /* numbers rise, so it is the only one */
    else
        at = FindLine(number);
    if (at == NoLine)
        return;
    end = RecordEnd(at);
    if (end == NoLine)
        Fail(99, "OH CRAP: DeleteLine couldn't find the end of the line.", (DWord)0);
    length = end - at;
    if (InsertPos >= end)
        InsertPos -= length;
    MoveBytes(ProgramBuffer + at, ProgramBuffer + end, (unsigned int)(ProgramEnd - end));
    ProgramEnd -= length;
    for (end = ProgramEnd; end < ProgramEnd + length; end++)
        ProgramBuffer[end] = 0;
    Bound = at;                          /* what followed it is higher */
    BoundLine = number;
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
