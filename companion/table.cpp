// table.cpp - a keyword file as the companion tools take it
#include "companion/table.h"

#include <filesystem>

#include "assembler/assembler.h"
#include "companion/files.h"
#include "driver/driver.h"
#include "keywords/keywords.h"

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
    CrunchingTable table(keywords);
    unsigned fault = KeywordTableFault();
    if (fault != TableSound)
        return "the keyword file " + name + " holds " +
               (fault == TooManyEntries ? "more than 255 keywords" : "no keyword table") + ": " +
               TableFaultReason(fault) + "; lexicrunch refuses it with status " +
               std::to_string(KeywordTableStatus());
    DWord line, column;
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
    std::string role = "the keyword file ";
    if (named == nullptr && !std::filesystem::exists(file.name, unknown) && !unknown) {
        const char *variable = EnvironmentValue(KeywordsVariable);
        if (variable == nullptr || *variable == 0) {
            Warn(tool.name, NoDefaultKeywords ": " + std::string(done) + " without keywords; "
                            FindingKeywords);
            return "";
        }
        file.name = variable;
        role = "the keyword file that " KeywordsVariable " names, ";
    }
    const std::string largest = std::string("any keyword file that ") + tool.name + " reads (16 MiB)";
    std::string problem = ReadInput(role, file.name, {16 * 1024 * 1024, largest.c_str()}, file.bytes);
    if (problem.empty())
        problem = RefusedKeywordFile(file.name, file.bytes);
    file.found = problem.empty();
    return problem;
}
