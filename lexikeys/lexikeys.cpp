// lexikeys.cpp - compiles a keyword list, one keyword a line, into a keyword
// file, and with --list writes a keyword file back as that list
//
// Line n of the list is entry n of the table, so a keyword's token value is
// 0x7F + n. An empty line is an unused slot. The end mark is added.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "companion/files.h"
#include "platform/platform.h"

namespace {

const size_t KeywordsMax = 255;     // the end mark is entry 256
const size_t KeywordMax = 254;     // longer ones have no keyword size
const size_t NeverFound = 129;     // its token value is 0
const size_t LastOneByte = 128;    // token 0xFF, also the two-byte form's first byte
const char StartBit = '\x80';

struct Refusal {
    size_t line;          // or entry; 0 for none
    size_t offset;        // in a keyword file
    std::string reason;
};

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Why the keyword on line number can't be in the table, or "".
std::string CheckKeyword(const std::string &keyword, size_t number)
{
    for (unsigned char c : keyword) {
        if (c < 0x20 || c > 0x7E)
            return "character outside 0x20 to 0x7E";
        if (c >= 'a' && c <= 'z')
            return "lower-case letter (keywords are stored in upper case)";
    }
    if (keyword[0] == ' ' || (keyword[0] >= '0' && keyword[0] <= '9'))
        return "keyword begins with a space or a digit, so it is never found";
    if (keyword.size() > KeywordMax)
        return "keyword longer than 254 characters";
    if (number == NeverFound)
        return "a keyword at entry 129 has token value 0 and is never found; leave it empty";
    return "";
}

bool Compile(const std::vector<std::string> &lines, std::string &table, Refusal &refusal)
{
    if (lines.size() > KeywordsMax) {
        refusal = {KeywordsMax + 1, 0, "more than 255 lines"};
        return false;
    }
    for (size_t n = 1; n <= lines.size(); n++) {
        const std::string &keyword = lines[n - 1];
        if (keyword.empty()) {
            table += StartBit;
            continue;
        }
        std::string reason = CheckKeyword(keyword, n);
        if (!reason.empty()) {
            refusal = {n, 0, reason};
            return false;
        }
        table += static_cast<char>(keyword[0] | StartBit);
        table += keyword.substr(1);
    }
    table += StartBit;
    return true;
}

// The keyword file's entries as list lines, the end mark left off; refused
// when compiling the lines would not give the same bytes back.
bool Decompile(const std::string &table, std::vector<std::string> &lines, Refusal &refusal)
{
    std::vector<size_t> starts;
    for (size_t at = 0; at < table.size(); at++)
        if (table[at] & StartBit)
            starts.push_back(at);
    if (starts.empty()) {
        refusal = {0, 0, "no byte with bit 7 set, so no entries: a keyword list, not a keyword file?"};
        return false;
    }
    if (starts[0] != 0) {
        refusal = {0, 0, "bytes before the first start byte, which belong to no entry"};
        return false;
    }
    size_t last = starts.back();
    if (last != table.size() - 1 || table[last] != StartBit) {
        refusal = {starts.size(), last, "the last entry is not the end mark, a lone 0x80"};
        return false;
    }
    if (starts.size() - 1 > KeywordsMax) {
        refusal = {KeywordsMax + 1, starts[KeywordsMax], "more than 255 entries before the end mark"};
        return false;
    }
    for (size_t n = 1; n < starts.size(); n++) {
        std::string entry = table.substr(starts[n - 1], starts[n] - starts[n - 1]);
        if (entry.size() == 1 && entry[0] == StartBit) {
            lines.push_back("");
            continue;
        }
        entry[0] = static_cast<char>(entry[0] & ~StartBit);
        std::string reason = CheckKeyword(entry, n);
        if (!reason.empty()) {
            refusal = {n, starts[n - 1], reason};
            return false;
        }
        lines.push_back(entry);
    }
    return true;
}

// The earlier line whose keyword begins line j's (the same keyword
// included), so that line j is never found, or 0.
size_t HiddenBehind(const std::vector<std::string> &lines, size_t j)
{
    const std::string &keyword = lines[j - 1];
    for (size_t i = 1; i < j; i++) {
        const std::string &earlier = lines[i - 1];
        if (!earlier.empty() && keyword.compare(0, earlier.size(), earlier) == 0)
            return i;
    }
    return 0;
}

// The first line past 129 with a keyword whose two-byte token also reads as
// line 128's token followed by that of the keyword on line k - 128, or 0.
size_t AmbiguousBeside128(const std::vector<std::string> &lines)
{
    if (lines.size() < LastOneByte || lines[LastOneByte - 1].empty())
        return 0;
    for (size_t k = NeverFound + 1; k <= lines.size(); k++)
        if (!lines[k - 1].empty() && !lines[k - LastOneByte - 1].empty())
            return k;
    return 0;
}

// Warns about keywords that are never found and likely slips; the line
// numbers are those of the list, also when it was made from a keyword file.
void WarnAboutOrder(const std::vector<std::string> &lines, const char *list)
{
    size_t twoByte = AmbiguousBeside128(lines);
    for (size_t j = 1; j <= lines.size(); j++) {
        const std::string &keyword = lines[j - 1];
        if (keyword.empty())
            continue;
        size_t i = HiddenBehind(lines, j);
        if (i != 0 && lines[i - 1] == keyword)
            std::fprintf(stderr, "%s:%zu: warning: \"%s\" repeats line %zu and is never found\n",
                         list, j, keyword.c_str(), i);
        else if (i != 0)
            std::fprintf(stderr, "%s:%zu: warning: \"%s\" is never found: \"%s\" on line %zu "
                         "begins it and is found first\n", list, j, keyword.c_str(),
                         lines[i - 1].c_str(), i);
        if (keyword.back() == ' ')
            std::fprintf(stderr, "%s:%zu: warning: \"%s\" ends with a space, so it is found only "
                         "before a space\n", list, j, keyword.c_str());
        if (j == LastOneByte && twoByte != 0)
            std::fprintf(stderr, "%s:%zu: warning: images are ambiguous: 0xFF 0x%02zX is both "
                         "line %zu's two-byte token and this line's token before line %zu's; "
                         "leave line 128 empty\n", list, j, twoByte - NeverFound + 0x80, twoByte,
                         twoByte - LastOneByte);
    }
}

bool WriteWhole(const char *name, const std::string &bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// Reads the file read whole into bytes, unless it is the file to be written
// (by any name), which writing would destroy, or can't be read; says so then.
bool ReadInput(const char *read, const char *written, std::string &bytes)
{
    if (SameFile(written, read)) {
        std::fprintf(stderr, "lexikeys: %s is the same file as %s; refusing to overwrite it\n",
                     written, read);
        return false;
    }
    if (!ReadWhole(read, bytes)) {
        std::fprintf(stderr, "lexikeys: can't read %s: %s\n", read, std::strerror(errno));
        return false;
    }
    return true;
}

int CompileList(const char *list, const char *keywordFile)
{
    std::string text;
    if (!ReadInput(list, keywordFile, text))
        return 1;
    std::vector<std::string> lines = SplitLines(text);
    std::string table;
    Refusal refusal;
    if (!Compile(lines, table, refusal)) {
        std::fprintf(stderr, "%s:%zu: %s\n", list, refusal.line, refusal.reason.c_str());
        return 1;
    }
    WarnAboutOrder(lines, list);
    if (!WriteWhole(keywordFile, table)) {
        std::fprintf(stderr, "lexikeys: can't write %s\n", keywordFile);
        return 1;
    }
    return 0;
}

int ListKeywordFile(const char *keywordFile, const char *list)
{
    std::string table;
    if (!ReadInput(keywordFile, list, table))
        return 1;
    std::vector<std::string> lines;
    Refusal refusal;
    if (!Decompile(table, lines, refusal)) {
        if (refusal.line == 0)
            std::fprintf(stderr, "%s: offset %zu: %s\n", keywordFile, refusal.offset,
                         refusal.reason.c_str());
        else
            std::fprintf(stderr, "%s: entry %zu at offset %zu: %s\n", keywordFile, refusal.line,
                         refusal.offset, refusal.reason.c_str());
        return 1;
    }
    WarnAboutOrder(lines, list);
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    if (!WriteWhole(list, text)) {
        std::fprintf(stderr, "lexikeys: can't write %s\n", list);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--list") == 0)
        return ListKeywordFile(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--list") != 0)
        return CompileList(argv[1], argv[2]);
    std::fprintf(stderr, "usage: lexikeys LISTFILE KEYWORDFILE\n"
                         "       lexikeys --list KEYWORDFILE LISTFILE\n"
                         "Compiles a keyword list, one keyword a line, into a keyword file,\n"
                         "or with --list writes a keyword file back as its list.\n");
    return 2;
}
