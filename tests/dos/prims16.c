/* prims16.c - PRIMS16.COM holds the DOS platform's byte primitives, the
   assembly in platform/dos.cpp, to plain loops: at every count and place up
   to a few of their widest steps, with bytes past each block's end that a
   primitive reading too far would take, and on inputs that hold every byte
   value, in tables of cases and drawn at random from a fixed seed. It
   prints each failure (the first MaxShown of them) and "PRIMS16: N checks,
   M failed", and ends with status 1 when any failed. The DOS test runs it
   under DOSBox. It is a test tool, not part of the converter, but keeps the
   converter's 16-bit rules: declarations first, every argument as wide as
   its parameter. */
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

static void FindsEveryByteValue(void)
/* Every value sought in blocks of random bytes of every kind, and in one
   that holds each value once. */
{
    unsigned int round, count, start, v, k;

    for (round = 0; round < 24U; round++) {
        count = round == 0 ? 256U : RandomBelow(Longest + 1U);
        start = RandomBelow(4U);
        for (k = 0; k < start + count + 8U; k++)
            Block[k] = (Byte)(round == 0 ? (k - start) * 167U + 13U : RandomByte());
        for (v = 0; v < 256U; v++)
            Check(FindByte(Block + start, count, v) == FirstOf(Block + start, count, v),
                  "FindByte: random round %u, count %u, value %u", round, count, v);
    }
}

static void CheckRun(unsigned int start, unsigned int count, unsigned int nth, unsigned int round)
/* HighByteRun with the bytes past the block low, which a run that went on
   past count would take in, then high, as they were; with no limit, and
   with the run itself and one more as the limit. */
{
    unsigned int expected, pass, k;

    expected = NthRun(Block + start, count, nth);
    for (pass = 0; pass < 2; pass++) {
        for (k = start + count; k < start + count + 40U; k++)
            Block[k] = (Byte)(pass == 0 ? 0x41U : 0xFFU);
        Check(HighByteRun(Block + start, count, nth, NoLimit) == expected,
              "HighByteRun: round %u, count %u, nth %u", round, count, nth);
    }
    Check(HighByteRun(Block + start, count, nth, expected) == 0,
          "HighByteRun at its limit: round %u, count %u, nth %u", round, count, nth);
    Check(HighByteRun(Block + start, count, nth, expected + 1U) == expected,
          "HighByteRun below its limit: round %u, count %u, nth %u", round, count, nth);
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
                for (nth = 0; nth <= high + 1; nth++) {
                    Check(FindHighByte(Block + start, count, nth) == NthHigh(Block + start, count, nth),
                          "FindHighByte: start %u, count %u, nth %u", start, count, nth);
                    CheckRun(start, count, nth, round);
                }
            }
}

static void CheckHighBytes(unsigned int start, unsigned int count, int every, const char *what,
                           unsigned int round)
/* CountHighBytes, and FindHighByte and HighByteRun for every nth from 0 to
   one past the last, or for 0, 1, 2, the last two, one past them and four
   at random. */
{
    static unsigned int picks[10];
    unsigned int high, p, picked;

    high = HighBits(Block + start, count);
    Check(CountHighBytes(Block + start, count) == high, what, round, count, high);
    picked = 0;
    if (every)
        for (p = 0; p <= high + 1U; p++) {
            Check(FindHighByte(Block + start, count, p) == NthHigh(Block + start, count, p),
                  "FindHighByte: round %u, count %u, nth %u", round, count, p);
            CheckRun(start, count, p, round);
        }
    else {
        picks[picked++] = 0;
        picks[picked++] = 1;
        picks[picked++] = 2;
        picks[picked++] = high - 1U;
        picks[picked++] = high;
        picks[picked++] = high + 1U;
        while (picked < 10U)
            picks[picked++] = 1U + RandomBelow(high + 1U);
    }
    for (p = 0; p < picked; p++) {
        Check(FindHighByte(Block + start, count, picks[p]) ==
                  NthHigh(Block + start, count, picks[p]),
              "FindHighByte: round %u, count %u, nth %u", round, count, picks[p]);
        CheckRun(start, count, picks[p], round);
    }
}

static void CountsHighBytesOfEveryValue(void)
/* A block of every byte value, each once, at every count, then random
   blocks of bytes of every kind and keyword tables, with every nth up to
   300 bytes and some beyond, as long as the longest tables a lookup walks,
   with high bytes past their ends. */
{
    unsigned int round, count, start, k;

    for (count = 0; count <= 260U; count++) {
        for (k = 0; k < count + 40U; k++)
            Block[k] = (Byte)(k < count ? k * 167U + 13U : 0xFFU);
        CheckHighBytes(0U, count, 0, "CountHighBytes: every value, round %u, count %u (%u)", 0U);
    }
    for (round = 0; round < 100U; round++) {
        start = RandomBelow(4U);
        count = RandomBelow(round % 4U < 2U ? 300U : Room - 80U);
        if (round % 2U == 0)
            for (k = 0; k < count; k++)
                Block[start + k] = (Byte)RandomByte();
        else
            count = RandomEntries(Block + start, count + 10U);
        for (k = start + count; k < start + count + 40U; k++)
            Block[k] = 0xFFU;
        CheckHighBytes(start, count, round % 4U < 2U,
                       "CountHighBytes: random round %u, count %u (%u)", round);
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
            Check(EntryNumber((Byte *)entries, count, text, 1U) ==
                      EntryNumberOf((Byte *)entries, count, text, 1U),
                  "EntryNumber: count %u, text %u", count, t, 0U);
    }
}

