// lexikeys.cpp - compiles a keyword list, one keyword a line, into a keyword
// file, and with --list writes a keyword file back as that list
//
// Line n of the list is entry n of the table, so a keyword's token value is
// 0x7F + n. An empty line is an unused slot. The end mark is added.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "companion/files.h"
#include "companion/table.h"
#include "companion/text.h"
#include "companion/tool.h"
#include "keywords/keywords.h"
#include "platform/platform.h"

namespace {

const size_t KeywordsMax = EntriesMax - 1;   // the end mark is the last entry
const size_t KeywordMax = KeywordSizeMax;
const char EntryStart = static_cast<char>(StartBit);

// The largest inputs there can be: a list of 255 lines of 254 characters
// with CR LF line ends, after a UTF-8 byte-order mark (refused for it), and
// a keyword file of 255 entries of 254 characters and the end mark.
const Bound ListMax = {
    3 + KeywordsMax * (KeywordMax + 2),
    "any keyword list (255 lines of 254 characters with CR LF line ends, and a byte-order mark)"};
const Bound TableMax = {
    KeywordsMax * KeywordMax + 1, "any keyword file (255 entries of 254 characters and the end mark)"};

const Tool Lexikeys = {
    "lexikeys",
    "usage: lexikeys LISTFILE KEYWORDFILE\n"
    "       lexikeys --list KEYWORDFILE LISTFILE\n"
    "Compiles a keyword list, one keyword a line, into a keyword file,\n"
    "or with --list writes a keyword file back as its list.\n",
    "Options, anywhere among the names:\n"
    "  --list      write the keyword file back as its list\n"
    "  -h, --help  this text\n"
    "  --version   the program's name and version\n"
    "  --          the end of the options: every argument after it is a name\n"
    "A name - reads standard input or writes standard output; a keyword file\n"
    "is not written to a terminal.\n"};

// Writes bytes as the whole of name; the status.
int WriteFile(const char *name, const std::string &bytes)
{
    std::string problem = WriteOutput(name, bytes);
    return problem.empty() ? 0 : Fail(Lexikeys, problem);
}

// Why a keyword file is not written back as a list: at its entry (0 for
// none) and offset.
struct TableProblem {
    size_t entry;
    size_t offset;
    std::string reason;
};

// What keeps a keyword out of the table, at its column (the first
// character's is 1), and what to do about it in the list.
struct Problem {
    size_t column;
    std::string what;
    std::string remedy;
};

// The character c as a message names it.
std::string CharacterName(unsigned char c)
{
    if (c == '\t')
        return "a tab";
    if (c == '\r')
        return "a carriage return";
    char name[16];
    std::snprintf(name, sizeof name, "byte 0x%02X", c);
    return name;
}

// Why the keyword on line number can't be in the table, each reason once,
// at the first column it holds for; none when it can.
std::vector<Problem> ProblemsOf(const std::string &keyword, size_t number)
{
    if (keyword.find_first_not_of(' ') == std::string::npos)
        return {{1, "a line of nothing but spaces", "an unused slot is an empty line: delete the spaces"}};
    std::vector<Problem> problems;
    size_t outside = keyword.size(), lower = keyword.size();
    for (size_t at = keyword.size(); at-- > 0;) {
        unsigned char c = static_cast<unsigned char>(keyword[at]);
        if (c < 0x20 || c > 0x7E)
            outside = at;
        if (c >= 'a' && c <= 'z')
            lower = at;
    }
    if (keyword[0] == ' ')
        problems.push_back({1, "the keyword begins with a space, so it is never found", "delete the space"});
    if (keyword[0] >= '0' && keyword[0] <= '9')
        problems.push_back({1, "the keyword begins with a digit, which is read as a number, so it is "
                               "never found", "begin it with another character"});
    if (TokenOfEntry(static_cast<unsigned>(number)) == 0)
        problems.push_back({1, "a keyword on line 129 has token value 0 and is never found",
                            "leave the line empty"});
    if (outside < keyword.size()) {
        unsigned char c = static_cast<unsigned char>(keyword[outside]);
        problems.push_back({outside + 1, CharacterName(c) + ", which no keyword holds (only the "
                                         "characters 0x20 to 0x7E)",
                            c == '\t' ? "write a space in its place"
                            : c >= 0x80 ? "save the list as plain ASCII" : "delete it"});
    }
    if (lower < keyword.size())
        problems.push_back({lower + 1, std::string("a lower-case \"") + keyword[lower] +
                                           "\": keywords are stored in upper case", "write it in capitals"});
    if (keyword.size() > KeywordMax)
        problems.push_back({KeywordMax + 1, "the keyword is longer than 254 characters, which no keyword "
                                            "file can hold", "shorten it"});
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem &one, const Problem &other) { return one.column < other.column; });
    return problems;
}

// A problem at its place in the list, with what to do.
struct ListProblem {
    size_t line;
    Problem problem;
};

