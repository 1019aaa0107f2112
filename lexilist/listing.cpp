// listing.cpp - a program image back to its listing
//
// A record's text is read back from its end to its start: at each position
// every way to write the bytes there (a character, a string, a token as its
// keyword, the apostrophe's colon form, a comment, or the bytes as an escape)
// is put in front of each way to write the rest, and kept only when the
// converter's own CrunchItem crunches that text, with its escapes, to
// exactly those bytes. The ways with the fewest escaped bytes come first,
// and a byte that can be written otherwise is offered as an escape only
// where a search before failed without it. What is kept at the start
// converts back to the record's text with lexicrunch --escapes, and with
// plain lexicrunch when it holds no escape.
//
// Which bytes are tokens, strings and comments is read from the start, as
// the machine reads them: 0xFF followed by a byte of 0x80 or more is one
// token when the table has tokens of two bytes, and a byte inside a string
// or comment is never a token.
#include "lexilist/listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string_view>

#include "assembler/assembler.h"
#include "companion/table.h"
#include "companion/text.h"
#include "image/image.h"
#include "keywords/keywords.h"
#include "lexilist/records.h"
#include "platform/chars.h"

using namespace lexilist;

namespace {

const size_t ReadingsKept = 32;         // ways at one position: a few, but where escapes compete
const size_t TailBytesPerLine = 16;
const char *const ReadBack = ", which lexicrunch --escapes reads back";

bool IsHexDigit(unsigned c)
{
    unsigned small = c | CaseBit;
    return IsDecimalDigit(c) || (small >= SmallA && small <= SmallF);
}

// How the machine reads a byte of a text.
enum class Context {
    Code,       // a character, or the first byte of a token
    PairTail,   // the second byte of a token of two bytes
    String,     // inside a string, its closing quote included
    Comment     // after a keyword that opens a comment
};

void ReadContexts(const CrunchingTable &table, std::string_view bytes, std::vector<Context> &contexts)
{
    size_t n = bytes.size();
    contexts.assign(n, Context::Code);
    for (size_t at = 0; at < n;) {
        size_t tokenAt = table.ColonFormAt(bytes, at) ? at + 2 : at;
        if (ByteAt(bytes, at) == Quote) {
            size_t close = std::min(bytes.find(static_cast<char>(Quote), at + 1), n);
            std::fill(contexts.begin() + static_cast<long>(at + 1),
                      contexts.begin() + static_cast<long>(std::min(close + 1, n)), Context::String);
            at = close + 1;
        } else if (ByteAt(bytes, tokenAt) >= 0x80) {
            CrunchingTable::Token token = table.TokenAt(bytes, tokenAt);
            if (token.width == 2)
                contexts[tokenAt + 1] = Context::PairTail;
            at = tokenAt + token.width;
            if (table.OpensComment(token.value)) {
                std::fill(contexts.begin() + static_cast<long>(at), contexts.end(), Context::Comment);
                break;
            }
        } else {
            at++;
        }
    }
}

// How far the characters after a { go towards an escape that lexicrunch
// --escapes reads: {#, hexadecimal pairs with one space between each two,
// and }. An escaped byte is written as an escape of its own, which begins
// with a brace, and so breaks the one before.
enum Shape { AfterBrace, AfterHash, AfterSpace, AfterDigit, AfterPair, Shapes, Complete, Broken };

int NextShape(int shape, unsigned c, bool escaped)
{
    bool hex = IsHexDigit(c);
    if (escaped)
        return Broken;
    switch (shape) {
    case AfterBrace:
        return c == Hash ? AfterHash : Broken;
    case AfterHash:
        return hex ? AfterDigit : c == CloseBrace ? Complete : Broken;
    case AfterSpace:
        return hex ? AfterDigit : Broken;
    case AfterDigit:
        return hex ? AfterPair : Broken;
    default:
        return c == Space ? AfterSpace : c == CloseBrace ? Complete : Broken;
    }
}

// A stretch of a listing line's text: the characters that lexicrunch reads
// (the bytes of escapes among them), and the bytes of the record's text that
// they crunch to.
struct Piece {
    Piece() = default;
    // The bytes from..to as characters, escaped where escape says so.
    Piece(std::string_view bytes, size_t from, size_t to, bool escape)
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

// The first Window characters of a way to write the text from a position
// on, which decide what a piece in front of it crunches to.
struct Head {
    std::string text, escaped;
    size_t read;               // characters up to the first escaped one
    size_t hash;               // of text and escaped, to tell heads apart quickly
    size_t seen;               // of what a lookup reads of it: up to read, and whether more follows
};

// A way to write the text from a position on: a piece and the way to write
// the rest. What a piece in front of it crunches to depends on its head and
// on whether a { in front would begin an escape.
struct Node {
    const Piece *piece;
    const Node *rest;          // null at the end of the text
    size_t length;             // characters from here on
    size_t cost;               // escaped bytes from here on
    bool open;
    const Head *head;
    bool completes[Shapes];    // whether a {# begun in front, in each shape, is completed here
    size_t front;              // a hash of what a piece in front can tell of it
};

// What a piece gives in front of a head: whether the two crunch to the
// piece's bytes, and the head of the way they make.
struct Joined {
    size_t piece;              // its place among the pieces offered at its position
    const Head *rest;
    bool crunches;
    Head head;
};

Head HeadOf(std::string text, std::string escaped)
{
    size_t read = std::min(escaped.find('\1'), text.size());
    std::hash<std::string_view> hash;
    size_t whole = hash(text) * 31 + hash(escaped);
    size_t seen = hash(std::string_view(text).substr(0, read)) * 2 + (read < text.size());
    return {std::move(text), std::move(escaped), read, whole, seen};
}

bool SameHead(const Head &a, const Head &b)
{
    return &a == &b || (a.hash == b.hash && a.text == b.text && a.escaped == b.escaped);
}

// What the piece's text makes of an escape: read from each shape, and from
// each of its braces that no escape gives.
const Piece &FindShapes(Piece &piece)
{
    for (int shape = 0; shape < Shapes; shape++) {
        int at = shape;
        for (size_t k = 0; k < piece.text.size() && at < Shapes; k++)
            at = NextShape(at, ByteAt(piece.text, k), piece.escaped[k] != 0);
        piece.through[shape] = at;
    }
    for (size_t k = 0; k < piece.text.size() && piece.brace != Complete; k++) {
        if (piece.text[k] == static_cast<char>(OpenBrace) && !piece.escaped[k])
            piece.brace = AfterBrace;
        else if (piece.brace < Shapes)
            piece.brace = NextShape(piece.brace, ByteAt(piece.text, k), piece.escaped[k] != 0);
    }
    return piece;
}

// Whether a {# begun in front of piece, in shape, is completed in it or in
// rest after it.
bool Completes(int through, const Node &rest)
{
    return through == Complete || (through < Shapes && rest.completes[through]);
}

// Whether the characters of text from at on begin with an escape that
// lexicrunch --escapes reads.
bool BeginsEscape(std::string_view text, size_t at)
{
    if (ByteAt(text, at) != OpenBrace)
        return false;
    int shape = AfterBrace;
    for (at++; at < text.size() && shape != Complete && shape != Broken; at++)
        shape = NextShape(shape, ByteAt(text, at), false);
    return shape == Complete;
}

const Piece NoPiece;
const Head NoHead = HeadOf("", "");
const Node EndOfText = {&NoPiece, nullptr, 0, 0, false, &NoHead, {}, 0};

class TextReader {
public:
    explicit TextReader(const CrunchingTable &table) : table_(table)
    {
    }

