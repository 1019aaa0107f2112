// keywords_test.cpp - GetKeyword and GetKeywordSize against small keyword tables
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

#include "keywords/keywords.h"

namespace {

typedef std::vector<Byte> Bytes;

// A keyword file from a list: bit 7 set on each keyword's first character, ""
// for a lone 0x80 entry, and the end mark 0x80 after the last one on request.
Bytes Table(const std::vector<std::string> &keywords, bool endMark = true)
{
    Bytes table;
    for (const std::string &keyword : keywords) {
        table.push_back(static_cast<Byte>(0x80 | (keyword.empty() ? 0 : keyword[0])));
        for (size_t i = 1; i < keyword.size(); i++)
            table.push_back(static_cast<Byte>(keyword[i]));
    }
    if (endMark)
        table.push_back(0x80);
    return table;
}

// Keywords named prefix followed by the numbers from..to in three digits.
std::vector<std::string> Numbered(const char *prefix, int from, int to)
{
    std::vector<std::string> keywords;
    for (int n = from; n <= to; n++) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%03d", prefix, n);
        keywords.push_back(name);
    }
    return keywords;
}

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Loads table as the keyword block. A start byte lies right behind the table,
// so a lookup that reads past the table's last byte finds a keyword end there.
void Load(const Bytes &table)
{
    static Bytes block;
    block = table;
    block.push_back(0x80);
    Keywordbuffer = table.empty() ? nullptr : block.data();
    KeywordbufferSize = static_cast<unsigned int>(table.size());
}

struct Answer {
    std::string text;   // ends at its first NUL; bytes after one must not count
    unsigned token;
    unsigned size;      // asked only when token is not 0
};

struct TableCase {
    const char *name;
    Bytes table;
    std::vector<Answer> answers;
};

const Bytes WorkedTable = {0xD0, 0x52, 0x49, 0x4E, 0x54, 0xC7, 0x4F, 0x54,
                           0x4F, 0xC7, 0x4F, 0xD2, 0x45, 0x4D, 0x80};

std::vector<TableCase> Cases()
{
    Bytes behindJunk = {0x41, 0x42};
    behindJunk.insert(behindJunk.end(), WorkedTable.begin(), WorkedTable.end());
    const std::string a254(254, 'A'), b255(255, 'B');

    return {
        {"worked example", WorkedTable, {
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
        {"worked example without its end mark", Bytes(WorkedTable.begin(), WorkedTable.end() - 1), {
            {"REM", 0, 0},
            {"GO ", 0x82, 2},
        }},
        {"empty table", {}, {{"PRINT", 0, 0}, {"'", 0, 0}, {"A", 0, 0}}},
        {"one keyword without an end mark", Table({"PRINT"}, false), {
            {"PRINT", 0, 0},
            {"PRINT 1", 0, 0},                          // the table ends, the text goes on
        }},
        {"one keyword and the end mark", Table({"PRINT"}), {{"PRINT 1", 0x80, 5}}},
        {"bytes before the first start byte take no number", behindJunk, {
            {"PRINT", 0x80, 5},
            {"GOTO", 0x81, 4},
            {"AB", 0, 0},
        }},
        {"K001 to K131", Table(Numbered("K", 1, 131)), {
            {"K001", 0x80, 4},
            {"K128", 0xFF, 4},
            {"K129", 0, 0},
            {"K130", 0x01, 4},
            {"K131", 0x02, 4},
        }},
        {"entry 129 ends the lookup", Table(Join(Numbered("K", 1, 128), {"ABC", "AB"})), {
            {"ABC", 0, 0},
            {"ABX", 0x01, 2},
        }},
        {"254 and 255 characters", Table({a254, b255}), {
            {a254, 0x80, 254},
            {b255 + "X", 0x81, 0},
        }},
        {"stored lower-case letters never match", Table({"Print", "P"}), {
            {"Print", 0x81, 1},
            {"PRINT", 0x81, 1},
        }},
        {"only a to z are turned to upper case", Table({"[", "@"}), {
            {"{", 0, 0},
            {"`", 0, 0},
            {"[", 0x80, 1},
        }},
        {"a text byte with bit 7 never matches", Table({"A"}), {
            {"\xC1", 0, 0},
            {"a", 0x80, 1},
        }},
        {"a lone 0x80 mid-table takes a number", Table({"A", "", "B"}), {
            {"A", 0x80, 1},
            {"B", 0x82, 1},
        }},
        {"REMARK before REM", Table({"REMARK", "REM"}), {
            {"REM", 0, 0},
            {"REMARK", 0x80, 6},
            {"REM X", 0x81, 3},
        }},
        {"the first complete entry wins", Table({"GO", "GOTO"}), {{"GOTO", 0x80, 2}}},
        {"spaces are compared like any character", Table({"GO TO", "<="}), {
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
        Load(test.table);
        for (const Answer &answer : test.answers) {
            SCOPED_TRACE("text " + std::string(answer.text.c_str()));
            EXPECT_EQ(GetKeyword(answer.text.c_str()), answer.token);
            if (answer.token != 0) {
                EXPECT_EQ(GetKeywordSize(answer.token), answer.size);
            }
        }
    }
}

TEST(KeywordTable, ListHelperGivesTheWorkedExampleBytes)
{
    EXPECT_EQ(Table({"PRINT", "GOTO", "GO", "REM"}), WorkedTable);
}

}  // namespace
