// lexikeys_test.cpp - the keyword-list compiler and its way back, run as a program
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "run_program.h"

namespace {

// Runs the lexikeys program in temporary folders and checks its exit status, its messages and the
// files it leaves. Compile turns a list into a keyword file and List turns one back; both first
// fill the output file with old contents, so a refusal shows as those contents kept and a success
// as their replacement. The statuses tell the outcomes apart: 0 for written, with or without a
// warning, 1 for a refused or failed file and 2 for a wrong command line.
const char *const OldTable = "an earlier keyword file";
const char *const OldList = "AN\nEARLIER\nLIST\n";
// Two tests rely on this list: it has to come back byte for byte from its keyword file, and it has
// to compile without a warning. An edit to the example that breaks either fails here.
const std::string ExampleList = SOURCE_ROOT "/examples/keywords.txt";

// The program is given bare file names and runs inside the folder, so its messages begin with
// LIST.TXT and not with a temporary path, and the tests can compare them as fixed text.
RunResult Compile(const TempDir &dir, const std::string &list)
{
    WriteBytes(dir.File("LIST.TXT"), list);
    WriteBytes(dir.File("KW.BIN"), OldTable);
    return RunProgram(LEXIKEYS_PATH, dir.Path(), {"LIST.TXT", "KW.BIN"});
}

// Writes table as KW.BIN and lists it into LIST.TXT, which held OldList.
RunResult List(const TempDir &dir, const std::string &table)
{
    WriteBytes(dir.File("KW.BIN"), table);
    // When Compile ran before in the same folder, LIST.TXT still holds the list it was given.
    // Overwriting it makes sure that a list read back afterwards was written by this run.
    WriteBytes(dir.File("LIST.TXT"), OldList);
    return RunProgram(LEXIKEYS_PATH, dir.Path(), {"--list", "KW.BIN", "LIST.TXT"});
}

// The keywords one a line, line 129 left empty.
std::string ListOf(const std::vector<std::string> &keywords)
{
    std::string list;
    for (size_t n = 1; n <= keywords.size(); n++)
        list += (n == 129 ? "" : keywords[n - 1]) + "\n";
    return list;
}

// count times the keyword K.
std::string Ks(unsigned count)
{
    return ListOf(std::vector<std::string>(count, "K"));
}

// K001, K002 and so on, each different and none the start of another.
std::string NumberedList(unsigned count)
{
    return ListOf(NumberedKeywords("K", 1, count));
}

// A keyword is stored with bit 7 set on its first character and the others as they are: P is 0x50
// and becomes D0, then 52 49 4E 54 follow for RINT. An empty line becomes a lone 80, and one more
// 80 ends the table.
TEST(Lexikeys, CompilesLists)
{
    // The first three rows share one table, since neither CR LF nor a missing last line feed may
    // change the result. In the last row the two 80 bytes are the slot and the end mark, while the
    // empty list leaves only the end mark.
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
    ASSERT_EQ(Compile(dir, Ks(255)).status, 0);
    std::string table = ReadBytes(dir.File("KW.BIN"));
    EXPECT_EQ(table.size(), 256u);   // 254 keywords, the slot, the end mark
    // With one byte an entry, offset 127 is entry 128, offset 128 the empty slot and offset 129
    // entry 130.
    EXPECT_EQ(Hex(table.substr(127, 3)), "CB 80 CB");
}

// Each refusal names the line, the column where one helps, the character
// or the rule, and what to do.
TEST(Lexikeys, RefusesNamingTheLine)
{
    const std::string outside = ", which no keyword holds (only the characters 0x20 to 0x7E): ";
    const struct {
        const char *name;
        std::string list;
        std::string message;
    } cases[] = {
        {"lower case", "PRINT\nGoto\n",
         "LIST.TXT:2:2: a lower-case \"o\": keywords are stored in upper case: write it in capitals\n"},
        {"tab", "PRINT\nGO\tTO\n", "LIST.TXT:2:3: a tab" + outside + "write a space in its place\n"},
        {"delete character", "PRINT\x7F\n", "LIST.TXT:1:6: byte 0x7F" + outside + "delete it\n"},
        {"control character", "PRINT\nA\x01\n", "LIST.TXT:2:2: byte 0x01" + outside + "delete it\n"},
        {"a carriage return inside a line", "A\rB\r\n", "LIST.TXT:1:2: a carriage return" + outside +
         "delete it\n"},
        {"byte above 0x7E", "A\nB\nPR\xC9NT\n", "LIST.TXT:3:3: byte 0xC9" + outside +
         "save the list as plain ASCII\n"},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBFPRINT\r\nGOTO\r\n",
         "LIST.TXT:1:1: a UTF-8 byte-order mark: delete the mark: save the list as plain ASCII\n"},
        {"leading space", " PRINT\n",
         "LIST.TXT:1:1: the keyword begins with a space, so it is never found: delete the space\n"},
        {"a line of spaces", "A\n   \nB\n", "LIST.TXT:2:1: a line of nothing but spaces: an unused slot is "
         "an empty line: delete the spaces\n"},
        {"leading digit", "A\n1ST\n", "LIST.TXT:2:1: the keyword begins with a digit, which is read as a "
         "number, so it is never found: begin it with another character\n"},
        {"keyword on line 129", Ks(128) + "K129\n", "LIST.TXT:129:1: a keyword on line 129 has token "
         "value 0 and is never found: leave the line empty\n"},
        {"255 characters", std::string(255, 'K') + "\n", "LIST.TXT:1:255: the keyword is longer than 254 "
         "characters, which no keyword file can hold: shorten it\n"},
        {"256 lines", Ks(256), "LIST.TXT:256: more than 255 lines, more than a keyword file holds: delete "
         "lines, or move keywords into empty ones\n"},
        {"256 lines, the last one empty", Ks(255) + "\n", "LIST.TXT:256: more than 255 lines, only because "
         "of the empty lines at the end, from line 256 on: delete them\n"},
        {"300 lines, from 201 on empty", Ks(200) + std::string(100, '\n'), "LIST.TXT:256: more than 255 "
         "lines, only because of the empty lines at the end, from line 201 on: delete them\n"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        RunResult result = Compile(dir, test.list);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(ReadBytes(dir.File("KW.BIN")), OldTable);
        // The whole error output is compared, so a refused list must not bring warnings along: 256
        // times K says nothing of the repeats.
        EXPECT_EQ(result.errors, test.message);
    }
}

// Every refused line is named in one run, each of its reasons once, in the
// order of the list; nothing is written.
TEST(Lexikeys, RefusesEveryLineAtOnce)
{
    std::vector<std::string> keywords = Join({"PRINT", "Go\tTO", "  ", "GOTO", "1ST"},
                                             NumberedKeywords("K", 6, 256));
    std::string list;
    for (const std::string &keyword : keywords)
        list += keyword + "\n";   // line 129 too
    const std::vector<std::string> places = {
        "LIST.TXT:2:2: a lower-case \"o\"", "LIST.TXT:2:3: a tab", "LIST.TXT:3:1: a line of nothing but spaces",
        "LIST.TXT:5:1: the keyword begins with a digit", "LIST.TXT:129:1: a keyword on line 129",
        "LIST.TXT:256: more than 255 lines"};
    TempDir dir;
    WriteBytes(dir.File("LIST.TXT"), list);
    WriteBytes(dir.File("KW.BIN"), OldTable);
    // The snapshot covers the whole folder, so a stray file left by the refused run fails the test
    // just as a changed KW.BIN does. It has to be taken between the writes and the run, which is
    // why Compile isn't used.
    const std::map<std::string, std::string> before = FilesIn(dir.Path());
    RunResult result = RunProgram(LEXIKEYS_PATH, dir.Path(), {"LIST.TXT", "KW.BIN"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(FilesIn(dir.Path()), before);
    std::vector<std::string> said;
    // Cuts the output at each line feed; end is set in the condition, before the body and the step
    // use it.
    for (size_t at = 0, end; (end = result.errors.find('\n', at)) != std::string::npos; at = end + 1)
        said.push_back(result.errors.substr(at, end - at));
    // Has to stop the test on a mismatch, because the loop below indexes said by the positions in
    // places.
    ASSERT_EQ(said.size(), places.size()) << result.errors;
    for (size_t k = 0; k < places.size(); k++) {
        // rfind with position 0 can only match at the start, so this asks whether the line begins
        // with the expected text.
        EXPECT_EQ(said[k].rfind(places[k], 0), 0u) << said[k];
    }
}

TEST(Lexikeys, LongestKeywordAccepted)
{
    TempDir dir;
    ASSERT_EQ(Compile(dir, std::string(254, 'K') + "\n").status, 0);
    // The 254 characters and the end mark. One character more is refused, as the row with 255
    // characters shows.
    EXPECT_EQ(ReadBytes(dir.File("KW.BIN")).size(), 255u);
}

// The cases share one folder, which works because none of them may write anything; a file made by
// one would also fail the checks of those after it.
TEST(Lexikeys, WrongCommandLine)
{
    TempDir dir;
    WriteBytes(dir.File("LIST.TXT"), "PRINT\n");
    WriteBytes(dir.File("IN.BIN"), "\xC1\x80");
    // Only names are counted, not the option, and the option counts as such wherever it stands:
    // IN.BIN followed by --list is 1 name, not an input and an output. The files named as input
    // exist, so the count alone is at fault.
    const struct {
        std::vector<std::string> args;
        const char *given;
    } cases[] = {
        {{}, "0 names"},
        {{"LIST.TXT"}, "1 name"},
        {{"LIST.TXT", "KW.BIN", "MORE"}, "3 names"},
        {{"--list"}, "0 names"},
        {{"IN.BIN", "--list"}, "1 name"},
        {{"--list", "IN.BIN", "KW.BIN", "MORE"}, "3 names"},
    };
    for (const auto &[args, given] : cases) {
        RunResult result = RunProgram(LEXIKEYS_PATH, dir.Path(), args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.errors, "lexikeys: " + std::string(given) + " given, where 2 are\n"
                                 "usage: lexikeys LISTFILE KEYWORDFILE\n"
                                 "       lexikeys --list KEYWORDFILE LISTFILE\n"
                                 "Compiles a keyword list, one keyword a line, into a keyword file,\n"
                                 "or with --list writes a keyword file back as its list.\n");
        EXPECT_FALSE(FileExists(dir.File("KW.BIN")));
        // Would exist if the option had been taken for the name of the output file.
        EXPECT_FALSE(FileExists(dir.File("--list")));
    }
}

TEST(Lexikeys, UnreadableOrUnwritableFiles)
{
    // For both directions: an input that doesn't exist, a folder as the input, and an output in a
    // folder that doesn't exist. The input in the last two rows is sound, so only the writing can
    // fail.
    const std::vector<std::string> cases[] = {
        {"NONE.TXT", "KW.BIN"},
        {".", "KW.BIN"},
        {"--list", "NONE.BIN", "KW.BIN"},
        {"--list", ".", "KW.BIN"},
        {"LIST.TXT", "NO/KW.BIN"},
        {"--list", "IN.BIN", "NO/KW.BIN"},
    };
    for (const std::vector<std::string> &args : cases) {
        // Safe to index, as each row has at least two arguments.
        SCOPED_TRACE(args[0] + " " + args[1]);
        TempDir dir;
        WriteBytes(dir.File("LIST.TXT"), "PRINT\n");
        WriteBytes(dir.File("IN.BIN"), "\xC1\x80");
        RunResult result = RunProgram(LEXIKEYS_PATH, dir.Path(), args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors.rfind("lexikeys: can't ", 0), 0u) << result.errors;
        // KW.BIN is the output name in the first four rows, so a failed read must not have created
        // it. In the last two it shows that the output didn't land in the folder above the one
        // asked for.
        EXPECT_FALSE(FileExists(dir.File("KW.BIN")));
    }
}

// A list in the form --list writes comes back from its keyword file as it was.
TEST(Lexikeys, ListsComeBackFromTheirKeywordFiles)
{
    const struct {
        const char *name;
        std::string list;
    } cases[] = {
        {"two keywords", "PRINT\nGOTO\n"},
        {"unused slots, a final one included", "\nA\n\nB\n\n"},
        {"spaces and signs", "GO TO\n'\n<=\n~\n"},
        {"empty list", ""},
        {"full table", NumberedList(255)},
        {"longest keyword", std::string(254, 'K') + "\n"},
        {"the example", ReadBytes(ExampleList)},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        ASSERT_EQ(Compile(dir, test.list).status, 0);
        // The table is read before List writes KW.BIN again, so the file gets back the bytes
        // Compile made.
        RunResult result = List(dir, ReadBytes(dir.File("KW.BIN")));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadBytes(dir.File("LIST.TXT")), test.list);
    }
}

// And a keyword file that --list accepts is made again from its list.
TEST(Lexikeys, KeywordFilesComeBackFromTheirLists)
{
    // In the row of unused slots the bytes 80 C1 80 80 are a slot, A, a slot and the end mark,
    // which gives an empty line, A and an empty line. Only the final 80 adds no line.
    const struct {
        const char *name;
        std::string table;
        const char *list;   // null: not checked
    } cases[] = {
        {"four keywords", FromHex("D0 52 49 4E 54 C7 4F 54 4F C7 4F D2 45 4D 80"),
         "PRINT\nGOTO\nGO\nREM\n"},
        {"unused slots", FromHex("80 C1 80 80"), "\nA\n\n"},
        {"end mark alone", FromHex("80"), ""},
        {"the build's keyword file", ReadBytes(EXAMPLE_KEYWORDS), nullptr},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        ASSERT_EQ(List(dir, test.table).status, 0);
        std::string list = ReadBytes(dir.File("LIST.TXT"));
        // The build's keyword file has no list to compare with, and comparing a string with a null
        // pointer is undefined. For that row the bytes compiled again are the check.
        if (test.list != nullptr) {
            EXPECT_EQ(list, test.list);
        }
        ASSERT_EQ(Compile(dir, list).status, 0);
        EXPECT_EQ(Hex(ReadBytes(dir.File("KW.BIN"))), Hex(test.table));
    }
}

TEST(Lexikeys, ListRefusesWhatCompilingWouldNotGiveBack)
{
    // One byte an entry, so whatever follows is entry 129 at offset 128.
    const std::string K128 = std::string(128, '\xCB');
    // Faults of the file as a whole begin with the program's name, those of one place with the
    // file's. Entries count from 1 and offsets from 0, and an unused slot takes a number: in C1 80
    // C2 42 the first two bytes are entries 1 and 2, so the unended keyword is entry 3 at offset
    // 2. The accented letters in the listings have bit 7 set and so pass as start bytes; the line
    // breaks give these files away.
    const struct {
        const char *name;
        std::string table;
        const char *place;
    } cases[] = {
        // what lexicrunch refuses, refused with its reason
        {"empty file", "", "lexikeys: the keyword file KW.BIN is empty: "},
        {"a list in its place", "PRINT\nGOTO\n", "lexikeys: the keyword file KW.BIN holds no keyword table: "},
        {"a list with a byte-order mark", "\xEF\xBB\xBFPRINT\nGOTO\n",
         "lexikeys: the keyword file KW.BIN holds no keyword table: a line break "},
        {"a UTF-8 listing", "10 REM caf\xC3\xA9\n20 PRINT 1\n",
         "lexikeys: the keyword file KW.BIN holds no keyword table: a line break "},
        {"a Latin-1 listing", "10 REM caf\xE9\n20 PRINT 1\n",
         "lexikeys: the keyword file KW.BIN holds no keyword table: a line break "},
        {"an image", PrintOneImage(), "lexikeys: the keyword file KW.BIN holds no keyword table: a zero "},
        {"bytes before the first start byte", FromHex("41 C1 80"), "KW.BIN: offset 0:"},
        {"no end mark", FromHex("C1 80 C2 42"), "KW.BIN: entry 3 at offset 2:"},
        {"end mark 0xFF", FromHex("C1 FF"), "KW.BIN: entry 2 at offset 1:"},
        {"end mark with a byte after it", FromHex("C1 80 42"), "KW.BIN: entry 2 at offset 1:"},
        {"control character", FromHex("C1 80 C2 09 80"), "KW.BIN: entry 3 at offset 2:"},
        {"start byte 0xFF (0x7F)", FromHex("C1 FF 41 80"), "KW.BIN: entry 2 at offset 1:"},
        {"start byte 0x80 with a keyword (NUL)", FromHex("80 41 80"), "KW.BIN: entry 1 at offset 0:"},
        {"lower-case letter", FromHex("C1 C2 62 80"), "KW.BIN: entry 2 at offset 1:"},
        {"255 characters", "\xC1" + std::string(254, 'A') + "\x80", "KW.BIN: entry 1 at offset 0:"},
        {"begins with a space", FromHex("C1 A0 41 80"), "KW.BIN: entry 2 at offset 1:"},
        {"begins with a digit", FromHex("C1 80 B1 80"), "KW.BIN: entry 3 at offset 2:"},
        {"keyword at entry 129", K128 + "\xC1\x80", "KW.BIN: entry 129 at offset 128:"},
        {"256 entries before the end mark", K128 + "\x80" + std::string(127, '\xCB') + "\x80\x80",
         "lexikeys: the keyword file KW.BIN holds more than 255 keywords: "},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        RunResult result = List(dir, test.table);
        EXPECT_EQ(result.status, 1);
        // The table is checked to its end before the list is touched, so even a fault in the last
        // entry leaves the old list whole.
        EXPECT_EQ(ReadBytes(dir.File("LIST.TXT")), OldList);
        EXPECT_EQ(result.errors.rfind(test.place, 0), 0u) << result.errors;
        // A refusal here is a single line, unlike that of a list, where each faulty line gets its
        // own.
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1);
    }
}

// Keywords that are never found, or found only in part of the places meant,
// keywords that upset strings and a list without keywords are written all
// the same, with a warning that names the line and the line that causes
// it; --list gives the same warnings about its list.
TEST(Lexikeys, WarnsAboutTheOrder)
{
    const struct {
        const char *name;
        std::string list;
        const char *warning;   // "": none
        const char *cause;     // "": no other line
    } cases[] = {
        {"prefix first", "SHOW\nSHOWLN\n", "LIST.TXT:2: warning:", "line 1 "},
        {"repeated keyword", "A\nPRINT\nB\nPRINT\n", "LIST.TXT:4: warning:", "line 2 "},
        {"prefix across slots", "<\n\n<=\n", "LIST.TXT:3: warning:", "line 1 "},
        {"trailing space", "A\nGO \n", "LIST.TXT:2: warning:", ""},
        {"line 128 and a keyword past 129", NumberedList(128) + "\n\nK131\n", "LIST.TXT:128: warning:",
         "line 131's"},
        {"longer keyword first", "SHOWLN\nSHOW\n", "", ""},
        {"line 128 and only slots past 129", NumberedList(128) + "\n\n\n", "", ""},
        {"line 128 and a keyword past 129 beside an empty line",   // 130 beside line 2
         "A\n" + std::string(126, '\n') + "^\n\nFOO\n", "", ""},
        {"line 128 empty", NumberedList(127) + "\n\nK130\n", "", ""},
        {"a double quote", "A\nPR\"INT\n", "LIST.TXT:2:3: warning:", "strings then no longer protect"},
        {"empty list", "", "LIST.TXT: warning:", "holds no keywords"},
        {"only unused slots", "\n\n\n", "LIST.TXT: warning:", "holds no keywords"},
        {"the example", ReadBytes(ExampleList), "", ""},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        RunResult compiled = Compile(dir, test.list);
        EXPECT_EQ(compiled.status, 0);
        if (*test.warning == '\0') {
            EXPECT_EQ(compiled.errors, "");
        } else {
            EXPECT_EQ(compiled.errors.rfind(test.warning, 0), 0u) << compiled.errors;
            // An empty cause is found in any text, so rows without another line pass here on the
            // warning alone.
            EXPECT_NE(compiled.errors.find(test.cause), std::string::npos) << compiled.errors;
            EXPECT_EQ(std::count(compiled.errors.begin(), compiled.errors.end(), '\n'), 1);
        }
        std::string table = ReadBytes(dir.File("KW.BIN"));
        // A warning must not hold back the output: the old contents have to be gone in these rows
        // too.
        EXPECT_NE(table, OldTable);
        RunResult listed = List(dir, table);
        EXPECT_EQ(listed.status, 0);
        // Line numbers and the name LIST.TXT are the same both ways, so the two runs can be held
        // to identical text. This also covers the rows without a warning, where both have to be
        // silent.
        EXPECT_EQ(listed.errors, compiled.errors);
    }
}

// The file read and the file written are one file under two names: nothing
// is written, the file read stays as it was.
TEST(Lexikeys, RefusesToWriteOverTheFileItReads)
{
    namespace fs = std::filesystem;
    const struct {
        const char *name;
        // Null stands for giving the same name twice. The lambdas capture nothing, which lets them
        // convert to this plain function pointer.
        void (*makeSecondName)(const fs::path &file, const fs::path &second);
    } names[] = {
        {"the same name", nullptr},
        {"a hard link", [](const fs::path &file, const fs::path &second) { fs::create_hard_link(file, second); }},
        {"a symbolic link", [](const fs::path &file, const fs::path &second) { fs::create_symlink(file, second); }},
    };
    for (bool listing : {false, true}) {
        for (const auto &test : names) {
            SCOPED_TRACE(std::string(test.name) + (listing ? ", --list" : ""));
            TempDir dir;
            // Sound input for the direction being run, the table being the keyword A and its end
            // mark, so the shared file is the only ground for refusing.
            const std::string kept = listing ? "\xC1\x80" : "PRINT\n";
            WriteBytes(dir.File("FILE"), kept);
            std::string second = "FILE";
            if (test.makeSecondName != nullptr) {
                second = "SECOND";
                // The file has to exist by now, since a hard link can't be made to a missing one.
                test.makeSecondName(dir.File("FILE"), dir.File(second));
            }
            std::vector<std::string> args = {"FILE", second};
            if (listing)
                args.insert(args.begin(), "--list");
            RunResult result = RunProgram(LEXIKEYS_PATH, dir.Path(), args);
            EXPECT_EQ(result.status, 1);
            EXPECT_NE(result.errors.find("the same file"), std::string::npos) << result.errors;
            // Reading through the first name is enough: both kinds of link lead to the same
            // contents, so a write through SECOND would show up here.
            EXPECT_EQ(ReadBytes(dir.File("FILE")), kept);
        }
    }
}

}  // namespace
