// table.cpp - a keyword file as the converter's table, for the companion tools
#include "companion/table.h"

#include <algorithm>

#include "assembler/assembler.h"
#include "companion/text.h"
#include "keywords/keywords.h"
#include "platform/chars.h"

// Installs a keyword file's bytes as the converter's table and derives from them, once, what the
// lookups need. The constructor installs the bytes first, then ReadKeywords splits them into
// entries and ReadKeyword stores the usable ones under their tokens; the flag for two-byte tokens
// depends on that result. TokenAt cuts a text into token values, which Keyword and ColonFormAt
// look up. The destructor uninstalls whatever table is set, so the lives of two such objects must
// not overlap.
CrunchingTable::CrunchingTable(const std::string &keywords) : bytes_(keywords.begin(), keywords.end())
{
    CrunchWith(bytes_.empty() ? nullptr : bytes_.data(), static_cast<unsigned>(bytes_.size()));
    ReadKeywords();
    for (unsigned token = 0; token < 0x80; token++)
        twoByteTokens_ = twoByteTokens_ || listable_[token];
    size_t run = 0;
    // Counts an entry's bytes from its start byte: a longest entry of 3 gives a window of 4, the
    // keyword and one character after it.
    for (Byte b : bytes_) {
        run = b & StartBit ? 1 : run + 1;
        window_ = std::max(window_, run + 1);
    }
    window_ = std::min<size_t>(window_, LineMax + 1);
}

CrunchingTable::~CrunchingTable()
{
    // Runs before bytes_ is freed, so that the converter is not left with a pointer into it.
    CrunchWith(nullptr, 0);
}

const std::string *CrunchingTable::Keyword(unsigned token) const
{
    return listable_[token] ? &keywords_[token] : nullptr;
}

void CrunchingTable::SpellInLowerCase()
{
    for (std::string &keyword : keywords_)
        for (char &c : keyword)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c | CaseBit);
}

CrunchingTable::Token CrunchingTable::TokenAt(std::string_view bytes, size_t at) const
{
    // With two-byte tokens in the table, FF 85 is token 05 of width 2; a mark that ends the text
    // is a token of one byte.
    if (ByteAt(bytes, at) == TwoByteMark && twoByteTokens_ && at + 1 < bytes.size() && ByteAt(bytes, at + 1) >= 0x80)
        return {ByteAt(bytes, at + 1) & 0x7FU, 2};
    return {ByteAt(bytes, at), 1};
}

bool CrunchingTable::OpensComment(unsigned token) const
{
    return token != 0 && (token == RemarkToken || token == ApostropheToken);
}

bool CrunchingTable::ColonFormAt(std::string_view bytes, size_t at) const
{
    if (RemarkToken == 0 || Keyword(RemarkToken) == nullptr || at + 2 >= bytes.size() || ByteAt(bytes, at) != Colon
        || ByteAt(bytes, at + 1) != RemarkToken || ByteAt(bytes, at + 2) < 0x80)
        return false;
    const std::string *keyword = Keyword(TokenAt(bytes, at + 2).value);
    return keyword != nullptr && static_cast<unsigned char>((*keyword)[0]) == Apostrophe;
}

bool CrunchingTable::Holds(unsigned c) const
{
    return std::any_of(bytes_.begin(), bytes_.end(), [c](Byte b) { return (b & 0x7FU) == c; });
}

// The keyword of each entry that a listing can hold, in one walk of the
// table; entry 256, token 0x7F, is at best the end mark, and the entries
// after it repeat tokens.
void CrunchingTable::ReadKeywords()
{
    size_t start = 0, entry = 0;
    for (size_t at = 0; at < bytes_.size() && entry < EntriesMax; at++) {
        if (!(bytes_[at] & StartBit))
            continue;
        // An entry is read once the next start byte shows its end, so the last one, with none
        // after it, is left out.
        if (entry != 0)
            ReadKeyword(entry, start, at);
        entry++;
        start = at;
    }
}

void CrunchingTable::ReadKeyword(size_t entry, size_t start, size_t end)
{
    unsigned token = TokenOfEntry(static_cast<unsigned>(entry));
    if (token == 0 || end - start > KeywordSizeMax)
        return;
    std::string keyword;
    for (size_t at = start; at < end; at++) {
        unsigned c = bytes_[at] & 0x7FU;
        if (!IsCharacter(c))
            return;
        keyword += static_cast<char>(c);
    }
    keywords_[token] = keyword;
    listable_[token] = true;
}
