// companion_test.cpp - what lexikeys, lexilist and lexinum share, run as
// programs: the options, - for the standard streams, the bounds of what they
// read, the default keyword file and the faults of writing
#include <gtest/gtest.h>

#include <map>

#include "run_program.h"

namespace {

// Runs three command-line programs on small prepared folders and compares status, both output
// streams and the files left behind. Most tests are tables of Case rows: Check() lays out a new
// folder for a row, runs the program there and compares the whole folder with what it held before
// plus the changes the row names. Help and BoundsAreExact run the programs themselves, since they
// compare two runs or build a file at its size limit. The rows share the fixture names that
// LayOut() writes, so a change there reaches every table. OUT starts with this text, so a refused
// run that still opened it for writing would show.
const char *const OldOutput = "an earlier output\n";
// Both the input of lexikeys and what --list must give back, so the two directions are checked
// against one text.
const std::string List = SmallList();
const std::string Listing = "10 PRINT 1\n";

enum Program { Lexikeys, Lexilist, Lexinum };

// Whatever isn't Lexikeys or Lexilist gets the path of lexinum, so a new enumerator needs its own
// branch here.
const char *PathOf(Program program)
{
    return program == Lexikeys ? LEXIKEYS_PATH : program == Lexilist ? LEXILIST_PATH : LEXINUM_PATH;
}

// The folder every case starts from: the list, its keyword file, an image
// of PRINT 1 and the same under names that begin with -, a source without
// numbers, an earlier output, and an empty file that standard output may
// be opened on.
void LayOut(const TempDir &dir)
{
    WriteBytes(dir.File("LIST.TXT"), List);
    WriteBytes(dir.File("SRC"), "PRINT 1\n");
    WriteBytes(dir.File("NUM.BAS"), "10 GOTO 10\n");
    // The same program is written twice, with the accented letter as two bytes here and as one in
    // L1.BAS; both have bytes with bit 7 set, as a keyword table has.
    WriteBytes(dir.File("U8.BAS"), "10 PRINT \"caf\xC3\xA9\"\n20 GOTO 10\n");
    WriteBytes(dir.File("L1.BAS"), "10 PRINT \"caf\xE9\"\n20 GOTO 10\n");
    WriteBytes(dir.File("-x.txt"), List);
    // The name is KW.BIN and not keywords.bin, so no program finds a default keyword file in the
    // folder; the cases about LEXICRUNCH_KEYWORDS depend on that.
    WriteBytes(dir.File("KW.BIN"), SmallTable());
    WriteBytes(dir.File("IMG"), PrintOneImage());
    WriteBytes(dir.File("-x.img"), PrintOneImage());
    WriteBytes(dir.File("OUT"), OldOutput);
    WriteBytes(dir.File("STDOUT"), "");
}

// One run and all it may do. Output is compared whole, but errors only as a prefix, so a row can
// stop before wording it doesn't pin down. A file that isn't in changed must come out as it went
// in, and a new file must be listed there too.
struct Case {
    const char *name;
    Program program;
    std::vector<std::string> args;
    RunSetup setup;
    int status;
    std::string output;                          // standard output, all of it
    std::string errors;                          // the start of standard error; "": none
    std::map<std::string, std::string> changed;  // files that change, as they are afterwards
};

// Runs one case in a folder of its own, so rows can't affect each other and their order doesn't
// matter. The expectations don't stop the test, so one failing row can report its status, streams
// and files together.
void Check(const Case &test)
{
    SCOPED_TRACE(test.name);
    TempDir dir;
    LayOut(dir);
    // The snapshot is taken after LayOut() and before the run; the row's changes then replace or
    // add entries. For OUT the earlier text is replaced, while -x.list is a name that wasn't there
    // before.
    std::map<std::string, std::string> expected = FilesIn(dir.Path());
    for (const auto &file : test.changed)
        expected[file.first] = file.second;
    RunResult result = RunProgram(PathOf(test.program), dir.Path(), test.args, test.setup);
    EXPECT_EQ(result.status, test.status) << result.errors;
    // Compared as hexadecimal because some programs write keyword tables to standard output, whose
    // bytes wouldn't be readable in a failure message.
    EXPECT_EQ(Hex(result.output), Hex(test.output));
    EXPECT_EQ(result.errors.substr(0, test.errors.size()), test.errors) << result.errors;
    // An empty prefix matches any text, so a row that expects silence needs this second check;
    // without it an unexpected warning would pass.
    if (test.errors.empty()) {
        EXPECT_EQ(result.errors, "");
    }
    // Comparing the whole folder also catches a leftover temporary file or a changed input, not
    // just a wrong output.
    EXPECT_EQ(FilesIn(dir.Path()), expected);
}

const std::string Version = PROJECT_VERSION;

TEST(Companions, Options)
{
    // Status 2 stands for a wrong command line and 1 for a run that failed. Options may stand
    // before, between or after the names until --, after which everything is a name: "-- SRC -
    // --step KW.BIN" gives 4 names, and a second -- is a file that can't be read, hence status 1.
    // A value may begin with -, so --lines takes -10 as its value, and --start takes -1 and then
    // refuses it for its range.
    const Case cases[] = {
        {"lexikeys --version", Lexikeys, {"--version", "LIST.TXT", "OUT"}, {}, 0,
         "lexikeys " + Version + "\n", "", {}},
        {"lexilist --version", Lexilist, {"--version"}, {}, 0, "lexilist " + Version + "\n", "", {}},
        {"lexikeys, an unknown option", Lexikeys, {"-x", "LIST.TXT", "OUT"}, {}, 2, "",
         "lexikeys: unknown option: -x\nusage: lexikeys LISTFILE KEYWORDFILE\n", {}},
        {"lexilist, an unknown option", Lexilist, {"--tok", "IMG", "OUT", "KW.BIN"}, {}, 2, "",
         "lexilist: unknown option: --tok\nusage: lexilist [OPTIONS] IMAGEFILE", {}},
        {"lexinum, an unknown option after the names", Lexinum, {"SRC", "OUT", "--Start", "5"}, {}, 2, "",
         "lexinum: unknown option: --Start\nusage: lexinum ", {}},
        {"lexikeys, an option after the names", Lexikeys, {"KW.BIN", "OUT", "--list"}, {}, 0, "", "",
         {{"OUT", List}}},
        {"lexikeys, an option between the names", Lexikeys, {"KW.BIN", "--list", "OUT"}, {}, 0, "", "",
         {{"OUT", List}}},
        {"lexilist, an option after a name", Lexilist, {"IMG", "--tokens", "OUT", "KW.BIN"}, {}, 0, "", "",
         {{"OUT", "10 {PRINT} 1\n"}}},
        {"lexilist, an option with its value after the names", Lexilist, {"IMG", "-", "KW.BIN", "--lines",
         "-10"}, {}, 0, Listing, "", {}},
        {"lexinum, options with their values around the names", Lexinum, {"--start", "5", "SRC", "-",
         "--step", "7", "KW.BIN"}, {}, 0, "5 PRINT 1\n", "", {}},
        {"lexinum, a value that begins with -", Lexinum, {"SRC", "OUT", "--start", "-1"}, {}, 2, "",
         "lexinum: --start takes a number from 1 to 65535, not -1\n", {}},
        {"lexinum, a value missing after the names", Lexinum, {"SRC", "OUT", "--step"}, {}, 2, "",
         "lexinum: --step needs a value\n", {}},
        {"lexikeys, a name too few", Lexikeys, {"--list", "KW.BIN"}, {}, 2, "",
         "lexikeys: 1 name given, where 2 are\nusage: lexikeys ", {}},
        {"lexilist, a name too many", Lexilist, {"IMG", "OUT", "KW.BIN", "--lower", "MORE"}, {}, 2, "",
         "lexilist: 4 names given, where 2 or 3 are\nusage: lexilist ", {}},
        {"lexinum, no names", Lexinum, {"--start", "20"}, {}, 2, "",
         "lexinum: 0 names given, where 2 or 3 are\nusage: lexinum ", {}},
        {"lexinum, -- before the names, options after", Lexinum, {"--", "SRC", "-", "--step", "KW.BIN"}, {},
         2, "", "lexinum: 4 names given", {}},
        {"lexikeys, -- before a name that begins with -", Lexikeys, {"--", "-x.txt", "OUT"}, {}, 0, "",
         "", {{"OUT", SmallTable()}}},
        {"lexikeys, --list and --", Lexikeys, {"--list", "--", "KW.BIN", "-x.list"}, {}, 0, "", "",
         {{"-x.list", List}}},
        {"lexilist, -- before a name that begins with -", Lexilist, {"--", "-x.img", "OUT", "KW.BIN"}, {},
         0, "", "", {{"OUT", Listing}}},
        {"lexilist, --tokens and --", Lexilist, {"--tokens", "--", "-x.img", "-", "KW.BIN"}, {}, 0,
         "10 {PRINT} 1\n", "", {}},
        {"lexilist, -- and then another", Lexilist, {"--", "--", "OUT", "KW.BIN"}, {}, 1, "",
         "lexilist: can't read --: ", {}},
    };
    for (const Case &test : cases)
        Check(test);
}

// -h and --help, wherever they stand, print on standard output the usage
// that a wrong command line prints on standard error after its problem, and
// the options after it; the programs that read a keyword file say where the
// default comes from.
TEST(Companions, Help)
{
    for (Program program : {Lexikeys, Lexilist, Lexinum}) {
        // Only the first element spells out its type: the list's type is deduced from it, and the
        // others are converted to it. The longer rows show that names and even an unknown option
        // don't keep the help from being printed.
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{"-h"}, {"--help"}, {"-h", "IMG", "OUT"}, {"--help", "-x"},
              {"IMG", "OUT", "-h"}}) {
            SCOPED_TRACE(std::string(PathOf(program)) + " " + args[0]);
            TempDir dir;
            LayOut(dir);
            std::map<std::string, std::string> before = FilesIn(dir.Path());
            // A run without arguments supplies the expected usage text, so the test holds no copy
            // of it that would have to follow each change of wording.
            RunResult usage = RunProgram(PathOf(program), dir.Path(), {});
            RunResult help = RunProgram(PathOf(program), dir.Path(), args);
            EXPECT_EQ(usage.status, 2);
            EXPECT_EQ(help.status, 0);
            EXPECT_EQ(help.errors, "");
            // The first line of the errors is the problem, so the usage starts behind the first
            // line break; rfind from position 0 tests whether the help begins with it.
            EXPECT_EQ(help.output.rfind(usage.errors.substr(usage.errors.find('\n') + 1), 0), 0u)
                << help.output;
            EXPECT_NE(help.output.find("\n  --version "), std::string::npos) << help.output;
            // Compares two truths, so the sentence has to be there for lexilist and lexinum and
            // has to be absent for lexikeys, which has no default keyword file.
            EXPECT_EQ(help.output.find("\nthe file that the variable LEXICRUNCH_KEYWORDS names.\n")
                          != std::string::npos,
                      program != Lexikeys)
                << help.output;
            // One snapshot covers both runs: neither the refused command line nor the help may
            // touch a file, though some rows name OUT.
            EXPECT_EQ(FilesIn(dir.Path()), before);
        }
    }
}

