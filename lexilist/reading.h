// reading.h - the reading of a record's text back into a listing line's:
// the way with the fewest escapes that the converter crunches to its bytes
#ifndef LEXILIST_READING_H
#define LEXILIST_READING_H
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/assembler.h"
#include "lexilist/stretches.h"

namespace lexilist {

// The first Window characters of a way to write the text from a position
// on, which decide what a stretch in front of it crunches to.
struct Head {
    std::string text, escaped;
    size_t read;               // characters up to the first escaped one
    size_t hash;               // of text and escaped, to tell heads apart quickly
    size_t seen;               // of what a lookup reads of it: up to read, and whether more follows
};

// A way to write the text from a position on: a stretch and the way to write
// the rest. What a stretch in front of it crunches to depends on its head and
// on whether a { in front would begin an escape.
struct Node {
    const Stretch *stretch;
    const Node *rest;          // null at the end of the text
    size_t length;             // characters from here on
    size_t cost;               // escaped bytes from here on
    bool open;
    const Head *head;
    bool completes[Shapes];    // whether a {# begun in front, in each shape, is completed here
    size_t front;              // a hash of what a stretch in front can tell of it
};

// What a stretch gives in front of a head: whether the two crunch to the
// stretch's bytes, and the head of the way they make.
struct Joined {
    size_t place;              // its stretch's place among those offered at its position
    const Head *rest;
    bool crunches;
    Head head;
};

// Reads one record's text after the other with the table, keeping its
// buffers from one to the next.
class TextReader {
public:
    explicit TextReader(const CrunchingTable &table) : text_(table)
    {
    }

    TextReader(const TextReader &) = delete;   // its ways point into it
    TextReader &operator=(const TextReader &) = delete;

    // Makes bytes the text read, up to the next: what is found in it holds
    // as long, and the bytes are the caller's.
    void Take(std::string_view bytes);

    // The way with the fewest escapes that fits a line after number, with the
    // separating space or, where only that fits, without it; all of the text
    // escaped where none does: into stretches.
    void Read(const std::string &number, bool &spaced, std::vector<Stretch> &stretches);

    // The bytes as the machine reads them, each part written the first way
    // offered, unchecked, into stretches: for a text that no listing line holds.
    void Shown(std::vector<Stretch> &stretches) const { text_.Shown(stretches); }

    Context ContextAt(size_t at) const { return text_.ContextAt(at); }

private:
    bool ReadsBackPlainly(const std::vector<Stretch> &stretches) const;
    void StartSearching();
    bool Search();
    char OfferedAs(size_t at) const;
    bool Settled(size_t at, size_t settled) const;
    void Widen(size_t from, size_t to);
    bool Crunches(const Stretch &stretch, const Node &rest) const;
    bool CrunchesBefore(const Stretch &stretch, const Head &head) const;
    void Join(const Stretch &stretch, size_t place, std::vector<const Joined *> &joins, const Node &rest);
    const Joined &JoinedBefore(const Stretch &stretch, size_t place, std::vector<const Joined *> &joins,
                               const Head &head);
    void Best(const std::vector<Node> &found, std::vector<Node> &kept);
    void Chosen(const Node *way, std::vector<Stretch> &stretches) const;

    Text text_;
    std::vector<char> escapable_;           // characters whose escapes are offered
    bool widened_ = false;
    size_t widenedTo_ = 0;                  // after the last byte that became escapable
    // For each position, of the searches:
    std::vector<std::vector<Stretch>> stretches_;
    std::vector<std::vector<Node>> from_;
    std::vector<std::vector<const Joined *>> joined_;   // of the stretches offered, in joins_
    std::deque<Joined> joins_;              // which stay where they are
    std::vector<char> reached_, searched_;  // by this search and the last
    enum : char { NotOffered, OfferedPlain, OfferedEscaped };
    std::vector<char> offered_;             // how stretches_ holds what is offered
    std::vector<Node> found_;               // the ways joined at one position
    std::vector<const Node *> order_;       // and their order
    mutable std::string joinedText_, joinedEscaped_;   // a stretch and a head, crunched
    size_t budget_ = LineMax;
};

}  // namespace lexilist
#endif
