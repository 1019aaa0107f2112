/* plain_loops.h - the platform's byte primitives as plain loops, and the
   keyword entries and texts that the entry walk is tried on, for the host
   test (primitives_test.cpp) and the DOS one (tests/dos/prims16.c) alike.
   C that the 16-bit compiler takes: declarations first, every argument as
   wide as its parameter. */
#ifndef PLAIN_LOOPS_H
#define PLAIN_LOOPS_H
#include "platform/platform.h"

static unsigned int FirstOf(const Byte *from, unsigned int count, unsigned int value)
{
    unsigned int k;

    for (k = 0; k < count && from[k] != value; k++)
        ;
    return k;
}

static unsigned int TextRun(const Byte *from, unsigned int count)
/* The bytes 0x20 to 0x7F that begin the block. */
{
    unsigned int k;

    for (k = 0; k < count && from[k] >= 0x20U && from[k] < 0x80U; k++)
        ;
    return k;
}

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

static unsigned int NthRun(const Byte *from, unsigned int count, unsigned int nth)
/* From the nth high byte up to the next or the count; 0 without it. The
   0th stands before from. */
{
    unsigned int k, end;

    if (nth == 0)
        return NthHigh(from, count, 1U) + 1U;
    k = NthHigh(from, count, nth);
    if (k == count)
        return 0;
    for (end = k + 1; end < count && (from[end] & 0x80U) == 0; end++)
        ;
    return end - k;
}

#define NoLimit 0xFFFFU   /* HighByteRun's limit above every run the tests make */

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

static unsigned int LinkAll(Byte *from, unsigned int count, unsigned int base)
/* The records as SkipBelow walks them, each linked to the one after it. */
{
    unsigned int at, end, link;

    for (at = 0;; at = end + 1) {
        if (count - at < 5 || (from[at + 2] == 0 && from[at + 3] == 0))
            return at;
        for (end = at + 4; end < count && from[end] != 0; end++)
            ;
        if (end == count)
            return at;
        link = base + end + 1;
        from[at] = (Byte)(link & 0xFFU);
        from[at + 1] = (Byte)(link >> 8 & 0xFFU);
    }
}

static unsigned int DigitsOf(const Byte *from, unsigned int count, DWord *value)
/* The decimal digits that begin the block, and the number they write,
   modulo 2 to the 32nd. */
{
    unsigned int k;
    DWord        number;

    number = 0;
    for (k = 0; k < count && from[k] >= 0x30U && from[k] <= 0x39U; k++)
        number = (number * 10UL + (DWord)(from[k] - 0x30U)) & 0xFFFFFFFFUL;
    *value = number;
    return k;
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

static unsigned int EntryNumberOf(const Byte *from, unsigned int count, const char *text,
                                  unsigned int base)
/* EntryOf's entry numbered by the high bytes up to it, from base; 0
   without one, and for a text whose first character is the NUL or from
   0x80 on. */
{
    unsigned int first, at;

    first = (unsigned int)(Byte)text[0];
    if (first == 0 || first >= 0x80U)
        return 0;
    at = EntryOf(from, count, text);
    return at == count ? 0 : HighBits(from, at) + base;
}

/* Random inputs from a seeded generator, the same on every build: a linear
   congruential one of 32 bits, whose upper half it answers. */
static unsigned long RandomState;

static void SeedRandom(unsigned long seed)
{
    RandomState = seed;
}

static unsigned int RandomBelow(unsigned int bound)
{
    RandomState = (RandomState * 1103515245UL + 12345UL) & 0xFFFFFFFFUL;
    return (unsigned int)(RandomState >> 16) % bound;
}

static unsigned int RandomByte(void)
/* Any byte, each kind as likely as the others: small letters, capitals,
   digits, the signs among 0x20 to 0x7F, the bytes below 0x20, and those
   from 0x80 on. */
{
    static const char signs[] = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\177";
    unsigned int kind;

    kind = RandomBelow(6U);
    if (kind == 0)
        return 0x61U + RandomBelow(26U);
    if (kind == 1)
        return 0x41U + RandomBelow(26U);
    if (kind == 2)
        return 0x30U + RandomBelow(10U);
    if (kind == 3)
        return (unsigned int)(Byte)signs[RandomBelow((unsigned int)sizeof signs - 1U)];
    if (kind == 4)
        return RandomBelow(0x20U);
    return 0x80U + RandomBelow(0x80U);
}

static unsigned int OtherCase(unsigned int c)
/* A letter in the other case; any other byte as it is. */
{
    if ((c >= 0x41U && c <= 0x5AU) || (c >= 0x61U && c <= 0x7AU))
        return c ^ 0x20U;
    return c;
}

static unsigned int RandomEntries(Byte *into, unsigned int room)
/* Entries of one to eight bytes up to room, room 10 or more, and a last
   start byte, every byte drawn by RandomByte: the start bytes with bit 7
   set, the others with bit 7 clear. Answers their number of bytes. */
{
    unsigned int size, length, k;

    for (size = 0; size + 9U < room; size += length) {
        length = 1U + RandomBelow(8U);
        into[size] = (Byte)(RandomByte() | 0x80U);
        for (k = 1; k < length; k++)
            into[size + k] = (Byte)(RandomByte() & 0x7FU);
    }
    into[size++] = (Byte)(RandomByte() | 0x80U);
    return size;
}

static void RandomText(const Byte *entries, unsigned int size, char *into, unsigned int room)
/* A text made of the characters from the first start byte at or after a
   random place of the size bytes at entries on (random bytes past their
   end), its letters in either case at random, a byte changed now and then,
   cut off at random; a NUL ends it, within room bytes. The first is never
   the NUL. */
{
    unsigned int at, length, k, c;

    for (at = RandomBelow(size + 1U); at < size && entries[at] < 0x80U; at++)
        ;
    length = 1U + RandomBelow(room - 1U);
    for (k = 0; k < length; k++) {
        c = at + k < size ? (unsigned int)entries[at + k] & 0x7FU : RandomByte();
        if (RandomBelow(2U) == 0)
            c = OtherCase(c);
        if (RandomBelow(12U) == 0)
            c = RandomByte();
        if (c == 0)
            break;
        into[k] = (char)c;
    }
    if (k == 0)
        into[k++] = (char)(0x41U + RandomBelow(26U));
    into[k] = 0;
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
