// table.h - a keyword file as the companion tools take it: refused where the
// converter refuses it, and installed as the converter's table
#ifndef COMPANION_TABLE_H
#define COMPANION_TABLE_H
#include <string>
#include <vector>

#include "companion/tool.h"
#include "platform/platform.h"

// Why lexicrunch refuses the keyword file named name that holds keywords,
// with its status there, or "": empty (7), no table (23: a text, such as a
// keyword list or a listing given in its place, or a program image), more
// than 255 keywords (19). A line break at the end of a file it takes is
// warned of at its place, as lexicrunch does.
std::string RefusedKeywordFile(const std::string &name, const std::string &keywords);

// The keyword file of a tool's run: the one named, or else lexicrunch's
// default, which may be missing.
struct KeywordInput {
    std::string name;
    bool found = false;   // false: the default is missing, and there is none
    std::string bytes;
};

// Reads the keyword file named, or with null the default, or where that is
// missing the file that LEXICRUNCH_KEYWORDS names, as lexicrunch does, up to
// a bound far above any table lexicrunch takes (16 MiB); a missing default
// with the variable unset is warned of, as the input is then done ("listed",
// "read") without keywords. Answers "", or why the file can't be read or
// lexicrunch refuses it.
std::string ReadKeywordFile(const Tool &tool, const char *named, const char *done, KeywordInput &file);

// keywords installed as the converter's keyword table for crunching (its
// comment keywords found), while this lives; none when keywords is empty.
class CrunchingTable {
public:
    explicit CrunchingTable(const std::string &keywords);
    ~CrunchingTable();
    CrunchingTable(const CrunchingTable &) = delete;
    CrunchingTable &operator=(const CrunchingTable &) = delete;

private:
    std::vector<Byte> bytes_;
};
#endif
