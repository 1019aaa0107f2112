// lexikeys.cpp - compiles a keyword list, one keyword a line, into a keyword file
//
// Line n of the list is entry n of the table, so a keyword's token value is
// 0x7F + n. An empty line is an unused slot. The end mark is added.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

const size_t EntriesMax = 255;     // the end mark is entry 256
const size_t KeywordMax = 254;     // longer ones have no keyword size
const size_t NeverFound = 129;     // its token value is 0
const char StartBit = '\x80';

struct Refusal {
    size_t line;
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
        return "keyword on line 129, whose token value 0 is never found; leave it empty";
    return "";
}

bool Compile(const std::vector<std::string> &lines, std::string &table, Refusal &refusal)
{
    if (lines.size() > EntriesMax) {
        refusal = {EntriesMax + 1, "more than 255 lines"};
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
            refusal = {n, reason};
            return false;
        }
        table += static_cast<char>(keyword[0] | StartBit);
        table += keyword.substr(1);
    }
    table += StartBit;
    return true;
}

bool ReadWhole(const char *name, std::string &text)
{
    std::FILE *file = std::fopen(name, "rb");
    if (file == nullptr)
        return false;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lexikeys LISTFILE KEYWORDFILE\n"
                             "Compiles a keyword list, one keyword a line, into a keyword file.\n");
        return 2;
    }
    std::string text;
    if (!ReadWhole(argv[1], text)) {
        std::fprintf(stderr, "lexikeys: can't read %s\n", argv[1]);
        return 1;
    }
    std::string table;
    Refusal refusal;
    if (!Compile(SplitLines(text), table, refusal)) {
        std::fprintf(stderr, "%s:%zu: %s\n", argv[1], refusal.line, refusal.reason.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(table.data(), static_cast<std::streamsize>(table.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "lexikeys: can't write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
