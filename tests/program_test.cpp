// program_test.cpp - the console program run on every whole-program case
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "program_cases.h"
#include "run_program.h"

namespace {

// Runs the built console program as a child process in a temporary folder and checks its exit
// status, what it prints and the files it leaves. The rows of ProgramCases() go through one
// parameterized test; the other tests bring their own files or tables for links, devices, options,
// redirected streams and endless inputs. Where folders are compared, FilesIn takes a snapshot
// after the last file is laid out and before the run; the expected image is then put into it, so
// that a stray or changed file shows too.
class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, PrintsExitsAndWrites)
{
    const ProgramCase &test = GetParam();
    TempDir dir;
    std::vector<std::string> args = LayOut(test, dir.Path());
    // If the file were already 0600, the mode check at the end would pass without the run having
    // changed anything.
    chmod(dir.File("OUT.IMG").c_str(), 0644);   // the run must make it the owner's only
    std::map<std::string, std::string> files = FilesIn(dir.Path());
    RunResult result = RunLexicrunch(dir.Path(), args, Environment(EnvironmentOf(test)));

    EXPECT_EQ(result.status, test.status);
    EXPECT_EQ(result.output, (ShowsBanner(test) ? BannerText : "") + test.message);
    EXPECT_EQ(result.errors, test.errors);
    // The arguments of such a row name no file, so there is no output name to look up and no image
    // to compare; this has to come before OutputName.
    if (test.setup == UsageOnly)
        return;
    const std::string &output = OutputName(test, args);
    if (test.status == 0)
        files[output] = test.image;
    // After a refusal the snapshot is still the one from before the run, so the listing, the
    // keyword file and the old image must all be as they were.
    EXPECT_EQ(FilesIn(dir.Path()), files) << "a file other than the image was changed";
    if (test.status != 0) {
        EXPECT_EQ(ReadBytes(dir.File("OUT.IMG")), OldImage) << "an earlier image was changed";
        // An output of NODIR/OUT.IMG must be refused without making the folder for it.
        EXPECT_FALSE(FileExists(dir.File("NODIR")));
        return;
    }
    EXPECT_EQ(Hex(ReadBytes(dir.File(output))), Hex(test.image));
    struct stat status;
    ASSERT_EQ(stat(dir.File(output).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// GoogleTest takes only letters, digits and underscores in a parameterized test's name and wants
// each name once, so the row's name goes through TestName.
std::string CaseName(const ::testing::TestParamInfo<ProgramCase> &info)
{
    return TestName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramTest, ::testing::ValuesIn(ProgramCases()), CaseName);

// Faults that only a console file system can produce.
struct ConsoleCase {
    const char *name;
    const char *keywordFile;   // null: the example listing's own
    const char *output;
    int status;
    const char *message;
};

TEST(ConsoleFaults, FilesThatFailOnTheirOwn)
{
    const ConsoleCase cases[] = {
        // sysfs reports a page-sized file and delivers a few bytes
        {"short keyword file", "/sys/devices/system/cpu/online", "OUT.IMG", 6,
         "Failed to read keyword file into memory.\n"},
        {"write fails", nullptr, "/dev/full", 9, "Failed to write output file.\n"},
    };
    for (const ConsoleCase &test : cases) {
        SCOPED_TRACE(test.name);
        // A missing sysfs file counts as a failure and not as a skipped row, so that the lost
        // check is noticed.
        if (test.keywordFile != nullptr && !FileExists(test.keywordFile)) {
            ADD_FAILURE() << test.keywordFile << " is absent: nothing here reads short";
            continue;
        }
        TempDir dir;
        WritePrintOne(dir.Path());
        WriteBytes(dir.File("OUT.IMG"), OldImage);
        RunResult result = RunLexicrunch(
            dir.Path(), {"IN.BAS", test.output, test.keywordFile ? test.keywordFile : "KW.BIN"});
        EXPECT_EQ(result.status, test.status);
        EXPECT_EQ(result.output, BannerText + std::string(test.message));
        // In the first row OUT.IMG is the output itself, and a keyword file that can't be read
        // whole must leave it alone.
        EXPECT_EQ(ReadBytes(dir.File("OUT.IMG")), OldImage);
    }
}

// The listing or a keyword file under a second name as the output, and a
// link as the output to a file of its own; DOS has no links.
struct LinkCase {
    const char *name;
    const char *link;
    const char *target;
    bool symbolic;
    std::vector<std::string> args;
    int status;
    const char *message;
};

// Comparing names can't find these cases: LINK.BAS and IN.BAS differ as text and are one file. All
// rows but the last must be refused, with 21 for the listing and 22 for the keyword file.
TEST(ConsoleFiles, SameFileByAnyName)
{
    const char *const isListing = "The output file is the input file.\n";
    const char *const isKeywords = "The output file is the keyword file.\n";
    const LinkCase cases[] = {
        {"hard link to the listing", "LINK.BAS", "IN.BAS", false, {"IN.BAS", "LINK.BAS", "KW.BIN"},
         21, isListing},
        {"symbolic link to the listing", "SYM.BAS", "IN.BAS", true,
         {"IN.BAS", "SYM.BAS", "KW.BIN"}, 21, isListing},
        {"listing by a symbolic link", "SYM.BAS", "IN.BAS", true, {"SYM.BAS", "IN.BAS", "KW.BIN"},
         21, isListing},
        {"hard link to the keyword file", "LINK.BIN", "KW.BIN", false,
         {"IN.BAS", "LINK.BIN", "KW.BIN"}, 22, isKeywords},
        {"symbolic link to the keyword file", "SYM.BIN", "KW.BIN", true,
         {"IN.BAS", "SYM.BIN", "KW.BIN"}, 22, isKeywords},
        {"hard link to the default keyword file", "LINK.BIN", "keywords.bin", false,
         {"IN.BAS", "LINK.BIN"}, 22, isKeywords},
        {"symbolic link to the default keyword file", "SYM.BIN", "keywords.bin", true,
         {"IN.BAS", "SYM.BIN"}, 22, isKeywords},
        {"symbolic link to another file", "SYM.IMG", "OUT.IMG", true,
         {"IN.BAS", "SYM.IMG", "KW.BIN"}, 0, "Done.\n"},
    };
    for (const LinkCase &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WritePrintOne(dir.Path());
        WriteBytes(dir.File("keywords.bin"), SmallTable());
        WriteBytes(dir.File("OUT.IMG"), OldImage);
        // Starting from 0644 tells both outcomes apart at the end: 0600 after a conversion, still
        // 0644 after a refusal.
        chmod(dir.File("OUT.IMG").c_str(), 0644);
        // A symbolic link's target is looked up from the folder that holds the link, so the bare
        // name does; link() resolves its first name from the test's own working folder and needs
        // the path.
        ASSERT_EQ(test.symbolic ? symlink(test.target, dir.File(test.link).c_str())
                                : link(dir.File(test.target).c_str(), dir.File(test.link).c_str()),
                  0);
        std::map<std::string, std::string> files = FilesIn(dir.Path());
        RunResult result = RunLexicrunch(dir.Path(), test.args);

        EXPECT_EQ(result.status, test.status);
        EXPECT_EQ(result.output, BannerText + std::string(test.message));
        if (test.status == 0)
            files["OUT.IMG"] = PrintOneImage();
        EXPECT_EQ(FilesIn(dir.Path()), files);
        struct stat status;
        ASSERT_EQ(stat(dir.File("OUT.IMG").c_str(), &status), 0);
        // The row that succeeds names SYM.IMG as its output, so the tightened mode must have
        // reached the file behind the link.
        EXPECT_EQ(status.st_mode & 0777, test.status == 0 ? 0600u : 0644u);
    }
}

// A device as the output takes the image and keeps its own mode: a null
// device of the test's own, so that no fault can change the system's.
TEST(ConsoleFiles, DeviceAsOutputKeepsItsMode)
{
    TempDir dir;
    // Making a device node needs privileges, so an ordinary user's run ends here as skipped. Major
    // 1, minor 3 is the null device on Linux.
    if (mknod(dir.File("NULLDEV").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        std::printf("can't make a null device (%s; root may): case left out\n",
                    std::strerror(errno));
        GTEST_SKIP() << "mknod failed";
    }
    chmod(dir.File("NULLDEV").c_str(), 0666);   // whatever the umask took away
    ASSERT_EQ(symlink("NULLDEV", dir.File("DEV.IMG").c_str()), 0);
    WritePrintOne(dir.Path());
    // FilesIn notes a device without reading it, and the bytes written to it vanish, so this
    // snapshot must still hold after a successful run.
    const std::map<std::string, std::string> files = FilesIn(dir.Path());
    for (const char *output : {"NULLDEV", "DEV.IMG"}) {
        SCOPED_TRACE(output);
        RunResult result = RunLexicrunch(dir.Path(), {"IN.BAS", output, "KW.BIN"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output, BannerText + std::string("Done.\n"));
        EXPECT_EQ(FilesIn(dir.Path()), files);
        struct stat status;
        ASSERT_EQ(stat(dir.File("NULLDEV").c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        // The mask takes in the set-user-ID, set-group-ID and sticky bits too; an ordinary output
        // file would have become 0600 here.
        EXPECT_EQ(status.st_mode & 07777, 0666u);
    }
}

TEST(ConsoleFaults, NewOutputFileIsTheOwnersOnly)
{
    TempDir dir;
    WriteBytes(dir.File("IN.BAS"), "10 A\n");
    // The child inherits the umask. With 0 nothing is masked away, so a file created as 0666 shows
    // as 0666, while a umask of 077 would turn it into 0600 and hide the difference.
    mode_t old = umask(0);
    RunResult result = RunLexicrunch(dir.Path(), {"IN.BAS", "NEW.IMG"});
    // Restored before the first ASSERT, which leaves the test when it fails and would keep the
    // mask at 0 for later tests.
    umask(old);
    ASSERT_EQ(result.status, 0);
    struct stat status;
    ASSERT_EQ(stat(dir.File("NEW.IMG").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(UsageText, NamesTheProgramAsStarted)
{
    // A copy started under other names: drive, folders and the last
    // extension dropped, upper case.
    const struct {
        // A path in the temporary folder. Only a slash parts folders on this system, so c:name.x
        // and dos\prog.com are plain file names here, though the program is expected to see a
        // drive and a folder in them.
        const char *file;
        const char *shown;
    } cases[] = {
        {"tools/conv.old.exe", "CONV.OLD"},
        {"lexi", "LEXI"},
        {"c:name.x", "NAME"},
        {"dos\\prog.com", "PROG"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.file);
        TempDir dir;
        mkdir(dir.File("tools").c_str(), 0700);
        WriteBytes(dir.File(test.file), ReadBytes(LEXICRUNCH_PATH));
        chmod(dir.File(test.file).c_str(), 0700);
        // RunProgram changes into the folder before it executes, so the relative name finds the
        // copy, and the program gets that same name as its argv[0].
        RunResult result = RunProgram(test.file, dir.Path(), {});
        EXPECT_EQ(result.status, 2);
        // Only the banner, the name and one space are compared. The space marks the name's end, so
        // CONV.OLD.EXE in place of CONV.OLD would fail. If less was printed, substr gives what
        // there is.
        EXPECT_EQ(result.output.substr(0, strlen(BannerText) + strlen(test.shown) + 1),
                  BannerText + std::string(test.shown) + " ");
    }
}

// A command line run in a folder that holds IN.BAS and KW.BIN (the PRINT 1
// run), -X.BAS as IN.BAS, TAB.BAS with a tab, BAD.BAS without a line number,
// ESC.BAS that -e reads as the PRINT 1 run and OUT.IMG holding OldImage; all
// but OUT.IMG must come through unchanged.
struct CommandCase {
    const char *name;
    std::vector<std::string> args;
    RunSetup setup;
    int status;
    std::string output;    // standard output
    std::string errors;
    // An empty string isn't null: it expects OUT.IMG to be there with no bytes, as in the
    // file-size limit row.
    const char *image;     // OUT.IMG afterwards, hexadecimal; null: unchanged
};

// Runs one row and compares the status, both streams and the whole folder. No keywords.bin is laid
// out, so a row that converts with two names gets the missing file's warning unless the
// environment names a keyword file.
void ExpectRun(const CommandCase &test)
{
    SCOPED_TRACE(test.name);
    TempDir dir;
    WritePrintOne(dir.Path());
    WriteBytes(dir.File("-X.BAS"), "10 PRINT 1\n");
    WriteBytes(dir.File("TAB.BAS"), "10\t A\n");
    WriteBytes(dir.File("BAD.BAS"), "A\n");
    // {#31} is the byte 31 hexadecimal, the digit 1, so the same line as in IN.BAS results once
    // escapes are read.
    WriteBytes(dir.File("ESC.BAS"), "10 PRINT {#31}\n");
    WriteBytes(dir.File("OUT.IMG"), OldImage);
    std::map<std::string, std::string> files = FilesIn(dir.Path());
    RunResult result = RunLexicrunch(dir.Path(), test.args, test.setup);
    EXPECT_EQ(result.status, test.status);
    // Standard output may be an image with zero bytes in it, so a difference is reported in
    // hexadecimal.
    EXPECT_EQ(Hex(result.output), Hex(test.output));
    EXPECT_EQ(result.errors, test.errors);
    if (test.image != nullptr)
        files["OUT.IMG"] = FromHex(test.image);
    EXPECT_EQ(FilesIn(dir.Path()), files);
}

// A std::string, so that the tables can join it to literals with +. BannerText points to a literal
// and is set before any constructor runs, so this copy depends on no order among source files.
const std::string Banner = BannerText;
const std::string Usage = UsageText("LEXICRUNCH");
const char *const PrintOneHex = "09 80 0A 00 80 20 31 00";   // PrintOneImage()
const std::string NoKeywords = NoKeywordsWarning("lexicrunch", "converted");
const std::string NoNumber = Reason("BAD.BAS", "a line begins with its number, with nothing in front "
                                               "of it: number this line, or delete it");

// Help and version end the run with status 0, in front of the names or behind them, and leave
// OUT.IMG alone. Quiet drops the banner and "Done.", but no warning, error or usage text. Case
// counts: --Quiet is unknown. Behind -- everything is a name, so in IN.BAS OUT.IMG -- -X.BAS the
// last one is the keyword file.
TEST(CommandLine, OptionsAnywhereAmongTheNames)
{
    const std::string help = HelpText("LEXICRUNCH");
    // Options don't count as names: IN.BAS -q OUT.IMG KW.BIN -e X.BAS gives four. Places are
    // file:line:column from 1, so the tab behind the two digits of 10 is at 1:3.
    const CommandCase cases[] = {
        {"help", {"-h"}, {}, 0, help, "", nullptr},
        {"help at length", {"--help", "IN.BAS"}, {}, 0, help, "", nullptr},
        {"help after quiet", {"-q", "-h"}, {}, 0, help, "", nullptr},
        {"help after the names", {"IN.BAS", "OUT.IMG", "-h"}, {}, 0, help, "", nullptr},
        {"version", {"--version"}, {}, 0, "lexicrunch " PROJECT_VERSION "\n", "", nullptr},
        {"version after a name", {"IN.BAS", "--version"}, {}, 0, "lexicrunch " PROJECT_VERSION "\n", "",
         nullptr},
        {"unknown option", {"-x", "IN.BAS", "OUT.IMG"}, {}, 2, Banner + Usage,
         "lexicrunch: unknown option: -x\n", nullptr},
        {"unknown option between the names", {"IN.BAS", "--Quiet", "OUT.IMG"}, {}, 2, Banner + Usage,
         "lexicrunch: unknown option: --Quiet\n", nullptr},
        {"quiet between the names", {"IN.BAS", "-q", "OUT.IMG", "KW.BIN"}, {}, 0, "", "", PrintOneHex},
        {"escapes between the names", {"ESC.BAS", "OUT.IMG", "--escapes", "KW.BIN"}, {}, 0,
         Banner + "Done.\n", "", PrintOneHex},
        {"escapes and quiet after the names", {"ESC.BAS", "OUT.IMG", "KW.BIN", "-e", "-q"}, {}, 0, "",
         "", PrintOneHex},
        {"keyword file from standard input", {"IN.BAS", "OUT.IMG", "-"}, {}, 2, Banner + Usage,
         "lexicrunch: the keyword file can't be standard input: -\n", nullptr},
        {"quiet at length, wrong count", {"--quiet", "IN.BAS"}, {}, 2, Usage,
         "lexicrunch: 1 name given, where 2 or 3 are: the listing, the image and, unless it is the "
         "default, the keyword file\n",
         nullptr},
        {"four names among options", {"IN.BAS", "-q", "OUT.IMG", "KW.BIN", "-e", "X.BAS"}, {}, 2, Usage,
         "lexicrunch: 4 names given, where 2 or 3 are: the listing, the image and, unless it is the "
         "default, the keyword file\n",
         nullptr},
        {"quiet keeps the missing keyword file's warning", {"-q", "TAB.BAS", "OUT.IMG"}, {}, 0, "",
         NoKeywords, "07 80 0A 00 41 00"},
        {"warnings without quiet", {"TAB.BAS", "OUT.IMG"}, {}, 0, Banner + "Done.\n",
         NoKeywords + "TAB.BAS:1:3: warning: 1 byte dropped: a tab\n", "07 80 0A 00 41 00"},
        {"quiet error", {"-q", "BAD.BAS", "OUT.IMG", "KW.BIN"}, {}, 10,
         "Missing line number after line:0\n", "BAD.BAS:1:1: A\n" + NoNumber, nullptr},
        {"a name that begins with -", {"--", "-X.BAS", "OUT.IMG", "KW.BIN"}, {}, 0,
         Banner + "Done.\n", "", PrintOneHex},
        {"-- after the names", {"IN.BAS", "OUT.IMG", "--", "-X.BAS"}, {}, 23,
         Banner + "The keyword file holds no keyword table.\n",
         Reason("-X.BAS", "no byte with bit 7 set, which begins every keyword: it looks like a text: "
                          "a keyword list to compile with lexikeys, or a listing (then the names may "
                          "be in the wrong order)"),
         nullptr},
        {"-- then -- as a name", {"--", "--", "OUT.IMG", "KW.BIN"}, {}, 1,
         Banner + "Can't open the input file.\n", Reason("--", "No such file or directory"), nullptr},
    };
    for (const CommandCase &test : cases)
        ExpectRun(test);
}

// - as the listing and as the image; then every message goes to standard
// error, and standard output holds the image alone.
TEST(CommandLine, StandardStreams)
{
    const CommandCase cases[] = {
        {"listing from standard input", {"-", "OUT.IMG", "KW.BIN"}, Input("10 PRINT 1\n"), 0,
         Banner + "Done.\n", "", PrintOneHex},
        {"its places", {"-", "OUT.IMG", "KW.BIN"}, Input("10 A\n\tX\n"), 10,
         Banner + "Missing line number after line:10\n",
         "<stdin>:2:1: warning: 1 byte dropped: a tab\n<stdin>:2:1: {#09}X\n" +
             Reason("<stdin>", "a line begins with its number, with nothing in front of it: number "
                               "this line, or delete it"),
         nullptr},
        {"image to standard output", {"IN.BAS", "-", "KW.BIN"}, {}, 0, PrintOneImage(),
         Banner + "Done.\n", nullptr},
        {"both", {"-q", "-", "-", "KW.BIN"}, Input("20 PRINT 1\n"), 0,
         FromHex("09 80 14 00 80 20 31 00"), "", nullptr},
        {"error with the image to standard output", {"-", "-", "KW.BIN"}, Input("PRINT\n"), 10, "",
         Banner + "Missing line number after line:0\n<stdin>:1:1: PRINT\n" +
             Reason("<stdin>", "a line begins with its number, with nothing in front of it: number "
                               "this line, or delete it"),
         nullptr},
        {"empty standard input", {"-", "OUT.IMG", "KW.BIN"}, {}, 4,
         Banner + "The input file is contains no data.\n",
         Reason("<stdin>", "no line to convert: nothing but carriage returns comes before its end, or "
                           "before a Ctrl-Z that ends it"),
         nullptr},
    };
    for (const CommandCase &test : cases)
        ExpectRun(test);
}

// Standard output that is no place for an image, or a file that the run
// reads, or a file that fails at its end; each loses nothing it may not.
TEST(ConsoleFaults, OutputsThatCantTakeTheImage)
{
    const std::string failed = "Failed to write output file.\n";
    // OutputOn doesn't empty the file it opens, so a refused run must leave the inputs whole. With
    // a limit of 0 bytes OUT.IMG is emptied and takes nothing, hence the empty image. Writing past
    // the limit also raises SIGXFSZ, which ends a program that doesn't ignore or catch it; the
    // status would then be -1, not 9. When only the close fails, the bytes are already written, so
    // the image is complete despite status 9.
    const CommandCase cases[] = {
        {"a terminal", {"IN.BAS", "-", "KW.BIN"}, ToTerminal(), 8, "",
         Banner + "Can't write output file.\n"
                  "lexicrunch: standard output is a terminal, and an image is no text: redirect it "
                  "to a file\n",
         nullptr},
        {"standard output on the listing", {"IN.BAS", "-", "KW.BIN"}, OutputOn("IN.BAS"), 21, "",
         Banner + "The output file is the input file.\n" +
             Reason("<stdout>", "it is the listing that the image is made from: name another file"),
         nullptr},
        {"standard output on the keyword file", {"IN.BAS", "-", "KW.BIN"}, OutputOn("KW.BIN"), 22, "",
         Banner + "The output file is the keyword file.\n" +
             Reason("<stdout>", "it is the keyword file that the run reads: name another file"),
         nullptr},
        {"output named as standard output", {"IN.BAS", "/dev/stdout", "KW.BIN"}, OutputOn("OUT.IMG"), 0, "",
         Banner + "Done.\n", PrintOneHex},
        {"file-size limit", {"IN.BAS", "OUT.IMG", "KW.BIN"}, FileSizeLimit(0), 9, Banner + failed,
         Reason("OUT.IMG", "File too large"), ""},
        {"close fails", {"IN.BAS", "OUT.IMG", "KW.BIN"}, FailingCloses(), 9, Banner + failed,
         Reason("OUT.IMG", "Input/output error"), PrintOneHex},
    };
    for (const CommandCase &test : cases)
        ExpectRun(test);
}

// Standard output on a file that the run reads, appended to (>>) or written
// from its start (1<>): the banner and every message go to standard error,
// and the file stays as it was.
TEST(ConsoleFiles, MessagesNeverGoIntoAnInput)
{
    RunSetup variable = AppendTo("KW.BIN");
    variable.environment = {"LEXICRUNCH_KEYWORDS=KW.BIN"};
    // The listing is standard input and standard output of the same run, and no name on the
    // command line gives that away.
    RunSetup sameStreams = AppendTo("IN.BAS");
    sameStreams.inputFrom = "IN.BAS";
    // With OutputOn a banner would overwrite the file's first bytes, with AppendTo it would follow
    // the last; either shows against ExpectRun's snapshot. Standard output is the file and not the
    // test's pipe, so the expected output is empty throughout.
    const CommandCase cases[] = {
        {"appended to the listing", {"IN.BAS", "OUT.IMG", "KW.BIN"}, AppendTo("IN.BAS"), 0, "",
         Banner + "Done.\n", PrintOneHex},
        {"written over the listing", {"IN.BAS", "OUT.IMG", "KW.BIN"}, OutputOn("IN.BAS"), 0, "",
         Banner + "Done.\n", PrintOneHex},
        {"appended to the keyword file", {"IN.BAS", "OUT.IMG", "KW.BIN"}, AppendTo("KW.BIN"), 0, "",
         Banner + "Done.\n", PrintOneHex},
        {"written over the keyword file", {"IN.BAS", "OUT.IMG", "KW.BIN"}, OutputOn("KW.BIN"), 0, "",
         Banner + "Done.\n", PrintOneHex},
        {"appended to the variable's keyword file", {"IN.BAS", "OUT.IMG"}, variable, 0, "",
         Banner + "Done.\n", PrintOneHex},
        {"appended to the listing read from standard input", {"-", "OUT.IMG", "KW.BIN"}, sameStreams, 0,
         "", Banner + "Done.\n", PrintOneHex},
        {"a listing error, appended to the listing", {"BAD.BAS", "OUT.IMG", "KW.BIN"}, AppendTo("BAD.BAS"),
         10, "", Banner + "Missing line number after line:0\nBAD.BAS:1:1: A\n" + NoNumber, nullptr},
    };
    for (const CommandCase &test : cases)
        ExpectRun(test);
}

// Inputs that never end are read as far as a fault in their first line.
TEST(ConsoleFaults, EndlessListings)
{
    // RunProgram waits without a time limit, so a program that tried to read all of its input
    // first would hang here rather than fail.
    const struct {
        const char *listing;
        int status;
        const char *message;
    } cases[] = {
        {"/dev/zero", 13, "Null byte found after line:0\n"},
        // a fault within its first lines, whichever; or, one time in 256, a Ctrl-Z
        // as the first byte, which ends the listing before any data
        {"/dev/urandom", -1, nullptr},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.listing);
        TempDir dir;
        WriteBytes(dir.File("KW.BIN"), SmallTable());
        RunResult result = RunLexicrunch(dir.Path(), {test.listing, "OUT.IMG", "KW.BIN"});
        // No OUT.IMG was laid out, so a listing that fails must not leave one behind, not even an
        // empty one.
        EXPECT_FALSE(FileExists(dir.File("OUT.IMG")));
        if (test.message == nullptr) {
            if (result.status == 4) {
                EXPECT_EQ(result.output, std::string(BannerText) + "The input file is contains no data.\n");
                continue;
            }
            // The range takes in 10, a missing line number, and 13, a null byte; which fault comes
            // first depends on the random bytes.
            EXPECT_GE(result.status, 10);
            EXPECT_LE(result.status, 17);
            continue;
        }
        EXPECT_EQ(result.status, test.status);
        EXPECT_EQ(result.output, BannerText + std::string(test.message));
    }
}

}  // namespace