TEST(Companions, StandardStreams)
{
    const std::string image = PrintOneImage();
    const Case cases[] = {
        {"a list from standard input", Lexikeys, {"-", "OUT"}, Input(List), 0, "", "",
         {{"OUT", SmallTable()}}},
        {"a keyword file to standard output", Lexikeys, {"LIST.TXT", "-"}, {}, 0, SmallTable(), "", {}},
        {"both ways", Lexikeys, {"-", "-"}, Input(List), 0, SmallTable(), "", {}},
        {"a keyword file listed both ways", Lexikeys, {"--list", "-", "-"}, Input(SmallTable()), 0, List,
         "", {}},
        {"a list from standard input, in places", Lexikeys, {"-", "OUT"}, Input("PRINT\nGoto\n"), 1, "",
         "<stdin>:2:", {}},
        {"a keyword file from standard input, in places", Lexikeys, {"--list", "-", "OUT"},
         Input("\xC1\x80\x41"), 1, "", "<stdin>: entry 2 at offset 1: ", {}},
        {"a text from standard input as the keyword file", Lexikeys, {"--list", "-", "OUT"},
         Input("PRINT\n"), 1, "", "lexikeys: the keyword file <stdin> holds no keyword table: ", {}},
        {"warnings about a list to standard output", Lexikeys, {"--list", "-", "-"},
         Input(FromHex("C1 C1 80")), 0, "A\nA\n", "<stdout>:2: warning: ", {}},
        {"a keyword file not to a terminal", Lexikeys, {"LIST.TXT", "-"}, ToTerminal(), 1, "",
         "lexikeys: standard output is a terminal, and a keyword file is no text: ", {}},
        {"an image from standard input", Lexilist, {"-", "OUT", "KW.BIN"}, Input(image), 0, "", "",
         {{"OUT", Listing}}},
        {"a listing to standard output", Lexilist, {"IMG", "-", "KW.BIN"}, {}, 0, Listing, "", {}},
        {"both ways", Lexilist, {"-", "-", "KW.BIN"}, Input(image), 0, Listing, "", {}},
        {"no image from standard input", Lexilist, {"-", "OUT", "KW.BIN"}, Input(Listing), 1, "",
         "lexilist: standard input is not a program image: ", {}},
        {"reports about an image from standard input", Lexilist, {"-", "-", "KW.BIN"},
         Input(ImageOf({{10, FromHex("9A")}})), 0, "10 {#9A}\n", "<stdin>: line 10 at offset 4: ", {}},
        {"the keyword file can't be standard input", Lexilist, {"IMG", "OUT", "-"}, Input(SmallTable()),
         2, "", "lexilist: the keyword file can't be standard input: -\nusage: lexilist ", {}},
        {"nor both inputs", Lexilist, {"-", "OUT", "-"}, Input(image), 2, "",
         "lexilist: the keyword file can't be standard input: -\n", {}},
    };
    for (const Case &test : cases)
        Check(test);
}