const char *const ByteOrderMark = "\xEF\xBB\xBF";

// Compiles the list's text into table; answers every problem, in the order
// of the list, and leaves table empty when there is one.
std::vector<ListProblem> Compile(std::string text, std::string &table)
{
    std::vector<ListProblem> problems;
    if (text.compare(0, 3, ByteOrderMark) == 0) {
        problems.push_back({1, {1, "a UTF-8 byte-order mark", "delete the mark: save the list as plain ASCII"}});
        text.erase(0, 3);
    }
    std::vector<std::string> lines = SplitLines(text);
    for (size_t n = 1; n <= lines.size(); n++) {
        const std::string &keyword = lines[n - 1];
        if (keyword.empty()) {
            table += EntryStart;
            continue;
        }
        for (const Problem &problem : ProblemsOf(keyword, n))
            problems.push_back({n, problem});
        table += static_cast<char>(keyword[0] | EntryStart);
        table += keyword.substr(1);
    }
    if (lines.size() > KeywordsMax) {
        size_t filled = lines.size();
        while (lines[filled - 1].empty())
            filled--;
        if (filled <= KeywordsMax)
            problems.push_back({KeywordsMax + 1, {0, "more than 255 lines, only because of the empty lines "
                                                     "at the end, from line " + std::to_string(filled + 1) + " on",
                                                  "delete them"}});
        else
            problems.push_back({KeywordsMax + 1, {0, "more than 255 lines, more than a keyword file holds",
                                                  "delete lines, or move keywords into empty ones"}});
    }
    table += EntryStart;
    if (!problems.empty())
        table.clear();
    return problems;
}

// The keyword file's entries as list lines, the end mark left off; refused
// when compiling the lines would not give the same bytes back. The file is
// one that RefusedKeywordFile takes: it has a start byte and no more than
// 255 keywords.
bool Decompile(const std::string &table, std::vector<std::string> &lines, TableProblem &problem)
{
    std::vector<size_t> starts;
    for (size_t at = 0; at < table.size(); at++)
        if (table[at] & EntryStart)
            starts.push_back(at);
    if (starts[0] != 0) {
        problem = {0, 0, "bytes before the first start byte, which belong to no entry"};
        return false;
    }
    size_t last = starts.back();
    if (last != table.size() - 1 || table[last] != EntryStart) {
        problem = {starts.size(), last, "the last entry is not the end mark, a lone 0x80"};
        return false;
    }
    for (size_t n = 1; n < starts.size(); n++) {
        std::string entry = table.substr(starts[n - 1], starts[n] - starts[n - 1]);
        if (entry.size() == 1 && entry[0] == EntryStart) {
            lines.push_back("");
            continue;
        }
        entry[0] = static_cast<char>(entry[0] & ~EntryStart);
        std::vector<Problem> problems = ProblemsOf(entry, n);
        if (!problems.empty()) {
            problem = {n, starts[n - 1], problems[0].what};
            return false;
        }
        lines.push_back(entry);
    }
    return true;
}

// The line whose keyword the converter finds where line j's keyword stands
// before a character that no keyword goes on with: j, or the earlier line
// that hides it (the same keyword, or one that begins it); 0 for none.
size_t FoundLine(const std::string &keyword)
{
    std::string text = keyword + '\x01';   // a control byte, which no line holds
    unsigned token = GetKeyword(text.c_str());
    return token == 0 ? 0 : EntryOfToken(token);
}

// The first line with a keyword whose two-byte token (TwoByteMark and its
// token with bit 7 set) also reads as the token of the keyword on the line
// whose token is TwoByteMark followed by another line's, or 0.
size_t AmbiguousBeside(const std::vector<std::string> &lines, size_t markLine)
{
    if (lines.size() < markLine || lines[markLine - 1].empty())
        return 0;
    for (size_t k = 1; k <= lines.size(); k++) {
        unsigned token = TokenOfEntry(static_cast<unsigned>(k));
        size_t other = EntryOfToken(token | 0x80U);
        if (token != 0 && token < 0x80U && !lines[k - 1].empty() && other <= lines.size()
            && !lines[other - 1].empty())
            return k;
    }
    return 0;
}