    TextReader(const TextReader &) = delete;   // its ways point into it
    TextReader &operator=(const TextReader &) = delete;

    // Makes bytes the text read, up to the next: what is found in it holds
    // as long, and the bytes are the caller's.
    void Take(std::string_view bytes)
    {
        bytes_ = bytes;
        ReadContexts(table_, bytes, contexts_);
        escapable_.assign(bytes.size(), false);
        widenedTo_ = 0;
    }

    // The way with the fewest escapes that fits a line after number, with the
    // separating space or, where only that fits, without it; all of the text
    // escaped where none does: into pieces.
    void Read(const std::string &number, bool &spaced, std::vector<Piece> &pieces)
    {
        budget_ = LineMax - number.size();
        Shown(pieces);
        if (ReadsBackPlainly(pieces) && Fits(number, pieces.front(), LengthOf(pieces), spaced))
            return;                  // the way that every search below puts first
        StartSearching();
        while (Search())
            ;                        // again, with more escapes offered
        std::vector<const Node *> ways;
        for (const Node &way : from_[0])
            ways.push_back(&way);
        std::stable_sort(ways.begin(), ways.end(), [](const Node *a, const Node *b) {
            return a->cost < b->cost || (a->cost == b->cost && !a->open && b->open);
        });
        for (const Node *way : ways)
            if (Fits(number, *way->piece, way->length, spaced)) {
                Chosen(way, pieces);
                return;
            }
        spaced = true;
        pieces.assign(1, Escaped(0, bytes_.size()));
    }

    // The bytes as the machine reads them, each part written the first way
    // offered, unchecked, into pieces: for a text that no listing line holds.
    void Shown(std::vector<Piece> &pieces) const
    {
        pieces.clear();
        for (size_t at = 0; at < bytes_.size(); at = pieces.back().to) {
            size_t first = pieces.size();
            Offer(at, pieces);
            pieces.resize(first + 1);
        }
    }

    Context ContextAt(size_t at) const { return contexts_[at]; }

private:
    // Ways from every position but the end yet to be found.
    void StartSearching()
    {
        size_t n = bytes_.size();
        for (std::vector<Node> &ways : from_)
            ways.clear();
        for (std::vector<const Joined *> &joins : joined_)
            joins.clear();
        pieces_.resize(std::max(pieces_.size(), n + 1));
        from_.resize(std::max(from_.size(), n + 1));
        joined_.resize(std::max(joined_.size(), n));
        from_[n].push_back(EndOfText);
        searched_.assign(n + 1, false);
        offered_.assign(n, NotOffered);
        joins_.clear();
    }