// Every input is read up to the largest file it can be, and one byte more
// is refused at once: an endless input ends the run.
TEST(Companions, EndlessInputs)
{
    // The devices never end, so a program that read to the end before checking the size would not
    // finish. The rows on standard input use 1 << 20 = 1048576 bytes instead, a finite input far
    // beyond both 65283 and 65536. A keyword file has two limits: 64771 bytes when lexikeys lists
    // it, and 16777216 when lexilist only looks keywords up in it.
    const Case cases[] = {
        {"a list", Lexikeys, {"/dev/zero", "OUT"}, {}, 1, "",
         "lexikeys: /dev/zero holds more than 65283 bytes, more than any keyword list ", {}},
        {"a list from standard input", Lexikeys, {"-", "OUT"}, Input(std::string(1 << 20, '\n')), 1, "",
         "lexikeys: standard input holds more than 65283 bytes", {}},
        {"a keyword file to list", Lexikeys, {"--list", "/dev/urandom", "OUT"}, {}, 1, "",
         "lexikeys: /dev/urandom holds more than 64771 bytes, more than any keyword file ", {}},
        {"an image", Lexilist, {"/dev/zero", "OUT", "KW.BIN"}, {}, 1, "",
         "lexilist: /dev/zero holds more than 65536 bytes, more than any program image ", {}},
        {"an image from standard input", Lexilist, {"-", "OUT", "KW.BIN"},
         Input(std::string(1 << 20, '\0')), 1, "", "lexilist: standard input holds more than 65536 bytes",
         {}},
        {"a keyword file to list with", Lexilist, {"IMG", "OUT", "/dev/zero"}, {}, 1, "",
         "lexilist: the keyword file /dev/zero holds more than 16777216 bytes", {}},
    };
    for (const Case &test : cases)
        Check(test);
}

