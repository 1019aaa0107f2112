/* prims16.c - PRIMS16.COM holds the DOS platform's byte primitives, the
   assembly in platform/dos.cpp, to plain loops at every count and place up
   to a few of their widest steps, with bytes past each block's end that a
   primitive reading too far would take: it prints each failure (the first
   MaxShown of them) and "PRIMS16: N checks, M failed", and ends with status
   1 when any failed. The DOS test runs it under DOSBox. It is a test tool,
   not part of the converter, but keeps the converter's 16-bit rules:
   declarations first, every argument as wide as its parameter. */
#include "platform/platform.h"
#include "tests/plain_loops.h"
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

static void FindsEntries(void)
{
    static char entries[64], text[16];
    unsigned int size, count, t;

    size = Marked(MarkedEntries, entries);
    for (t = 0; t < MarkedTextCount; t++) {
        Marked(MarkedTexts[t], text);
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
