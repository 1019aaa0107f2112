// fuzz_number.cpp - libFuzzer target: lexinum's two directions against the
// converter, all in this process
//
// An input is laid out as fuzz_convert.cpp's are, so that the three targets
// share their seeds: byte 0 bit 0 picks --step 1 rather than 10, bit 6 reads
// the listing with -e, as in fuzz_convert.cpp; byte 1 is not used; then the
// keyword file's bytes, InputSeparator, the rest.
//
// The rest, as a source: it is either refused, each refusal at a place
// inside it, or numbered into a listing that lexicrunch converts without a
// listing error.
//
// The rest, as a listing: lexinum's conversion of it from memory gives the
// status and the image that lexicrunch gives from the file. A listing that
// lexicrunch refuses is refused with that status; one that converts unnumbers
// to a source, which numbers back (or is refused only for a line or a
// program that its new numbers make too big) to a listing that converts to
// the same records in the same order, numbered from 10 in steps, with the
// same texts but for the numbers that jumps name: each that names a line
// names the same line by its new number, unless a warning for its line says
// that it stays; the others stay. Renumbering gives the same listing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "companion/table.h"
#include "fuzz/platform_fuzz.h"
#include "fuzz/renumbered.h"
#include "keywords/keywords.h"
#include "lexinum/backward.h"
#include "lexinum/forward.h"
#include "lexinum/renumber.h"

namespace {

[[noreturn]] void Broken(const std::string &what, const std::string &input, const std::string &made)
{
    std::fprintf(stderr, "%s\nthe input:\n%s\nwhat lexinum made of it:\n%s\n", what.c_str(), input.c_str(),
                 made.c_str());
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

FuzzOutcome Converted(const std::string &listing, const std::string &keywords, bool escapes)
{
    FuzzRun run;
    run.args = {"lexicrunch", "-q", "IN.BAS", "OUT.IMG"};
    if (escapes)
        run.args.insert(run.args.begin() + 1, "-e");
    if (!keywords.empty()) {
        run.args.push_back("KW.BIN");
        run.files.push_back({"KW.BIN", keywords});
    }
    run.files.push_back({"IN.BAS", listing});
    return RunConversion(run);
}

// The way back and the forward step again, held to the rules above.
void CheckWayBack(const std::string &listing, const std::string &keywords, bool escapes, unsigned long step)
{
    FuzzOutcome before = Converted(listing, keywords, escapes);
    std::vector<std::string> missing;
    std::vector<unsigned> jumps = JumpTokens(keywords, DefaultJumps, missing);
    Unnumbered back = UnnumberListing(listing, "IN.BAS", keywords, jumps, escapes);
    if (back.status != before.status)
        Broken("lexinum's conversion says status " + std::to_string(back.status) + ", lexicrunch's " +
                   std::to_string(before.status), listing, "");
    if (back.status != 0)
        return;
    if (!back.outcome.refusals.Empty())
        Broken("the way back refuses a listing that converts", listing, back.outcome.text);
    Renumbered renumbered = Renumber(back, "IN.BAS", keywords, {10, step});
    if (renumbered.status != 0)
        Broken("lexicrunch refuses the renumbered listing", listing, back.outcome.text);
    const std::string numbered = NumberSource(back.outcome.text, keywords, {10, step}).outcome.text;
    if (renumbered.outcome.refusals.Empty() && numbered != renumbered.outcome.text)
        Broken("renumbering and numbering the source differ", listing, back.outcome.text);
    bool otherwise = false;          // refused as a line that converts otherwise once renumbered
    for (const Notice &refusal : renumbered.outcome.refusals.SummedUp()) {
        otherwise = otherwise || refusal.kind == OtherwiseKind;
        if (refusal.kind != SizeKind && refusal.kind != TakenInKind && refusal.kind != OtherwiseKind)
            Broken("the source of a listing that converts is refused: " + refusal.text, listing,
                   back.outcome.text);
    }
    if (!renumbered.outcome.refusals.Empty() && !otherwise)
        return;
    FuzzOutcome after = Converted(otherwise ? numbered : renumbered.outcome.text, keywords, back.escaped);
    if (after.status != 0)
        Broken("lexicrunch refuses the renumbered listing: " + after.printed, listing, numbered);
    CrunchingTable table(keywords);
    std::string why = RenumberedOtherwise(before.written, back, after.written, table,
                                          std::set<unsigned>(jumps.begin(), jumps.end()), step);
    if (why.empty() == otherwise)
        Broken(otherwise ? "refused as converting otherwise, which it doesn't" : why, listing, numbered);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    InputParts parts = SplitInput(data, size);
    if (!Usable(parts.keywords))
        return 0;
    const unsigned long step = data[0] & 1U ? 1 : 10;
    Numbering numbering;
    numbering.step = step;
    Outcome outcome = NumberSource(parts.rest, parts.keywords, numbering).outcome;
    if (!outcome.refusals.Empty()) {
        if (!outcome.text.empty())
            Broken("a listing beside refusals", parts.rest, outcome.text);
        for (const Notice &notice : outcome.refusals.SummedUp())
            if (notice.place.line < 1 || notice.place.line > LinesOf(parts.rest) || notice.place.column < 1)
                Broken("a refusal at no place of the source: " + notice.text, parts.rest, "");
    } else {
        FuzzOutcome converted = Converted(outcome.text, parts.keywords, false);
        if (IsListingError(converted.status) || converted.status == 4)
            Broken("lexicrunch refuses the listing: " + converted.printed, parts.rest, outcome.text);
    }
    CheckWayBack(parts.rest, parts.keywords, (data[0] & 0x40U) != 0, step);
    return 0;
}
