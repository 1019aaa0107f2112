// primitives_test.cpp - the platform's byte primitives against plain loops, at
// every count and place up to a few of their widest steps, inside a block that
// ends where they must stop reading
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "bytes.h"
#include "plain_loops.h"

namespace {

const unsigned Longest = 80;   // five 16-byte steps, two 32-byte blocks and a tail

// Records with the given keys and text lengths, then zeros up to size bytes
// if they are fewer.
std::vector<Byte> Records(const std::vector<std::pair<unsigned, unsigned>> &records, unsigned size)
{
    std::vector<Byte> block;
    for (auto [key, length] : records) {
        block.insert(block.end(), {0, 0, static_cast<Byte>(key & 0xFF), static_cast<Byte>(key >> 8)});
        for (unsigned k = 0; k < length; k++)
            block.push_back(static_cast<Byte>(0x20 + k % 0x5F));
        block.push_back(0);
    }
    if (block.size() < size)
        block.resize(size);
    return block;
}

// count bytes exactly, with one chosen byte at place (none when place is
// count): a search must neither miss it nor read past the block's end.
std::vector<Byte> Block(unsigned count, unsigned place, Byte filler, Byte chosen)
{
    std::vector<Byte> block(count, filler);
    if (place < count)
        block[place] = chosen;
    return block;
}

TEST(Primitives, FindByteAtEveryCountAndPlace)
{
    for (unsigned count = 0; count <= Longest; count++)
        for (unsigned place = 0; place <= count; place++) {
            SCOPED_TRACE(testing::Message() << "count " << count << ", place " << place);
            for (unsigned value : {0x00u, 0x80u, 0xFFu}) {
                std::vector<Byte> block = Block(count, place, 0x41, static_cast<Byte>(value));
                EXPECT_EQ(FindByte(block.data(), count, value), place);
            }
        }
}

// HighByteRun with no limit, and with the run itself and one more as the
// limit.
void CheckRun(const std::vector<Byte> &block, unsigned nth)
{
    unsigned count = static_cast<unsigned>(block.size()), run = NthRun(block.data(), count, nth);
    EXPECT_EQ(HighByteRun(block.data(), count, nth, NoLimit), run) << "nth " << nth;
    EXPECT_EQ(HighByteRun(block.data(), count, nth, run), 0U) << "nth " << nth;
    EXPECT_EQ(HighByteRun(block.data(), count, nth, run + 1), run) << "nth " << nth;
}

TEST(Primitives, CountsAndFindsHighBytes)
{
    // Start bytes at irregular places, as in a keyword table.
    std::vector<Byte> table(Longest);
    for (unsigned k = 0; k < Longest; k++)
        table[k] = static_cast<Byte>(k % 7 == 0 || k % 11 == 3 ? 0xC1 + k % 20 : 0x41 + k % 20);
    for (unsigned count = 0; count <= Longest; count++) {
        std::vector<Byte> block(table.begin(), table.begin() + count);
        SCOPED_TRACE(testing::Message() << "count " << count);
        EXPECT_EQ(CountHighBytes(block.data(), count), HighBits(block.data(), count));
        for (unsigned nth = 0; nth <= HighBits(block.data(), count) + 1; nth++) {
            EXPECT_EQ(FindHighByte(block.data(), count, nth), NthHigh(block.data(), count, nth))
                << "nth " << nth;
            CheckRun(block, nth);
        }
    }
}

TEST(Primitives, NumbersTheEntryOfATextAtEveryCount)
{
    char entries[64], text[16];
    unsigned size = Marked(MarkedEntries, entries);
    const Byte *bytes = reinterpret_cast<const Byte *>(entries);
    for (unsigned count = 0; count <= size; count++)
        for (const char *marked : MarkedTexts) {
            Marked(marked, text);
            SCOPED_TRACE(testing::Message() << "count " << count << ", text " << marked);
            EXPECT_EQ(EntryNumber(bytes, count, text, 1U), EntryNumberOf(bytes, count, text, 1U));
        }
}

// Random blocks of bytes of every kind (RandomByte), exactly count long.
std::vector<Byte> RandomBlock(unsigned count)
{
    std::vector<Byte> block(count);
    for (Byte &byte : block)
        byte = static_cast<Byte>(RandomByte());
    return block;
}

TEST(Primitives, FindsEveryByteValue)
{
    SeedRandom(1);
    for (unsigned round = 0; round < 200; round++) {
        std::vector<Byte> block = RandomBlock(RandomBelow(Longest * 4));
        unsigned count = static_cast<unsigned>(block.size());
        for (unsigned value = 0; value < 256; value++)
            EXPECT_EQ(FindByte(block.data(), count, value), FirstOf(block.data(), count, value))
                << "round " << round << ", value " << value;
    }
}

TEST(Primitives, CountsAndFindsHighBytesOfEveryValue)
{
    // Blocks of random bytes and random keyword tables, long and short.
    SeedRandom(2);
    for (unsigned round = 0; round < 400; round++) {
        std::vector<Byte> block = RandomBlock(RandomBelow(1200));
        if (round % 2) {
            block.resize(std::max<size_t>(block.size(), 10));
            block.resize(RandomEntries(block.data(), static_cast<unsigned>(block.size())));
        }
        unsigned count = static_cast<unsigned>(block.size()), high = HighBits(block.data(), count);
        SCOPED_TRACE(testing::Message() << "round " << round << ", count " << count);
        EXPECT_EQ(CountHighBytes(block.data(), count), high);
        for (unsigned nth = 0; nth <= high + 1; nth++) {
            EXPECT_EQ(FindHighByte(block.data(), count, nth), NthHigh(block.data(), count, nth))
                << "nth " << nth;
            CheckRun(block, nth);
        }
    }
}

TEST(Primitives, NumbersEntriesOfEveryByteInEitherCase)
{
    // Every stored character after A's start byte against every character
    // after "A" or "a" (0: the text ends), every start byte against every
    // first character, the NUL too, complete and cut off; then random tables
    // and texts.
    for (unsigned stored = 0; stored < 256; stored++)
        for (unsigned c = 0; c < 256; c++) {
            Byte table[3] = {static_cast<Byte>(stored < 0x80 ? 0xC1 : stored),
                             static_cast<Byte>(stored < 0x80 ? stored : 0x80), 0x80};
            char text[3] = {static_cast<char>(stored < 0x80 ? (c % 2 ? 'a' : 'A') : c),
                            static_cast<char>(stored < 0x80 ? c : 0), 0};
            for (unsigned count = 2; count <= 3; count++) {
                std::vector<Byte> block(table, table + count);
                EXPECT_EQ(EntryNumber(block.data(), count, text, 0x80U),
                          EntryNumberOf(block.data(), count, text, 0x80U))
                    << "stored " << stored << ", character " << c << ", count " << count;
            }
        }
    SeedRandom(3);
    Byte table[1200];
    char text[48];
    unsigned size = 0;
    for (unsigned round = 0; round < 20000; round++) {
        if (round % 10 == 0)
            size = RandomEntries(table, round % 100 ? 10 + RandomBelow(110) : sizeof table);
        RandomText(table, size, text, sizeof text);
        std::vector<Byte> block(table, table + (RandomBelow(4) ? size : RandomBelow(size + 1)));
        unsigned count = static_cast<unsigned>(block.size());
        unsigned base = round % 2 ? 1U : 0x80U;
        EXPECT_EQ(EntryNumber(block.data(), count, text, base),
                  EntryNumberOf(block.data(), count, text, base))
            << "round " << round << ", count " << count << ", text "
            << Hex(reinterpret_cast<const unsigned char *>(text), std::strlen(text));
    }
}

TEST(Primitives, CopiesTextUpToTheFirstOtherByte)
{
    // Characters 0x20 to 0x7F with one other byte at place, and characters
    // past the block; every byte not copied stays as it was.
    for (unsigned count = 0; count <= Longest; count++)
        for (unsigned place = 0; place <= count; place++)
            for (unsigned other : {0x00u, 0x0Au, 0x1Fu, 0x80u, 0xFFu}) {
                SCOPED_TRACE(testing::Message() << "count " << count << ", place " << place
                                                << ", other " << other);
                std::vector<Byte> block(count);
                for (unsigned k = 0; k < count; k++)
                    block[k] = static_cast<Byte>(k == place ? other : 0x20 + (k * 7 + 0x5F) % 0x60);
                std::vector<Byte> to(count + 16, 0x55), expected(count + 16, 0x55);
                std::copy(block.begin(), block.begin() + place, expected.begin());
                EXPECT_EQ(CopyTextBytes(to.data(), block.data(), count), place);
                EXPECT_EQ(to, expected);
            }
}

TEST(Primitives, CopiesTextBeforeEveryByteValue)
{
    // Every value after runs of every length up to two SSE2 steps, then
    // random blocks of characters with random bytes among them.
    SeedRandom(4);
    for (unsigned round = 0; round < 256 * 34 + 2000; round++) {
        unsigned place = round % 34;
        unsigned count = round < 256 * 34 ? place + 1 + RandomBelow(20) : RandomBelow(Longest * 2);
        std::vector<Byte> block(count);
        for (Byte &byte : block)
            byte = static_cast<Byte>(0x20 + RandomBelow(0x60));
        if (round < 256 * 34)
            block[place] = static_cast<Byte>(round / 34);
        else
            for (unsigned k = RandomBelow(4); k != 0 && count != 0; k--)
                block[RandomBelow(count)] = static_cast<Byte>(RandomByte());
        unsigned run = TextRun(block.data(), count);
        std::vector<Byte> to(count + 16, 0x55), expected(count + 16, 0x55);
        std::copy(block.begin(), block.begin() + run, expected.begin());
        EXPECT_EQ(CopyTextBytes(to.data(), block.data(), count), run) << "round " << round;
        EXPECT_EQ(to, expected) << "round " << round;
    }
}

TEST(Primitives, SkipsRecordsBelowAKeyAtEveryCount)
{
    // Texts from one byte to past two 64-byte windows, keys with a zero high
    // or low byte, and the records' ends at every place a block may stop.
    std::vector<std::pair<unsigned, unsigned>> records;
    unsigned key = 1;
    for (unsigned length : {1u, 9u, 59u, 60u, 61u, 3u, 64u, 130u, 2u, 15u, 16u, 17u, 5u, 63u, 1u}) {
        records.push_back({key, length});
        key = (key / 0x80 + 1) * 0x80;   // 0x80, 0x100, 0x180, ...
    }
    records.push_back({0xFFFF, 4});
    std::vector<Byte> all = Records(records, 0);
    for (unsigned count = 0; count <= all.size(); count++) {
        std::vector<Byte> block(all.begin(), all.begin() + count);
        SCOPED_TRACE(testing::Message() << "count " << count);
        for (unsigned sought : {0u, 1u, 2u, 0x100u, 0x101u, 0x780u, 0xFFFFu}) {
            unsigned last = 12345, expectedLast = 12345;
            unsigned expected = SkipBelow(block.data(), count, sought, &expectedLast);
            EXPECT_EQ(SkipRecordsBelow(block.data(), count, sought, &last), expected) << "key " << sought;
            EXPECT_EQ(last, expectedLast) << "key " << sought;
        }
    }
}

TEST(Primitives, StopsAtAZeroKeyAndAtAKeyReached)
{
    std::vector<Byte> block = Records({{10, 3}, {20, 70}, {0, 2}, {40, 1}}, 200);
    unsigned last = 0;
    EXPECT_EQ(SkipRecordsBelow(block.data(), 200, 20, &last), 8u);
    EXPECT_EQ(last, 0u);
    EXPECT_EQ(SkipRecordsBelow(block.data(), 200, 0xFFFF, &last), 83u);
    EXPECT_EQ(last, 8u);
}

TEST(Primitives, SkipsRandomRecordsBelowRandomKeys)
{
    // Keys and texts of bytes of every kind, cut off at random.
    SeedRandom(5);
    for (unsigned round = 0; round < 2000; round++) {
        std::vector<Byte> all;
        while (RandomBelow(12) != 0) {
            unsigned key = RandomByte() | RandomByte() << 8;
            all.insert(all.end(), {0, 0, static_cast<Byte>(key & 0xFF), static_cast<Byte>(key >> 8)});
            for (unsigned k = RandomBelow(150); k != 0; k--)
                all.push_back(static_cast<Byte>(1 + RandomBelow(0xFF)));
            all.push_back(0);
        }
        unsigned count = RandomBelow(3) ? static_cast<unsigned>(all.size())
                                        : RandomBelow(static_cast<unsigned>(all.size()) + 1);
        std::vector<Byte> block(all.begin(), all.begin() + count);
        unsigned sought = RandomByte() | RandomByte() << 8, last = 12345, expectedLast = 12345;
        unsigned expected = SkipBelow(block.data(), count, sought, &expectedLast);
        EXPECT_EQ(SkipRecordsBelow(block.data(), count, sought, &last), expected) << "round " << round;
        EXPECT_EQ(last, expectedLast) << "round " << round;
    }
}

// LinkRecords on block against LinkAll on a copy: the answer and every byte.
void ExpectLinked(std::vector<Byte> block, unsigned count, unsigned base)
{
    std::vector<Byte> expected = block;
    unsigned stop = LinkAll(expected.data(), count, base);
    EXPECT_EQ(LinkRecords(block.data(), count, base), stop) << "base " << base;
    EXPECT_EQ(block, expected) << "base " << base;
}

TEST(Primitives, LinksRecordsAtEveryCount)
{
    // The records of SkipsRecordsBelowAKeyAtEveryCount and a zero key,
    // linked from bases whose sums carry into the high byte and past 0xFFFF.
    std::vector<std::pair<unsigned, unsigned>> records;
    for (unsigned length : {1u, 9u, 59u, 60u, 61u, 3u, 64u, 130u, 2u, 15u, 16u, 17u, 5u, 63u, 1u})
        records.push_back({0x100 + length, length});
    records.push_back({0, 3});
    records.push_back({10, 2});
    std::vector<Byte> all = Records(records, 0);
    for (unsigned count = 0; count <= all.size(); count++) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        for (unsigned base : {0x8001u, 0xFFF0u})
            ExpectLinked(std::vector<Byte>(all.begin(), all.begin() + count), count, base);
    }
}