    // The ways from every position on, from the end to the start. Bytes
    // that can be written otherwise are written as an escape only where a
    // search before found a reason: answers true when it found a new one.
    // The ways from a position that the search before reached, behind the
    // last byte that became escapable since, stay as it found them.
    bool Search()
    {
        size_t n = bytes_.size(), settled = widenedTo_;
        std::vector<char> &reached = reached_;   // by the pieces from the start
        reached.assign(n + 1, false);
        reached[0] = true;
        for (size_t at = 0; at < n; at++) {
            if (!reached[at])
                continue;
            if (offered_[at] != OfferedAs(at)) {
                pieces_[at].clear();
                Offer(at, pieces_[at]);
                for (Piece &piece : pieces_[at])
                    FindShapes(piece);
                offered_[at] = OfferedAs(at);
            }
            for (const Piece &piece : pieces_[at])
                reached[piece.to] = true;
        }
        widened_ = false;
        widenedTo_ = 0;
        for (size_t at = n; at-- > 0;) {
            if (!reached[at] || Settled(at, settled))
                continue;
            found_.clear();
            for (size_t k = 0; k < pieces_[at].size(); k++)
                for (const Node &rest : from_[pieces_[at][k].to])
                    Join(pieces_[at][k], k, joined_[at], rest);
            Best(found_, from_[at]);
        }
        searched_ = reached;
        return widened_;
    }

    // What the pieces offered at a position depend on but its bytes.
    char OfferedAs(size_t at) const
    {
        return escapable_[at] ? OfferedEscaped : OfferedPlain;
    }

    bool Settled(size_t at, size_t settled) const
    {
        return at >= settled && searched_[at];
    }

    // The escapes of the bytes from..to, for the next search.
    void Widen(size_t from, size_t to)
    {
        for (size_t k = from; k < std::min(to, bytes_.size()); k++) {
            if (!escapable_[k]) {
                widened_ = true;
                widenedTo_ = std::max(widenedTo_, k + 1);
            }
            escapable_[k] = true;
        }
    }

    // The ways to write the bytes at position at, the preferred first, after
    // pieces.
    void Offer(size_t at, std::vector<Piece> &pieces) const
    {
        size_t offered = pieces.size();   // the pieces before
        Context context = contexts_[at];
        unsigned b = ByteAt(bytes_, at);
        if (context == Context::PairTail)
            return;
        if (context == Context::Code) {
            AddColonForm(at, pieces);
            if (b == Quote)
                AddStrings(at, pieces);
            else if (b >= 0x80)
                AddToken(at, table_.TokenAt(bytes_, at), at, pieces);
        }
        bool plain = IsCharacter(b) && b != Quote && !LiteralEscapeAt(at);
        if (plain)
            pieces.emplace_back(bytes_, at, at + 1, false);
        if (pieces.size() == offered || escapable_[at])
            pieces.push_back(Escaped(at, at + EscapeWidth(at)));
    }

    // Whether the pieces, the first way offered at each of their positions,
    // escape nothing, stay within the line and crunch back to the bytes:
    // then every search puts them first, as the way with no escape that the
    // preferred pieces make. The converter crunches the whole text once,
    // item by item, which gives what each piece gives in front of the rest
    // when every piece ends where an item ends.
    bool ReadsBackPlainly(const std::vector<Piece> &pieces) const
    {
        std::string text;
        for (const Piece &piece : pieces) {
            if (piece.escapes != 0)
                return false;
            text += piece.text;
        }
        if (text.size() > budget_)
            return false;
        for (size_t k = text.find(static_cast<char>(OpenBrace)); k != std::string::npos;
             k = text.find(static_cast<char>(OpenBrace), k + 1))
            if (BeginsEscape(text, k))
                return false;
        ClearCrunch();
        size_t end = 0, to = 0;
        unsigned length = 0;
        const Byte *crunched = nullptr;
        for (const Piece &piece : pieces) {
            for (to += piece.text.size(); end < to;) {
                size_t next = CrunchItem(&text[0], nullptr, static_cast<unsigned>(text.size()),
                                         static_cast<unsigned>(end));
                if (next <= end)
                    return false;    // a keyword too long to have a size
                end = std::min(next, text.size());
            }
            crunched = CrunchedText(&length);
            if (end != to || length != piece.to)
                return false;
        }
        return crunched != nullptr && std::memcmp(crunched, bytes_.data(), length) == 0;
    }

    // The bytes that one escape piece takes: a token's, or one.
    size_t EscapeWidth(size_t at) const
    {
        return contexts_[at] == Context::Code && ByteAt(bytes_, at) >= 0x80 ? table_.TokenAt(bytes_, at).width : 1;
    }

    Piece Characters(size_t from, size_t to) const
    {
        return Piece(bytes_, from, to, false);
    }

    Piece Escaped(size_t from, size_t to) const
    {
        return Piece(bytes_, from, to, true);
    }

    // A { that begins an escape of the text's own characters, which
    // lexicrunch --escapes would read as one: written {#7B}.
    bool LiteralEscapeAt(size_t at) const
    {
        return BeginsEscape(bytes_, at);
    }

    // Appends the bytes from..to as lexicrunch copies them in a string or a
    // comment: characters as they are, other bytes escaped, and so is a {
    // that lexicrunch --escapes would read as an escape.
    void AppendCopied(Piece &piece, size_t from, size_t to) const
    {
        for (size_t at = from; at < to; at++) {
            bool escape = !IsCharacter(ByteAt(bytes_, at)) || LiteralEscapeAt(at);
            piece.text += bytes_[at];
            piece.escaped += static_cast<char>(escape);
            piece.escapes += escape;
        }
        piece.to = to;
    }

