// assembler_test.cpp - listing lines fed byte by byte into an empty image
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "bytes.h"
#include "image/image.h"
#include "keywords/keywords.h"

namespace {

// Most cases use this table and hold its tokens in their expected bytes: PRINT 80, GOTO 81, REM
// 82, the apostrophe 83 and SQR the two bytes FF 8B. A change to the table changes those bytes
// too.
const std::string Worked = WorkedTable();
// Without an apostrophe keyword the character is stored as 27 and opens no comment: the PRINT
// behind it still becomes 80.
const std::string NoApostrophe = KeywordTable({"PRINT", "REM"});
// Without REM the apostrophe is stored as its own token 81 alone, with no colon in front. It still
// opens a comment: PRINT behind it stays five letters, and an open quote gets no closing one.
const std::string ApostropheNoRem = KeywordTable({"PRINT", "'"});
// REM stands far enough down to need two bytes: the word gives FF 81. An apostrophe gives 3A 01 81
// instead: a colon, a single byte for REM, then its own token.
const std::string LowRem = KeywordTable(Join(Join({"PRINT", "'"}, NumberedKeywords("Z", 3, 129)), {"REM"}));  // REM 01
// Both keywords occur in the text 1 A, yet it must stay 31 20 41, since no lookup starts at a
// digit or a space.
const std::string DigitAndSpace = KeywordTable({"1", " A"});
const std::string NoKeywords = "";

// Empty image and line state; table (if not empty) as the keyword file.
void Reset(const std::string &table)
{
    // The image, InsertPos and the line numbers are globals that outlive a case. Without a fresh
    // start, the last case's records and line number would decide where the next case's lines go.
    InstallTable(table);
    ClearImage();
    ResetAssembler();
}

// The bytes, one by one, to ProcessChar, or with escapes to ProcessEscapedChar.
void Feed(const std::string &listing, bool escapes = false)
{
    for (char c : listing) {
        // By way of unsigned char, since a plain char may be signed and would turn 0x80 to 0xFF
        // into huge values instead of 128 to 255.
        unsigned int b = static_cast<unsigned char>(c);
        if (escapes)
            ProcessEscapedChar(b);
        else
            ProcessChar(b);
    }
}

struct CrunchCase {
    const char *line;
    DWord number;
    const char *text;              // the stored crunched text, hexadecimal
    const std::string *keywords;
};

// What the rows fix: one space behind the number is dropped, so two leave a 20. Control characters
// and bytes from 0x80 on vanish even inside a word, while 0x7F stays. A quote left open outside a
// comment gets a closing 22. An apostrophe becomes colon, REM and its own token, 3A 82 83. In a
// new row, a \x escape takes every hex digit behind it, so the next character must not be 0 to 9
// or A to F.
const CrunchCase CrunchCases[] = {
    {"10 PRINT \"Hi\";A", 10, "80 20 22 48 69 22 3B 41", &Worked},
    {"20 rem Note: ok", 20, "82 20 4E 6F 74 65 3A 20 6F 6B", &Worked},
    {"30 GOTO 10 'back", 30, "81 20 31 30 20 3A 82 83 62 61 63 6B", &Worked},
    {"40 PRINT SQR(A)", 40, "80 20 FF 8B 28 41 29", &Worked},
    {"50PRINT X", 50, "80 20 58", &Worked},                 // only a space separates
    {"60 print \"abc", 60, "80 20 22 61 62 63 22", &Worked},
    {"70 a$=\"rem\"", 70, "61 24 3D 22 72 65 6D 22", &Worked},
    {"80 GOTO100", 80, "81 31 30 30", &Worked},
    {"90  PRINT", 90, "20 80", &Worked},
    {"20X", 20, "58", &Worked},
    {"10\tPRINT\t1", 10, "80 31", &Worked},                 // tabs go at intake
    {"10 PR\x01INT\x1F 1", 10, "80 20 31", &Worked},
    {"00010 A", 10, "41", &Worked},
    {"65535 A", 65535, "41", &Worked},
    {"10 XPRINTY", 10, "58 80 59", &Worked},                // no word boundary
    {"10 \"a\"PRINT \"", 10, "22 61 22 80 20 22 22", &Worked},
    {"10 A\"'PRINT\"", 10, "41 22 27 50 52 49 4E 54 22", &Worked},
    {"10 REM \"x' PRINT", 10, "82 20 22 78 27 20 50 52 49 4E 54", &Worked},
    {"10 PRINT'x", 10, "80 3A 82 83 78", &Worked},
    {"10 P\x80RI\xFFNT \"\xC1\x7F\" '\x90z\x7F", 10, "80 20 22 7F 22 20 3A 82 83 7A 7F", &Worked},
    {"10 A 'PRINT", 10, "41 20 27 80", &NoApostrophe},
    {"10 A 'PRINT \"", 10, "41 20 81 50 52 49 4E 54 20 22", &ApostropheNoRem},
    {"10 'x", 10, "3A 01 81 78", &LowRem},                          // R stays one byte
    {"10 REM x", 10, "FF 81 20 78", &LowRem},
    {"10 1 A", 10, "31 20 41", &DigitAndSpace},                     // not looked up at either
    {"10 PRINT X", 10, "50 52 49 4E 54 20 58", &NoKeywords},
};

TEST(Assembler, CrunchesAndStoresTheLine)
{
    for (const CrunchCase &test : CrunchCases) {
        SCOPED_TRACE(test.line);
        Reset(*test.keywords);
        Feed(std::string(test.line) + "\n");
        // A record has two link bytes, two number bytes, its text and a zero byte, 5 bytes without
        // text. With less, the length GetProgramSize() - 5 below would fall under zero, so the
        // test stops here.
        ASSERT_GE(GetProgramSize(), 5u);
        EXPECT_EQ(ProgramBuffer[2] | ProgramBuffer[3] << 8, static_cast<int>(test.number & 0xFFFF));
        // Starts behind the link, which only LinkLines fills in, and the number, and leaves out
        // the final zero: 20X makes 6 bytes, of which the one at offset 4, 58, is compared.
        EXPECT_EQ(Hex(ProgramBuffer + 4, GetProgramSize() - 5), test.text);
        EXPECT_EQ(InsertPos, GetProgramSize()) << "one record, and InsertPos behind it";
        std::string image = Hex(ProgramBuffer, GetProgramSize());
        Feed("  \n");            // blank, unless it went on from the line before
        EXPECT_EQ(Hex(ProgramBuffer, GetProgramSize()), image);
    }
}

// CrunchText's own loop, which takes a text that no escape gave, agrees with
// crunching item by item, which it leaves a text with marks to: here marks
// that are all zero, so that the two must give the same bytes. Random texts
// of every byte value, of keywords in either case, quotes, comments, spaces
// and digits, up to past what fits; one table has a keyword of size 0.
TEST(Assembler, CrunchTextAgreesWithItemByItem)
{
    const std::string Long = KeywordTable({"PRINT", "REM", "'", "L" + std::string(300, 'O')});
    const std::string *tables[] = {&Worked, &LowRem, &NoApostrophe, &ApostropheNoRem, &DigitAndSpace, &Long};
    // The last piece has 5 + 296 = 301 characters, the length of Long's L and 300 O, in mixed
    // case. The draws below, % 12 here and % 6 for the tables, must follow the sizes of the two
    // arrays.
    const std::string pieces[] = {"PRINT", "print", "GoTo", "REM", "rem", "'", "\"", " ", "1", "SQR",
                                  "Z077", "lOOOO" + std::string(296, 'o')};
    // A fixed seed, and a generator whose numbers the C++ standard lays down, give the same texts
    // on every run, so a failing round can be repeated.
    std::mt19937 random(27);
    for (int round = 0; round < 4000; round++) {
        InstallTable(*tables[random() % 6]);
        std::string text;
        size_t length = random() % 520;
        while (text.size() < length) {
            if (random() % 3 == 0)
                text += static_cast<char>(random() % 255 + 1);   // the NUL ends the text
            else
                text += pieces[random() % 12];
        }
        // The last piece may run past length; cutting it also gives texts that end in the middle
        // of a keyword.
        text.resize(length);
        SCOPED_TRACE(Hex(text));
        // Each call gets its own copy, so nothing the first might write into its text can reach
        // the second.
        std::vector<char> plain(text.begin(), text.end()), marked(text.begin(), text.end());
        plain.push_back(0);
        marked.push_back(0);
        // One element more than the text has characters: for length 0 an empty vector's data()
        // could be null, and null marks choose the other loop.
        std::vector<Byte> marks(length + 1, 0);
        unsigned int count = static_cast<unsigned int>(length);
        unsigned int size = CrunchText(plain.data(), nullptr, count);
        // Copied into a string before the next CrunchText call, so the comparison doesn't depend
        // on the first result staying in place.
        std::string crunched(reinterpret_cast<const char *>(CrunchedText(&size)), size);
        unsigned int itemSize = CrunchText(marked.data(), marks.data(), count);
        ASSERT_EQ(itemSize, size);
        ASSERT_EQ(Hex(std::string(reinterpret_cast<const char *>(CrunchedText(&itemSize)), itemSize)),
                  Hex(crunched));
    }
}

TEST(Assembler, WholeListingExample)
{
    struct Step { const char *line; DWord insertPos; };
    const Step steps[] = {
        {"10 PRINT \"Hi\"", 11}, {"30 GOTO 10", 20}, {"20 print 2", 19}, {"30 REM done", 30}, {"10", 19},
    };
    Reset(Worked);
    for (const Step &step : steps) {
        Feed(std::string(step.line) + "\n");
        EXPECT_EQ(InsertPos, step.insertPos) << step.line;
    }
    LinkLines(BaseAddress);
    // The links show a base of 0x8001: the first record has 8 bytes, so its link is 0x8009, and
    // the second has 11, so its link is 0x8014.
    EXPECT_EQ(Hex(ProgramBuffer, GetProgramSize()), "09 80 14 00 80 20 32 00 14 80 1E 00 82 20 64 6F 6E 65 00");
}

struct ListingCase {
    const char *name;
    const char *listing;
    const char *records;
    DWord insertPos, lineNumber, prevLineNumber;
};

const ListingCase ListingCases[] = {
    {"ascending", "10 A\n20 B\n30 C\n", "10 A|20 B|30 C", 18, 30, 20},
    {"empty and blank lines change nothing", "20 B\n10 A\n\n   \n", "10 A|20 B", 6, 10, 20},
    {"a lower number goes behind the nearest lower line", "10 A\n30 C\n20 B\n", "10 A|20 B|30 C", 12, 20, 30},
    {"with no lower line held, to the start", "20 B\n10 A\n", "10 A|20 B", 6, 10, 20},
    {"the forward search stops at a higher line", "30 C\n10 A\n20 B\n", "10 A|20 B|30 C", 12, 20, 10},
    {"the same number twice", "10 A\n10 B\n", "10 B", 6, 10, 10},
    {"the same number twice in front of a lower line", "10 A\n30 C\n5\n20 B\n40\n30 X\n30 Y\n",
     "10 A|30 Y|20 B", 12, 30, 30},
    {"replacing a line in the middle", "10 A\n20 B\n30 C\n20 X\n", "10 A|20 X|30 C", 12, 20, 30},
    {"a block typed twice", "10 A\n20 B\n30 C\n10 D\n20 E\n30 F\n", "10 D|20 E|30 F", 18, 30, 20},
    {"a deletion line", "10 A\n20 B\n30 C\n20\n", "10 A|30 C", 12, 20, 30},
    {"a deletion line with spaces", "10 A\n20 B\n30 C\n20   \n", "10 A|30 C", 12, 20, 30},
    {"after deleting 20, 25 D lands behind 30", "10 A\n20 B\n30 C\n20\n25 D\n", "10 A|30 C|25 D", 18, 25, 20},
    {"a deletion not held still decides the search", "10 A\n30 C\n5\n20 B\n", "10 A|30 C|20 B", 18, 20, 5},
    {"deleting 0 and 65536 + 20 removes nothing", "10 A\n20 B\n0\n65556\n", "10 A|20 B", 12, 65556, 0},
    {"the last line removed", "10 A\n10\n", "", 0, 10, 10},
};

TEST(Assembler, PlacesReplacesAndRemovesLines)
{
    for (const ListingCase &test : ListingCases) {
        SCOPED_TRACE(test.name);
        Reset(Worked);
        Feed(test.listing);
        EXPECT_EQ(Records(ProgramBuffer), test.records);
        EXPECT_EQ(InsertPos, test.insertPos);
        EXPECT_EQ(LineNumber, test.lineNumber);
        EXPECT_EQ(PrevLineNumber, test.prevLineNumber);
    }
}

// Lines 1 to 129 with 248 letters X each and line 130 with 122: 32764 bytes.
void FillImage()
{
    // 129 records of 248 + 5 bytes make 32637, and the last one of 122 + 5 brings them to 32764,
    // exactly ProgramLimit.
    for (int n = 1; n <= 130; n++)
        Feed(std::to_string(n) + " " + std::string(n < 130 ? 248 : 122, 'X') + "\n");
    ASSERT_EQ(GetProgramSize(), ProgramLimit);
}

struct LimitCase {
    const char *name;
    std::string line;          // without its line feed
    int status;                // 0: stored, and the program has size bytes
    DWord size;
    const std::string *keywords;
    bool full;                 // fed after FillImage
};

std::string Xs(int count)
{
    return std::string(static_cast<size_t>(count), 'X');
}

// Five characters crunch to one byte, so a line can reach the limit of 512 characters long before
// that of 248 crunched bytes. count must not be negative, as the loop ends only at 0.
std::string Prints(int count)
{
    std::string text;
    while (count--)
        text += "PRINT";
    return text;
}

const std::string LongKeyword = KeywordTable({std::string(255, 'A')});

// Status 14 stands for too many characters, 15 for too many crunched bytes, 16 for a number
// outside 1 to 65535 and 17 for a full image. 3 + 505 + 4 characters make 512 and crunch to 102
// bytes. A replacement is measured without the record it replaces, so 253 bytes for 253 fit a full
// image. A line too long in itself gives 15 even there, not 17.
const LimitCase LimitCases[] = {
    {"512 characters", "10 " + Prints(101) + "GOTO", 0, 4 + 102 + 1, &Worked, false},
    {"513 characters", "10 " + Prints(101) + "GOTOX", 14, 0, &Worked, false},
    {"248 crunched bytes", "10 " + Xs(248), 0, 253, &Worked, false},
    {"249 crunched bytes", "10 " + Xs(249), 15, 0, &Worked, false},
    {"a two-byte token up to 248", "10 " + Xs(246) + "SQR", 0, 253, &Worked, false},
    {"a two-byte token to 249", "10 " + Xs(247) + "SQR", 15, 0, &Worked, false},
    {"a comment copied past 248", "10 REM " + Xs(247), 15, 0, &Worked, false},
    {"a keyword of size 0", "10 " + std::string(255, 'A'), 15, 0, &LongKeyword, false},
    {"line 0", "0 A", 16, 0, &Worked, false},
    {"line 65536", "65536 A", 16, 0, &Worked, false},
    {"line 65546", "65546 A", 16, 0, &Worked, false},
    {"a full image takes a replacement of the same size", "129 " + Xs(248), 0, ProgramLimit, &NoKeywords, true},
    {"a full image takes a shorter line for its last", "130 " + Xs(121), 0, ProgramLimit - 1, &NoKeywords, true},
    {"one byte more than a full image", "130 " + Xs(123), 17, 0, &NoKeywords, true},
    {"a new line in a full image", "131 X", 17, 0, &NoKeywords, true},
    {"an overlong line in a full image", "130 " + Xs(249), 15, 0, &NoKeywords, true},
};

TEST(Assembler, LimitsOfLinesAndImage)
{
    for (const LimitCase &test : LimitCases) {
        SCOPED_TRACE(test.name);
        Reset(*test.keywords);
        if (test.full)
            FillImage();
        if (test.status != 0) {
            // The macro runs Feed in a child process, whose end leaves the test running. This
            // process never sees the line, so there is no size to check and the loop goes on.
            EXPECT_EXIT(Feed(test.line + "\n"), ::testing::ExitedWithCode(test.status), "");
            continue;
        }
        Feed(test.line + "\n");
        EXPECT_EQ(GetProgramSize(), test.size);
    }
}

// ProcessChars and ProcessEscapedChars take a run of what ProcessChar and
// ProcessEscapedChar would only keep in the line or end it with, a line
// feed, after the line's start fed byte by byte; the rest of the bytes and a
// line feed complete the last line, and the image must be the one of every
// byte fed alone.
struct RunCase {
    const char *name;
    std::string before;
    std::string bytes;
    bool escapes;
    unsigned taken;
    bool completes;            // the line is stored once the rest is fed
};

// The NUL row gives its length, since a string built from the literal alone would end at the NUL;
// the space behind \0 also keeps the 2 out of the octal escape. With 510 characters held, two of
// ABC fit, and with 512 none do, but a line feed is still taken.
const RunCase RunCases[] = {
    {"characters and line feeds", "", "10 PRINT\n20 A\n\n30 B", false, 19, true},
    {"0x20 and 0x7F are characters", "10", " \x7F\x7F \t", false, 4, true},
    {"up to a tab", "", "10\tA", false, 2, true},
    {"up to a carriage return", "", "10\rA", false, 2, true},
    {"up to a NUL", "", std::string("1\0 2", 4), false, 1, false},
    {"up to a byte above 0x7F", "", "10 \x80", false, 3, true},
    {"a line feed alone", "10 A", "\n", false, 1, true},
    {"a line feed after a full line", "10 " + Prints(101) + "GOTO", "\n20 A", false, 5, true},
    {"lines up to a tab", "", "10 A\n20\tB", false, 7, true},
    {"as far as the line has room", "10 " + Xs(507), "ABC", false, 2, false},
    {"none in a full line", "10 " + Xs(509), "A", false, 0, false},
    {"a brace without escapes", "", "10 A{#41}", false, 9, true},
    {"escapes: up to a brace", "", "10 A{#41}", true, 4, true},
    {"escapes: lines up to a brace", "", "10 A\n20 {#41}", true, 8, true},
    {"escapes: none inside an escape", "10 {#4", "1} B", true, 0, true},
    {"escapes: after a whole escape", "10 {#41}", " B\n", true, 3, true},
    {"escapes: after one that is none", "10 {#4X", " B", true, 2, true},
};

TEST(Assembler, TakesRunsOfCharactersAsByteByByte)
{
    for (const RunCase &test : RunCases) {
        SCOPED_TRACE(test.name);
        std::string alone;
        // A line over the limit would end the process once completed, so such rows check only the
        // number taken and LastChar.
        if (test.completes) {
            Reset(Worked);
            Feed(test.before + test.bytes + "\n", test.escapes);
            alone = Hex(ProgramBuffer, GetProgramSize());
        }

        Reset(Worked);
        Feed(test.before, test.escapes);
        Byte lastBefore = LastChar;
        const Byte *bytes = reinterpret_cast<const Byte *>(test.bytes.data());
        unsigned int count = static_cast<unsigned int>(test.bytes.size());
        unsigned int taken = test.escapes ? ProcessEscapedChars(bytes, count) : ProcessChars(bytes, count);
        EXPECT_EQ(taken, test.taken);
        // A run must leave LastChar as single bytes would: the last byte taken, or its old value
        // when none was.
        EXPECT_EQ(LastChar, taken == 0 ? lastBefore : bytes[taken - 1]);
        if (!test.completes)
            continue;
        Feed(test.bytes.substr(taken) + "\n", test.escapes);
        EXPECT_EQ(Hex(ProgramBuffer, GetProgramSize()), alone);
    }
}

}  // namespace
