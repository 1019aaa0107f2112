// lexikeys_test.cpp - the keyword-list compiler, run as a program
#include <gtest/gtest.h>

#include <algorithm>

#include "run_program.h"

namespace {

const char *const OldTable = "an earlier keyword file";

RunResult Compile(const TempDir &dir, const std::string &list)
{
    WriteBytes(dir.File("LIST.TXT"), list);
    WriteBytes(dir.File("KW.BIN"), OldTable);
    return RunProgram(LEXIKEYS_PATH, dir.Path(), {"LIST.TXT", "KW.BIN"});
}

std::string Lines(size_t count, const std::string &keyword)
{
    std::string list;
    for (size_t n = 1; n <= count; n++)
        list += (n == 129 ? "" : keyword) + "\n";
    return list;
}

TEST(Lexikeys, CompilesLists)
{
    const struct {
        const char *name;
        std::string list;
        const char *table;
    } cases[] = {
        {"two keywords", "PRINT\nGOTO\n", "D0 52 49 4E 54 C7 4F 54 4F 80"},
        {"no final line feed", "PRINT\nGOTO", "D0 52 49 4E 54 C7 4F 54 4F 80"},
        {"CR LF", "PRINT\r\nGOTO\r\n", "D0 52 49 4E 54 C7 4F 54 4F 80"},
        {"unused slot", "A\n\nB\n", "C1 80 C2 80"},
        {"spaces and signs kept", "GO TO\n'\n<=\n", "C7 4F 20 54 4F A7 BC 3D 80"},
        {"empty list", "", "80"},
        {"a final blank line is a slot", "A\n\n", "C1 80 80"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        RunResult result = Compile(dir, test.list);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(Hex(ReadBytes(dir.File("KW.BIN"))), test.table);
    }
}

TEST(Lexikeys, FullTableWithLine129Empty)
{
    TempDir dir;
    ASSERT_EQ(Compile(dir, Lines(255, "K")).status, 0);
    std::string table = ReadBytes(dir.File("KW.BIN"));
    EXPECT_EQ(table.size(), 256u);   // 254 keywords, the slot, the end mark
    EXPECT_EQ(Hex(table.substr(127, 3)), "CB 80 CB");
}

TEST(Lexikeys, RefusesNamingTheLine)
{
    const struct {
        const char *name;
        std::string list;
        const char *line;
    } cases[] = {
        {"lower case", "PRINT\nGoto\n", "LIST.TXT:2:"},
        {"tab", "PRINT\nGO\tTO\n", "LIST.TXT:2:"},
        {"delete character", "PRINT\x7F\n", "LIST.TXT:1:"},
        {"byte above 0x7E", "A\nB\nPR\xC9NT\n", "LIST.TXT:3:"},
        {"leading space", " PRINT\n", "LIST.TXT:1:"},
        {"leading digit", "A\n1ST\n", "LIST.TXT:2:"},
        {"keyword on line 129", Lines(128, "K") + "K129\n", "LIST.TXT:129:"},
        {"255 characters", std::string(255, 'K') + "\n", "LIST.TXT:1:"},
        {"256 lines", Lines(256, "K"), "LIST.TXT:256:"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        RunResult result = Compile(dir, test.list);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(ReadBytes(dir.File("KW.BIN")), OldTable);
        EXPECT_EQ(result.errors.rfind(test.line, 0), 0u) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1);
    }
}

TEST(Lexikeys, LongestKeywordAccepted)
{
    TempDir dir;
    ASSERT_EQ(Compile(dir, std::string(254, 'K') + "\n").status, 0);
    EXPECT_EQ(ReadBytes(dir.File("KW.BIN")).size(), 255u);
}

TEST(Lexikeys, WrongCommandLine)
{
    TempDir dir;
    WriteBytes(dir.File("LIST.TXT"), "PRINT\n");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{}, {"LIST.TXT"}, {"LIST.TXT", "KW.BIN", "MORE"}}) {
        EXPECT_EQ(RunProgram(LEXIKEYS_PATH, dir.Path(), args).status, 2);
        EXPECT_FALSE(FileExists(dir.File("KW.BIN")));
    }
}

TEST(Lexikeys, UnreadableList)
{
    TempDir dir;
    EXPECT_EQ(RunProgram(LEXIKEYS_PATH, dir.Path(), {"NONE.TXT", "KW.BIN"}).status, 1);
    EXPECT_EQ(RunProgram(LEXIKEYS_PATH, dir.Path(), {".", "KW.BIN"}).status, 1);
    EXPECT_FALSE(FileExists(dir.File("KW.BIN")));
}

}  // namespace