    // The keyword of the token at tokenAt, a piece from from, and the
    // comment that it opens; false when it has no keyword.
    bool AddToken(size_t from, CrunchingTable::Token token, size_t tokenAt, std::vector<Piece> &pieces) const
    {
        const std::string *keyword = table_.Keyword(token.value);
        if (keyword == nullptr)
            return false;
        Piece piece;
        piece.from = from;
        piece.text = *keyword;
        piece.escaped.assign(keyword->size(), '\0');
        piece.tokenChars = keyword->size();
        piece.tokenBytes = tokenAt + token.width - from;
        piece.to = tokenAt + token.width;
        if (table_.OpensComment(token.value))
            AppendCopied(piece, piece.to, bytes_.size());
        pieces.push_back(std::move(piece));
        return true;
    }

    void AddColonForm(size_t at, std::vector<Piece> &pieces) const
    {
        if (table_.ColonFormAt(bytes_, at) && AddToken(at, table_.TokenAt(bytes_, at + 2), at + 2, pieces))
            pieces.back().remark = table_.Keyword(RemarkToken);
    }

    // The string from the quote at at to its closing quote, and where it
    // ends the text, the same left open.
    void AddStrings(size_t at, std::vector<Piece> &pieces) const
    {
        size_t close = bytes_.find(static_cast<char>(Quote), at + 1);
        if (close == std::string::npos)
            return;                  // the converter closes every string
        Piece piece = Characters(at, at + 1);
        AppendCopied(piece, at + 1, close);
        piece.text += static_cast<char>(Quote);
        piece.escaped += '\0';
        piece.to = close + 1;
        pieces.push_back(piece);
        if (piece.to == bytes_.size()) {
            piece.text.pop_back();
            piece.escaped.pop_back();
            piece.open = true;
            pieces.push_back(std::move(piece));
        }
    }

    // Whether no { of piece begins an escape in front of rest, and the
    // converter crunches the two to the piece's bytes, the piece taking its
    // own characters (an escape takes one at a time).
    bool Crunches(const Piece &piece, const Node &rest) const
    {
        return !Completes(piece.brace, rest) && CrunchesBefore(piece, *rest.head);
    }

    // Whether the converter crunches piece in front of head to the piece's
    // bytes, the piece taking its own characters; leaves the two in text_.
    bool CrunchesBefore(const Piece &piece, const Head &head) const
    {
        std::string &text = text_, &escaped = textEscaped_;
        text.assign(piece.text).append(head.text);
        escaped.assign(piece.escaped).append(head.escaped);
        ClearCrunch();
        size_t end = 0;
        while (end < piece.text.size())
            end = CrunchItem(&text[0], reinterpret_cast<const Byte *>(escaped.data()),
                             static_cast<unsigned>(text.size()), static_cast<unsigned>(end));
        unsigned length;
        const Byte *crunched = CrunchedText(&length);
        return std::min(end, text.size()) == piece.text.size() && length == piece.to - piece.from
               && std::memcmp(crunched, bytes_.data() + piece.from, length) == 0;
    }

    // Puts piece in front of rest when the two stay within the line and
    // crunch to the piece's bytes. Where they don't, the next search offers
    // escapes: of every token, for a line that keywords make too long; of
    // a piece that crunches otherwise; for a character read as part of a
    // keyword, also of those that the keyword lookup from it reads.
    void Join(const Piece &piece, size_t place, std::vector<const Joined *> &joins, const Node &rest)
    {
        size_t length = piece.text.size() + rest.length;
        if (length > budget_) {
            Widen(0, bytes_.size());
            return;
        }
        const Joined *joined = Completes(piece.brace, rest) ? nullptr : &JoinedBefore(piece, place, joins, *rest.head);
        if (joined == nullptr || !joined->crunches) {
            bool character = piece.tokenChars == 0 && piece.text.size() == 1;
            Widen(piece.from, piece.from + (character ? table_.Window() : 1));
            return;
        }
        found_.push_back({&piece, &rest, length, rest.cost + piece.escapes, piece.open || rest.open, &joined->head, {},
                          joined->head.seen * 31 + length * 2 + (piece.open || rest.open)});
        Node &node = found_.back();
        for (int shape = 0; shape < Shapes; shape++) {
            node.completes[shape] = Completes(piece.through[shape], rest);
            node.front = node.front * 2 + node.completes[shape];
        }
    }

    // What piece, at place among those offered at its position, gives in
    // front of head: found once for each head among joins, the position's.
    const Joined &JoinedBefore(const Piece &piece, size_t place, std::vector<const Joined *> &joins,
                               const Head &head)
    {
        for (const Joined *joined : joins)
            if (joined->piece == place && SameHead(*joined->rest, head))
                return *joined;
        bool crunches = CrunchesBefore(piece, head);
        size_t window = table_.Window();
        joins_.push_back({place, &head, crunches, HeadOf(text_.substr(0, window), textEscaped_.substr(0, window))});
        joins.push_back(&joins_.back());
        return joins_.back();
    }

    // The cheapest ways, each once among those that no piece in front can
    // tell apart: a lookup reads no further than the first escaped byte.
    void Best(const std::vector<Node> &found, std::vector<Node> &kept)
    {
        std::vector<const Node *> &order = order_;
        order.clear();
        for (const Node &node : found)
            order.push_back(&node);
        std::stable_sort(order.begin(), order.end(), [](const Node *a, const Node *b) { return a->cost < b->cost; });
        kept.clear();
        for (const Node *node : order) {
            if (kept.size() == ReadingsKept)
                break;
            if (std::none_of(kept.begin(), kept.end(), [node](const Node &other) { return AlikeInFront(*node, other); }))
                kept.push_back(*node);
        }
    }

