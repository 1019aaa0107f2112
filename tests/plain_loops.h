/* plain_loops.h - the platform's byte primitives as plain loops, and the
   keyword entries and texts that the entry walk is tried on, for the host
   test (primitives_test.cpp) and the DOS one (tests/dos/prims16.c) alike.
   C that the 16-bit compiler takes: declarations first, every argument as
   wide as its parameter. */
#ifndef PLAIN_LOOPS_H
#define PLAIN_LOOPS_H
#include "platform/platform.h"

static unsigned int HighBits(const Byte *from, unsigned int count)
{
    unsigned int k, high;

    high = 0;
    for (k = 0; k < count; k++)
        high += (unsigned int)(from[k] >> 7);
    return high;
}

static unsigned int NthHigh(const Byte *from, unsigned int count, unsigned int nth)
{
    unsigned int k;

    for (k = 0; k < count && nth != 0; k++)
        if ((from[k] & 0x80U) != 0 && --nth == 0)
            return k;
    return count;
}

static unsigned int SkipBelow(const Byte *from, unsigned int count, unsigned int key,
                              unsigned int *last)
/* Records of a four-byte head whose last two bytes are the key, then a text
   ended by a zero byte. */
{
    unsigned int at, stored, end;

    for (at = 0;; at = end + 1) {
        if (count - at < 5)
            return at;
        stored = (unsigned int)from[at + 2] | (unsigned int)from[at + 3] << 8;
        for (end = at + 4; end < count && from[end] != 0; end++)
            ;
        if (stored == 0 || stored >= key || end == count)
            return at;
        *last = at;
    }
}

static unsigned int Capital(unsigned int c)
{
    return c >= 0x61U && c <= 0x7AU ? c - 0x20U : c;
}

static unsigned int EntryOf(const Byte *from, unsigned int count, const char *text)
/* By whole entries: an entry is a byte from 0x80 and the bytes below 0x80
   after it, up to the next such byte or the count. */
{
    unsigned int first, at, end, agreed;

    first = Capital((unsigned int)(Byte)text[0]) | 0x80U;
    for (at = 0; at < count; at++) {
        if (from[at] != first)
            continue;
        for (end = at + 1; end < count && from[end] < 0x80U; end++)
            ;
        for (agreed = 1; at + agreed < end && text[agreed] != 0
                         && from[at + agreed] == Capital((unsigned int)(Byte)text[agreed]); agreed++)
            ;
        if (at + agreed == end)
            return end < count ? at : count;   /* whole, and complete only before another entry */
        if (text[agreed] == 0)
            return count;                      /* the text ends inside the entry */
    }
    return count;
}

static unsigned int Marked(const char *marked, char *into)
/* The bytes of marked, ~ setting bit 7 of the next one, ^ standing for 0x80
   and # for a zero byte, into into, which a NUL then ends; answers their
   number. */
{
    unsigned int count;

    for (count = 0; *marked != 0; marked++)
        if (*marked == '~')
            into[count++] = (char)((unsigned int)(Byte)*++marked | 0x80U);
        else if (*marked == '^')
            into[count++] = (char)0x80U;
        else
            into[count++] = *marked == '#' ? (char)0 : *marked;
    into[count] = 0;
    return count;
}

/* Entries cut off by the count at every place, bytes before the first
   entry, a zero byte, entries that begin alike, and letters and the
   characters beside them in either case, written as Marked reads them. */
#define MarkedEntries "AB~PRINT~GOTO~GO~REMARK~REM~A B~[~@~A#~CX~Z^~'~A^"
#define MarkedTextCount 25U
static const char *const MarkedTexts[MarkedTextCount] = {
    "print a", "PRINTER", "PRINT", "PRIN", "GOTO 10", "GOSUB", "GO", "GO#TO", "REM", "REMARK",
    "rem X", "X=1", "{", "`", "[", "@", "a b", "A", "A C", "~A", "C", "cx", "Z", "'", "'x"
};
#endif
