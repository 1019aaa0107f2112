// windows_test.cpp - the Windows programs under Wine on the whole-program
// cases, held to each row's expectation and to what the console programs do
// with the same files; then what only Windows has: CR LF messages, devices,
// the read-only attribute, names that differ only in case, the .zip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "emulated.h"

namespace {

namespace fs = std::filesystem;

const std::string Build = WINDOWS_BUILD;
const std::string Lexicrunch = Build + "/lexicrunch.exe";
const std::string Lexikeys = Build + "/lexikeys/lexikeys.exe";
const std::string Lexilist = Build + "/lexilist/lexilist.exe";
const std::string Lexinum = Build + "/lexinum/lexinum.exe";
const std::string Probe = Build + "/samefile_probe.exe";

// Wine in a prefix of the build's own, silent, with no display and without
// the .NET and HTML engines that a new prefix would offer to fetch. One
// wineserver, kept running from the first case to the last (it waits five
// minutes for the next start, far more than any pause between cases), serves
// every start, which then takes some 40 ms.
class WineSession : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("WINEPREFIX", WINE_PREFIX, 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (!FileExists(std::string(WINE_PREFIX) + "/system.reg")
            && std::system("wineboot --init >/dev/null 2>&1") != 0)   // once per build tree
            ADD_FAILURE() << "can't make the Wine prefix " << WINE_PREFIX;
        // A server still running for the prefix (the one that made it, which
        // ends a few seconds later and takes any start made then with it, or
        // one left by an earlier run) keeps a second from starting: end it.
        // The first start brings up Wine's own services, which would keep a
        // test's output pipe open for as long as the server runs.
        std::system("wineserver --kill 2>/dev/null; wineserver --wait");
        if (std::system("wineserver --persistent=300 && wine cmd /c exit >/dev/null 2>&1") != 0)
            ADD_FAILURE() << "can't start the wineserver that every case uses";
    }

    void TearDown() override { std::system("wineserver --kill"); }
};

const ::testing::Environment *const Session =
    ::testing::AddGlobalTestEnvironment(new WineSession);

// The program under Wine. Every program says something when it fails, so a
// status of 1 with nothing said is Wine's own start failing, as it now and
// then does on a loaded machine: that start is made once more.
RunResult RunUnderWine(const std::string &program, const std::string &dir,
                       std::vector<std::string> args, const RunSetup &setup = {})
{
    args.insert(args.begin(), program);
    RunResult got = RunProgram(WINE_PATH, dir, args, setup);
    if (got.status == 1 && got.output.empty() && got.errors.empty()) {
        std::fprintf(stderr, "Wine did not start %s; starting it again\n", program.c_str());
        got = RunProgram(WINE_PATH, dir, args, setup);
    }
    return got;
}

// path as Wine's drive Z:, the root folder, names it.
std::string OnDriveZ(const std::string &path)
{
    return "Z:" + DosPath(path);
}

// The drive Y: of the Wine prefix, a second name for folder while it lasts.
class DriveY {
public:
    explicit DriveY(const std::string &folder) : link_(std::string(WINE_PREFIX) + "/dosdevices/y:")
    {
        fs::remove(link_);
        fs::create_directory_symlink(folder, link_);
    }
    ~DriveY()
    {
        std::error_code ignored;
        fs::remove(link_, ignored);
    }
    DriveY(const DriveY &) = delete;
    DriveY &operator=(const DriveY &) = delete;

private:
    std::string link_;
};

// text with every line feed as CR LF, as the Windows C library prints it.
std::string WithCarriageReturns(const std::string &text)
{
    std::string ended;
    for (char c : text)
        ended += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return ended;
}

bool OwnerMayWrite(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) != 0;
}

class WindowsTable : public ::testing::TestWithParam<size_t> {};