    // Whether no piece in front can tell the two ways apart.
    static bool AlikeInFront(const Node &a, const Node &b)
    {
        const Head &x = *a.head, &y = *b.head;
        return a.front == b.front && a.length == b.length && a.open == b.open && x.read == y.read
               && (x.read < x.text.size()) == (y.read < y.text.size())
               && std::equal(a.completes, a.completes + Shapes, b.completes)
               && x.text.compare(0, x.read, y.text, 0, y.read) == 0;
    }

    // Whether the line of number and the text fits LineMax: with the
    // separating space, or without it where the text can't be taken for
    // more of the number or for the separator.
    static bool Fits(const std::string &number, const Piece &first, size_t length, bool &spaced)
    {
        unsigned c = ByteAt(first.text, 0);
        bool plain = first.escaped[0] == '\0';
        spaced = number.size() + 1 + length <= LineMax;
        return spaced || (number.size() + length <= LineMax && !(plain && (IsDecimalDigit(c) || c == Space)));
    }

    static size_t LengthOf(const std::vector<Piece> &pieces)
    {
        size_t length = 0;
        for (const Piece &piece : pieces)
            length += piece.text.size();
        return length;
    }

    // The pieces of way into pieces, each escaped token that its keyword
    // would have given there marked as shortening the line.
    void Chosen(const Node *way, std::vector<Piece> &pieces) const
    {
        pieces.clear();
        for (; way->rest != nullptr; way = way->rest) {
            pieces.push_back(*way->piece);
            std::vector<Piece> keyword;
            size_t at = way->piece->from;
            if (way->piece->escaped[0] && contexts_[at] == Context::Code && ByteAt(bytes_, at) >= 0x80
                && AddToken(at, table_.TokenAt(bytes_, at), at, keyword))
                pieces.back().shortens = Crunches(FindShapes(keyword[0]), keyword[0].to == bytes_.size() ? EndOfText : *way->rest);
        }
    }

