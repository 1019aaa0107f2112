/* prims16.c - PRIMS16.COM holds the DOS platform's byte primitives, the
   assembly in platform/dos.cpp, to plain loops at every count and place up
   to a few of their widest steps, with bytes past each block's end that a
   primitive reading too far would take: it prints each failure (the first
   MaxShown of them) and "PRIMS16: N checks, M failed", and ends with status
   1 when any failed. The DOS test runs it under DOSBox. It is a test tool,
   not part of the converter, but keeps the converter's 16-bit rules:
   declarations first, every argument as wide as its parameter. */
#include "platform/platform.h"
#include <stdio.h>

#define Longest  140U   /* two blocks of 64 bytes and a tail */
#define Room     1200U  /* a block, the bytes past it, and the records */
#define MaxShown 20U
#define Filler   0x41U

static Byte         Block[Room];
static Byte         Other[Room];
static Byte         Expected[Room];
static unsigned long Checks;
static unsigned int  Failures;

static void Check(int holds, const char *what, unsigned int a, unsigned int b, unsigned int c)
{
    Checks++;
    if (holds)
        return;
    if (Failures++ < MaxShown) {
        printf(what, a, b, c);
        printf("\n");
    }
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

static void FindsBytes(void)
/* The byte after the block is the one sought, and so is every byte of a
   block that is all of it. */
{
    static unsigned int values[3] = { 0x00U, 0x80U, 0xFFU };
    unsigned int count, place, v, k;

    for (count = 0; count <= Longest; count++)
        for (place = 0; place <= count; place++)
            for (v = 0; v < 3; v++) {
                for (k = 0; k <= count; k++)
                    Block[k] = (Byte)(k < count && k != place ? Filler : values[v]);
                Check(FindByte(Block, count, values[v]) == place,
                      "FindByte: count %u, place %u, value %u", count, place, values[v]);
            }
}

static void CountsHighBytes(void)
/* Start bytes at irregular places, as in a keyword table, then every byte
   high; the bytes past each block are all high, and blocks start at even
   and odd places. */
{
    unsigned int count, start, nth, high, k, round;

    for (round = 0; round < 2; round++)
        for (start = 0; start < 2; start++)
            for (count = 0; count <= Longest; count++) {
                for (k = 0; k < start + count + 40U; k++)
                    Block[k] = (Byte)(k >= start + count ? 0xFFU
                                      : round == 0 && k % 7 != 0 && k % 11 != 3 ? 0x41U + k % 20U
                                      : 0xC1U + k % 20U);
                high = HighBits(Block + start, count);
                Check(CountHighBytes(Block + start, count) == high,
                      "CountHighBytes: start %u, count %u (%u)", start, count, high);
                for (nth = 0; nth <= high + 1; nth++)
                    Check(FindHighByte(Block + start, count, nth) == NthHigh(Block + start, count, nth),
                          "FindHighByte: start %u, count %u, nth %u", start, count, nth);
            }
}

static unsigned int Capital(unsigned int c)
{
    return c >= 0x61U && c <= 0x7AU ? c - 0x20U : c;
}

static unsigned int EntryOf(const Byte *from, unsigned int count, const char *text)
/* By whole entries, as primitives_test.cpp: an entry is a byte from 0x80 and
   the bytes below 0x80 after it, up to the next such byte or the count. */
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
            return end < count ? at : count;
        if (text[agreed] == 0)
            return count;
    }
    return count;
}

static unsigned int Marked(const char *marked, char *into)
/* The bytes of marked, ~ setting bit 7 of the next one, ^ standing for 0x80
   and # for a zero byte, into into; answers their number. */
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

static void FindsEntries(void)
/* Entries cut off by the count at every place, bytes before the first
   entry, a zero byte, entries that begin alike, and letters and the
   characters beside them in either case: the table and texts of
   primitives_test.cpp. */
{
    static char *texts[] = { "print a", "PRINTER", "PRINT", "PRIN", "GOTO 10", "GOSUB", "GO",
                             "GO#TO", "REM", "REMARK", "rem X", "X=1", "{", "`", "[", "@", "a b",
                             "A", "A C", "~A", "C", "cx", "Z", "'", "'x" };
    static char entries[64], text[16];
    unsigned int size, count, t;

    size = Marked("AB~PRINT~GOTO~GO~REMARK~REM~A B~[~@~A#~CX~Z^~'~A^", entries);
    for (t = 0; t < (unsigned int)(sizeof texts / sizeof texts[0]); t++) {
        Marked(texts[t], text);
        for (count = 0; count <= size; count++)
            Check(FindEntry((Byte *)entries, count, text) == EntryOf((Byte *)entries, count, text),
                  "FindEntry: count %u, text %u", count, t, 0U);
    }
}

