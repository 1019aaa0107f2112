// table.cpp - a keyword file as the companion tools take it
#include "companion/table.h"

#include <filesystem>

#include "assembler/assembler.h"
#include "companion/files.h"
#include "driver/driver.h"
#include "keywords/keywords.h"

// Judges a keyword file with the converter's own table code. ReadKeywordFile picks the name, reads
// the bytes and hands them to RefusedKeywordFile, which installs them through a CrunchingTable and
// turns the table's status into a message. The installed table is one shared slot pointing into
// bytes_, so the destructor empties it before the vector goes, and a second CrunchingTable alive
// at once would displace the first.
CrunchingTable::CrunchingTable(const std::string &keywords) : bytes_(keywords.begin(), keywords.end())
{
    CrunchWith(bytes_.empty() ? nullptr : bytes_.data(), static_cast<unsigned>(bytes_.size()));
}

CrunchingTable::~CrunchingTable()
{
    CrunchWith(nullptr, 0);
}

std::string RefusedKeywordFile(const std::string &name, const std::string &keywords)
{
    if (keywords.empty())
        return "the keyword file " + name + " is empty: it holds no keyword table, and lexicrunch "
               "refuses it with status 7";
    // Has to outlive the calls below: they take no table and look at the installed one.
    CrunchingTable table(keywords);
    int status = KeywordTableStatus();
    if (status == 23)
        return "the keyword file " + name + " holds no keyword table (no byte with bit 7 set, or a "
               "zero byte among its entries, as a text or a program image has), and lexicrunch "
               "refuses it with status 23";
    if (status == 19)
        return "the keyword file " + name + " holds more than 255 keywords, and lexicrunch refuses "
               "it with status 19";
    DWord line, column;
    // Without a line break the answer is the table's size, so a smaller one is a break found, with
    // line and column set.
    if (FindLineBreak(&line, &column) < keywords.size())
        Warn(name + ":" + std::to_string(line) + ":" + std::to_string(column),
             "a line break in the keyword file: it looks like a keyword list, which lexikeys compiles "
             "into a keyword file");
    return "";
}

std::string ReadKeywordFile(const Tool &tool, const char *named, const char *done, KeywordInput &file)
{
    file.name = named != nullptr ? named : DefaultKeywords;
    std::error_code unknown;   // a name that can't be looked at is read, and fails as unreadable
    if (named == nullptr && !std::filesystem::exists(file.name, unknown) && !unknown) {
        Warn(tool.name, "no " + file.name + " here: " + done + " without keywords");
        return "";
    }
    const std::string largest = std::string("any keyword file that ") + tool.name + " reads (16 MiB)";
    std::string problem = ReadInput("the keyword file ", file.name, {16 * 1024 * 1024, largest.c_str()},
                                    file.bytes);
    if (problem.empty())
        problem = RefusedKeywordFile(file.name, file.bytes);
    // Also false for a file that was read but refused, though its bytes stay in file.bytes.
    file.found = problem.empty();
    return problem;
}