    const CrunchingTable &table_;
    std::string_view bytes_;
    std::vector<Context> contexts_;
    std::vector<char> escapable_;           // characters whose escapes are offered
    bool widened_ = false;
    size_t widenedTo_ = 0;                  // after the last byte that became escapable
    // For each position, of the searches:
    std::vector<std::vector<Piece>> pieces_;
    std::vector<std::vector<Node>> from_;
    std::vector<std::vector<const Joined *>> joined_;   // of the pieces offered, among joins_
    std::deque<Joined> joins_;              // which stay where they are
    std::vector<char> reached_, searched_;  // by this search and the last
    enum : char { NotOffered, OfferedPlain, OfferedEscaped };
    std::vector<char> offered_;             // how pieces_ holds what is offered
    std::vector<Node> found_;               // the ways joined at one position
    std::vector<const Node *> order_;       // and their order
    mutable std::string text_, textEscaped_;   // a piece and a head, crunched
    size_t budget_ = LineMax;
};

// The text of pieces as a listing holds it, escapes grouped; with marked,
// as --tokens shows it: each token in braces, and every byte that isn't
// plainly visible (a brace, DEL, a space at the end) as an escape too.
std::string Written(const std::vector<Piece> &pieces, bool marked)
{
    size_t total = 0, visibleEnd = 0;   // marked: the characters up to the last visible one
    for (const Piece &piece : pieces) {
        for (size_t k = 0; marked && k < piece.text.size(); k++)
            if (piece.text[k] != ' ' || piece.escaped[k] || k < piece.tokenChars)
                visibleEnd = total + k + 1;
        total += piece.text.size();
    }
    if (total == 0)
        return Escape("");
    std::string written, hex;
    written.reserve(total);
    size_t at = 0;
    for (const Piece &piece : pieces) {
        size_t k = 0;
        if (!marked && piece.escapes == 0 && hex.empty()) {
            written += piece.text;   // as it stands
            continue;
        }
        if (marked && piece.tokenChars != 0) {
            written += hex.empty() ? "" : Escape(hex);
            hex.clear();
            if (piece.remark != nullptr)
                written += ":{" + *piece.remark + "}";
            written += "{" + piece.text.substr(0, piece.tokenChars) + "}";
            k = piece.tokenChars;
            at += k;
        }
        for (; k < piece.text.size(); k++, at++) {
            char c = piece.text[k];
            bool asHex = piece.escaped[k]
                         || (marked && (c == OpenBrace || c == CloseBrace || ByteAt(piece.text, k) == Delete
                                        || at >= visibleEnd));
            if (asHex) {
                hex += c;
                continue;
            }
            if (!hex.empty())
                written += Escape(hex);
            hex.clear();
            written += c;
        }
    }
    return written + (hex.empty() ? "" : Escape(hex));
}

std::string Located(unsigned number, size_t offset)
{
    return Printed("line %lu at offset %lu: ", number, offset);
}

// A report before it is summed up: where, and what.
struct Note {
    Finding finding;
    std::string place;
    std::string text;
};

// The findings of bytes written as escapes.
bool IsEscape(Finding finding)
{
    return finding > Finding::OutOfOrder && finding < Finding::LineZero;
}

// What a report of many of one kind says after "the first of N".
const char *Many(Finding finding)
{
    switch (finding) {
    case Finding::OutOfOrder:
        return "lines stored after a higher number; a deletion line 0 in front of each keeps it there: "
               "nothing to do";
    case Finding::ControlByte:
        return "lines with control bytes, written {#..}";
    case Finding::ByteInString:
        return "lines with bytes of 0x80 or more inside strings, written {#..}";
    case Finding::ByteInComment:
        return "lines with bytes of 0x80 or more inside comments, written {#..}";
    case Finding::HiddenKeyword:
        return "lines with tokens that lexicrunch would not read back from their keywords there, written {#..}";
    case Finding::KeywordCharacters:
        return "lines with characters that lexicrunch would read as a keyword, some written {#..}";
    case Finding::OpenString:
        return "lines with a string without its closing quote, the quote written {#22}";
    case Finding::EscapeMark:
        return "lines with a {# that lexicrunch --escapes would read as an escape, written {#7B}#";
    case Finding::LongLine:
        return "lines whose keywords would make them longer than the 512 characters that lexicrunch reads, "
               "some tokens written {#..}";
    case Finding::EmptyText:
        return "lines with an empty text or one of nothing but spaces, written {#..}";
    case Finding::LineZero:
        return "lines numbered 0, which lexicrunch refuses: renumber them to convert the listing back";
    case Finding::Repeated:
        return "line numbers stored again; converted back, each later line replaces the earlier one: "
               "renumber one of the two to keep both";
    case Finding::TextTooLong:
        return "texts of more than 248 bytes, which lexicrunch refuses: split those lines to convert the "
               "listing back";
    case Finding::WrongLink:
        return "links that don't fit the record lengths; converted back, each fits them: nothing to do in "
               "the listing";
    default:
        return "";   // the others are made once for the image
    }
}

// Each kind of note as it stands, or past a screenful, one for them all at
// the first of them.
std::vector<Report> SummedUp(const std::vector<Note> &notes)
{
    std::map<Finding, size_t> counts;
    for (const Note &note : notes)
        counts[note.finding]++;
    std::vector<Report> reports;
    std::set<Finding> summed;
    for (const Note &note : notes) {
        size_t count = counts[note.finding];
        if (count <= ScreenLines)
            reports.push_back({note.finding, note.place + note.text});
        else if (summed.insert(note.finding).second)
            reports.push_back({note.finding, note.place + Printed("the first of %lu ", count) + Many(note.finding)
                                                 + (IsEscape(note.finding) ? ReadBack : "")});
    }
    return reports;
}

// The tokens that no keyword of the table stands for.
struct Unlisted {
    size_t count = 0;
    std::set<unsigned> values;
    size_t note;         // its place among the notes
    std::string first;   // its value as shown
    std::string escape;  // and as written
};

class Lister {
public:
    Lister(const CrunchingTable &table, const ListOptions &options, Listing &listing)
        : table_(table), options_(options), listing_(listing), reader_(table)
    {
    }

    void List(const Walk &walk, const std::string &image)
    {
        CheckLoadAddress(walk.records);
        if (walk.records.empty() && options_.view != View::Records)
            listing_.text += "\n";   // the one line that converts to an image without lines
        unsigned previous = 0;
        std::vector<size_t> firstOffsets = FirstOffsets(walk.records);
        for (size_t k = 0; k < walk.records.size(); k++) {
            const Record &record = walk.records[k];
            if (record.number < options_.first || record.number > options_.last)
                continue;
            CheckNumber(record, previous, firstOffsets[k]);
            CheckLink(record);
            Write(record);
            previous = record.number;
        }
        ListTail(walk, image);
        size_t size = walk.records.empty() ? 0 : walk.records.back().end;
        if (size > ProgramLimit)
            Add(Finding::TooBig, "", Printed("the lines take %lu bytes, more than the %lu that lexicrunch holds: "
                                             "split the program to convert it back", size, ProgramLimit));
        NoteUnlisted();
        listing_.reports = SummedUp(notes_);
    }

private:
    void Add(Finding finding, const std::string &place, const std::string &text)
    {
        notes_.push_back({finding, place, text});
    }

    bool Whole() const
    {
        return options_.first == 0 && options_.last == 0xFFFF;
    }

    void CheckLoadAddress(const std::vector<Record> &records)
    {
        size_t agreeing;
        base_ = AgreedBase(records, agreeing);
        if (base_ != BaseAddress)
            Add(Finding::LoadAddress, "", Printed("the links are for loading at 0x%04lX (%lu of the %lu records "
                                                  "agree); converted back, lexicrunch links for 0x8001: nothing "
                                                  "to do in the listing", base_, agreeing, records.size()));
    }

