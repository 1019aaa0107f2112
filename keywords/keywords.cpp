/* keywords.cpp - keyword lookups by walking the table from its first byte */
#include "keywords/keywords.h"

#define Stride 32U                /* bytes taken together in the fast part of a walk */

Byte        *Keywordbuffer;
unsigned int KeywordbufferSize;

static unsigned int UpperCase(unsigned int c)
{
    return c >= 0x61U && c <= 0x7AU ? c - 0x20U : c;
}

/* The loops over a whole stride have no branch inside, so that compilers
   turn them into a few wide operations. */

static unsigned int LeastDifference(const Byte *from, unsigned int value)
/* 0 when one of the Stride bytes at from equals value. */
{
    unsigned int k;
    Byte         least, difference;

    least = 0xFF;
    for (k = 0; k < Stride; k++) {
        difference = (Byte)(from[k] ^ value);
        least = difference < least ? difference : least;
    }
    return (unsigned int)least;
}

static unsigned int StartsInStride(const Byte *from)
{
    unsigned int k, starts;

    starts = 0;
    for (k = 0; k < Stride; k++)
        starts += (unsigned int)(from[k] >> 7);
    return starts;
}

static unsigned int CountStarts(const Byte *from, unsigned int count)
/* Start bytes among the count bytes at from. */
{
    unsigned int starts;

    starts = 0;
    for (; count >= Stride; count -= Stride) {
        starts += StartsInStride(from);
        from += Stride;
    }
    for (; count != 0; count--)
        starts += (unsigned int)(*from++ >> 7);
    return starts;
}

static unsigned int FindByte(const Byte *table, unsigned int at, unsigned int size,
                             unsigned int value)
/* Position of the first byte equal to value from at on, or size. */
{
    while (size - at >= Stride && LeastDifference(table + at, value) != 0)
        at += Stride;
    while (at < size && (unsigned int)table[at] != value)
        at++;
    return at;
}

Byte GetKeyword(const char *text)
/* Only an entry whose start byte carries the text's first character can
   match, so the walk looks for that byte alone; the entry's number, and so
   its token value, is counted only for the entry that is complete. */
{
    const Byte  *table;
    unsigned int size, at, scan, matched, first;

    table = Keywordbuffer;
    size = KeywordbufferSize;
    first = (unsigned int)(Byte)text[0];
    if (first >= StartBit)
        return 0;                        /* equals no keyword character */
    first = UpperCase(first) | StartBit;
    for (at = FindByte(table, 0, size, first); at < size;
         at = FindByte(table, scan + 1, size, first)) {
        scan = at + 1;
        matched = 1;
        for (;;) {
            if (scan < size && (table[scan] & StartBit))
                return (Byte)(0x80U + CountStarts(table, at));  /* complete; 0 for entry 129 */
            if (text[matched] == 0 || scan >= size)
                return 0;
            if ((unsigned int)table[scan] != UpperCase((unsigned int)(Byte)text[matched]))
                break;                   /* the rest of the entry is passed over */
            scan++;
            matched++;
        }
    }
    return 0;
}

static unsigned int PassStarts(unsigned int passed)
/* Position just past the passed-th start byte; past the table's end when it
   holds fewer. */
{
    const Byte  *table;
    unsigned int size, at, count;

    table = Keywordbuffer;
    size = KeywordbufferSize;
    at = 0;
    while (size - at >= Stride) {
        count = StartsInStride(table + at);
        if (count >= passed)
            break;                       /* the start byte is in this stride */
        passed -= count;
        at += Stride;
    }
    for (; passed != 0; at++) {
        if (at >= size)
            return size + 1;
        passed -= (unsigned int)(table[at] >> 7);
    }
    return at;
}

unsigned int FindKeyword(unsigned int token)
{
    unsigned int at;

    if (token > 0xFFU)
        return KeywordbufferSize;
    at = PassStarts(((token - 0x80U) & 0xFFU) + 1);
    return at > KeywordbufferSize ? KeywordbufferSize : at - 1;
}

Byte GetKeywordSize(unsigned int token)
{
    unsigned int size, at, count;

    size = KeywordbufferSize;
    if (token > 0xFFU)
        return 0;                        /* no entry has such a value */
    at = PassStarts((token - 0x7FU) & 0xFFU);   /* 0 start bytes for 0x7F */
    if (at > size)
        return 0;
    count = 1;                           /* the start byte, just passed */
    while (at < size && !(Keywordbuffer[at] & StartBit)) {
        count++;
        at++;
        if (count >= 255U)
            return 0;
    }
    return (Byte)count;
}
