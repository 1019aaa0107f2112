// table.h - a keyword file installed as the converter's keyword table, and
// what the companion tools read from it: the keyword of each token, and the
// tokens of a text as the machine reads them
#ifndef COMPANION_TABLE_H
#define COMPANION_TABLE_H
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// keywords installed as the converter's keyword table for crunching (its
// comment keywords found), while this lives; none when keywords is empty.
class CrunchingTable {
public:
    // A token as the machine reads it from a text: its value and its bytes.
    struct Token {
        unsigned value;
        size_t width;
    };

    explicit CrunchingTable(const std::string &keywords);
    ~CrunchingTable();
    CrunchingTable(const CrunchingTable &) = delete;
    CrunchingTable &operator=(const CrunchingTable &) = delete;

    // The keyword with that token value, or null when the table has none
    // that a listing can hold: a whole entry (a start byte follows it) of 1
    // to 254 characters from 0x20 to 0x7F with a token other than 0.
    const std::string *Keyword(unsigned token) const;

    // From here on, Keyword answers in lower case, as a listing may spell
    // the keywords: lexicrunch compares the text's letters in upper case.
    void SpellInLowerCase();

    // Characters that decide every keyword lookup: texts that agree in as
    // many get the same answers.
    size_t Window() const { return window_; }

    // The token that begins at of bytes: 0xFF followed by a byte of 0x80 or
    // more is one token when the table has tokens of two bytes.
    Token TokenAt(std::string_view bytes, size_t at) const;

    // Whether token is REM's or the apostrophe's, after which the rest of a
    // line is a comment.
    bool OpensComment(unsigned token) const;

    // Whether at of bytes stand the colon, REM's token as one byte and a
    // keyword that begins with an apostrophe: what lexicrunch writes for that
    // keyword.
    bool ColonFormAt(std::string_view bytes, size_t at) const;

    // Whether a byte of the table, bit 7 aside, is c. Where none is, no
    // keyword holds c, so that no lookup reads past a c of a text.
    bool Holds(unsigned c) const;

private:
    void ReadKeywords();
    void ReadKeyword(size_t entry, size_t start, size_t end);

    std::vector<Byte> bytes_;
    std::string keywords_[256];
    bool listable_[256] = {};
    bool twoByteTokens_ = false;
    size_t window_ = 1;
};
#endif