    // Line 0, a number stored again, a number below the one before, which
    // a deletion line 0 in front sends to the end of the program: what the
    // converter does with every line then, so that a later line of the same
    // number replaces the earlier one there.
    void CheckNumber(const Record &record, unsigned previous, size_t first)
    {
        if (record.number == 0) {
            Add(Finding::LineZero, Located(record.number, record.offset),
                "lexicrunch refuses line number 0: renumber it to convert the listing back");
            return;
        }
        if (record.number < previous && options_.view == View::Listing)
            listing_.text += "0\n";
        if (first != NotSeen)
            Add(Finding::Repeated, Located(record.number, record.offset),
                Printed("stored again (first at offset %lu); converted back, this line replaces the earlier one: "
                        "renumber one of the two to keep both", first));
        else if (record.number < previous)
            Add(Finding::OutOfOrder, Located(record.number, record.offset),
                Printed("stored after line %lu; the deletion line 0 in front of it keeps it there: nothing to do",
                        previous));
    }

    void CheckLink(const Record &record)
    {
        unsigned long fits = (base_ + record.end) & 0xFFFFU;
        if (record.link != fits)
            Add(Finding::WrongLink, Located(record.number, record.offset),
                Printed("its link is 0x%04lX where the record lengths give 0x%04lX; converted back, it fits them: "
                        "nothing to do in the listing", record.link, fits));
    }

    // The record in the view asked for.
    void Write(const Record &record)
    {
        std::string number = std::to_string(record.number);
        bool spaced = true;
        const std::vector<Piece> &pieces = Read(record, number, spaced);
        for (const Piece &piece : pieces)
            listing_.escaped = listing_.escaped || piece.text.empty()
                               || piece.escapes != 0;
        if (options_.view == View::Records)
            listing_.text += Printed("offset %lu: link %04lX, line %lu: ", record.offset, record.link, record.number)
                             + Hex(std::string(record.text) + '\0') + "\n";
        else if (options_.view == View::Tokens)
            listing_.text.append(number).append(" ").append(Written(pieces, true)).append("\n");
        else
            listing_.text.append(number).append(spaced ? " " : "").append(Written(pieces, false)).append("\n");
    }

    // The pieces of the record's text, and what they need said.
    const std::vector<Piece> &Read(const Record &record, const std::string &number, bool &spaced)
    {
        std::string_view bytes = record.text;
        if (bytes.find_first_not_of(' ') == std::string_view::npos) {
            Add(Finding::EmptyText, Located(record.number, record.offset + 4),
                (bytes.empty() ? "an empty text, written " : "a text of nothing but spaces, written ")
                + Escape(bytes) + ReadBack);
            pieces_.assign(1, Piece(bytes, 0, bytes.size(), true));
            return pieces_;
        }
        reader_.Take(bytes);
        if (bytes.size() > CrunchMax) {
            Add(Finding::TextTooLong, Located(record.number, record.offset),
                Printed("its text is %lu bytes, more than the %lu that lexicrunch takes: split the line to "
                        "convert the listing back", bytes.size(), CrunchMax));
            reader_.Shown(pieces_);
        } else {
            reader_.Read(number, spaced, pieces_);
        }
        NoteEscapes(record, reader_, pieces_);
        return pieces_;
    }

    // Why each escaped byte is one: a report for the first of each kind.
    void NoteEscapes(const Record &record, const TextReader &reader, const std::vector<Piece> &pieces)
    {
        std::set<Finding> noted;
        for (const Piece &piece : pieces)
            for (size_t k = piece.tokenChars; k < piece.text.size(); k++) {
                size_t at = piece.from + piece.tokenBytes + (k - piece.tokenChars);
                if (!piece.escaped[k] || reader.ContextAt(at) == Context::PairTail)
                    continue;
                std::string why;
                Finding finding = WhyEscaped(record.text, reader, at, piece.shortens, why);
                std::string place = Located(record.number, record.offset + 4 + at);
                if (finding == Finding::NoKeyword)
                    CountUnlisted(record.text, at, place);
                else if (noted.insert(finding).second)
                    Add(finding, place, why + ReadBack);
            }
    }

    Finding WhyEscaped(std::string_view bytes, const TextReader &reader, size_t at, bool shortens,
                       std::string &why) const
    {
        unsigned b = ByteAt(bytes, at);
        Context context = reader.ContextAt(at);
        const char *inside = context == Context::String ? " inside a string"
                             : context == Context::Comment ? " inside a comment" : "";
        if (context == Context::Code && b >= 0x80) {
            CrunchingTable::Token token = table_.TokenAt(bytes, at);
            const std::string *keyword = table_.Keyword(token.value);
            if (keyword == nullptr)
                return Finding::NoKeyword;
            why = Printed("token 0x%02lX (", token.value) + *keyword + ") that "
                  + (shortens ? "would make the line longer than the 512 characters that lexicrunch reads"
                              : "lexicrunch would not read back as " + *keyword + " here")
                  + ", written " + Escape(bytes.substr(at, token.width));
            return shortens ? Finding::LongLine : Finding::HiddenKeyword;
        }
        std::string written = Escape(bytes.substr(at, 1));
        if (b < Space) {
            why = Printed("control byte 0x%02lX", b) + inside + ", written " + written;
            return Finding::ControlByte;
        }
        if (b >= 0x80) {
            why = Printed("byte 0x%02lX", b) + inside + ", written " + written;
            return context == Context::String ? Finding::ByteInString : Finding::ByteInComment;
        }
        if (b == OpenBrace && at + 1 < bytes.size() && ByteAt(bytes, at + 1) == Hash) {
            why = "{# that lexicrunch --escapes would read as an escape, written {#7B}#";
            return Finding::EscapeMark;
        }
        if (b == Quote && context == Context::Code) {
            why = "a string without its closing quote, the quote written {#22}";
            return Finding::OpenString;
        }
        why = "characters that lexicrunch would read as a keyword, one of them written " + written;
        return Finding::KeywordCharacters;
    }

