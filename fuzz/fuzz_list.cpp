// fuzz_list.cpp - libFuzzer target: the lister against the converter, both
// in this process
//
// An input is laid out as fuzz_convert.cpp's are, so that the two share their
// seeds:
//   byte 0      bits 0-1: the keyword file (0 none, 1 keywords.bin, 2 or 3
//               KW.BIN named); bit 2: the bytes after the keyword file are an
//               image rather than a listing; bit 3: the other views too,
//               --lines from byte 1; bit 4: keywords in lower case; bit 6: the
//               listing is converted with -e, as in fuzz_convert.cpp
//   byte 1      with bit 3: the lines listed, from its high four bits times
//               4096 to its low four bits times 4096 plus 4095
//   then        the keyword file's bytes, InputSeparator, the listing's or
//               the image's bytes.
//
// A keyword file that lexicrunch refuses is passed over: lexilist refuses
// it too, before it lists anything. A listing that converts gives an image,
// which must list with no report that says it won't convert back, and with
// no escape when the listing's lines held no {# (but for a table that makes
// images ambiguous). Any other bytes are listed as an image, which must never
// crash or hang. Whatever image it is,
// where no report says otherwise, lexicrunch --escapes of its listing must
// give exactly its bytes (so two images never give one listing), plain
// lexicrunch too when the listing holds no escape, and that image must list
// the same again. The records view must hold every byte of the file once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/platform_fuzz.h"
#include "keywords/keywords.h"
#include "lexilist/listing.h"

