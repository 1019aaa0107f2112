// keywords_test.cpp - GetKeyword and GetKeywordSize against small keyword tables
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "bytes.h"
#include "keywords/keywords.h"

namespace {

// Checks keyword lookup and the detection of unusable tables on small tables built in memory. Each
// case installs its table with InstallTable, and the questions that follow are answered from that
// table, so the install has to come first. A lookup yields a token value, 0 meaning no match, and
// that value is then the key for asking the keyword's size. The second test asks the installed
// table for its fault and for the status that belongs to it.
struct Answer {
    std::string text;   // ends at its first NUL; bytes after one must not count
    unsigned token;
    unsigned size;      // asked only when token is not 0
};

// All the answers are asked of one installed table, in order, so a lookup must not disturb the
// next one.
struct TableCase {
    const char *name;
    std::string table;
    std::vector<Answer> answers;
};

// An entry's token value is 0x7F plus its number, cut to eight bits: entry 1 gives 0x80, entry 128
// gives 0xFF, entry 129 gives 0 and entry 130 gives 0x01. Unused slots are counted too, which is
// why B after A and an empty slot has 0x82.
std::vector<TableCase> Cases()
{
    const std::string small = SmallTable(), behindJunk = "AB" + small;
    // These lie on both sides of the size limit: 254 is answered as it is, while the 255-character
    // keyword is still found but its size is answered as 0.
    const std::string a254(254, 'A'), b255(255, 'B');

    // Entries are tried in table order, and a match on entry 129 gives 0, the same as no match.
    // With ABC as entry 129 and AB as entry 130, the text ABC stops at 129 and gets 0, but ABX
    // fails there, goes on to 130 and gets 0x01 with size 2.
    return {
        {"PRINT GOTO GO REM", small, {
            {"print a", 0x80, 5},
            {"PRINTER", 0x80, 5},                       // no test of what follows
            {"PRINT", 0x80, 5},                         // the text ends where the entry does
            {"GOTO 10", 0x81, 4},
            {"GOSUB 10", 0x82, 2},
            {"GO TO 10", 0x82, 2},
            {"GO ", 0x82, 2},
            {std::string("GO\0TO 10", 8), 0, 0},        // ends inside GOTO; GO is not tried
            {"REMARK", 0x83, 3},
            {"X=1", 0, 0},
        }},
        {"PRINT GOTO GO REM without its end mark", small.substr(0, small.size() - 1), {
            {"REM", 0, 0},
            {"GO ", 0x82, 2},
        }},
        {"empty table", {}, {{"PRINT", 0, 0}, {"'", 0, 0}, {"A", 0, 0}}},
        {"one keyword without an end mark", "\xD0" "RINT", {
            {"PRINT", 0, 0},
            {"PRINT 1", 0, 0},                          // the table ends, the text goes on
        }},
        {"one keyword and the end mark", KeywordTable({"PRINT"}), {{"PRINT 1", 0x80, 5}}},
        {"bytes before the first start byte take no number", behindJunk, {
            {"PRINT", 0x80, 5},
            {"GOTO", 0x81, 4},
            {"AB", 0, 0},
        }},
        {"K001 to K131", KeywordTable(NumberedKeywords("K", 1, 131)), {
            {"K001", 0x80, 4},
            {"K128", 0xFF, 4},
            {"K129", 0, 0},
            {"K130", 0x01, 4},
            {"K131", 0x02, 4},
        }},
        {"entry 129 ends the lookup", KeywordTable(Join(NumberedKeywords("K", 1, 128), {"ABC", "AB"})), {
            {"ABC", 0, 0},
            {"ABX", 0x01, 2},
        }},
        {"254 and 255 characters", KeywordTable({a254, b255}), {
            {a254, 0x80, 254},
            {b255 + "X", 0x81, 0},
        }},
        {"stored lower-case letters never match", KeywordTable({"Print", "P"}), {
            {"Print", 0x81, 1},
            {"PRINT", 0x81, 1},
        }},
        {"only a to z are turned to upper case", KeywordTable({"[", "@"}), {
            {"{", 0, 0},
            {"`", 0, 0},
            {"[", 0x80, 1},
        }},
        {"a text byte with bit 7 never matches", KeywordTable({"A"}), {
            {"\xC1", 0, 0},
            {"a", 0x80, 1},
        }},
        {"a lone 0x80 mid-table takes a number", KeywordTable({"A", "", "B"}), {
            {"A", 0x80, 1},
            {"B", 0x82, 1},
            {"", 0, 0},                                 // no text begins with the unused slot
        }},
        {"REMARK before REM", KeywordTable({"REMARK", "REM"}), {
            {"REM", 0, 0},
            {"REMARK", 0x80, 6},
            {"REM X", 0x81, 3},
        }},
        {"the first complete entry wins", KeywordTable({"GO", "GOTO"}), {{"GOTO", 0x80, 2}}},
        {"spaces are compared like any character", KeywordTable({"GO TO", "<="}), {
            {"GO TO", 0x80, 5},
            {"GOTO", 0, 0},
            {"<=1", 0x81, 2},
            {"<", 0, 0},
        }},
    };
}

TEST(KeywordTable, AnswersTokenValuesAndSizes)
{
    for (const TableCase &test : Cases()) {
        SCOPED_TRACE(test.name);
        InstallTable(test.table);
        for (const Answer &answer : test.answers) {
            // c_str cuts the trace at the first NUL, where the text ends for GetKeyword as well.
            SCOPED_TRACE("text " + std::string(answer.text.c_str()));
            EXPECT_EQ(GetKeyword(answer.text.c_str()), answer.token);
            if (answer.token != 0) {
                EXPECT_EQ(GetKeywordSize(answer.token), answer.size);
            }
        }
    }
}

// What keeps a keyword file from being a table: no keyword holds a NUL or a
// line break, so a zero byte among the entries marks an image and a line
// break with more after it a text.
TEST(KeywordTable, FaultsOfWhatIsNoTable)
{
    const std::string small = SmallTable();
    // Several rows have two faults and so fix which is reported: a zero byte goes before a line
    // break, and a line break before too many entries. The last row has 256 start bytes, a line
    // feed and one more start byte, and is still TextLines with status 23, not 19.
    const struct {
        const char *name;
        std::string table;
        unsigned fault;
        int status;
    } cases[] = {
        {"a table", small, TableSound, 0},
        {"no start byte", "PRINT\nGOTO\n", NoStartByte, 23},
        {"a zero byte among the entries", FromHex("C1 00 C2 80"), ZeroInEntries, 23},
        {"zeros and line breaks around the entries", std::string("\0\n\r", 3) + small + std::string("\0\n", 2),
         TableSound, 0},
        {"line breaks after the end mark", small + "\r\n\n\r", TableSound, 0},
        {"a line feed among the entries", FromHex("C1 0A C2 80"), TextLines, 23},
        {"a carriage return among the entries", FromHex("C1 0D C2 80"), TextLines, 23},
        {"line breaks with a character after them", small + "\n\nX", TextLines, 23},
        {"a line feed and a zero byte after one start byte", FromHex("0C 80 0A 00 41 00"), ZeroInEntries, 23},
        {"a UTF-8 letter in a listing", "10 REM caf\xC3\xA9\n20 END\n", TextLines, 23},
        {"257 start bytes", std::string(257, '\x80'), TooManyEntries, 19},
        {"257 start bytes and a line break", std::string(256, '\x80') + "\n\x80", TextLines, 23},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        InstallTable(test.table);
        EXPECT_EQ(KeywordTableFault(), test.fault);
        EXPECT_EQ(KeywordTableStatus(), test.status);
    }
}

}  // namespace
