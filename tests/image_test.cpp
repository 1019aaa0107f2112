// image_test.cpp - line records: inserting, walking, finding, removing, linking
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/image.h"
#include "bytes.h"

namespace {

// The bytes the driver would write.
std::string Output()
{
    return Hex(ProgramBuffer, GetProgramSize());
}

// Offset of the first nonzero byte at or after from; the buffer size if none.
DWord FirstNonzero(DWord from)
{
    while (from < ProgramBufferSize && ProgramBuffer[from] == 0)
        from++;
    return from;
}

struct Op {
    DWord number;
    const char *text;   // crunched text in hexadecimal; null removes the line
};

// Stores each line at InsertPos, as the line assembler does once it has placed it.
void Apply(const std::vector<Op> &ops)
{
    for (const Op &op : ops) {
        if (!op.text) {
            DeleteLine(op.number);
            continue;
        }
        std::string text = FromHex(op.text) + '\0';
        InsertLineHeader(op.number);
        InsertLineText(reinterpret_cast<const Byte *>(text.data()), static_cast<DWord>(text.size()));
    }
}

const std::vector<Op> WorkedLines = {{10, "80 20 31"}, {20, "41 3D 32"}, {300, "81"}};

TEST(Image, LinePutOutOfOrderIsStillFound)
{
    // Searches may stop early while the numbers rise; a line put in front of
    // a lower one must end that.
    ClearImage();
    Apply({{10, "41"}, {20, "42"}, {30, "43"}});
    InsertPos = FindLine(20);
    Apply({{25, "44"}});
    EXPECT_EQ(Records(ProgramBuffer), "10 A|25 D|20 B|30 C");
    EXPECT_EQ(FindLine(20), 12u);
    DWord found;
    EXPECT_EQ(FindNearestLine(24, &found), 12u);
    EXPECT_EQ(found, 20u);

    // A second 30 in front of the first: DeleteLine still takes the first.
    ClearImage();
    Apply({{10, "41"}, {20, "42"}, {30, "43"}});
    InsertPos = FindLine(30);
    Apply({{30, "45"}});
    DeleteLine(30);
    EXPECT_EQ(Records(ProgramBuffer), "10 A|20 B|30 C");
}

// The numbers are known to rise as long as each line goes where they still
// do: appended, where the last search found its place, or between a lower
// and a higher number that a step or an insertion just passed.
TEST(Image, ShortcutsKeepTheirPromises)
{
    const Byte text[] = {0x41, 0x00};
    const struct {
        const char *name;
        std::vector<DWord> appended;
        DWord moveTo;            // 0: the start; NoLine: the end; else after NextLine from the start,
                                 // FindLine(moveTo)
        bool stepFirst;
        bool asItStands;         // InsertLineHeader and InsertLineText, not PutLine
        DWord put;
        bool rising;             // the numbers are still known to rise
        DWord foundAt;           // FindLine(put) afterwards
    } cases[] = {
        {"in front of all", {20, 30}, 0, false, false, 10, true, 0},
        {"in front of all, as it stands", {20, 30}, 0, false, true, 10, true, 0},
        {"after a step", {10, 30}, 0, true, false, 20, true, 6},
        // InsertPos moved by hand after a step: the record behind it is no
        // longer the one the step passed
        {"moved by hand after a step", {10, 30, 40}, 40, true, false, 20, false, 12},
        {"a second record of a number, in front of it", {10, 20}, 0, false, true, 10, false, 0},
        {"a second record of the highest number, appended", {10, 20}, NoLine, false, true, 20, false, 6},
        {"above the highest number, appended", {10, 20}, NoLine, false, true, 21, true, 12},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        ClearImage();
        for (DWord number : test.appended)
            ASSERT_TRUE(PutLine(number, text, 2));
        InsertPos = 0;
        if (test.stepFirst)
            NextLine();
        if (test.moveTo == NoLine)
            SkipLower(NoLine);
        else if (test.moveTo != 0)
            InsertPos = FindLine(test.moveTo);
        if (test.asItStands) {
            InsertLineHeader(test.put);
            InsertLineText(text, 2);
        } else {
            ASSERT_TRUE(PutLine(test.put, text, 2));
        }
        EXPECT_EQ(NumbersKnownToRise(), test.rising);
        EXPECT_TRUE(ShortcutsHold());
        EXPECT_EQ(FindLine(test.put), test.foundAt);
    }
}

TEST(Image, WorkedExampleIsWalkedRecordByRecord)
{
    ClearImage();
    Apply(WorkedLines);
    EXPECT_EQ(InsertPos, 22u);
    EXPECT_EQ(Output(), "00 00 0A 00 80 20 31 00 00 00 14 00 41 3D 32 00 00 00 2C 01 81 00");
    EXPECT_EQ(FirstNonzero(22), ProgramBufferSize);

    struct Step { DWord offset, number; };
    const Step walk[] = {{0, 10}, {8, 20}, {16, 300}, {22, NoLine}};
    InsertPos = 0;
    for (const Step &step : walk) {
        ASSERT_EQ(InsertPos, step.offset);
        EXPECT_EQ(GetLineNumber(), step.number);
        if (step.number != NoLine) {
            EXPECT_EQ(FindLine(step.number), step.offset);
            NextLine();
        }
    }
}

struct LinkCase {
    const char *name;
    std::vector<Op> ops;
    DWord base;
    const char *output;
};

const LinkCase LinkCases[] = {
    {"empty image", {}, BaseAddress, "00"},
    {"every line removed", {{10, "41"}, {10, nullptr}}, BaseAddress, "00"},
    {"single line", {{10, "80 20 31"}}, BaseAddress, "09 80 0A 00 80 20 31 00"},
    {"worked example", WorkedLines, BaseAddress,
     "09 80 0A 00 80 20 31 00 11 80 14 00 41 3D 32 00 17 80 2C 01 81 00"},
    {"number with a zero low byte", {{10, "80 20 31"}, {256, "41 3D 32"}, {300, "81"}}, BaseAddress,
     "09 80 0A 00 80 20 31 00 11 80 00 01 41 3D 32 00 17 80 2C 01 81 00"},
    {"five-byte record", {{10, "80"}, {20, ""}, {30, "81"}}, BaseAddress,
     "07 80 0A 00 80 00 0C 80 14 00 00 12 80 1E 00 81 00"},
    {"number above 65535 keeps its low 16 bits", {{65536 + 300, "81"}}, BaseAddress, "07 80 2C 01 81 00"},
    {"removing the line that ends at InsertPos", {{10, "41"}, {20, "42"}, {20, nullptr}, {30, "43"}},
     BaseAddress, "07 80 0A 00 41 00 0D 80 1E 00 43 00"},
    {"links wrap past 0xFFFF", {{10, "80 20 31"}, {20, "41"}}, 0xFFFF, "07 00 0A 00 80 20 31 00 0D 00 14 00 41 00"},
};

TEST(Image, LinkLinesAndGetProgramSizeGiveTheOutputFile)
{
    for (const LinkCase &test : LinkCases) {
        SCOPED_TRACE(test.name);
        ClearImage();
        Apply(test.ops);
        LinkLines(test.base);
        EXPECT_EQ(Output(), test.output);
        EXPECT_EQ(FirstNonzero(GetProgramSize()), ProgramBufferSize) << "the zero tail was touched";
    }
}

TEST(Image, EmptyImageHoldsNoLine)
{
    ClearImage();
    EXPECT_EQ(GetLineNumber(), NoLine);
    DWord found;
    EXPECT_EQ(FindNearestLine(65535, &found), NoLine);
    for (DWord number : {0ul, 1ul, 10ul, 65535ul, 65536ul})
        EXPECT_EQ(FindLine(number), NoLine) << number;
}

// Lines out of order, 20 held twice (once as 65536 + 20), 300 at the start.
const std::vector<Op> Unordered = {{300, "41"}, {20, "42"}, {65536 + 20, "43"}, {10, "44"}};

TEST(Image, FindLineAnswersTheFirstRecordHoldingTheNumber)
{
    struct Find { DWord number, offset; };
    const Find finds[] = {{300, 0}, {20, 6}, {10, 18}, {65536 + 20, NoLine}, {0, NoLine}, {15, NoLine}};
    ClearImage();
    Apply(Unordered);
    for (const Find &find : finds)
        EXPECT_EQ(FindLine(find.number), find.offset) << find.number;
}

TEST(Image, FindNearestLineAnswersTheHighestNumberHeldAtOrBelow)
{
    struct Nearest { DWord number, offset, found; };
    const Nearest cases[] = {
        {0, NoLine, 0}, {9, NoLine, 0}, {10, 18, 10}, {19, 18, 10}, {20, 6, 20},
        {299, 6, 20}, {300, 0, 300}, {65535, 0, 300}, {65536 + 300, 0, 300},
    };
    ClearImage();
    Apply(Unordered);
    for (const Nearest &test : cases) {
        DWord found = 12345;
        EXPECT_EQ(FindNearestLine(test.number, &found), test.offset) << test.number;
        if (test.offset != NoLine) {
            EXPECT_EQ(found, test.found) << test.number;
        }
    }
}

TEST(Image, DeleteLineRemovesOnlyTheFirstOfTwoRecords)
{
    ClearImage();
    Apply(Unordered);
    DeleteLine(20);
    EXPECT_EQ(Records(ProgramBuffer), "300 A|20 C|10 D");
    EXPECT_EQ(FindLine(20), 6u);
    EXPECT_EQ(FirstNonzero(GetProgramSize()), ProgramBufferSize);
}

struct DeleteCase {
    const char *name;
    DWord insertPos, number, insertPosAfter;
    const char *records;   // after line 25 (text 44, D) is stored at InsertPos
};

// Lines 10, 20 and 30 (texts 41, 42, 43: A, B, C) at offsets 0, 6 and 12; the end at 18.
const DeleteCase DeleteCases[] = {
    {"the line ending at InsertPos", 12, 20, 6, "10 A|25 D|30 C"},
    {"the line starting at InsertPos", 6, 20, 6, "10 A|25 D|30 C"},
    {"a line behind InsertPos", 6, 30, 6, "10 A|25 D|20 B"},
    {"a line in front of InsertPos", 18, 10, 12, "20 B|30 C|25 D"},
    {"a number not held", 6, 15, 6, "10 A|25 D|20 B|30 C"},
    {"line 0", 0, 0, 0, "25 D|10 A|20 B|30 C"},
    {"65536 + 20", 18, 65536 + 20, 18, "10 A|20 B|30 C|25 D"},
    {"0xFFFFFFFF at the end of the program", 18, 0xFFFFFFFF, 18, "10 A|20 B|30 C|25 D"},
};

TEST(Image, DeleteLineKeepsInsertPosOnItsRecord)
{
    for (const DeleteCase &test : DeleteCases) {
        SCOPED_TRACE(test.name);
        ClearImage();
        Apply({{10, "41"}, {20, "42"}, {30, "43"}});
        InsertPos = test.insertPos;
        DeleteLine(test.number);
        EXPECT_EQ(InsertPos, test.insertPosAfter);
        Apply({{25, "44"}});
        EXPECT_EQ(Records(ProgramBuffer), test.records);
        EXPECT_EQ(FirstNonzero(GetProgramSize()), ProgramBufferSize);
    }
}

// PutLine counts the record it replaces as gone, and one removed before; a
// line that does not fit changes nothing.
TEST(Image, PutLineKeepsTheProgramWithinItsLimit)
{
    struct Fit { DWord held; bool removed; DWord number; DWord count; bool fits; };
    const Fit cases[] = {
        {0, false, 10, ProgramLimit - 4, true},
        {0, false, 10, ProgramLimit - 3, false},
        {ProgramLimit - 4, false, 10, ProgramLimit - 4, true},
        {ProgramLimit - 4, false, 10, ProgramLimit - 3, false},
        {ProgramLimit - 4, false, 20, 2, false},
        {ProgramLimit - 10, false, 20, 2, true},
        {ProgramLimit - 10, false, 20, 3, false},
        {2, false, 20, ProgramLimit - 10, true},
        {2, false, 20, ProgramLimit - 9, false},
        {2, true, 20, ProgramLimit - 4, true},
    };
    for (const Fit &test : cases) {
        ClearImage();
        if (test.held != 0) {
            std::string held = std::string(test.held - 1, 'A') + '\0';
            ASSERT_TRUE(PutLine(10, reinterpret_cast<const Byte *>(held.data()), test.held));
        }
        if (test.removed)
            DeleteLine(10);
        std::string before = Hex(ProgramBuffer, ProgramBufferSize);
        DWord insertPos = InsertPos;
        std::string text = std::string(test.count - 1, 'B') + '\0';
        int fits = PutLine(test.number, reinterpret_cast<const Byte *>(text.data()), test.count);
        EXPECT_EQ(fits != 0, test.fits) << test.count << " bytes for line " << test.number << " beside " << test.held;
        if (!fits) {
            EXPECT_EQ(Hex(ProgramBuffer, ProgramBufferSize), before);
            EXPECT_EQ(InsertPos, insertPos);
        }
    }
}

}  // namespace
