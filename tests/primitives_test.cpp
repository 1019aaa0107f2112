// primitives_test.cpp - the platform's byte primitives against plain loops, at
// every count and place up to a few of their widest steps, inside a block that
// ends where they must stop reading
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace {

const unsigned Longest = 80;   // five 16-byte steps, two 32-byte blocks and a tail

unsigned HighBits(const Byte *from, unsigned count)
{
    unsigned high = 0;
    for (unsigned k = 0; k < count; k++)
        high += from[k] >> 7;
    return high;
}

unsigned NthHigh(const Byte *from, unsigned count, unsigned nth)
{
    for (unsigned k = 0; k < count && nth != 0; k++)
        if ((from[k] & 0x80) != 0 && --nth == 0)
            return k;
    return count;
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
        for (unsigned nth = 0; nth <= HighBits(block.data(), count) + 1; nth++)
            EXPECT_EQ(FindHighByte(block.data(), count, nth), NthHigh(block.data(), count, nth))
                << "nth " << nth;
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
