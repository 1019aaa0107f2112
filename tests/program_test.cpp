// program_test.cpp - the console program run on every whole-program case
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "program_cases.h"
#include "run_program.h"

namespace {

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, PrintsExitsAndWrites)
{
    const ProgramCase &test = GetParam();
    TempDir dir;
    std::vector<std::string> args = LayOut(test, dir.Path());
    chmod(dir.File("OUT.IMG").c_str(), 0644);   // the run must make it the owner's only
    RunResult result = RunLexicrunch(dir.Path(), args);

    EXPECT_EQ(result.status, test.status);
    EXPECT_EQ(result.output, BannerText + test.message);
    if (test.setup == UsageOnly)
        return;
    std::string output = test.setup == OutputInMissingFolder ? "NODIR/OUT.IMG" : args[1];
    if (test.status != 0) {
        EXPECT_EQ(ReadBytes(dir.File("OUT.IMG")), OldImage) << "an earlier image was changed";
        EXPECT_FALSE(FileExists(dir.File("NODIR")));
        return;
    }
    EXPECT_EQ(Hex(ReadBytes(dir.File(output))), Hex(test.image));
    struct stat status;
    ASSERT_EQ(stat(dir.File(output).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

std::string CaseName(const ::testing::TestParamInfo<ProgramCase> &info)
{
    return TestName(info.param);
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
        if (test.keywordFile != nullptr && !FileExists(test.keywordFile)) {
            std::printf("%s: %s is absent, case left out\n", test.name, test.keywordFile);
            continue;
        }
        TempDir dir;
        WriteBytes(dir.File("IN.BAS"), "10 PRINT 1\n");
        WriteBytes(dir.File("OUT.IMG"), OldImage);
        WriteBytes(dir.File("KW.BIN"), SmallTable());
        RunResult result = RunLexicrunch(
            dir.Path(), {"IN.BAS", test.output, test.keywordFile ? test.keywordFile : "KW.BIN"});
        EXPECT_EQ(result.status, test.status);
        EXPECT_EQ(result.output, BannerText + std::string(test.message));
        EXPECT_EQ(ReadBytes(dir.File("OUT.IMG")), OldImage);
    }
}

TEST(ConsoleFaults, NewOutputFileIsTheOwnersOnly)
{
    TempDir dir;
    WriteBytes(dir.File("IN.BAS"), "10 A\n");
    mode_t old = umask(0);
    RunResult result = RunLexicrunch(dir.Path(), {"IN.BAS", "NEW.IMG"});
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
        RunResult result = RunProgram(test.file, dir.Path(), {});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.output.substr(0, strlen(BannerText) + strlen(test.shown) + 1),
                  BannerText + std::string(test.shown) + " ");
    }
}

}  // namespace