    void CountUnlisted(std::string_view bytes, size_t at, const std::string &place)
    {
        CrunchingTable::Token token = table_.TokenAt(bytes, at);
        if (unlisted_.count++ == 0) {
            unlisted_.note = notes_.size();
            Add(Finding::NoKeyword, place, "");
            unlisted_.first = token.width == 2 ? Printed("0x%02lX as FF %02lX", token.value, token.value | 0x80U)
                                               : Printed("0x%02lX", token.value);
            unlisted_.escape = Escape(bytes.substr(at, token.width));
        }
        unlisted_.values.insert(token.value);
    }

    // One report for every token that the table has no keyword for.
    void NoteUnlisted()
    {
        const Unlisted &u = unlisted_;
        if (u.count == 0)
            return;
        std::string tokens = u.count == 1 ? "a token (" + u.first + ")"
                             : Printed("%lu tokens of %lu value", u.count, u.values.size())
                                   + (u.values.size() == 1 ? "" : "s");
        std::string written = (u.count == 1 ? "" : ", the first here (" + u.first + ")") + ", written "
                              + (u.count == 1 ? u.escape : std::string("{#..}"));
        notes_[u.note].text = options_.keywordName.empty()
            ? tokens + written + " since no keyword file was read: list the image with its keyword file to "
                                 "see them as keywords"
            : tokens + " that " + options_.keywordName + " has no keyword for" + written + ReadBack
                  + "; the image may be for another keyword table: list it with that one";
    }

    // The bytes that are no whole record: reported, and written as lines of
    // their own when the whole image is listed.
    void ListTail(const Walk &walk, const std::string &image)
    {
        size_t from = walk.tail;
        const char *what = "cut short";
        if (walk.zeroLink) {
            Add(Finding::ZeroLink, Printed("offset %lu: ", from), "a zero link ends the program, which lexicrunch "
                "doesn't write; converted back, the image ends before it: nothing to do");
            WriteRow(from, "link 0000: the end of the program");
            from += 2;
            what = "after the end";
            if (from < image.size())
                Add(Finding::AfterEnd, Printed("offset %lu: ", from),
                    (image.size() - from == 1 ? std::string("a byte") : Printed("%lu bytes", image.size() - from))
                    + " after the end of the program, listed as lines {#..} at the end, which lexicrunch refuses: "
                      "delete those lines to convert the listing back");
        } else if (from < image.size()) {
            Add(Finding::CutShort, image.size() - from >= 4 ? Located(WordAt(image, from + 2), from)
                                                           : Printed("offset %lu: ", from),
                std::string(image.size() - from >= 4 ? "the file ends inside its record, before the zero byte"
                                                     : "the file ends inside a record's header")
                    + "; listed as a line {#..} at the end, which lexicrunch refuses: delete it to convert the "
                      "listing back");
        } else if (image == std::string(1, '\0')) {
            WriteRow(0, "00: a program without lines");
        } else {
            WriteRow(from, "the end of the program and of the file");
        }
        for (; from < image.size(); from += TailBytesPerLine) {
            std::string bytes = image.substr(from, TailBytesPerLine);
            if (options_.view == View::Records)
                WriteRow(from, std::string(what) + ": " + Hex(bytes));
            else if (Whole())
                listing_.text += Escape(bytes) + "\n";
        }
    }

    void WriteRow(size_t offset, const std::string &row)
    {
        if (options_.view == View::Records && Whole())
            listing_.text += Printed("offset %lu: ", offset) + row + "\n";
    }

    const CrunchingTable &table_;
    const ListOptions &options_;
    Listing &listing_;
    unsigned long base_ = BaseAddress;
    std::vector<Note> notes_;
    Unlisted unlisted_;
    TextReader reader_;          // for each record's text in turn
    std::vector<Piece> pieces_;  // the pieces of the record's text
};

}  // namespace

bool BreaksRoundTrip(Finding finding)
{
    return finding >= Finding::LineZero;
}

bool ConvertsBack(const Listing &listing)
{
    return std::none_of(listing.reports.begin(), listing.reports.end(),
                        [](const Report &report) { return BreaksRoundTrip(report.finding); });
}

Listing ListImage(const std::string &image, const std::string &keywords, const ListOptions &options)
{
    Listing listing;
    CrunchingTable table(keywords);
    if (options.lowerCase)
        table.SpellInLowerCase();
    int status = keywords.empty() ? 0 : KeywordTableStatus();
    if (status == 23) {
        listing.refusal = Refusal::NoKeywordTable;
        listing.why = "it holds no keyword table (no byte with bit 7 set, or a zero byte among its "
                      "entries, as a text or a program image has), and lexicrunch refuses it with "
                      "status 23";
        return listing;
    }
    if (status == 19) {
        listing.refusal = Refusal::TooManyKeywords;
        listing.why = "it holds more than 255 keywords";
        return listing;
    }
    Walk walk = WalkRecords(image);
    if (!walk.refusal.empty()) {
        listing.refusal = Refusal::NotAnImage;
        listing.why = walk.refusal;
        return listing;
    }
    Lister(table, options, listing).List(walk, image);
    return listing;
}