// Warns about a list without keywords, about keywords that are never found,
// and about likely slips: a trailing space, a double quote, a keyword on line
// 128 that makes images ambiguous. The line numbers are those of the list,
// also when it was made from a keyword file; table is the keyword file of
// the lines.
void WarnAbout(const std::vector<std::string> &lines, const std::string &table, const std::string &place)
{
    if (std::all_of(lines.begin(), lines.end(), [](const std::string &line) { return line.empty(); })) {
        Warn(place, "the list holds no keywords: the keyword file is the end mark alone");
        return;
    }
    const size_t markLine = EntryOfToken(TwoByteMark);
    size_t twoByte = AmbiguousBeside(lines, markLine);
    CrunchingTable installed(table);   // for the converter's own lookups
    for (size_t j = 1; j <= lines.size(); j++) {
        const std::string &keyword = lines[j - 1];
        if (keyword.empty())
            continue;
        size_t i = FoundLine(keyword);
        if (i == j)
            i = 0;
        if (i != 0 && lines[i - 1] == keyword)
            std::fprintf(stderr, "%s:%zu: warning: \"%s\" repeats line %zu and is never found\n",
                         place.c_str(), j, keyword.c_str(), i);
        else if (i != 0)
            std::fprintf(stderr, "%s:%zu: warning: \"%s\" is never found: \"%s\" on line %zu "
                         "begins it and is found first\n", place.c_str(), j, keyword.c_str(),
                         lines[i - 1].c_str(), i);
        if (keyword.back() == ' ')
            std::fprintf(stderr, "%s:%zu: warning: \"%s\" ends with a space, so it is found only "
                         "before a space\n", place.c_str(), j, keyword.c_str());
        size_t quote = keyword.find('"');
        if (quote != std::string::npos)
            std::fprintf(stderr, "%s:%zu:%zu: warning: \"%s\" holds a double quote, which opens no "
                         "string where the keyword is found: strings then no longer protect their "
                         "contents\n", place.c_str(), j, quote + 1, keyword.c_str());
        if (j == markLine && twoByte != 0) {
            unsigned second = TokenOfEntry(static_cast<unsigned>(twoByte)) | 0x80U;
            std::fprintf(stderr, "%s:%zu: warning: images are ambiguous: 0xFF 0x%02X is both "
                         "line %zu's two-byte token and this line's token before line %zu's; "
                         "leave line %zu empty\n", place.c_str(), j, second, twoByte,
                         static_cast<size_t>(EntryOfToken(second)), markLine);
        }
    }
}

// Reads the file read whole into bytes, unless it is the file to be written
// (by any name), which writing would destroy, or can't be read, or holds
// more than bound allows; says so then.
bool ReadUnlessWritten(const char *read, const char *written, const Bound &bound,
                       std::string &bytes)
{
    std::string problem = RefusedOverwrite(written, read);
    if (problem.empty())
        problem = ReadInput("", read, bound, bytes);
    if (!problem.empty()) {
        Fail(Lexikeys, problem);
        return false;
    }
    return true;
}

int CompileList(const char *list, const char *keywordFile)
{
    if (IsStreamName(keywordFile) && OutputIsTerminal())
        return Fail(Lexikeys, "standard output is a terminal, and a keyword file is no text: "
                              "redirect it to a file, or name the file");
    std::string text;
    if (!ReadUnlessWritten(list, keywordFile, ListMax, text))
        return 1;
    std::string table;
    const std::string place = InputPlace(list);
    std::vector<ListProblem> problems = Compile(text, table);
    for (const ListProblem &at : problems) {
        std::string column = at.problem.column == 0 ? "" : std::to_string(at.problem.column) + ":";
        std::fprintf(stderr, "%s:%zu:%s %s: %s\n", place.c_str(), at.line, column.c_str(),
                     at.problem.what.c_str(), at.problem.remedy.c_str());
    }
    if (!problems.empty())
        return 1;
    WarnAbout(SplitLines(text), table, place);
    return WriteFile(keywordFile, table);
}

int ListKeywordFile(const char *keywordFile, const char *list)
{
    std::string table;
    if (!ReadUnlessWritten(keywordFile, list, TableMax, table))
        return 1;
    std::string refused = RefusedKeywordFile(InputPlace(keywordFile), table);
    if (!refused.empty())
        return Fail(Lexikeys, refused);   // a file lexicrunch takes for none, and why
    std::vector<std::string> lines;
    TableProblem problem;
    if (!Decompile(table, lines, problem)) {
        const std::string place = InputPlace(keywordFile);
        if (problem.entry == 0)
            std::fprintf(stderr, "%s: offset %zu: %s\n", place.c_str(), problem.offset,
                         problem.reason.c_str());
        else
            std::fprintf(stderr, "%s: entry %zu at offset %zu: %s\n", place.c_str(), problem.entry,
                         problem.offset, problem.reason.c_str());
        return 1;
    }
    WarnAbout(lines, table, OutputPlace(list));
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return WriteFile(list, text);
}

int Run(int argc, char **argv)
{
    CommandLine line;
    int status = ReadCommandLine(Lexikeys, argc, argv, {"--list"}, {}, line);
    if (status >= 0)
        return status;
    if (line.names.size() != 2)
        return WrongNameCount(Lexikeys, line.names.size(), "2");
    const char *from = line.names[0].c_str(), *to = line.names[1].c_str();
    return line.options.empty() ? CompileList(from, to) : ListKeywordFile(from, to);
}

}  // namespace

int main(int argc, char **argv)
{
    return RunTool(Lexikeys, Run, argc, argv);
}