static void CopiesText(void)
/* A block of characters with one other byte at place, and characters past
   the block; every byte that is not copied stays as it was. */
{
    static unsigned int others[5] = { 0x00U, 0x1FU, 0x0AU, 0x80U, 0xFFU };
    unsigned int count, place, o, k, copied;

    for (count = 0; count <= Longest; count++)
        for (place = 0; place <= count; place++)
            for (o = 0; o < 5; o++) {
                for (k = 0; k < count + 8; k++) {
                    Block[k] = (Byte)(k == place && k < count ? others[o] : 0x20U + k % 0x60U);
                    Other[k] = 0x55U;
                }
                copied = CopyTextBytes(Other, Block, count);
                Check(copied == place, "CopyTextBytes: count %u, place %u, other %u", count, place,
                      others[o]);
                for (k = 0; k < count + 8 && Other[k] == (k < place ? Block[k] : 0x55U); k++)
                    ;
                Check(k == count + 8, "CopyTextBytes: count %u, place %u, other %u, bytes", count,
                      place, others[o]);
            }
}

static unsigned int PutRecord(unsigned int at, unsigned int key, unsigned int length)
{
    unsigned int k;

    Block[at] = 0;
    Block[at + 1] = 0;
    Block[at + 2] = (Byte)(key & 0xFFU);
    Block[at + 3] = (Byte)(key >> 8);
    for (k = 0; k < length; k++)
        Block[at + 4 + k] = (Byte)(0x20U + k % 0x5FU);
    Block[at + 4 + length] = 0;
    return at + 5 + length;
}

static void SkipsRecords(void)
/* Texts from one byte to past two 64-byte windows, keys with a zero high or
   low byte, and the records' ends at every place a block may stop; the
   records go on past each block's end. */
{
    static unsigned int lengths[15] = { 1, 9, 59, 60, 61, 3, 64, 130, 2, 15, 16, 17, 5, 63, 1 };
    static unsigned int sought[7] = { 0, 1, 2, 0x100U, 0x101U, 0x780U, 0xFFFFU };
    unsigned int size, key, k, count, s, last, expectedLast, expected;

    size = 0;
    key = 1;
    for (k = 0; k < 15; k++) {
        size = PutRecord(size, key, lengths[k]);
        key = (key / 0x80U + 1) * 0x80U;
    }
    size = PutRecord(size, 0xFFFFU, 4);
    PutRecord(size, 0x7FFFU, 4);
    for (count = 0; count <= size; count++)
        for (s = 0; s < 7; s++) {
            last = 12345;
            expectedLast = 12345;
            expected = SkipBelow(Block, count, sought[s], &expectedLast);
            Check(SkipRecordsBelow(Block, count, sought[s], &last) == expected,
                  "SkipRecordsBelow: count %u, key %u (%u)", count, sought[s], expected);
            Check(last == expectedLast, "SkipRecordsBelow: count %u, key %u, last (%u)", count,
                  sought[s], expectedLast);
        }
}

static void MovesBytes(void)
{
    static unsigned int shifts[4] = { 1, 2, 17, 33 };
    unsigned int count, s, k, shift, up;

    for (count = 0; count <= Longest; count++)
        for (s = 0; s < 4; s++)
            for (up = 0; up < 2; up++) {
                shift = shifts[s];
                for (k = 0; k < count + shift; k++) {
                    Other[k] = (Byte)(k * 37 + 1);
                    Expected[k] = Other[k];
                }
                for (k = 0; k < count; k++)
                    Expected[up ? k + shift : k] = Other[up ? k : k + shift];
                if (up)
                    MoveBytes(Other + shift, Other, count);
                else
                    MoveBytes(Other, Other + shift, count);
                for (k = 0; k < count + shift && Other[k] == Expected[k]; k++)
                    ;
                Check(k == count + shift, "MoveBytes: count %u, shift %u, upwards %u", count, shift, up);
            }
}

static void ClearsBytes(void)
{
    unsigned int count, start, k;

    for (count = 0; count <= Longest; count++)
        for (start = 0; start < 2; start++) {
            for (k = 0; k < count + 4; k++)
                Other[k] = 0x55U;
            ClearBytes(Other + start, count);
            for (k = 0; k < count + 4 && Other[k] == (k >= start && k < start + count ? 0 : 0x55U); k++)
                ;
            Check(k == count + 4, "ClearBytes: count %u, start %u", count, start, 0U);
        }
}

int main(void)
{
    FindsBytes();
    CountsHighBytes();
    FindsEntries();
    CopiesText();
    SkipsRecords();
    MovesBytes();
    ClearsBytes();
    printf("PRIMS16: %lu checks, %u failed\n", Checks, Failures);
    return Failures != 0;
}
