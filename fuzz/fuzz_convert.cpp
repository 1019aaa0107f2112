// fuzz_convert.cpp - libFuzzer target: the whole conversion on fuzzer bytes
//
// An input is laid out as
//   byte 0      bits 0-1: the keyword file (0 none and no keywords.bin,
//               1 keywords.bin, 2 KW.BIN named, 3 a named file that is missing);
//               bits 2-5: a Fault; the values past the last one inject none
//               and pick a command line of another form (Form); bit 6: -e
//   byte 1      most bytes one read of the listing delivers (0: as asked);
//               on the usage path it picks the argument count
//   then        the keyword file's bytes, InputSeparator, the listing's bytes.
// Without a separator everything after byte 1 is the listing and a keyword
// file, where there is one, is empty.
//
// Besides what the sanitizers catch, every input is held to the rules that
// must hold for any listing and any keyword file: a known status, the output
// file touched only on 0 and 9, a well-formed image on 0, standard error
// holding only warnings, places of the form FILE:LINE:COL and a refusal's
// reason (standard output nothing when it carries the image), and the same
// outcome, warnings
// included, again when a listing of up to 4 KB arrives in reads of another
// size. The keyword
// lookups are also compared with a byte-by-byte walk of the table, on texts
// taken from the listing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "fuzz/platform_fuzz.h"
#include "image/image.h"
#include "keywords/keywords.h"