// The bounds are the largest file there can be, not one byte less.
TEST(Companions, BoundsAreExact)
{
    const std::string image = PrintOneImage();
    // Fills a list to exactly its bound: 3 bytes of mark and 255 lines of 254 letters with a
    // two-byte line end make 3 + 255 * 256 = 65283.
    std::string fullList = "\xEF\xBB\xBF";
    for (int line = 1; line <= 255; line++)
        fullList += std::string(254, 'K') + "\r\n";
    // Each big has exactly the size its program still reads: the keyword file is 1 + 64769 + 1 =
    // 64771 bytes, the image is padded to 65536 and the last table to 16 << 20 = 16777216. Some
    // are refused even so, but for their content and not their size. The padded image is listed
    // with a note at offset 8, where the 8 bytes of PrintOneImage() end and the zeros begin.
    const struct {
        const char *name;
        Program program;
        std::vector<std::string> args;   // BIG is the file at its bound
        std::string big;
        int status;
        const char *refusal;   // the start of standard error at the bound
    } cases[] = {
        {"a list, refused for its mark", Lexikeys, {"BIG", "OUT"}, fullList, 1,
         "BIG:1:1: a UTF-8 byte-order mark: "},
        {"a keyword file to list", Lexikeys, {"--list", "BIG", "OUT"},
         "\xC1" + std::string(64769, 'A') + "\x80", 1, "BIG: entry 1 at offset 0: "},
        {"an image", Lexilist, {"BIG", "OUT", "KW.BIN"}, image + std::string(65536 - image.size(), '\0'),
         0, "BIG: offset 8: "},
        {"a keyword file to list with", Lexilist, {"IMG", "OUT", "BIG"},
         SmallTable() + std::string((16 << 20) - SmallTable().size(), '\0'), 0, ""},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // Runs each case twice, at the bound and with one byte more. The added byte is a zero, but
        // only the size it adds matters.
        for (const std::string &big : {test.big, test.big + std::string(1, '\0')}) {
            const bool over = big.size() > test.big.size();
            TempDir dir;
            LayOut(dir);
            WriteBytes(dir.File("BIG"), big);
            RunResult result = RunProgram(PathOf(test.program), dir.Path(), test.args);
            EXPECT_EQ(result.status, over ? 1 : test.status) << over;
            // Checked in both directions: the size message must appear one byte over the bound and
            // must not appear at it, so a limit that is off by one fails either way.
            EXPECT_EQ(result.errors.find(" holds more than ") != std::string::npos, over) << result.errors;
            if (!over) {
                // An empty refusal matches any text, so for that row the status and the missing
                // size message are what counts.
                EXPECT_EQ(result.errors.rfind(test.refusal, 0), 0u) << result.errors;
            }
        }
    }
}