static void FindsEntriesOfEveryByte(void)
/* Every stored character after the start byte of A against every character
   after "A" or "a" in a text (0: the text ends there), and every start byte
   against every first character of a text, the NUL too, each entry before
   its end mark and cut off there; then random tables and texts of bytes of every kind,
   the texts made of the tables' entries with their letters in either case,
   ten to a table. */
{
    static Byte  table[Room];
    static char  text[48];
    unsigned int stored, c, count, size, round, base;

    for (stored = 0; stored < 0x100U; stored++)
        for (c = 0; c < 0x100U; c++) {
            table[0] = (Byte)(stored < 0x80U ? 0xC1U : stored);   /* A, or each start byte */
            table[1] = (Byte)(stored < 0x80U ? stored : 0x80U);
            table[2] = 0x80U;
            text[0] = (char)(stored < 0x80U ? 0x41U + c % 2U * 0x20U : c);   /* A or a */
            text[1] = (char)(stored < 0x80U ? c : 0U);
            text[2] = 0;
            for (count = 2; count <= 3U; count++)
                Check(EntryNumber(table, count, text, 0x80U) ==
                          EntryNumberOf(table, count, text, 0x80U),
                      "EntryNumber: stored %u, text character %u, count %u", stored, c, count);
        }
    for (round = 0; round < 3000U; round++) {
        if (round % 10U == 0)
            size = RandomEntries(table, round % 100U == 0 ? Room : 10U + RandomBelow(110U));
        RandomText(table, size, text, (unsigned int)sizeof text);
        count = RandomBelow(4U) == 0 ? RandomBelow(size + 1U) : size;
        base = round % 2U ? 1U : 0x80U;
        Check(EntryNumber(table, count, text, base) == EntryNumberOf(table, count, text, base),
              "EntryNumber: random round %u, size %u, count %u", round, size, count);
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

static void CopiesTextOfEveryByte(void)
/* Every byte value after runs of characters of every length up to a few
   words, then random blocks of characters with bytes of every kind among
   them; every byte that is not copied stays as it was. */
{
    unsigned int round, count, start, place, k, copied, run;

    for (round = 0; round < 256U * 20U + 400U; round++) {
        start = RandomBelow(4U);
        place = round % 20U;
        count = round < 256U * 20U ? place + 1U + RandomBelow(8U) : RandomBelow(Longest + 1U);
        for (k = 0; k < start + count + 8U; k++) {
            Block[k] = (Byte)(0x20U + RandomBelow(0x60U));
            Other[k] = 0x55U;
        }
        if (round < 256U * 20U)
            Block[start + place] = (Byte)(round / 20U);
        else
            for (k = RandomBelow(4U); k != 0; k--)
                Block[start + RandomBelow(count + 1U)] = (Byte)RandomByte();
        run = TextRun(Block + start, count);
        copied = CopyTextBytes(Other + start, Block + start, count);
        Check(copied == run, "CopyTextBytes: round %u, count %u (%u)", round, count, run);
        for (k = 0; k < start + count + 8U &&
                    Other[k] == (k >= start && k < start + run ? Block[k] : 0x55U); k++)
            ;
        Check(k == start + count + 8U, "CopyTextBytes: round %u, count %u, byte %u", round, count, k);
    }
}

static void ReadsDigits(void)
/* Every byte value after runs of digits up to twelve long, past 16 bits and
   past 32, then random blocks of digits with bytes of every kind among them;
   digits past the count, which the reading must leave. */
{
    static char  wide[] = "42949672957";
    unsigned int round, count, start, place, k, digits;
    DWord        value, expected;

    for (round = 0; round < 256U * 13U + 2000U; round++) {
        start = RandomBelow(4U);
        place = round % 13U;
        count = round < 256U * 13U ? place + RandomBelow(3U) : RandomBelow(16U);
        for (k = 0; k < start + count + 8U; k++)
            Block[k] = (Byte)(0x30U + RandomBelow(10U));
        if (round < 256U * 13U && place < count)
            Block[start + place] = (Byte)(round / 13U);
        else if (round >= 256U * 13U)
            for (k = RandomBelow(3U); k != 0 && count != 0; k--)
                Block[start + RandomBelow(count)] = (Byte)RandomByte();
        value = 0xDEADBEEFUL;
        digits = DigitsOf(Block + start, count, &expected);
        Check(ReadDecimal(Block + start, count, &value) == digits,
              "ReadDecimal: round %u, count %u (%u)", round, count, digits);
        Check(value == expected, "ReadDecimal: round %u, count %u, value %u", round, count,
              (unsigned int)value);
    }
    for (k = 0; k < 11U; k++)  /* 4294967295, and with one more digit, which wraps */
        Block[k] = (Byte)wide[k];
    Check(ReadDecimal(Block, 10U, &value) == 10U && value == 0xFFFFFFFFUL,
          "ReadDecimal: 4294967295 %u %u %u", (unsigned int)value, 0U, 0U);
    Check(ReadDecimal(Block, 11U, &value) == 11U && value == 0xFFFFFFFFUL * 10UL + 7UL,
          "ReadDecimal: 42949672957 %u %u %u", (unsigned int)value, 0U, 0U);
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

static void CheckLinks(unsigned int count, unsigned int base, const char *what, unsigned int a)
/* LinkRecords on Block against LinkAll on a copy of it in Other: the answer,
   and every byte up to past count. */
{
    unsigned int k, expected, answer;

    for (k = 0; k < count + 8U; k++)
        Other[k] = Block[k];
    expected = LinkAll(Other, count, base);
    answer = LinkRecords(Block, count, base);
    for (k = 0; k < count + 8U && Block[k] == Other[k]; k++)
        ;
    Check(answer == expected && k == count + 8U, what, a, count, base);
}

static void SkipsRecords(void)
/* Texts from one byte to past two 64-byte windows, keys with a zero high or
   low byte, and the records' ends at every place a block may stop; the
   records go on past each block's end. Linked too, from bases whose sums
   carry into the high byte and past 0xFFFF. */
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
    for (count = 0; count <= size; count++) {
        CheckLinks(count, 0x8001U, "LinkRecords: count %u of %u, base %u", count);
        CheckLinks(count, 0xFFF0U, "LinkRecords: count %u of %u, base %u", count);
    }
}

static void SkipsRandomRecords(void)
/* Records whose keys and texts hold bytes of every kind, cut off at random,
   with keys sought of every kind, linked from bases of every kind. */
{
    unsigned int round, size, length, key, k, count, sought, last, expectedLast, expected;

    for (round = 0; round < 400U; round++) {
        for (size = 0; size + 80U < Room && RandomBelow(12U) != 0; size += 5U + length) {
            key = RandomByte() | RandomByte() << 8;
            length = RandomBelow(70U);
            PutRecord(size, key, length);
            for (k = 0; k < length; k++)
                Block[size + 4U + k] = (Byte)(1U + RandomBelow(0xFFU));
        }
        count = RandomBelow(3U) == 0 ? RandomBelow(size + 1U) : size;
        sought = RandomByte() | RandomByte() << 8;
        last = 12345;
        expectedLast = 12345;
        expected = SkipBelow(Block, count, sought, &expectedLast);
        Check(SkipRecordsBelow(Block, count, sought, &last) == expected,
              "SkipRecordsBelow: random round %u, count %u, key %u", round, count, sought);
        Check(last == expectedLast, "SkipRecordsBelow: random round %u, count %u, last (%u)", round,
              count, expectedLast);
        CheckLinks(count, RandomByte() | RandomByte() << 8, "LinkRecords: random round %u, count %u, base %u",
                   round);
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

static void MovesAndClearsRandomBytes(void)
/* Random bytes of every value moved by random counts and distances either
   way, or cleared from a random place; every other byte stays as it was. */
{
    unsigned int round, count, shift, from, to, k;

    for (round = 0; round < 300U; round++) {
        count = RandomBelow(Longest * 2U);
        shift = RandomBelow(70U);
        for (k = 0; k < count + shift + 8U; k++) {
            Other[k] = (Byte)RandomBelow(0x100U);
            Expected[k] = Other[k];
        }
        from = round % 2U == 0 ? 0 : shift;
        to = round % 2U == 0 ? shift : 0;
        if (round % 3U == 0) {
            for (k = from; k < from + count; k++)
                Expected[k] = 0;
            ClearBytes(Other + from, count);
        } else {
            for (k = 0; k < count; k++)
                Expected[to + k] = Other[from + k];
            MoveBytes(Other + to, Other + from, count);
        }
        for (k = 0; k < count + shift + 8U && Other[k] == Expected[k]; k++)
            ;
        Check(k == count + shift + 8U, "MoveBytes, ClearBytes: round %u, count %u, shift %u", round,
              count, shift);
    }
}

int main(void)
{
    SeedRandom(20260101UL);
    FindsBytes();
    FindsEveryByteValue();
    CountsHighBytes();
    CountsHighBytesOfEveryValue();
    FindsEntries();
    FindsEntriesOfEveryByte();
    CopiesText();
    CopiesTextOfEveryByte();
    ReadsDigits();
    SkipsRecords();
    SkipsRandomRecords();
    MovesBytes();
    MovesAndClearsRandomBytes();
    ClearsBytes();
    printf("PRIMS16: %lu checks, %u failed\n", Checks, Failures);
    return Failures != 0;
}
