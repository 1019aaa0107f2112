// lexinum_test.cpp - numbering a source and the way back: the core on bytes in
// memory, the program on files, and the round trip with lexicrunch on the
// corpus and the whole-program cases
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "lexinum/numbering.h"
#include "program_cases.h"
#include "run_program.h"

namespace {

const std::string Small = SmallTable();   // PRINT 80, GOTO 81, GO 82, REM 83

std::string Notes(const std::vector<Note> &notes)
{
    std::string said;
    for (const Note &note : notes)
        said += std::to_string(note.place.line) + ":" + std::to_string(note.place.column) + ": " +
                note.text + "\n";
    return said;
}

struct ForwardCase {
    const char *name;
    std::string source;
    std::string listing;       // "" when refused
    std::string refusals;      // "LINE:COL: text" each
    Numbering numbering = {};
};

TEST(NumberSource, NumbersLinesAndPutsInLabels)
{
    const ForwardCase cases[] = {
        {"lines without numbers", "PRINT 1\nPRINT 2\n", "10 PRINT 1\n20 PRINT 2\n", ""},
        {"start and step", "A\nB\n", "100 A\n105 B\n", "", {100, 5}},
        {"numbers kept, numbering going on from them", "A\n55 B\nC\n", "10 A\n55 B\n65 C\n", ""},
        {"a label and its use", "@top: PRINT 1\nGOTO @top\n", "10 PRINT 1\n20 GOTO 10\n", ""},
        {"a label used before it is named", "GOTO @end\n@end: PRINT\n", "10 GOTO 20\n20 PRINT\n", ""},
        {"a label on a line of its own", "A\n@x:\n\n# a note\n  B\nGOTO @x\n",
         "10 A\n20 B\n30 GOTO 20\n", ""},
        {"two labels, one line", "@a: @b: X\nGOTO @a,@b\n", "10 X\n20 GOTO 10,10\n", ""},
        {"a label on a numbered line", "@x: 100 A\nGOTO @x\n", "100 A\n110 GOTO 100\n", ""},
        {"@ in strings and comments stays", "@s: PRINT \"@s\": REM @s\nPRINT 'x\n",
         "10 PRINT \"@s\": REM @s\n20 PRINT 'x\n", ""},
        {"a comment found inside a word", "XREM @nowhere\n", "10 XREM @nowhere\n", ""},
        {"an @ without a name stays", "PRINT @ 5, @1\n", "10 PRINT @ 5, @1\n", ""},
        {"a braced reference", "@a: A\nGOTO @{a}0\n", "10 A\n20 GOTO 100\n", ""},
        {"indentation and CR LF", "\t  PRINT 1\r\n    PRINT 2\r\n", "10 PRINT 1\n20 PRINT 2\n", ""},
        {"a continuation", "PRINT 1;\\\n      2\n", "10 PRINT 1;2\n", ""},
        {"a continuation of a continuation", "A\\\n B\\\n C\n", "10 ABC\n", ""},
        {"a literal line", "@|  5 # @x \\\n@L: @|@x\nGOTO @{L}\n",
         "10   5 # @x \\\n20 @x\n30 GOTO 20\n", ""},
        {"a deletion line passes", "10 A\n20\n30 B\n", "10 A\n20\n30 B\n", ""},
        {"a plain listing comes out as it went in", "10 PRINT\"A\"\n00020  GOTO 10\n65535 REM\n",
         "10 PRINT\"A\"\n00020  GOTO 10\n65535 REM\n", ""},
        // Refusals
        {"a name no label has", "GOTO @nowhere\n", "", "1:6: @nowhere is no label of this source\n"},
        {"a name given twice", "@a: X\n  @a: Y\n", "", "2:3: @a is named twice: first at line 1, column 1\n"},
        {"a label with no line after it", "A\n@end:\n", "", "2:1: @end: names no line: no program line "
                                                           "follows it\n"},
        {"a label on a deletion line", "@a: 10\n", "", "1:1: a label names a line that only deletes one: "
                                                      "put it on a program line\n"},
        {"a number not above the one before", "20 A\n10 B\n", "",
         "2:1: line number 10 is not above the line before, 20\n"},
        {"an unnumbered line takes the next, which is taken", "A\nB\n15 C\n", "",
         "3:1: line number 15 is not above the line before, 20\n"},
        {"line 0", "0 A\n", "", "1:1: line number 0 is not from 1 to 65535\n"},
        {"line 65536", "65536 A\n", "", "1:1: line number 65536 is not from 1 to 65535\n"},
        {"six digits", "  123456 A\n", "", "1:8: a line number has more than five digits\n"},
        {"past 65535", "65530 A\nB\n", "", "2:1: the numbers run past 65535 here: give a smaller "
                                          "--start or --step, or a number to a line before\n"},
        {"a zero byte", std::string("PRINT \"A\0\"\n", 11), "", "1:9: a zero byte, which no listing may hold\n"},
        {"a Ctrl-Z", "PRINT 1\x1A\n", "", "1:8: a Ctrl-Z, which would end the listing there\n"},
        {"513 characters", std::string(510, 'A') + "\n", "",
         "1:1: the line is longer than 512 characters, which the converter refuses\n"},
        {"249 bytes crunched", std::string(249, 'A') + "\n", "",
         "1:1: the line's crunched text is longer than 248 bytes, which the converter refuses: split it\n"},
    };
    for (const ForwardCase &test : cases) {
        SCOPED_TRACE(test.name);
        Outcome outcome = NumberSource(test.source, Small, test.numbering);
        EXPECT_EQ(outcome.text, test.listing);
        EXPECT_EQ(Notes(outcome.refusals), test.refusals);
    }
}

// Records of 205 bytes: the 160th passes 32764, and only it is refused.
TEST(NumberSource, RefusesAProgramPastTheImage)
{
    std::string source;
    for (int k = 0; k < 170; k++)
        source += std::string(200, 'X') + "\n";
    Outcome outcome = NumberSource(source, Small, {});
    ASSERT_EQ(outcome.refusals.size(), 1u);
    EXPECT_EQ(outcome.refusals[0].place.line, 160u);
    EXPECT_EQ(outcome.refusals[0].text, "the program passes 32764 bytes here, more than the image holds");
}

std::vector<unsigned> Jumps(const std::string &keywords, std::vector<std::string> names)
{
    std::vector<std::string> missing;
    return JumpTokens(keywords, names, missing);
}

struct BackwardCase {
    const char *name;
    std::vector<ProgramLine> lines;
    std::string source;
    std::string warnings;
};

// The texts as the lister writes them. The lines are numbered as the
// forward step numbers them, so that the source comes back to the same texts.
TEST(UnnumberProgram, LabelsTheJumpsAndProtectsTexts)
{
    const BackwardCase cases[] = {
        {"a jump", {{10, "PRINT 1", {1, 1}}, {20, "GOTO 10", {2, 1}}}, "@L10: PRINT 1\nGOTO @L10\n", ""},
        {"a list of jumps", {{10, "GO SUB", {1, 1}}, {20, "GOTO 10 ,20", {2, 1}}},
         "@L10: GO SUB\n@L20: GOTO @L10 ,@L20\n", ""},
        {"a jump followed by a letter", {{10, "X", {1, 1}}, {20, "GOTO10X", {2, 1}}},
         "@L10: X\nGOTO@{L10}X\n", ""},
        {"jumps in strings and comments are none",
         {{10, "PRINT \"GOTO 10\"", {1, 1}}, {20, "REM GOTO 10", {2, 1}}, {30, "XREMGOTO 10", {3, 1}}},
         "PRINT \"GOTO 10\"\nREM GOTO 10\nXREMGOTO 10\n", ""},
        {"a jump to a line that isn't there", {{10, "GOTO 500", {3, 1}}}, "GOTO 500\n",
         "3:1: line 10 jumps to 500, which isn't there: the number stays, and may name another line once "
         "renumbered\n"},
        {"texts that need @|",
         {{10, " PRINT", {1, 1}}, {20, "5 GOTO 10", {2, 1}}, {30, "#X", {3, 1}}, {40, "@A: X", {4, 1}},
          {50, "@|X", {5, 1}}, {60, "X\\", {6, 1}}, {70, "PRINT @A", {7, 1}}},
         "@L10: @| PRINT\n@|5 GOTO @{L10}\n@|#X\n@|@A: X\n@|@|X\n@|X\\\n@|PRINT @A\n", ""},
    };
    for (const BackwardCase &test : cases) {
        SCOPED_TRACE(test.name);
        Outcome outcome = UnnumberProgram(test.lines, Small, Jumps(Small, {"GOTO", "GO"}));
        EXPECT_EQ(outcome.text, test.source);
        EXPECT_EQ(Notes(outcome.warnings), test.warnings);
        EXPECT_EQ(Notes(outcome.refusals), "");
        // and forward again: the same lines
        Outcome forward = NumberSource(outcome.text, Small, {});
        ASSERT_EQ(Notes(forward.refusals), "");
        std::string listing;
        for (const ProgramLine &line : test.lines)
            listing += std::to_string(line.number) + " " + line.text + "\n";
        EXPECT_EQ(forward.text, listing);
    }
}

TEST(UnnumberProgram, RefusesWhatNoSourceLineGivesBack)
{
    Outcome outcome = UnnumberProgram({{10, " X @{Y}", {4, 1}}}, Small, {});
    EXPECT_EQ(Notes(outcome.refusals), "4:1: line 10 holds @{ and a name, which no source line can give "
                                       "back as it stands\n");
    EXPECT_EQ(outcome.text, "");
}

TEST(JumpTokens, FindsTheTablesKeywordsOnly)
{
    std::vector<std::string> missing;
    std::vector<unsigned> tokens = JumpTokens(Small, {"GOTO", "GO", "GOSUB", "GOT"}, missing);
    EXPECT_EQ(tokens, (std::vector<unsigned>{0x81, 0x82}));
    EXPECT_EQ(missing, (std::vector<std::string>{"GOSUB", "GOT"}));
}

// lexinum run as a program: its command line, its files and its refusals,
// which leave every file as it was.
struct ProgramRun {
    const char *name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string output;      // standard output
    std::string errors;
    const char *written;     // OUT.TXT afterwards; null: unchanged
};

TEST(Lexinum, CommandLineAndFiles)
{
    const std::string usage =
        "usage: lexinum [--start N] [--step N] SOURCE LISTING [KEYWORDFILE]\n"
        "       lexinum --unnumber [-e] [--jumps K1,K2,...] LISTING SOURCE [KEYWORDFILE]\n"
        "       lexinum --renumber [-e] [--start N] [--step N] [--jumps ...] LISTING NEWLISTING [KEYWORDFILE]\n"
        "Numbers the lines of a source and puts the numbers of its labels in,\n"
        "or turns the program that a listing makes back into a source with labels.\n";
    const ProgramRun cases[] = {
        {"version", {"--version"}, "", 0, "lexinum " PROJECT_VERSION "\n", "", nullptr},
        {"forward", {"S.TXT", "OUT.TXT", "KW.BIN"}, "", 0, "", "", "10 PRINT 1\n20 GOTO 10\n"},
        {"from standard input to standard output", {"--start", "5", "-", "-", "KW.BIN"},
         "@a: X\nGOTO @a\n", 0, "5 X\n15 GOTO 5\n", "", nullptr},
        {"a refusal", {"BAD.TXT", "OUT.TXT", "KW.BIN"}, "", 1, "",
         "BAD.TXT:1:6: @x is no label of this source\n", nullptr},
        {"unnumber", {"--unnumber", "L.BAS", "OUT.TXT", "KW.BIN"}, "", 0, "", "",
         "@L10: PRINT 1\nGOTO @L10\n"},
        {"renumber", {"--renumber", "--step", "5", "L.BAS", "OUT.TXT", "KW.BIN"}, "", 0, "", "",
         "10 PRINT 1\n15 GOTO 10\n"},
        {"unnumber from standard input", {"--unnumber", "--jumps", "GO", "-", "-", "KW.BIN"},
         "30 GO 30\n", 0, "@L30: GO @L30\n", "", nullptr},
        {"unnumber with escapes", {"--unnumber", "-e", "-", "-", "KW.BIN"}, "10 {#07}GOTO 10\n", 0,
         "@L10: {#07}GOTO @L10\n", "lexinum: warning: standard output holds escapes ({#..}), as lexilist "
                                 "writes what text can't carry: lexicrunch --escapes converts it\n",
         nullptr},
        {"escapes read only on the way back", {"-e", "S.TXT", "OUT.TXT", "KW.BIN"}, "", 2, "",
         "lexinum: --escapes goes with --unnumber or --renumber: the forward step passes escapes "
         "through as they stand\n" + usage,
         nullptr},
        {"a listing lexicrunch refuses", {"--unnumber", "BAD.BAS", "OUT.TXT", "KW.BIN"}, "", 1, "",
         "Missing line number after line:0\nBAD.BAS:1:1: A\n"
         "lexicrunch: BAD.BAS: a line begins with its number, with nothing in front of it: number this line, "
         "or delete it\n"
         "lexinum: lexicrunch refuses BAD.BAS, as it says above (its status 10)\n",
         nullptr},
        {"a listing from standard input lexicrunch refuses", {"--unnumber", "-", "OUT.TXT", "KW.BIN"}, "A\n",
         1, "",
         "Missing line number after line:0\n<stdin>:1:1: A\n"
         "lexicrunch: <stdin>: a line begins with its number, with nothing in front of it: number this line, "
         "or delete it\n"
         "lexinum: lexicrunch refuses standard input, as it says above (its status 10)\n",
         nullptr},
        {"a --jumps name the table lacks", {"--unnumber", "--jumps", "GOSUB", "L.BAS", "OUT.TXT", "KW.BIN"},
         "", 2, "", "lexinum: --jumps names GOSUB, which KW.BIN has no keyword for\n" + usage, nullptr},
        {"a --step that is no number", {"--step", "x", "S.TXT", "OUT.TXT"}, "", 2, "",
         "lexinum: --step takes a number from 1 to 65535, not x\n" + usage, nullptr},
        {"a value missing", {"--start"}, "", 2, "", "lexinum: --start needs a value\n" + usage,
         nullptr},
        {"--jumps without the way back", {"--jumps", "GO", "S.TXT", "OUT.TXT"}, "", 2, "",
         "lexinum: --jumps goes with --unnumber or --renumber\n" + usage, nullptr},
        {"a keyword file that is no table", {"S.TXT", "OUT.TXT", "S.TXT"}, "", 1, "",
         "lexinum: the keyword file S.TXT holds no keyword table: no byte with bit 7 set, which begins every "
         "keyword: it looks like a text: a keyword list to compile with lexikeys, or a listing (then the "
         "names may be in the wrong order); lexicrunch refuses it with status 23\n",
         nullptr},
        {"the output is the source", {"S.TXT", "S.TXT", "KW.BIN"}, "", 1, "",
         "lexinum: S.TXT is the same file as S.TXT; refusing to overwrite it\n", nullptr},
        {"the output is the keyword file", {"S.TXT", "KW.BIN", "KW.BIN"}, "", 1, "",
         "lexinum: KW.BIN is the keyword file: it is not written over\n", nullptr},
    };
    for (const ProgramRun &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WriteBytes(dir.File("KW.BIN"), Small);
        WriteBytes(dir.File("S.TXT"), "PRINT 1\nGOTO 10\n");
        WriteBytes(dir.File("BAD.TXT"), "GOTO @x\n");
        WriteBytes(dir.File("L.BAS"), "20 GOTO 10\n10 PRINT 1\n");
        WriteBytes(dir.File("BAD.BAS"), "A\n");
        WriteBytes(dir.File("OUT.TXT"), "an earlier file\n");
        std::map<std::string, std::string> files = FilesIn(dir.Path());
        RunResult result = RunProgram(LEXINUM_PATH, dir.Path(), test.args, Input(test.input));
        EXPECT_EQ(result.status, test.status);
        EXPECT_EQ(result.output, test.output);
        EXPECT_EQ(result.errors, test.errors);
        if (test.written != nullptr)
            files["OUT.TXT"] = test.written;
        EXPECT_EQ(FilesIn(dir.Path()), files);
    }
}

// The way back reads standard input through a file that it makes in the
// folder for temporary files and removes: a file already there under a
// name that a guessable choice would take (the C library's first rand())
// stays as it was, and nothing is left, whether the listing converts or not.
TEST(Lexinum, StandardInputPassesThroughAFileOfItsOwn)
{
    TempDir dir;
    const std::string temporary = dir.File("TMP");
    std::filesystem::create_directory(temporary);
    WriteBytes(temporary + "/lexinum-1804289383.bas", "someone else's file\n");
    WriteBytes(dir.File("KW.BIN"), Small);
    const std::map<std::string, std::string> files = FilesIn(temporary);
    for (const char *listing : {"10 GOTO 10\n", "A\n"}) {
        SCOPED_TRACE(listing);
        RunSetup setup;
        setup.input = listing;
        setup.environment = {"TMPDIR=" + temporary};
        RunResult result = RunProgram(LEXINUM_PATH, dir.Path(), {"--unnumber", "-", "-", "KW.BIN"}, setup);
        EXPECT_EQ(result.status, listing[0] == 'A' ? 1 : 0) << result.errors;
        EXPECT_EQ(FilesIn(temporary), files);
    }
}

// lexicrunch's image of a listing (with --escapes when asked), or "" when it
// refuses it.
std::string Converted(const TempDir &dir, const std::string &listing, const std::string &keywords,
                    bool escapes = false)
{
    WriteBytes(dir.File("IN.BAS"), listing);
    WriteBytes(dir.File("KW.BIN"), keywords);
    std::filesystem::remove(dir.File("OUT.IMG"));
    std::vector<std::string> args = {"-q", "IN.BAS", "OUT.IMG", "KW.BIN"};
    if (escapes)
        args.insert(args.begin(), "-e");
    RunResult result = RunLexicrunch(dir.Path(), args);
    return result.status == 0 ? ReadBytes(dir.File("OUT.IMG")) : "";
}

// The line numbers of an image's records.
std::vector<unsigned> NumbersOf(const std::string &image)
{
    std::vector<unsigned> numbers;
    for (size_t at = 0; at + 5 <= image.size(); at = image.find('\0', at + 4) + 1)
        numbers.push_back(static_cast<unsigned char>(image[at + 2]) |
                          static_cast<unsigned char>(image[at + 3]) << 8);
    return numbers;
}

// source with its labels named @1, @2 ... in the order they first appear.
std::string Canonical(const std::string &source)
{
    std::map<std::string, std::string> names;
    std::string out, rest = source;
    std::smatch label;
    while (std::regex_search(rest, label, std::regex("@\\{?(L[0-9]+)"))) {
        auto known = names.emplace(label[1].str(), std::to_string(names.size() + 1)).first;
        out += label.prefix().str() + label.str().substr(0, label.str().size() - label[1].length()) +
               known->second;
        rest = label.suffix().str();
    }
    return out + rest;
}

// Renumbered, a listing converts to as many records, numbered 10, 20 and so
// on, in the same order, with the same texts but for the jumps, renumbered
// alike: taken back to sources, the two are one but for the labels' names.
void ExpectRenumberedAlike(const std::string &listing, const std::string &keywords)
{
    TempDir dir;
    std::string image = Converted(dir, listing, keywords);
    if (image.empty() || image == std::string(1, '\0'))
        return;                       // lexicrunch refuses it, or no lines
    WriteBytes(dir.File("IN.BAS"), listing);
    RunResult renumbered = RunProgram(LEXINUM_PATH, dir.Path(), {"--renumber", "IN.BAS", "NEW.BAS", "KW.BIN"});
    ASSERT_EQ(renumbered.status, 0) << renumbered.errors;
    if (renumbered.errors.find("isn't there") != std::string::npos)
        return;                       // a jump to no line may name one once renumbered
    bool escapes = renumbered.errors.find("holds escapes") != std::string::npos;
    EXPECT_EQ(escapes, ReadBytes(dir.File("NEW.BAS")).find("{#") != std::string::npos);
    std::string again = Converted(dir, ReadBytes(dir.File("NEW.BAS")), keywords, escapes);
    ASSERT_NE(again, "") << "lexicrunch refuses the renumbered listing";
    std::vector<unsigned> numbers = NumbersOf(again);
    ASSERT_EQ(numbers.size(), NumbersOf(image).size());
    for (size_t k = 0; k < numbers.size(); k++)
        EXPECT_EQ(numbers[k], 10 * (k + 1)) << "record " << k;
    WriteBytes(dir.File("IN.BAS"), listing);
    ASSERT_EQ(RunProgram(LEXINUM_PATH, dir.Path(), {"--unnumber", "IN.BAS", "OLD.SRC", "KW.BIN"}).status, 0);
    std::vector<std::string> unnumber = {"--unnumber", "NEW.BAS", "NEW.SRC", "KW.BIN"};
    if (escapes)
        unnumber.insert(unnumber.begin(), "-e");
    ASSERT_EQ(RunProgram(LEXINUM_PATH, dir.Path(), unnumber).status, 0);
    EXPECT_EQ(Canonical(ReadBytes(dir.File("OLD.SRC"))), Canonical(ReadBytes(dir.File("NEW.SRC"))));
    // --renumber is --unnumber and the forward step
    ASSERT_EQ(RunProgram(LEXINUM_PATH, dir.Path(), {"OLD.SRC", "TWO.BAS", "KW.BIN"}).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("TWO.BAS")), ReadBytes(dir.File("NEW.BAS")));
}

