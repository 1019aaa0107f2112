// stretches.h - a record's text as the machine reads it (which bytes are
// tokens, strings and comments), and the stretches of a listing line's text
// that can write each part of it
#ifndef LEXILIST_STRETCHES_H
#define LEXILIST_STRETCHES_H
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "companion/table.h"

namespace lexilist {

// How the machine reads a byte of a text.
enum class Context {
    Code,       // a character, or the first byte of a token
    PairTail,   // the second byte of a token of two bytes
    String,     // inside a string, its closing quote included
    Comment     // after a keyword that opens a comment
};

// How far the characters after a { go towards an escape that lexicrunch
// --escapes reads: {#, hexadecimal pairs with one space between each two,
// and }. An escaped byte is written as an escape of its own, which begins
// with a brace, and so breaks the one before.
enum Shape { AfterBrace, AfterHash, AfterSpace, AfterDigit, AfterPair, Shapes, Complete, Broken };

int NextShape(int shape, unsigned c, bool escaped);

// Whether the characters of text from at on begin with an escape that
// lexicrunch --escapes reads.
bool BeginsEscape(std::string_view text, size_t at);

// A stretch of a listing line's text: the characters that lexicrunch reads
// (the bytes of escapes among them), and the bytes of the record's text that
// they crunch to.
struct Stretch {
    Stretch() = default;
    // The bytes from..to as characters, escaped where escape says so.
    Stretch(std::string_view bytes, size_t from, size_t to, bool escape)
        : from(from), to(to), text(bytes.substr(from, to - from)), escaped(to - from, escape),
          escapes(escape ? to - from : 0)
    {
    }

    size_t from = 0, to = 0;
    std::string text;
    std::string escaped;       // for each character of text: nonzero when an escape gives it
    const std::string *remark = nullptr;   // REM's keyword, for a token in the colon form
    size_t tokenChars = 0;     // the characters of text that its token takes, first, 0 for none;
    size_t tokenBytes = 0;     // its bytes; after them each character gives one byte
    bool open = false;         // a last string whose closing quote lexicrunch adds
    bool shortens = false;     // an escaped token whose keyword would make the line too long
    size_t escapes = 0;        // the characters that escapes give
    // For a search, what FindShapes finds in text:
    int through[Shapes] = {};  // read from each shape: Complete, Broken, or the shape at its end
    int brace = Broken;        // read from its braces: Complete when one completes an escape,
                               // else the shape at its end after the last one, if it is open
};

// What the stretch's text makes of an escape: read from each shape, and from
// each of its braces that no escape gives.
const Stretch &FindShapes(Stretch &stretch);

// A record's text as the machine reads it with the table, and the stretches
// that can write each part of it.
class Text {
public:
    explicit Text(const CrunchingTable &table) : table_(table)
    {
    }

    // Makes bytes the text, up to the next; the bytes are the caller's.
    void Take(std::string_view bytes);

    std::string_view Bytes() const { return bytes_; }
    const CrunchingTable &Table() const { return table_; }
    Context ContextAt(size_t at) const { return contexts_[at]; }

    // The ways to write the bytes at position at, the preferred first, after
    // stretches; their escape only where no other way is, or where escapable.
    void Offer(size_t at, bool escapable, std::vector<Stretch> &stretches) const;

    // The bytes as the machine reads them, each part written the first way
    // offered, unchecked, into stretches.
    void Shown(std::vector<Stretch> &stretches) const;

    // The keyword of the token at at, after stretches; false when no token
    // begins there or it has no keyword.
    bool AddKeyword(size_t at, std::vector<Stretch> &stretches) const;

    Stretch Escaped(size_t from, size_t to) const { return Stretch(bytes_, from, to, true); }

private:
    void ReadContexts();
    size_t EscapeWidth(size_t at) const;
    bool LiteralEscapeAt(size_t at) const;
    void AppendCopied(Stretch &stretch, size_t from, size_t to) const;
    bool AddToken(size_t from, CrunchingTable::Token token, size_t tokenAt, std::vector<Stretch> &stretches) const;
    void AddColonForm(size_t at, std::vector<Stretch> &stretches) const;
    void AddStrings(size_t at, std::vector<Stretch> &stretches) const;

    const CrunchingTable &table_;
    std::string_view bytes_;
    std::vector<Context> contexts_;
};

}  // namespace lexilist
#endif