namespace {

const char *const KeywordNames[] = {nullptr, "keywords.bin", "KW.BIN", "NOSUCH.BIN"};
const std::set<int> KnownStatuses = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11,
                                     13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

// The command lines besides the plain one.
enum Form { Plain, Quiet, ListingFromInput, ImageToOutput, AfterDoubleDash };

Form FormOf(const uint8_t *data)
{
    unsigned fault = data[0] >> 2 & 15U;
    return fault < FaultCount ? Plain : static_cast<Form>(fault - FaultCount + 1);
}

FuzzRun Prepare(const uint8_t *data, size_t size, unsigned readLimit)
{
    FuzzRun run;
    InputParts parts = SplitInput(data, size);
    const std::string &keywords = parts.keywords, &listing = parts.rest;
    unsigned mode = data[0] & 3U;
    Form form = FormOf(data);

    run.fault = static_cast<Fault>(data[0] >> 2 & 15U);
    if (run.fault >= FaultCount)
        run.fault = NoFault;
    run.readLimit = readLimit;
    if (run.fault == WrongArguments) {
        static const size_t Counts[] = {0, 1, 2, 5};
        size_t count = Counts[data[1] & 3U];
        std::string name = listing.c_str();   // the program's name, up to a NUL
        for (size_t i = 0; i < count; i++)
            run.args.push_back(i == 0 ? name : "X.BAS");
        return run;
    }
    run.listing = form == ListingFromInput ? StreamName : "IN.BAS";
    run.output = form == ImageToOutput ? StreamName : "OUT.IMG";
    run.args = {"lexicrunch"};
    if (data[0] & 0x40U)
        run.args.push_back("-e");
    if (form == Quiet)
        run.args.push_back("-q");
    if (form == AfterDoubleDash)
        run.args.push_back("--");
    run.args.push_back(run.listing);
    run.args.push_back(run.output);
    if (mode >= 2)
        run.args.push_back(KeywordNames[mode]);
    if (mode == 1 || mode == 2)
        run.files.push_back({KeywordNames[mode], keywords});
    if (run.fault != ListingMissing)
        run.files.push_back({run.listing, listing});
    return run;
}

// Empty when image is what a successful run must write: records back to back,
// each linked to the next for 0x8001, a nonzero line number held once, at
// most 248 bytes of text without a zero byte; a single zero byte for none.
std::string ImageFault(const std::string &image)
{
    std::set<unsigned> numbers;
    size_t at = 0;

    if (image == std::string(1, '\0'))
        return "";
    if (image.empty() || image.size() > 32764)
        return "an image of " + std::to_string(image.size()) + " bytes";
    while (at < image.size()) {
        if (image.size() - at < 5)
            return "a record cut short at " + std::to_string(at);
        size_t end = image.find('\0', at + 4);
        if (end == std::string::npos)
            return "a record without its zero byte at " + std::to_string(at);
        unsigned link = static_cast<uint8_t>(image[at]) | static_cast<uint8_t>(image[at + 1]) << 8;
        unsigned number = static_cast<uint8_t>(image[at + 2]) | static_cast<uint8_t>(image[at + 3]) << 8;
        if (link != ((0x8001 + end + 1) & 0xFFFF))
            return "a wrong link at " + std::to_string(at);
        if (number == 0 || !numbers.insert(number).second)
            return "line number " + std::to_string(number) + " at " + std::to_string(at);
        if (end - (at + 4) > 248)
            return "a text of more than 248 bytes at " + std::to_string(at);
        at = end + 1;
    }
    return "";
}

// GetKeyword as the keyword file's layout defines it, one byte at a time.
unsigned ModelKeyword(const std::string &table, const std::string &text)
{
    unsigned token = 0x7F;
    size_t at = 0;
    while (at < table.size()) {
        if (!(static_cast<uint8_t>(table[at]) & 0x80)) {
            at++;
            continue;
        }
        token = (token + 1) & 0xFF;
        for (size_t matched = 0;; matched++, at++) {
            unsigned c = static_cast<uint8_t>(text[matched]);
            if (c >= 'a' && c <= 'z')
                c -= 0x20;
            if ((static_cast<uint8_t>(table[at]) & 0x7FU) != c) {
                at++;
                break;
            }
            if (at + 1 < table.size() && (static_cast<uint8_t>(table[at + 1]) & 0x80))
                return token;
            if (matched + 1 == text.size() || at + 1 >= table.size())
                return 0;
        }
    }
    return 0;
}

// GetKeywordSize likewise: the entry whose start byte brings the counter to
// token, its bytes counted up to the next start byte, 0 from 255 on.
unsigned ModelKeywordSize(const std::string &table, unsigned token)
{
    unsigned counter = 0x7F;
    size_t at = 0;
    while (counter != token) {
        if (at >= table.size())
            return 0;
        if (static_cast<uint8_t>(table[at++]) & 0x80)
            counter = (counter + 1) & 0xFF;
    }
    unsigned count = 1;
    for (; at < table.size() && !(static_cast<uint8_t>(table[at]) & 0x80); at++)
        if (++count >= 255)
            return 0;
    return count;
}

void Report(const char *what, const FuzzOutcome &outcome)
{
    std::fprintf(stderr, "%s\nstatus %d, %s\nprinted: %s\nstandard error: %s\n", what,
                 outcome.status, outcome.ended ? "ended" : "returned", outcome.printed.c_str(),
                 outcome.errors.c_str());
    std::abort();
}

bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The line is "name:LINE:COL: " and more, for one of the names; answers what
// follows, or null.
const char *AfterPlace(const std::string &line, const std::set<std::string> &names)
{
    size_t colon = line.find(':');
    if (colon == std::string::npos || names.count(line.substr(0, colon)) == 0)
        return nullptr;
    const char *at = line.c_str() + colon;
    for (int number = 0; number < 2; number++) {
        if (*at++ != ':' || *at < '1' || *at > '9')
            return nullptr;
        while (*at >= '0' && *at <= '9')
            at++;
    }
    return at[0] == ':' && at[1] == ' ' ? at + 2 : nullptr;
}

// Standard error: warnings of the program or at a place, then after a
// refusal why, "lexicrunch: FILE: REASON", last, and after a listing error
// its place in front of that; with -q no warning but the one of a missing
// keywords.bin, since the run then crunches nothing.
bool IsQuiet(const FuzzRun &run)
{
    return std::find(run.args.begin(), run.args.end(), "-q") != run.args.end();
}

bool IsReason(const std::string &line, const std::set<std::string> &names)
{
    for (const std::string &name : names)
        if (line.rfind("lexicrunch: " + name + ": ", 0) == 0)
            return true;
    return false;
}

void CheckErrors(const FuzzRun &run, const FuzzOutcome &outcome)
{
    std::set<std::string> names = {run.listing == StreamName ? "<stdin>" : run.listing,
                                   "keywords.bin"};
    if (run.args.back() != run.output)
        names.insert(run.args.back());   // a keyword file named
    bool quiet = IsQuiet(run);
    bool listingError = IsListingError(outcome.status);
    std::string errors = outcome.errors, last;
    if (run.output == StreamName)
        return;   // the messages are there too
    if (!errors.empty() && errors.back() != '\n')
        Report("standard error without its last line feed", outcome);
    if (outcome.status != 0) {
        size_t reason = errors.rfind('\n', errors.size() - 2) + 1;   // 0 for the only line
        std::set<std::string> files = names;
        files.insert(run.output);
        if (errors.empty() || !IsReason(errors.substr(reason), files))
            Report("a refusal without its reason last", outcome);
        errors.erase(reason);
    }
    for (size_t start = 0, end; start < errors.size(); start = end + 1) {
        end = errors.find('\n', start);
        std::string line = errors.substr(start, end - start);
        const char *text = AfterPlace(line, names);
        // the last line before the reason after a listing error is its
        // place, whatever the listing's line that it shows may say
        bool place = text != nullptr && listingError && end + 1 == errors.size();
        bool warning = !place && (line.rfind("lexicrunch: warning: ", 0) == 0
                                  || (text != nullptr && std::strncmp(text, "warning: ", 9) == 0));
        if (!warning && !place)
            Report(("a line on standard error that is no warning or place: " + line).c_str(), outcome);
        if (warning && quiet && line.rfind("lexicrunch: warning: no keywords.bin here", 0) != 0)
            Report("a warning with -q", outcome);
        last = line;
    }
    if (listingError && (last.empty() || AfterPlace(last, names) == nullptr))
        Report("a listing error without its place", outcome);
}

void Check(const FuzzRun &run, const FuzzOutcome &outcome)
{
    bool quiet = IsQuiet(run);
    if (KnownStatuses.count(outcome.status) == 0)
        Report("an unknown exit status", outcome);
    if (outcome.ended != IsListingError(outcome.status))
        Report("a status ended from the wrong place", outcome);
    if (outcome.created != (outcome.status == 0 || outcome.status == 9))
        Report("the output file opened on a failure before writing", outcome);
    if (run.fault == WrongArguments)
        return;
    CheckErrors(run, outcome);
    if (run.output == StreamName && !outcome.printed.empty())
        Report("a message on standard output, which carries the image", outcome);
    if (outcome.status != 0)
        return;
    if (!EndsWith(run.output == StreamName ? outcome.errors : outcome.printed, quiet ? "" : "Done.\n")
        || (quiet && !outcome.printed.empty()))
        Report("success without Done., or with it under -q", outcome);
    std::string fault = ImageFault(outcome.written);
    if (!fault.empty())
        Report(("a malformed image: " + fault).c_str(), outcome);
}

// Asks both lookups about the texts that begin at the first positions of
// the listing, each up to the end of its line, and about "REM" and "'"; the
// larger the table, the fewer.
void CheckLookups(const std::string &table, const std::string &listing)
{
    std::vector<Byte> block(table.begin(), table.end());
    std::vector<std::string> texts = {"REM", "'"};
    size_t most = 2 + 400000 / (table.size() + 2000);
    for (size_t at = 0; at < listing.size() && texts.size() < most; at++) {
        std::string text = listing.substr(at, listing.find_first_of(std::string("\n\0", 2), at) - at);
        if (!text.empty())
            texts.push_back(text);
    }
    InstallKeywords(block.empty() ? nullptr : block.data(), static_cast<unsigned int>(block.size()));
    for (const std::string &text : texts) {
        unsigned token = GetKeyword(text.c_str()), model = ModelKeyword(table, text);
        if (token != model) {
            std::fprintf(stderr, "GetKeyword answers %u for \"%s\", a walk of the table %u\n",
                         token, text.c_str(), model);
            std::abort();
        }
        if (token != 0 && GetKeywordSize(token) != ModelKeywordSize(table, token)) {
            std::fprintf(stderr, "GetKeywordSize answers %u for %u, a walk of the table %u\n",
                         GetKeywordSize(token), token, ModelKeywordSize(table, token));
            std::abort();
        }
    }
    InstallKeywords(nullptr, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    FuzzRun run = Prepare(data, size, data[1]);
    FuzzOutcome first = RunConversion(run);
    Check(run, first);
    if (!ShortcutsHold())
        Report("the image's shortcuts promise what its records don't hold", first);
    if (run.files.size() > 1 && run.files[0].name != run.listing)
        CheckLookups(run.files[0].bytes, run.files.back().bytes);
    if (run.fault == LaterReadFails || run.fault == WrongArguments)
        return 0;   // the second read depends on how the listing is cut
    if (run.files.empty() || run.files.back().name != run.listing
        || run.files.back().bytes.size() > 4096)
        return 0;   // no listing, or more than the eight blocks that show every way a block ends
    run.readLimit = run.readLimit == 0 ? 1 : 0;   // byte by byte, or as asked
    FuzzOutcome second = RunConversion(run);
    if (second.status != first.status || second.printed != first.printed
        || second.errors != first.errors || second.written != first.written)
        Report("another outcome when the listing arrives in other reads", second);
    return 0;
}
