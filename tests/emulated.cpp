// emulated.cpp - a build run under an emulator, held to each whole-program
// case's expectation and to what the console lexicrunch does with the same
// files
#include "emulated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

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

LaidOutCase LayOutIn(const ProgramCase &test, const std::string &folder)
{
    LaidOutCase run;
    run.folder = folder;
    run.args = LayOut(test, folder);
    run.laidOut = NamesIn(folder);
    return run;
}

// The file a run writes its image to; OUT.IMG beside it when that is in a
// folder that doesn't exist.
static std::string ImageFile(const ProgramCase &test, const std::string &folder,
                             const std::vector<std::string> &args)
{
    if (test.setup == OutputInMissingFolder)
        return folder + "/OUT.IMG";
    return folder + "/" + args[1];
}

void ExpectLikeConsole(const ProgramCase &test, const LaidOutCase &run, const RunResult &got,
                       const BuildExpectation &expected)
{
    EXPECT_EQ(got.status, expected.status);
    EXPECT_EQ(WithoutCarriageReturns(got.output), BannerText + expected.message);
    EXPECT_EQ(NamesIn(run.folder), run.laidOut) << "a file was made or removed";

    TempDir dir;
    RunResult console = RunLexicrunch(dir.Path(), LayOut(test, dir.Path()));
    EXPECT_EQ(console.status, test.status);
    EXPECT_EQ(console.output, BannerText + test.message);
    if (!expected.differs) {
        EXPECT_EQ(got.status, console.status) << "the build and the console differ";
        EXPECT_EQ(WithoutCarriageReturns(got.output), console.output)
            << "the build and the console differ";
    }
    if (test.setup == UsageOnly)
        return;
    std::string image = ReadBytes(ImageFile(test, run.folder, run.args));
    if (expected.status == 0) {
        EXPECT_EQ(Hex(image), Hex(test.image));
    } else {
        EXPECT_EQ(image, OldImage) << "an earlier image was changed";
    }
    if (got.status == console.status) {
        EXPECT_EQ(Hex(image), Hex(ReadBytes(ImageFile(test, dir.Path(), run.args))))
            << "the build and the console wrote different files";
    }
}

std::string CaseName(size_t index)
{
    std::string name;
    for (char c : ProgramCases()[index].name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
