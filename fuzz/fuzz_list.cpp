// fuzz_list.cpp - libFuzzer target: the lister against the converter, both
// in this process
//
// An input is laid out as fuzz_convert.cpp's are, so that the two share their
// seeds:
//   byte 0      bits 0-1: the keyword file (0 none, 1 keywords.bin, 2 or 3
//               KW.BIN named); bit 2: the bytes after the keyword file are an
//               image rather than a listing; bit 3: list with tokens marked too
//   byte 1      not used
//   then        the keyword file's bytes, InputSeparator, the listing's or
//               the image's bytes.
//
// A listing that converts is listed from its image, and that listing must
// convert to the same image and list the same again; the lister may report
// nothing then but lines stored out of order. Any other bytes are listed as
// an image, which must never crash or hang, and where the lister reports
// nothing but lines out of order, its listing must convert to exactly those
// bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/platform_fuzz.h"
#include "lexilist/listing.h"

namespace {


struct Input {
    unsigned keywordFile;     // 0 none, 1 keywords.bin, 2 KW.BIN
    std::string keywords;
    std::string bytes;
    bool image;
    bool markTokens;
};

Input Read(const uint8_t *data, size_t size)
{
    Input input;
    InputParts parts = SplitInput(data, size);
    input.keywordFile = data[0] & 3U ? ((data[0] & 3U) == 1 ? 1 : 2) : 0;
    input.keywords = parts.keywords;
    input.bytes = parts.rest;
    if (input.keywordFile == 0)
        input.keywords.clear();
    input.image = data[0] & 4U;
    input.markTokens = data[0] & 8U;
    return input;
}

FuzzOutcome Convert(const Input &input, const std::string &listing)
{
    static const char *const Names[] = {nullptr, "keywords.bin", "KW.BIN"};
    FuzzRun run;
    unsigned keywordFile = input.keywords.empty() ? 0 : input.keywordFile;
    run.args = {"lexicrunch", "IN.BAS", "OUT.IMG"};
    if (keywordFile == 2)
        run.args.push_back(Names[2]);
    if (keywordFile != 0)
        run.files.push_back({Names[keywordFile], input.keywords});
    run.files.push_back({"IN.BAS", listing});
    return RunConversion(run);
}

[[noreturn]] void Broken(const char *what, const std::string &listing, const Listing &listed)
{
    std::fprintf(stderr, "%s\nthe listing:\n%s\n", what, listing.c_str());
    for (const Report &report : listed.reports)
        std::fprintf(stderr, "report: %s\n", report.text.c_str());
    std::abort();
}

bool ReportsOnlyOrder(const Listing &listed)
{
    for (const Report &report : listed.reports)
        if (report.finding != Finding::OutOfOrder)
            return false;
    return true;
}

// The listing of image must convert back to it.
void CheckConvertsBack(const Input &input, const std::string &image, const Listing &listed)
{
    FuzzOutcome back = Convert(input, listed.text);
    if (back.status != 0)
        Broken(("the listing does not convert: " + back.printed).c_str(), listed.text, listed);
    if (back.written != image)
        Broken("the listing converts to another image", listed.text, listed);
    if (ListImage(back.written, input.keywords, false).text != listed.text)
        Broken("the image of the listing lists differently", listed.text, listed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    Input input = Read(data, size);
    std::string image = input.bytes;
    if (!input.image) {
        FuzzOutcome made = Convert(input, input.bytes);
        if (made.status != 0)
            return 0;
        image = made.written;
    }
    Listing listed = ListImage(image, input.keywords, false);
    if (input.markTokens)
        ListImage(image, input.keywords, true);
    if (listed.refusal != Refusal::None) {
        if (!input.image)
            Broken(("an image of lexicrunch refused: " + listed.why).c_str(), input.bytes, listed);
        return 0;
    }
    if (!ReportsOnlyOrder(listed)) {
        if (!input.image)
            Broken("a finding in an image of lexicrunch", input.bytes, listed);
        return 0;
    }
    CheckConvertsBack(input, image, listed);
    return 0;
}
