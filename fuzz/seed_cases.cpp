// seed_cases.cpp - writes every whole-program test case as a fuzz input, laid
// out as fuzz_convert.cpp reads it: seed_cases OUTDIR
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/platform_fuzz.h"
#include "tests/program_cases.h"

namespace {

Fault FaultFor(const ProgramCase &test)
{
    if (test.output == OutputInMissingFolder)
        return CreateFails;
    switch (test.setup) {
    case NoListing: return ListingMissing;
    case ListingIsFolder: return FirstReadFails;
    case UsageOnly: return WrongArguments;
    default: return NoFault;
    }
}

// On the usage path byte 1 picks the argument count 0, 1, 2 or 5, the
// program's name counted.
unsigned char CountFor(const ProgramCase &test)
{
    switch (test.argumentCount) {
    case 0: return 1;
    case 1: return 2;
    default: return 3;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_cases OUTDIR\n");
        return 2;
    }
    int n = 0;
    for (const ProgramCase &test : ProgramCases()) {
        if (!test.options.empty())
            continue;   // the fuzz target picks options of its own
        Fault fault = FaultFor(test);
        std::string input;
        // no fuzz input makes the listing, or an image, the keyword file: KW.BIN gets a copy
        std::string keywords = test.keywords;
        unsigned mode = test.keywordFile;
        if (test.keywordFile == ListingAsKeywordFile || test.keywordFile == SwappedNames) {
            keywords = test.keywordFile == SwappedNames ? EarlierImage : test.listing;
            mode = NamedKeywordFile;
        }
        input += static_cast<char>(mode | fault << 2);
        input += static_cast<char>(fault == WrongArguments ? CountFor(test) : 0);
        input += keywords + InputSeparator + test.listing;
        std::ofstream out(std::string(argv[1]) + "/case-" + std::to_string(++n),
                          std::ios::binary);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
        if (!out) {
            std::fprintf(stderr, "seed_cases: can't write into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