TEST(Lexinum, RenumbersTheCorpusAlike)
{
    for (const std::string &name : CorpusListings()) {
        SCOPED_TRACE(name);
        ExpectRenumberedAlike(ReadBytes(CorpusFolder + "/" + name), ReadBytes(EXAMPLE_KEYWORDS));
    }
}

TEST(Lexinum, RenumbersTheWholeProgramCasesAlike)
{
    for (const ProgramCase &test : ProgramCases()) {
        if (test.status != 0 || test.setup != PlainFiles || !test.options.empty()
            || test.keywordFile != NamedKeywordFile)
            continue;
        SCOPED_TRACE(test.name);
        ExpectRenumberedAlike(test.listing, test.keywords);
    }
}

// The corpus's numbered listings come out of the forward step as lexicrunch
// reads them, so that lexinum can stand in front of it.
TEST(Lexinum, StandsInFrontOfLexicrunch)
{
    const std::string keywords = ReadBytes(EXAMPLE_KEYWORDS);
    for (const std::string &name : CorpusListings()) {
        SCOPED_TRACE(name);
        TempDir dir;
        std::string listing = ReadBytes(CorpusFolder + "/" + name);
        std::string image = Converted(dir, listing, keywords);
        if (image.empty())
            continue;
        WriteBytes(dir.File("IN.SRC"), listing);
        RunResult forward = RunProgram(LEXINUM_PATH, dir.Path(), {"IN.SRC", "NEW.BAS", "KW.BIN"});
        ASSERT_EQ(forward.status, 0) << forward.errors;
        EXPECT_EQ(Hex(Converted(dir, ReadBytes(dir.File("NEW.BAS")), keywords)), Hex(image));
    }
}

}  // namespace
