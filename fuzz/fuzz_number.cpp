// fuzz_number.cpp - libFuzzer target: lexinum's forward step against the
// converter, both in this process
//
// An input is laid out as fuzz_convert.cpp's are, so that the three targets
// share their seeds: byte 0 bit 0 picks --step 1 rather than 10, byte 1 is
// not used, then the keyword file's bytes, InputSeparator, the source.
//
// Every source is either refused, each refusal at a place inside it, or
// numbered into a listing that lexicrunch converts without a listing error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/platform_fuzz.h"
#include "keywords/keywords.h"
#include "lexinum/numbering.h"

namespace {

[[noreturn]] void Broken(const char *what, const std::string &source, const std::string &listing)
{
    std::fprintf(stderr, "%s\nthe source:\n%s\nthe listing:\n%s\n", what, source.c_str(), listing.c_str());
    std::abort();
}

// The converter takes the table: a start byte, no zero byte among the
// entries, at most 255 keywords; an empty one is none.
bool Usable(std::string keywords)
{
    if (keywords.empty())
        return true;
    InstallKeywords(reinterpret_cast<Byte *>(&keywords[0]), static_cast<unsigned>(keywords.size()));
    bool usable = KeywordTableStatus() == 0;
    InstallKeywords(nullptr, 0);
    return usable;
}

size_t LinesOf(const std::string &text)
{
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    InputParts parts = SplitInput(data, size);
    if (!Usable(parts.keywords))
        return 0;
    Numbering numbering;
    numbering.step = data[0] & 1U ? 1 : 10;
    Outcome outcome = NumberSource(parts.rest, parts.keywords, numbering);
    if (!outcome.refusals.empty()) {
        for (const Note &note : outcome.refusals)
            if (note.place.line < 1 || note.place.line > LinesOf(parts.rest) || note.place.column < 1)
                Broken(("a refusal at no place of the source: " + note.text).c_str(), parts.rest, "");
        return 0;
    }
    FuzzRun run;
    run.args = {"lexicrunch", "-q", "IN.BAS", "OUT.IMG"};
    if (!parts.keywords.empty()) {
        run.args.push_back("KW.BIN");
        run.files.push_back({"KW.BIN", parts.keywords});
    }
    run.files.push_back({"IN.BAS", outcome.text});
    FuzzOutcome converted = RunConversion(run);
    if (IsListingError(converted.status))
        Broken(("lexicrunch refuses the listing: " + converted.printed).c_str(), parts.rest, outcome.text);
    return 0;
}
