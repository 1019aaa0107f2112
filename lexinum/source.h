// source.h - a lexinum source as the forward step reads it: its lines once
// continuations are joined, the labels and the literal mark that begin a
// line, and the @ signs in a line's text, found outside strings and
// comments as the converter finds them with the installed keyword table
#ifndef LEXINUM_SOURCE_H
#define LEXINUM_SOURCE_H
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A place in an input: its line, counted in line feeds from 1, and the
// column of a byte in that line as it stands, from 1.
struct Place {
    size_t line = 0;
    size_t column = 0;
};

// A line of the source once its continuations are joined, and where each
// stretch of it stood.
struct SourceLine {
    struct Stretch {
        size_t from;              // in text: the stretch begins here
        Place place;              // of text[from]
    };
    std::string text;
    std::vector<Stretch> stretches;

    Place PlaceOf(size_t at) const;
};

// The source's lines: carriage returns go, as the converter drops them, so
// that CR LF ends a line as LF does; indentation (spaces and tabs), empty
// lines and lines that begin with # go; a line that ends with \ goes on on
// the next, whose indentation goes too, unless it is a literal line. A
// column counts the bytes of a line as they stand, carriage returns too.
std::vector<SourceLine> JoinedLines(const std::string &source);

bool IsNameStart(unsigned char c);
bool IsNameCharacter(unsigned char c);
bool IsBlank(unsigned char c);    // a space or a tab: indentation

extern const char *const LiteralMark;   // @|: the text after it as it stands
extern const char *const EscapedAt;     // @{@}: in a literal line, an @ that is read as none

// The labels @name: that begin a line's text at from, the blanks after each
// one left out, and whether the literal mark follows them.
struct Label {
    std::string name;
    size_t at;
};
struct Head {
    std::vector<Label> labels;
    size_t rest;                  // where the text after them begins
    bool literal;
};
Head ReadHead(const std::string &text, size_t from);

// The characters of a text that the converter keeps, and where each stands.
class KeptText {
public:
    explicit KeptText(const std::string &text);   // which must outlive it
    const std::string &Text() const { return *text_; }
    const std::string &Characters() const { return characters_; }
    size_t From(size_t at) const;   // in the text, of character at; the text's end for its end

private:
    const std::string *text_;
    std::string characters_;
    std::vector<uint32_t> from_;    // none when the text is all kept
};

// An @ that the forward step reads, in kept characters from at to end.
struct AtSign {
    enum Kind {
        Reference,                // @name or @{name}; in a literal line @{name} alone
        Escape,                   // @{@} in a literal line, which stands for @
        Slip                      // an @ that begins no reference, followed by a space, a digit, or
                                  // a brace that holds no name; none in a literal line
    } kind;
    size_t at, end;
    std::string name;             // a reference's
};

// The @ sign that begins at at of kept characters, where an item of the
// converter's begins: false for an @ that begins none, and for any other
// character.
bool SignAt(const std::string &characters, size_t at, bool literal, AtSign &sign);

// The @ signs that the forward step reads in kept characters, outside
// strings and comments, one after the other.
class AtSignWalk {
public:
    AtSignWalk(const std::string &characters, bool literal);
    // The next @ sign, if one begins before limit: the walk looks no further.
    bool Next(size_t limit, AtSign &sign);
    // Where the walk stands: past the characters it has looked at.
    size_t At() const { return at_; }

private:
    std::string characters_;      // the converter's functions take them with a NUL after
    bool literal_;
    size_t at_ = 0;
};

// A span of what Substituted writes: from at in it, the text from from on,
// or (replaced) what stands for the @ sign at from.
struct Span {
    size_t at, from;
    bool replaced;
};

// The text of kept as the forward step writes it: each @ sign given to
// replacement, which answers what stands for it (a reference's number), or
// "" to keep it as it stands; @{@} is @. Stopped once it holds more than
// most characters that the converter keeps, the rest left out. The
// stretches written go into stretches, when it isn't null.
std::string Substituted(const KeptText &kept, bool literal, size_t most,
                        const std::function<std::string(const AtSign &)> &replacement,
                        std::vector<Span> *stretches = nullptr);

// The forward step would read text, kept characters, otherwise than as it
// stands: its first character would be taken for indentation, a number or a
// comment line, its start for labels or the literal mark, its last \ for a
// continuation, or (with sign) an @ in it for a reference or a slip.
bool NeedsLiteral(const std::string &text, bool sign);

// Whether the forward step, walking the items of text's kept characters,
// reads an @ sign in it outside a literal line: a reference or a slip.
bool HoldsSign(const std::string &text);

// Where text holds an @ that a literal line reads (a reference or @{@}),
// which a literal line that reads as text writes @{@}.
std::vector<size_t> LiteralAtSigns(const std::string &text);
#endif