TEST_P(WindowsTable, MatchesTheRowAndTheConsole)
{
    const ProgramCase &test = ProgramCases()[GetParam()];
    TempDir dir;
    LaidOutCase run = LayOutIn(test, dir.Path());
    RunResult got = RunUnderWine(Lexicrunch, dir.Path(), run.args, Environment(EnvironmentOf(test)));
    EXPECT_EQ(got.output, WithCarriageReturns(WithoutCarriageReturns(got.output)))
        << "a line feed without its carriage return";
    const bool differs = test.windowsStatus >= 0;
    ExpectLikeConsole(test, run, got,
                      {differs ? test.windowsStatus : test.status,
                       differs ? test.windowsMessage : test.message, differs});
    // The permission step: the file written is not read-only.
    if (got.status == 0 && test.setup != UsageOnly) {
        EXPECT_TRUE(OwnerMayWrite(dir.File(OutputName(test, run.args))));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsTable, ::testing::Range(size_t(0), ProgramCases().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             return CaseName(info.param);
                         });

TEST(WindowsStart, UsageNamesTheProgramAsStarted)
{
    // Wine hands the program its full path, Z:\... with a drive.
    const struct {
        const char *copy;
        const char *shown;
    } cases[] = {
        {"lexicrunch.exe", "LEXICRUNCH"},
        {"tools/CONV.OLD.EXE", "CONV.OLD"},
        {"x", "X"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.copy);
        TempDir dir;
        fs::create_directories(fs::path(dir.File(test.copy)).parent_path());
        fs::copy_file(Lexicrunch, dir.File(test.copy));
        RunResult got = RunUnderWine(dir.File(test.copy), dir.Path(), {});
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.output, WithCarriageReturns(BannerText + UsageText(test.shown)));
    }
}

TEST(WindowsOutput, DevicesAndAttributes)
{
    // Devices and a new file as the output, beside the console's run on its
    // own counterpart.
    const OutputCase cases[] = {
        {"NUL device", "NUL", "/dev/null", 0, "Done.\n"},
        {"NUL with an extension", "nul.txt", "/dev/null", 0, "Done.\n"},
        {"write fails", "Z:\\dev\\full", "/dev/full", 9, "Failed to write output file.\n"},
        {"new file", "NEW.IMG", "NEW.IMG", 0, "Done.\n"},
    };
    for (const OutputCase &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir, consoleDir;
        for (const TempDir *at : {&dir, &consoleDir}) {
            WritePrintOne(at->Path());
        }
        RunResult got = RunUnderWine(Lexicrunch, dir.Path(), {"IN.BAS", test.output, "KW.BIN"});
        RunResult console =
            RunLexicrunch(consoleDir.Path(), {"IN.BAS", test.consoleOutput, "KW.BIN"});
        EXPECT_EQ(got.status, test.status);
        EXPECT_EQ(got.output, WithCarriageReturns(BannerText + std::string(test.message)));
        EXPECT_EQ(got.status, console.status);
        EXPECT_EQ(NamesIn(dir.Path()), NamesIn(consoleDir.Path()));
        if (FileExists(dir.File(test.output))) {
            EXPECT_EQ(ReadBytes(dir.File(test.output)), ReadBytes(consoleDir.File(test.output)));
            EXPECT_TRUE(OwnerMayWrite(dir.File(test.output)));
        }
    }
}

TEST(WindowsOutput, StandardStreamsInBinary)
{
    // The image's line feed stays one byte on standard output, and a line
    // feed in standard input is not taken for a line's end twice.
    TempDir dir;
    WritePrintOne(dir.Path());
    const struct {
        std::vector<std::string> args;
        RunSetup setup;
        const char *output;
    } cases[] = {
        {{"IN.BAS", "-", "KW.BIN"}, {}, "09 80 0A 00 80 20 31 00"},
        {{"-q", "-", "-", "KW.BIN"}, Input("10 PRINT 1\r\n20 PRINT 1\n"),
         "09 80 0A 00 80 20 31 00 11 80 14 00 80 20 31 00"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.args[1]);
        RunResult got = RunUnderWine(Lexicrunch, dir.Path(), test.args, test.setup);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(Hex(got.output), test.output);
    }
}

// Standard output on a file that the run reads: the messages go to standard
// error, and the file stays as it was. The redirection is cmd's, since a
// handle that Wine makes of a Unix file gives no file information.
TEST(WindowsOutput, MessagesNeverGoIntoAnInput)
{
    const std::string banner = WithCarriageReturns(BannerText);
    const struct {
        const char *typed;   // after the program
        int status;
        std::string errors;
        const char *image;   // OUT.IMG afterwards, hexadecimal; null: none
    } cases[] = {
        {" IN.BAS OUT.IMG KW.BIN >>IN.BAS", 0, banner + "Done.\r\n", "09 80 0A 00 80 20 31 00"},
        {" IN.BAS OUT.IMG KW.BIN >>KW.BIN", 0, banner + "Done.\r\n", "09 80 0A 00 80 20 31 00"},
        {" IN.BAS - KW.BIN >>IN.BAS", 21,
         banner + "The output file is the input file.\r\nlexicrunch: <stdout>: it is the listing that the "
                  "image is made from: name another file\r\n",
         nullptr},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.typed);
        TempDir dir;
        WritePrintOne(dir.Path());
        std::map<std::string, std::string> files = FilesIn(dir.Path());
        RunResult got = RunUnderWine("cmd", dir.Path(), {"/c", OnDriveZ(Lexicrunch) + test.typed});
        EXPECT_EQ(got.status, test.status);
        EXPECT_EQ(got.output, "");
        EXPECT_EQ(got.errors, test.errors);
        if (test.image != nullptr)
            files["OUT.IMG"] = FromHex(test.image);
        EXPECT_EQ(FilesIn(dir.Path()), files);
    }
}