TEST(Primitives, LinksRandomRecordsFromRandomBases)
{
    SeedRandom(6);
    for (unsigned round = 0; round < 2000; round++) {
        std::vector<Byte> all;
        while (RandomBelow(12) != 0) {
            unsigned key = RandomByte() | RandomByte() << 8;
            all.insert(all.end(), {static_cast<Byte>(RandomByte()), static_cast<Byte>(RandomByte()),
                                   static_cast<Byte>(key & 0xFF), static_cast<Byte>(key >> 8)});
            for (unsigned k = RandomBelow(150); k != 0; k--)
                all.push_back(static_cast<Byte>(1 + RandomBelow(0xFF)));
            all.push_back(0);
        }
        unsigned count = RandomBelow(3) ? static_cast<unsigned>(all.size())
                                        : RandomBelow(static_cast<unsigned>(all.size()) + 1);
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectLinked(std::vector<Byte>(all.begin(), all.begin() + count), count,
                     RandomByte() | RandomByte() << 8);
    }
}

TEST(Primitives, ReadsTheDigitsThatBeginTheBytes)
{
    // Values past 16 bits and past 32, which wrap, leading zeros, a count
    // that cuts the digits off, and the bytes beside 0x30 to 0x39.
    struct Case {
        const char *bytes;
        unsigned count, digits;
        DWord value;
    };
    const Case cases[] = {
        {"", 0, 0, 0},             {"7", 0, 0, 0},           {"7", 1, 1, 7},
        {"0", 1, 1, 0},            {"00010 X", 7, 5, 10},    {"65535", 5, 5, 65535},
        {"65536", 5, 5, 65536},    {"99999 ", 6, 5, 99999},  {"123456", 6, 6, 123456},
        {"123456", 4, 4, 1234},    {"4294967295", 10, 10, 4294967295U},
        {"4294967296", 10, 10, 0}, {"99999999999", 11, 11, 1215752191},
        {"12/3", 4, 2, 12},        {"12:3", 4, 2, 12},       {"/9", 2, 0, 0},
    };
    for (const Case &c : cases) {
        std::vector<Byte> block(c.bytes, c.bytes + c.count);
        DWord value = 0xDEADBEEF;
        EXPECT_EQ(ReadDecimal(block.data(), c.count, &value), c.digits) << c.bytes;
        EXPECT_EQ(value, c.value) << c.bytes;
    }
}