// A write that fails, at once or only when the file is closed, is status 1
// with the reason; the file is left as far as it was written.
TEST(Companions, WriteFaults)
{
    // OUT held the earlier text, so under a limit of 0 it changes to empty: opening it has already
    // cut it. A limit of 5 leaves "10 PR", the first 5 bytes of the listing. When the close fails,
    // the bytes are all in the file and yet the status must be 1. With standard output opened on
    // STDOUT, the bytes are looked for in that file and the row's own output stays empty; under
    // the limit of 0 the file was empty before, so nothing changes.
    const Case cases[] = {
        {"lexikeys past a file-size limit", Lexikeys, {"LIST.TXT", "OUT"}, FileSizeLimit(0), 1, "",
         "lexikeys: can't write OUT: File too large\n", {{"OUT", ""}}},
        {"lexikeys --list past a file-size limit", Lexikeys, {"--list", "KW.BIN", "OUT"}, FileSizeLimit(0),
         1, "", "lexikeys: can't write OUT: File too large\n", {{"OUT", ""}}},
        {"lexikeys to standard output past a file-size limit", Lexikeys, {"LIST.TXT", "-"},
         FileSizeLimit(0, "STDOUT"), 1, "", "lexikeys: can't write standard output: File too large\n", {}},
        {"lexilist past a file-size limit", Lexilist, {"IMG", "OUT", "KW.BIN"}, FileSizeLimit(0), 1, "",
         "lexilist: can't write OUT: File too large\n", {{"OUT", ""}}},
        {"lexilist past a file-size limit of 5 bytes", Lexilist, {"IMG", "OUT", "KW.BIN"}, FileSizeLimit(5),
         1, "", "lexilist: can't write OUT: File too large\n", {{"OUT", "10 PR"}}},
        {"lexilist to standard output past a file-size limit", Lexilist, {"IMG", "-", "KW.BIN"},
         FileSizeLimit(0, "STDOUT"), 1, "", "lexilist: can't write standard output: File too large\n", {}},
        {"lexikeys, a failed close", Lexikeys, {"LIST.TXT", "OUT"}, FailingCloses(), 1, "",
         "lexikeys: can't write OUT: Input/output error\n", {{"OUT", SmallTable()}}},
        {"lexikeys --list, a failed close", Lexikeys, {"--list", "KW.BIN", "OUT"}, FailingCloses(), 1, "",
         "lexikeys: can't write OUT: Input/output error\n", {{"OUT", List}}},
        {"lexikeys to standard output, a failed close", Lexikeys, {"LIST.TXT", "-"},
         OutputOn("STDOUT", true), 1, "", "lexikeys: can't write standard output: Input/output error\n",
         {{"STDOUT", SmallTable()}}},
        {"lexilist, a failed close", Lexilist, {"IMG", "OUT", "KW.BIN"}, FailingCloses(), 1, "",
         "lexilist: can't write OUT: Input/output error\n", {{"OUT", Listing}}},
        {"lexilist to standard output, a failed close", Lexilist, {"IMG", "-", "KW.BIN"},
         OutputOn("STDOUT", true), 1, "", "lexilist: can't write standard output: Input/output error\n",
         {{"STDOUT", Listing}}},
    };
    for (const Case &test : cases)
        Check(test);
}

