// corpus_test.cpp - every listing of the shared corpus of real programs,
// converted with the example keyword file, once and typed twice, and listed
// back
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "round_trip.h"
#include "run_program.h"

namespace {

// Listings that are refused, and why.
struct Refusal {
    const char *listing;
    int status;
    // Compared together with the banner as the program's whole output, so any extra line fails the
    // test.
    const char *message;
    const char *reason;
};

const Refusal Refusals[] = {
    {"checkers.annotated.bas", 10, "Missing line number after line:0\n",
     "it opens with comment lines marked #, and its lines are indented"},
    {"king_variable_update.bas", 10, "Missing line number after line:10\n",
     "from its second line on, the line numbers are indented"},
};

// Compares whole file names, so an entry applies to one listing exactly. The result points into
// the static table, and null means that the listing has to convert.
const Refusal *RefusalOf(const std::string &listing)
{
    for (const Refusal &refusal : Refusals)
        if (listing == refusal.listing)
            return &refusal;
    return nullptr;
}

struct Conversion {
    RunResult run;
    // Stays empty when the run left no output file, which is how a refusal is recognised; a file
    // of zero bytes would look the same.
    std::string image;
};

Conversion Convert(const std::string &listing)
{
    TempDir dir;
    WriteBytes(dir.File("IN.BAS"), listing);
    Conversion done{RunLexicrunch(dir.Path(), {"IN.BAS", "OUT.IMG", EXAMPLE_KEYWORDS}), ""};
    if (FileExists(dir.File("OUT.IMG")))
        done.image = ReadBytes(dir.File("OUT.IMG"));
    return done;
}

// The folder's own test, parameterized by whether the folder is there: its
// name then says "missing" where CTest lists it as skipped.
class SharedCorpus : public ::testing::TestWithParam<bool> {};

TEST_P(SharedCorpus, HoldsTheRefusedListings)
{
    if (!GetParam())
        GTEST_SKIP() << "no corpus at " << CorpusFolder << ": the corpus test does not run";
    std::vector<std::string> listings = CorpusListings();
    EXPECT_FALSE(listings.empty()) << CorpusFolder << " holds no listing";
    // An entry whose listing was renamed or removed would otherwise go unnoticed, since RefusalOf
    // would just never return it.
    for (const Refusal &refusal : Refusals)
        EXPECT_NE(std::find(listings.begin(), listings.end(), refusal.listing), listings.end())
            << "the refusal of " << refusal.listing << " names no listing of the corpus";
}

class CorpusListing : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusListing, ConvertsOnceAndTwiceAlike)
{
    const std::string listing = ReadBytes(CorpusFolder + "/" + GetParam());
    const Refusal *refusal = RefusalOf(GetParam());
    Conversion once = Convert(listing);

    if (refusal != nullptr) {
        EXPECT_EQ(once.run.status, refusal->status) << refusal->reason;
        EXPECT_EQ(once.run.output, BannerText + std::string(refusal->message)) << refusal->reason;
        EXPECT_TRUE(once.image.empty()) << "an output file after a refusal";
        return;
    }
    // An assertion rather than an expectation: after a failed run there is no point in comparing
    // images.
    ASSERT_EQ(once.run.status, 0) << once.run.output;
    EXPECT_EQ(once.run.output, BannerText + std::string("Done.\n"));
    // An image of a single byte counts as empty here.
    EXPECT_GT(once.image.size(), 1u) << "no line was stored";

    // The second copy replaces every line of the first, line by line.
    std::string twice = listing;
    // Without a final newline, the last line of the first copy would run into the first of the
    // second: "20 END" and "10 CLS" would become "20 END10 CLS".
    if (!twice.empty() && twice.back() != '\n')
        twice += '\n';
    Conversion again = Convert(twice + listing);
    ASSERT_EQ(again.run.status, 0) << again.run.output;
    EXPECT_EQ(Hex(again.image), Hex(once.image));
}

TEST_P(CorpusListing, ListsAndConvertsBack)
{
    // Refused listings give no image to list back; they pass here, and ConvertsOnceAndTwiceAlike
    // checks their refusal.
    if (RefusalOf(GetParam()) != nullptr)
        return;
    TempDir dir;
    WriteBytes(dir.File("IN.BAS"), ReadBytes(CorpusFolder + "/" + GetParam()));
    ASSERT_EQ(RunLexicrunch(dir.Path(), {"IN.BAS", "IN.IMG", EXAMPLE_KEYWORDS}).status, 0);
    ExpectRoundTrip(dir, "IN.IMG", {EXAMPLE_KEYWORDS});
}

std::string ListingName(const ::testing::TestParamInfo<std::string> &info)
{
    // Drops the last four characters, so "king_variable_update.bas" gives "king_variable_update".
    // Names that differ only in their extension would collide.
    return TestName(info.param.substr(0, info.param.size() - 4));
}

std::string FolderState(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "present" : "missing";
}

// The folder is looked for when the tests are registered, and the single value makes a single
// test, named present or missing.
INSTANTIATE_TEST_SUITE_P(Corpus, SharedCorpus,
                         ::testing::Values(std::filesystem::is_directory(CorpusFolder)), FolderState);
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusListing, ::testing::ValuesIn(CorpusListings()), ListingName);
// GoogleTest reports a parameterized suite without parameters as a failure; this lets
// CorpusListing be empty when there are no listings.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusListing);

}  // namespace