TEST(Primitives, ReadsDigitsBeforeEveryByteValue)
{
    // Every value after runs of digits up to twelve long, in a block that
    // ends there or later, then random blocks of digits with bytes of every
    // kind among them.
    SeedRandom(7);
    for (unsigned round = 0; round < 256 * 13 + 4000; round++) {
        unsigned place = round % 13;
        unsigned count = round < 256 * 13 ? place + RandomBelow(3) : RandomBelow(16);
        std::vector<Byte> block(count);
        for (Byte &byte : block)
            byte = static_cast<Byte>(0x30 + RandomBelow(10));
        if (round < 256 * 13 && place < count)
            block[place] = static_cast<Byte>(round / 13);
        else if (round >= 256 * 13)
            for (unsigned k = RandomBelow(3); k != 0 && count != 0; k--)
                block[RandomBelow(count)] = static_cast<Byte>(RandomByte());
        DWord expected, value = 0xDEADBEEF;
        unsigned digits = DigitsOf(block.data(), count, &expected);
        EXPECT_EQ(ReadDecimal(block.data(), count, &value), digits) << "round " << round;
        EXPECT_EQ(value, expected) << "round " << round;
    }
}

TEST(Primitives, ClearsBytesAtEveryCount)
{
    for (unsigned count = 0; count <= Longest; count++)
        for (unsigned start : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "count " << count << ", start " << start);
            std::vector<Byte> block(count + 2 + start, 0x55), expected = block;
            std::fill(expected.begin() + start, expected.begin() + start + count, 0);
            ClearBytes(block.data() + start, count);
            EXPECT_EQ(block, expected);
        }
}