// The names in the wrong order, a text in the keyword file's place and the
// keyword file in the output's: a listing with a UTF-8 or a Latin-1 letter,
// which holds bytes with bit 7 set and no zero byte, or a keyword list. Each
// program refuses the text, as lexicrunch does, and no file changes.
TEST(Companions, TextsAreNoKeywordFiles)
{
    for (const char *text : {"U8.BAS", "L1.BAS", "LIST.TXT"}) {
        // The program's name is put in front in each row, so all four rows must give the same
        // wording after it.
        const std::string refused = std::string(": the keyword file ") + text + " holds no keyword table: ";
        // Built anew for each text, since the arguments and messages contain its name. KW.BIN
        // stands in the output's place, so a program that opened its output before checking the
        // keyword file would destroy a good table, which the folder comparison in Check() would
        // show.
        const Case cases[] = {
            {"lexikeys --list", Lexikeys, {"--list", text, "KW.BIN"}, {}, 1, "", "lexikeys" + refused, {}},
            {"lexilist", Lexilist, {"IMG", "KW.BIN", text}, {}, 1, "", "lexilist" + refused, {}},
            {"lexinum", Lexinum, {"SRC", "KW.BIN", text}, {}, 1, "", "lexinum" + refused, {}},
            {"lexinum --unnumber", Lexinum, {"--unnumber", "NUM.BAS", "KW.BIN", text}, {}, 1, "",
             "lexinum" + refused, {}},
        };
        for (const Case &test : cases) {
            // The case names repeat for the three texts, so the trace has to say which text a
            // failure belongs to.
            SCOPED_TRACE(text);
            Check(test);
        }
    }
}

