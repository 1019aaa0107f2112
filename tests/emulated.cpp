// emulated.cpp - a build run under an emulator, held to each whole-program
// case's expectation and to what the console lexicrunch does with the same
// files
#include "emulated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

// Judges one finished emulator run of a case twice: against the expectation written for that
// build, and against a console run of the same case. The folder's contents have to be captured by
// LayOutIn before the build runs, because ExpectLikeConsole works out the permitted changes from
// that snapshot. Both sides of a file comparison go through FilesByUpperName, and the build's text
// loses its carriage returns first, so letter case and line ends don't count as differences.
std::string WithoutCarriageReturns(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::set<std::string> NamesIn(const std::string &folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

std::string UpperName(std::string name)
{
    // toupper is undefined for a negative char, hence the cast for bytes above 0x7F.
    for (char &c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string DosPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::map<std::string, std::string> FilesByUpperName(const std::string &folder)
{
    std::map<std::string, std::string> files;
    // Names that differ only in case fall together here, and the later one's bytes stay.
    for (auto &[name, bytes] : FilesIn(folder))
        files[UpperName(name)] = bytes;
    return files;
}

LaidOutCase LayOutIn(const ProgramCase &test, const std::string &folder)
{
    LaidOutCase run;
    run.folder = folder;
    run.args = LayOut(test, folder);
    // Taken after LayOut, so the case's own input files count as present before the run.
    run.laidOut = FilesByUpperName(folder);
    return run;
}

void ExpectLikeConsole(const ProgramCase &test, const LaidOutCase &run, const RunResult &got,
                       const BuildExpectation &expected)
{
    EXPECT_EQ(got.status, expected.status);
    const std::string banner = ShowsBanner(test) ? BannerText : "";
    EXPECT_EQ(WithoutCarriageReturns(got.output), banner + expected.message);
    if (!expected.differs) {
        EXPECT_EQ(WithoutCarriageReturns(got.errors), test.errors);
    }
    std::map<std::string, std::string> files = run.laidOut;
    const std::string image = test.setup == UsageOnly ? "" : UpperName(OutputName(test, run.args));
    // After an expected failure the snapshot stays as it is, so an older file under the image's
    // name has to survive unchanged.
    if (!image.empty() && expected.status == 0)
        files[image] = test.image;
    const std::map<std::string, std::string> after = FilesByUpperName(run.folder);
    EXPECT_EQ(after, files) << "a file other than the image was made, removed or changed";
    // The count keeps at() from throwing when no image was made; the map comparison has reported
    // that by then.
    if (!image.empty() && expected.status == 0 && after.count(image) != 0) {
        EXPECT_EQ(Hex(after.at(image)), Hex(test.image));
    }

    TempDir dir;
    RunResult console = RunLexicrunch(dir.Path(), LayOut(test, dir.Path()), Environment(EnvironmentOf(test)));
    EXPECT_EQ(console.status, test.status);
    EXPECT_EQ(console.output, banner + test.message);
    EXPECT_EQ(console.errors, test.errors);
    if (!expected.differs) {
        EXPECT_EQ(got.status, console.status) << "the build and the console differ";
        EXPECT_EQ(WithoutCarriageReturns(got.output), console.output)
            << "the build and the console differ";
        EXPECT_EQ(WithoutCarriageReturns(got.errors), console.errors)
            << "the build and the console differ";
    }
    // Differing statuses can rightly leave different files, so the folders are compared only when
    // the statuses agree.
    if (got.status == console.status) {
        EXPECT_EQ(after, FilesByUpperName(dir.Path()))
            << "the build and the console left different files";
    }
}

std::string CaseName(size_t index)
{
    return TestName(ProgramCases()[index].name);
}