TEST(Primitives, MovesAndClearsRandomBytes)
{
    // Bytes of every value, moved by random counts and distances either way
    // or cleared from a random place.
    SeedRandom(6);
    for (unsigned round = 0; round < 2000; round++) {
        unsigned count = RandomBelow(Longest * 4), shift = RandomBelow(100);
        std::vector<Byte> block(count + shift);
        for (Byte &byte : block)
            byte = static_cast<Byte>(RandomBelow(0x100));
        std::vector<Byte> expected = block;
        unsigned from = round % 2 ? shift : 0, to = round % 2 ? 0 : shift;
        if (round % 3 == 0) {
            std::fill(expected.begin() + from, expected.begin() + from + count, 0);
            ClearBytes(block.data() + from, count);
        } else {
            std::memmove(expected.data() + to, expected.data() + from, count);
            MoveBytes(block.data() + to, block.data() + from, count);
        }
        EXPECT_EQ(block, expected) << "round " << round;
    }
}

TEST(Primitives, MovesOverlappingRangesBothWays)
{
    for (unsigned count = 0; count <= Longest; count++)
        for (unsigned shift : {1u, 2u, 17u, 33u}) {
            SCOPED_TRACE(testing::Message() << "count " << count << ", shift " << shift);
            std::vector<Byte> start(count + shift);
            for (unsigned k = 0; k < start.size(); k++)
                start[k] = static_cast<Byte>(k * 37 + 1);
            std::vector<Byte> up = start, down = start, upExpected = start, downExpected = start;
            std::memmove(upExpected.data() + shift, upExpected.data(), count);
            std::memmove(downExpected.data(), downExpected.data() + shift, count);
            MoveBytes(up.data() + shift, up.data(), count);
            MoveBytes(down.data(), down.data() + shift, count);
            EXPECT_EQ(up, upExpected);
            EXPECT_EQ(down, downExpected);
        }
}

}  // namespace