// With no keyword file named and no keywords.bin, the programs that read one
// take the file that LEXICRUNCH_KEYWORDS names, which must then be there and
// hold a table, as lexicrunch does.
TEST(Companions, KeywordFileFromTheVariable)
{
    // The four settings cover a good table, a name that LayOut() doesn't write, a file that is
    // there but holds text, and an empty value, which is treated like an unset variable.
    const RunSetup named = Environment({"LEXICRUNCH_KEYWORDS=KW.BIN"});
    const RunSetup missing = Environment({"LEXICRUNCH_KEYWORDS=NONE.BIN"});
    const RunSetup text = Environment({"LEXICRUNCH_KEYWORDS=LIST.TXT"});
    const RunSetup empty = Environment({"LEXICRUNCH_KEYWORDS="});
    const char *const missingFile =
        "lexilist: can't read the keyword file that LEXICRUNCH_KEYWORDS names, NONE.BIN: No such file or "
        "directory\n";
    // A keyword file on the command line wins, so a variable naming a missing file does no harm
    // then. Without one, a missing or wrong file is an error and not a reason to go on without
    // keywords; only the empty variable leads to the warning, and the code 80 is then listed as
    // {#80}. The variable's file is also protected from being the output. lexikeys ignores the
    // variable: it reports its empty standard input although KW.BIN is named.
    const Case cases[] = {
        {"lexilist", Lexilist, {"IMG", "-"}, named, 0, Listing, "", {}},
        {"lexilist, a keyword file named", Lexilist, {"IMG", "-", "KW.BIN"}, missing, 0, Listing, "", {}},
        {"lexilist, the variable's file missing", Lexilist, {"IMG", "-"}, missing, 1, "", missingFile, {}},
        {"lexilist, the variable's file a text", Lexilist, {"IMG", "OUT"}, text, 1, "",
         "lexilist: the keyword file LIST.TXT holds no keyword table: ", {}},
        {"lexilist, the variable's file as the output", Lexilist, {"IMG", "KW.BIN"}, named, 1, "",
         "lexilist: KW.BIN is the same file as KW.BIN; refusing to overwrite it\n", {}},
        {"lexilist, the variable empty", Lexilist, {"IMG", "-"}, empty, 0, "10 {#80} 1\n",
         "lexilist: warning: no keywords.bin here, and LEXICRUNCH_KEYWORDS is not set: listed without "
         "keywords; ", {}},
        {"lexinum, the variable's file missing", Lexinum, {"SRC", "OUT"}, missing, 1, "",
         "lexinum: can't read the keyword file that LEXICRUNCH_KEYWORDS names, NONE.BIN: ", {}},
        {"lexinum, the way back", Lexinum, {"--unnumber", "NUM.BAS", "-"}, named, 0, "@L10: GOTO @L10\n",
         "", {}},
        {"lexikeys has no default", Lexikeys, {"--list", "-", "-"}, named, 1, "",
         "lexikeys: the keyword file <stdin> is empty: ", {}},
    };
    for (const Case &test : cases)
        Check(test);
}

// Standard output, or an output named, that is an input is refused before
// anything is written.
TEST(Companions, OutputIsAnInput)
{
    // Each row expects status 1 and no changed file, so the refusal has to come before the output
    // is cut or written. The programs must recognise the file itself and not its name, since a
    // standard stream has no name to compare; the message then says "standard output" or "standard
    // input" for that side. Both inputs of lexilist are covered, the image and the keyword file.
    const Case cases[] = {
        {"lexikeys, standard output on the list", Lexikeys, {"LIST.TXT", "-"}, OutputOn("LIST.TXT"), 1, "",
         "lexikeys: standard output is the same file as LIST.TXT; refusing to overwrite it\n", {}},
        {"lexikeys --list, standard output on the keyword file", Lexikeys, {"--list", "KW.BIN", "-"},
         OutputOn("KW.BIN"), 1, "",
         "lexikeys: standard output is the same file as KW.BIN; refusing to overwrite it\n", {}},
        {"lexikeys, the list from standard input", Lexikeys, {"-", "LIST.TXT"}, InputFrom("LIST.TXT"), 1,
         "", "lexikeys: LIST.TXT is the same file as standard input; refusing to overwrite it\n", {}},
        {"lexilist, standard output on the image", Lexilist, {"IMG", "-", "KW.BIN"}, OutputOn("IMG"), 1, "",
         "lexilist: standard output is the same file as IMG; refusing to overwrite it\n", {}},
        {"lexilist, standard output on the keyword file", Lexilist, {"IMG", "-", "KW.BIN"}, OutputOn("KW.BIN"), 1,
         "", "lexilist: standard output is the same file as KW.BIN; refusing to overwrite it\n", {}},
        {"lexilist, the image from standard input", Lexilist, {"-", "IMG", "KW.BIN"}, InputFrom("IMG"), 1,
         "", "lexilist: IMG is the same file as standard input; refusing to overwrite it\n", {}},
    };
    for (const Case &test : cases)
        Check(test);
}

}  // namespace