TEST(WindowsOutput, ReadOnlyAttributeIsCleared)
{
    // Wine shows a file that nobody may write as read-only; only root may
    // still write it, and then the run clears the attribute.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    TempDir dir;
    WritePrintOne(dir.Path());
    WriteBytes(dir.File("OUT.IMG"), OldImage);
    chmod(dir.File("OUT.IMG").c_str(), 0444);
    RunResult got = RunUnderWine(Lexicrunch, dir.Path(), {"IN.BAS", "OUT.IMG", "KW.BIN"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(Hex(ReadBytes(dir.File("OUT.IMG"))), "09 80 0A 00 80 20 31 00");
    struct stat status;
    ASSERT_EQ(stat(dir.File("OUT.IMG").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u) << "Wine gives the owner write permission back, "
                                               "nothing else";
}

TEST(WindowsFiles, SameFileByAnyName)
{
    // What the platform layer answers for two names, on Windows (volume and
    // file index) and on the console (device and inode).
    const struct {
        const char *existing;
        const char *other;
        const char *windows;
        const char *console;
    } cases[] = {
        {"A.BAS", "A.BAS", "1", "1"},
        {"A.BAS", "a.bas", "1", "0"},          // Windows names ignore case
        {"A.BAS", "./SUB/../A.BAS", "1", "1"},
        {"A.BAS", "LINK.BAS", "1", "1"},       // a hard link
        {"A.BAS", "SYM.BAS", "1", "1"},        // a symbolic link, followed
        {"A.BAS", "B.BAS", "0", "0"},          // same size and bytes, another file
        {"NONE.BAS", "NONE.BAS", "0", "0"},
        {"A.BAS", "NONE.BAS", "0", "0"},
        {"SUB", "SUB", "1", "1"},
    };
    TempDir dir;
    WriteBytes(dir.File("A.BAS"), "10 A\n");
    WriteBytes(dir.File("B.BAS"), "10 A\n");
    fs::create_directory(dir.File("SUB"));
    fs::create_hard_link(dir.File("A.BAS"), dir.File("LINK.BAS"));
    fs::create_symlink("A.BAS", dir.File("SYM.BAS"));
    for (const auto &test : cases) {
        SCOPED_TRACE(std::string(test.existing) + " " + test.other);
        RunResult got = RunUnderWine(Probe, dir.Path(), {test.existing, test.other});
        RunResult console = RunProgram(PROBE_PATH, dir.Path(), {test.existing, test.other});
        EXPECT_EQ(got.output, test.windows + std::string("\r\n"));
        EXPECT_EQ(console.output, test.console + std::string("\n"));
    }
}

TEST(WindowsCompanions, LexikeysWritesTheSameFile)
{
    TempDir dir;
    WriteBytes(dir.File("LIST.TXT"), WithCarriageReturns(ReadBytes(std::string(SOURCE_ROOT) +
                                                                   "/examples/keywords.txt")));
    WriteBytes(dir.File("BAD.TXT"), "PRINT\r\nlower\r\n");
    RunResult got = RunUnderWine(Lexikeys, dir.Path(), {"LIST.TXT", "KW.BIN"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(Hex(ReadBytes(dir.File("KW.BIN"))), Hex(ReadBytes(EXAMPLE_KEYWORDS)));
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"BAD.TXT", "BAD.BIN"}, std::vector<std::string>{}}) {
        got = RunUnderWine(Lexikeys, dir.Path(), args);
        RunResult console = RunProgram(LEXIKEYS_PATH, dir.Path(), args);
        EXPECT_NE(got.status, 0);
        EXPECT_EQ(got.status, console.status);
        EXPECT_EQ(WithoutCarriageReturns(got.errors), console.errors);
        EXPECT_FALSE(FileExists(dir.File("BAD.BIN")));
    }
}

TEST(WindowsCompanions, LexilistWritesTheSameListing)
{
    TempDir dir;
    WriteBytes(dir.File("KW.BIN"), ReadBytes(EXAMPLE_KEYWORDS));
    WriteBytes(dir.File("IN.BAS"), ReadBytes(std::string(SOURCE_ROOT) + "/examples/example.bas"));
    ASSERT_EQ(RunLexicrunch(dir.Path(), {"IN.BAS", "GAME.IMG", "KW.BIN"}).status, 0);
    RunResult got = RunUnderWine(Lexilist, dir.Path(), {"GAME.IMG", "WIN.BAS", "KW.BIN"});
    RunResult console = RunProgram(LEXILIST_PATH, dir.Path(), {"GAME.IMG", "CON.BAS", "KW.BIN"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.status, console.status);
    EXPECT_EQ(WithoutCarriageReturns(got.errors), console.errors);
    EXPECT_EQ(Hex(ReadBytes(dir.File("WIN.BAS"))), Hex(ReadBytes(dir.File("CON.BAS"))));
}

// - is raw bytes both ways: no CR before a line feed written, and an image
// read whole whatever bytes it holds (CR LF, Ctrl-Z).
TEST(WindowsCompanions, StandardStreamsInBinary)
{
    const std::string image = ImageOf({{26, "A"}, {2573, "B"}});   // 1A 00 and 0D 0A
    const std::string list = SmallList();
    const struct {
        const char *name;
        std::string program;
        std::vector<std::string> args;
        std::string input;
        std::string output;
    } cases[] = {
        {"a listing to standard output", Lexilist, {"IMG", "-", "KW.BIN"}, "", "10 PRINT 1\n"},
        {"an image from standard input", Lexilist, {"-", "-", "KW.BIN"}, image, "26 A\n2573 B\n"},
        {"a keyword file to standard output", Lexikeys, {"LIST.TXT", "-"}, "", SmallTable()},
        {"a list from standard input", Lexikeys, {"-", "-"}, "PRINT\r\nGOTO\r\nGO\r\nREM\r\n",
         SmallTable()},
        {"a list to standard output", Lexikeys, {"--list", "-", "-"}, SmallTable(), list},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WriteBytes(dir.File("IMG"), PrintOneImage());
        WriteBytes(dir.File("KW.BIN"), SmallTable());
        WriteBytes(dir.File("LIST.TXT"), list);
        RunResult got = RunUnderWine(test.program, dir.Path(), test.args, Input(test.input));
        EXPECT_EQ(got.status, 0) << got.errors;
        EXPECT_EQ(Hex(got.output), Hex(test.output));
    }
}

// Windows knows a file by its volume and index, so the folder under a
// second drive letter is the same folder: every program refuses an output
// named by Z: that is an input named by Y:, and every file stays as it was.
TEST(WindowsFiles, SameFileByAnotherDrive)
{
    TempDir dir;
    WritePrintOne(dir.Path());
    WriteBytes(dir.File("LIST.TXT"), "PRINT\r\nGOTO\r\nGO\r\nREM\r\n");
    WriteBytes(dir.File("IMG"), PrintOneImage());
    DriveY drive(dir.Path());
    const std::string z = OnDriveZ(dir.Path()) + "\\";
    const struct {
        const char *name;
        std::string program;
        std::vector<std::string> args;
        int status;
        const char *said;   // on standard output or standard error
    } cases[] = {
        {"lexicrunch, the listing", Lexicrunch, {"Y:\\IN.BAS", z + "IN.BAS", "Y:\\KW.BIN"}, 21,
         "The output file is the input file."},
        {"lexicrunch, the keyword file", Lexicrunch, {"Y:\\IN.BAS", z + "KW.BIN", "Y:\\KW.BIN"}, 22,
         "The output file is the keyword file."},
        {"lexikeys, the list", Lexikeys, {"Y:\\LIST.TXT", z + "LIST.TXT"}, 1, "the same file"},
        {"lexikeys --list, the keyword file", Lexikeys, {"--list", "Y:\\KW.BIN", z + "KW.BIN"}, 1,
         "the same file"},
        {"lexilist, the image", Lexilist, {"Y:\\IMG", z + "IMG", "Y:\\KW.BIN"}, 1,
         "is the same file as Y:\\IMG; refusing to overwrite it"},
        {"lexilist, the keyword file", Lexilist, {"Y:\\IMG", z + "KW.BIN", "Y:\\KW.BIN"}, 1,
         "is the same file as Y:\\KW.BIN; refusing to overwrite it"},
    };
    const std::map<std::string, std::string> before = FilesIn(dir.Path());
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        RunResult got = RunUnderWine(test.program, dir.Path(), test.args);
        EXPECT_EQ(got.status, test.status);
        EXPECT_NE((got.output + got.errors).find(test.said), std::string::npos) << got.output << got.errors;
        EXPECT_EQ(FilesIn(dir.Path()), before);
    }
}

// lexinum.exe numbers sources as its console twin does: the listing, the
// refusals at their places, the statuses; CR LF sources included.
TEST(WindowsCompanions, LexinumNumbersAsTheConsole)
{
    const struct {
        const char *name;
        std::string source;
        std::vector<std::string> options;
    } cases[] = {
        {"labels and references", "@top: PRINT 1\r\n  GOTO @top\r\n# a note\r\nPRINT \"@top\"\n", {}},
        {"start and step", "A\nB\n100 C\nD\n", {"--start", "5", "--step", "3"}},
        {"a continuation and a literal line", "PRINT 1;\\\n  2\n@| 5 X\n", {}},
        {"refusals", "GOTO @nowhere\n20 A\n10 B\n", {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WriteBytes(dir.File("KW.BIN"), SmallTable());
        WriteBytes(dir.File("S.SRC"), test.source);
        std::vector<std::string> args = test.options;
        args.insert(args.end(), {"S.SRC", "OUT.BAS", "KW.BIN"});
        RunResult got = RunUnderWine(Lexinum, dir.Path(), args);
        std::string windowsOutput = FileExists(dir.File("OUT.BAS")) ? ReadBytes(dir.File("OUT.BAS")) : "";
        std::filesystem::remove(dir.File("OUT.BAS"));
        RunResult console = RunProgram(LEXINUM_PATH, dir.Path(), args);
        EXPECT_EQ(got.status, console.status);
        EXPECT_EQ(WithoutCarriageReturns(got.errors), console.errors);
        EXPECT_EQ(windowsOutput, FileExists(dir.File("OUT.BAS")) ? ReadBytes(dir.File("OUT.BAS")) : "");
    }
}

TEST(WindowsZip, UnpackedProgramsConvertTheExample)
{
    TempDir dir;
    std::string cpack = "cpack --config " + Build + "/CPackConfig.cmake -B " + dir.Path() +
                        " >" + dir.File("cpack.log") + " 2>&1";
    ASSERT_EQ(std::system(cpack.c_str()), 0) << ReadBytes(dir.File("cpack.log"));
    std::string zip;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir.Path()))
        if (entry.path().extension() == ".zip")
            zip = entry.path().string();
    ASSERT_NE(zip, "");
    fs::create_directory(dir.File("unpacked"));
    std::string unpack = "cd " + dir.File("unpacked") + " && cmake -E tar xf " + zip;
    ASSERT_EQ(std::system(unpack.c_str()), 0);
    const std::string top = dir.File("unpacked/" + fs::path(zip).stem().string());
    const std::set<std::string> expected = {
        "README.txt", "LICENSE.txt", "LEXIC16.COM", "lexicrunch.exe", "lexikeys.exe",
        "lexilist.exe", "lexinum.exe", "examples", "examples/keywords.txt", "examples/keywords.bin",
        "examples/example.bas"};
    EXPECT_EQ(NamesIn(top), expected);
    std::string readme = ReadBytes(top + "/README.txt");
    EXPECT_EQ(readme, WithCarriageReturns(WithoutCarriageReturns(readme)));
    EXPECT_EQ(ReadBytes(top + "/LICENSE.txt"),
              WithCarriageReturns(ReadBytes(std::string(SOURCE_ROOT) + "/LICENSE")));

    RunResult got = RunUnderWine(top + "/lexicrunch.exe", top + "/examples",
                                 {"example.bas", "GAME.IMG", "keywords.bin"});
    EXPECT_EQ(got.status, 0);
    TempDir consoleDir;
    WriteBytes(consoleDir.File("IN.BAS"), ReadBytes(top + "/examples/example.bas"));
    RunResult console = RunLexicrunch(consoleDir.Path(), {"IN.BAS", "GAME.IMG", EXAMPLE_KEYWORDS});
    EXPECT_EQ(console.status, 0);
    EXPECT_EQ(Hex(ReadBytes(top + "/examples/GAME.IMG")), Hex(ReadBytes(consoleDir.File("GAME.IMG"))));
}

}  // namespace