namespace {

struct Input {
    unsigned keywordFile;     // 0 none, 1 keywords.bin, 2 KW.BIN
    std::string keywords;
    std::string bytes;
    bool image;
    bool views;
    bool escapes;
    ListOptions options;
};

Input Read(const uint8_t *data, size_t size)
{
    Input input;
    InputParts parts = SplitInput(data, size);
    input.keywordFile = data[0] & 3U ? ((data[0] & 3U) == 1 ? 1 : 2) : 0;
    input.keywords = parts.keywords;
    input.bytes = parts.rest;
    if (input.keywordFile == 0 || input.keywords.empty())
        input.keywordFile = 0;
    if (input.keywordFile == 0)
        input.keywords.clear();
    input.image = data[0] & 4U;
    input.views = data[0] & 8U;
    input.options.lowerCase = data[0] & 16U;
    input.escapes = data[0] & 64U;
    input.options.keywordName = input.keywordFile == 0 ? "" : "KW.BIN";
    return input;
}

FuzzOutcome Convert(const Input &input, const std::string &listing, bool escapes)
{
    static const char *const Names[] = {nullptr, "keywords.bin", "KW.BIN"};
    FuzzRun run;
    run.args = {"lexicrunch"};
    if (escapes)
        run.args.push_back("-e");
    run.args.push_back("IN.BAS");
    run.args.push_back("OUT.IMG");
    if (input.keywordFile == 2)
        run.args.push_back(Names[2]);
    if (input.keywordFile != 0)
        run.files.push_back({Names[input.keywordFile], input.keywords});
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

// Whether lexicrunch refuses keywords as a keyword table: so does lexilist,
// before it lists anything.
bool Refused(const std::string &keywords)
{
    std::string table = keywords;
    InstallKeywords(table.empty() ? nullptr : reinterpret_cast<Byte *>(&table[0]),
                    static_cast<unsigned>(table.size()));
    bool refused = !table.empty() && KeywordTableStatus() != 0;
    InstallKeywords(nullptr, 0);
    return refused;
}

// A keyword in entry 128 (token 0xFF) beside tokens of two bytes: 0xFF
// followed by a byte of 0x80 or more is then read as one token, though
// lexicrunch may have written two.
bool Ambiguous(const std::string &keywords)
{
    std::string table = keywords;
    InstallKeywords(table.empty() ? nullptr : reinterpret_cast<Byte *>(&table[0]),
                    static_cast<unsigned>(table.size()));
    unsigned entry = FindKeyword(0xFFU);
    bool ambiguous = entry < KeywordbufferSize && (Keywordbuffer[entry] & 0x7FU) >= 0x20U
                     && CountKeywordEntries() > 130;
    InstallKeywords(nullptr, 0);
    return ambiguous;
}

// Whether listing holds {# as lexicrunch reads it, the bytes that it drops
// left out.
bool HoldsEscapeMark(const std::string &listing)
{
    std::string read;
    for (char c : listing)
        if (c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80))
            read += c;
    return read.find("{#") != std::string::npos;
}

// The listing of image must convert back to it, with -e, and without it
// where it holds no escape.
void CheckConvertsBack(const Input &input, const std::string &image, const Listing &listed)
{
    std::string back;
    for (bool escapes : {true, false}) {
        if (!escapes && listed.escaped)
            continue;
        FuzzOutcome converted = Convert(input, listed.text, escapes);
        if (converted.status != 0)
            Broken(("the listing does not convert: " + converted.printed).c_str(), listed.text, listed);
        if (converted.written != image)
            Broken(escapes ? "the listing converts with -e to another image"
                           : "the listing converts to another image", listed.text, listed);
        back = converted.written;
    }
    if (ListImage(back, input.keywords, input.options).text != listed.text)
        Broken("the image of the listing lists differently", listed.text, listed);
}

unsigned HexValue(const std::string &text, size_t at)
{
    return static_cast<unsigned>(std::stoul(text.substr(at, 2), nullptr, 16));
}

// The bytes that the records view shows: every row's link, line number and
// bytes in hexadecimal, in order.
std::string BytesShown(const std::string &rows)
{
    std::string bytes;
    size_t at = 0;
    for (size_t end; (end = rows.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string row = rows.substr(at, end - at);
        size_t link = row.find(": link "), line = row.find(", line "), hex = row.rfind(": ");
        if (link != std::string::npos) {
            bytes += static_cast<char>(HexValue(row, link + 9));
            bytes += static_cast<char>(HexValue(row, link + 7));
        }
        if (line != std::string::npos) {
            unsigned number = static_cast<unsigned>(std::stoul(row.substr(line + 7)));
            bytes += static_cast<char>(number & 0xFFU);
            bytes += static_cast<char>(number >> 8);
        }
        if (line != std::string::npos || row.find("after the end: ") != std::string::npos
            || row.find("cut short: ") != std::string::npos)
            for (size_t k = hex + 2; k + 2 <= row.size(); k += 3)
                bytes += static_cast<char>(HexValue(row, k));
        if (row.find(": 00: ") != std::string::npos)
            bytes += '\0';
    }
    return bytes;
}

// The views besides the listing: they must not fail, and the records view
// must hold every byte of the file.
void CheckViews(const Input &input, const std::string &image, unsigned lines)
{
    ListOptions options = input.options;
    options.view = View::Tokens;
    ListImage(image, input.keywords, options);
    options.view = View::Records;
    Listing records = ListImage(image, input.keywords, options);
    if (BytesShown(records.text) != image)
        Broken("the records view does not show every byte once", records.text, records);
    options.first = (lines >> 4) * 4096;
    options.last = (lines & 15U) * 4096 + 4095;
    for (View view : {View::Listing, View::Records}) {
        options.view = view;
        ListImage(image, input.keywords, options);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    Input input = Read(data, size);
    if (Refused(input.keywords))
        return 0;
    std::string image = input.bytes;
    if (!input.image) {
        FuzzOutcome made = Convert(input, input.bytes, input.escapes);
        if (made.status != 0)
            return 0;
        image = made.written;
    }
    Listing listed = ListImage(image, input.keywords, input.options);
    if (listed.refusal != Refusal::None) {
        if (!input.image)
            Broken(("an image of lexicrunch refused: " + listed.why).c_str(), input.bytes, listed);
        return 0;
    }
    if (input.views)
        CheckViews(input, image, data[1]);
    if (!input.image && !ConvertsBack(listed))
        Broken("an image of lexicrunch that its listing does not give back", input.bytes, listed);
    if (!input.image && !HoldsEscapeMark(input.bytes) && listed.escaped && !Ambiguous(input.keywords))
        Broken("escapes in the listing of an image of a listing without them", input.bytes, listed);
    if (ConvertsBack(listed))
        CheckConvertsBack(input, image, listed);
    return 0;
}
