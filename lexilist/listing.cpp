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
#include <map>
#include <set>

#include "assembler/assembler.h"
#include "image/image.h"
#include "keywords/keywords.h"
#include "platform/chars.h"

namespace {

const size_t ReadingsKept = 32;         // ways at one position: a few, but where escapes compete
const size_t TailBytesPerLine = 16;
const char *const ReadBack = ", which lexicrunch --escapes reads back";

unsigned ByteAt(const std::string &bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

bool IsCharacter(unsigned c)
{
    return c >= Space && c <= Delete;
}

bool IsHexDigit(unsigned c)
{
    unsigned small = c | CaseBit;
    return IsDecimalDigit(c) || (small >= SmallA && small <= SmallF);
}

// format with up to three numbers, whatever its length.
std::string Printed(const char *format, unsigned long a, unsigned long b = 0, unsigned long c = 0)
{
    std::string text(static_cast<size_t>(std::snprintf(nullptr, 0, format, a, b, c)), '\0');
    std::snprintf(&text[0], text.size() + 1, format, a, b, c);
    return text;
}

// "41 42": bytes in hexadecimal, in capitals.
std::string Hex(const std::string &bytes)
{
    std::string hex;
    for (size_t k = 0; k < bytes.size(); k++)
        hex += Printed(k == 0 ? "%02lX" : " %02lX", ByteAt(bytes, k));
    return hex;
}

// The escape that stands for bytes: {#41 42}, {#} for none.
std::string Escape(const std::string &bytes)
{
    return "{#" + Hex(bytes) + "}";
}

std::string LowerCase(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c | CaseBit);
    return text;
}

// A token as the machine reads it from a text: its value and its bytes.
struct Token {
    unsigned value;
    size_t width;
};

// The keyword file as the converter's lookups see it, for the time one
// image is listed.
class Table {
public:
    Table(const std::string &file, bool lowerCase) : bytes_(file.begin(), file.end())
    {
        CrunchWith(bytes_.empty() ? nullptr : bytes_.data(), static_cast<unsigned>(bytes_.size()));
        for (unsigned token = 0; token < 256; token++) {
            listable_[token] = ReadKeyword(token, keywords_[token]);
            if (lowerCase)
                keywords_[token] = LowerCase(keywords_[token]);
            twoByteTokens_ = twoByteTokens_ || (listable_[token] && token < 0x80);
        }
        size_t run = 0;
        for (unsigned char b : bytes_) {
            run = b & 0x80 ? 1 : run + 1;   // an entry begins at a byte with bit 7 set
            window_ = std::max(window_, run + 1);
        }
        window_ = std::min<size_t>(window_, LineMax + 1);
    }
    ~Table()
    {
        CrunchWith(nullptr, 0);
    }
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // The status with which lexicrunch refuses the table, or 0, also when
    // there is no file: the image is listed without keywords then.
    int Status() const
    {
        return bytes_.empty() ? 0 : KeywordTableStatus();
    }
    // The keyword with that token value, or null when the table has none that
    // a listing can hold.
    const std::string *Keyword(unsigned token) const
    {
        return listable_[token] ? &keywords_[token] : nullptr;
    }
    // Characters that decide every keyword lookup: texts that agree in as
    // many get the same answers.
    size_t Window() const { return window_; }

    Token TokenAt(const std::string &bytes, size_t at) const
    {
        if (ByteAt(bytes, at) == TwoByteMark && twoByteTokens_ && at + 1 < bytes.size()
            && ByteAt(bytes, at + 1) >= 0x80)
            return {ByteAt(bytes, at + 1) & 0x7FU, 2};
        return {ByteAt(bytes, at), 1};
    }
    static bool OpensComment(unsigned token)
    {
        return token != 0 && (token == RemarkToken || token == ApostropheToken);
    }
    // The colon, REM's token as one byte and a keyword that begins with an
    // apostrophe: what lexicrunch writes for that keyword.
    bool ColonFormAt(const std::string &bytes, size_t at) const
    {
        if (RemarkToken == 0 || Keyword(RemarkToken) == nullptr || at + 2 >= bytes.size()
            || ByteAt(bytes, at) != Colon || ByteAt(bytes, at + 1) != RemarkToken
            || ByteAt(bytes, at + 2) < 0x80)
            return false;
        const std::string *keyword = Keyword(TokenAt(bytes, at + 2).value);
        return keyword != nullptr && static_cast<unsigned char>((*keyword)[0]) == Apostrophe;
    }

private:
    // A whole entry (a start byte follows it) of 1 to 254 characters from
    // 0x20 to 0x7F. Token 0x7F would be entry 256, at best the end mark.
    static bool ReadKeyword(unsigned token, std::string &keyword)
    {
        if (token == 0 || token == 0x7F)
            return false;
        unsigned at = FindKeyword(token), size = GetKeywordSize(token);
        if (size == 0 || at >= KeywordbufferSize || KeywordbufferSize - at <= size)
            return false;
        for (unsigned k = 0; k < size; k++) {
            unsigned c = Keywordbuffer[at + k] & 0x7FU;
            if (!IsCharacter(c))
                return false;
            keyword += static_cast<char>(c);
        }
        return true;
    }

    std::vector<Byte> bytes_;
    std::string keywords_[256];
    bool listable_[256];
    bool twoByteTokens_ = false;
    size_t window_ = 1;
};

// How the machine reads a byte of a text.
enum class Context {
    Code,       // a character, or the first byte of a token
    PairTail,   // the second byte of a token of two bytes
    String,     // inside a string, its closing quote included
    Comment     // after a keyword that opens a comment
};

std::vector<Context> ReadContexts(const Table &table, const std::string &bytes)
{
    size_t n = bytes.size();
    std::vector<Context> contexts(n, Context::Code);
    for (size_t at = 0; at < n;) {
        size_t tokenAt = table.ColonFormAt(bytes, at) ? at + 2 : at;
        if (ByteAt(bytes, at) == Quote) {
            size_t close = std::min(bytes.find(static_cast<char>(Quote), at + 1), n);
            std::fill(contexts.begin() + static_cast<long>(at + 1),
                      contexts.begin() + static_cast<long>(std::min(close + 1, n)), Context::String);
            at = close + 1;
        } else if (ByteAt(bytes, tokenAt) >= 0x80) {
            Token token = table.TokenAt(bytes, tokenAt);
            if (token.width == 2)
                contexts[tokenAt + 1] = Context::PairTail;
            at = tokenAt + token.width;
            if (Table::OpensComment(token.value)) {
                std::fill(contexts.begin() + static_cast<long>(at), contexts.end(), Context::Comment);
                break;
            }
        } else {
            at++;
        }
    }
    return contexts;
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
    size_t from = 0, to = 0;
    std::string text;
    std::string escaped;       // for each character of text: nonzero when an escape gives it
    std::string token;         // its token as --tokens shows it; empty for none
    size_t tokenChars = 0;     // the characters of text that the token takes, first;
    size_t tokenBytes = 0;     // its bytes; after them each character gives one byte
    bool open = false;         // a last string whose closing quote lexicrunch adds
    bool shortens = false;     // an escaped token whose keyword would make the line too long
};

// A way to write the text from a position on: a piece and the way to write
// the rest. What a piece in front of it crunches to depends on its first
// Window characters and on whether a { in front would begin an escape.
struct Node {
    const Piece *piece;
    const Node *rest;          // null at the end of the text
    size_t length;             // characters from here on
    size_t cost;               // escaped bytes from here on
    bool open;
    std::string head, headEscaped;
    bool completes[Shapes];    // whether a {# begun in front, in each shape, is completed here
};

// Whether the characters of piece from k on, read from shape, and then rest,
// complete an escape.
bool CompletesEscape(const Piece &piece, size_t k, int shape, const Node *rest)
{
    for (; k < piece.text.size(); k++) {
        shape = NextShape(shape, ByteAt(piece.text, k), piece.escaped[k] != 0);
        if (shape == Complete || shape == Broken)
            return shape == Complete;
    }
    return rest != nullptr && rest->completes[shape];
}

const Piece NoPiece;
const Node EndOfText = {&NoPiece, nullptr, 0, 0, false, "", "", {}};

class TextReader {
public:
    TextReader(const Table &table, const std::string &bytes)
        : table_(table), bytes_(bytes), contexts_(ReadContexts(table, bytes)), escapable_(bytes.size(), false)
    {
    }

    // The way with the fewest escapes that fits a line after number, with the
    // separating space or, where only that fits, without it; all of the text
    // escaped where none does.
    std::vector<Piece> Read(const std::string &number, bool &spaced)
    {
        budget_ = LineMax - number.size();
        while (Search())
            ;                        // again, with more escapes offered
        std::vector<const Node *> ways;
        for (const Node &way : from_[0])
            ways.push_back(&way);
        std::stable_sort(ways.begin(), ways.end(), [](const Node *a, const Node *b) {
            return a->cost < b->cost || (a->cost == b->cost && !a->open && b->open);
        });
        for (const Node *way : ways)
            if (Fits(number, *way, spaced))
                return Chosen(way);
        spaced = true;
        return {Escaped(0, bytes_.size())};
    }

    // The bytes as the machine reads them, each part written the first way
    // offered, unchecked: for a text that no listing line holds.
    std::vector<Piece> Shown() const
    {
        std::vector<Piece> pieces;
        for (size_t at = 0; at < bytes_.size(); at = pieces.back().to)
            pieces.push_back(Pieces(at).front());
        return pieces;
    }

    Context ContextAt(size_t at) const { return contexts_[at]; }

private:
    // The ways from every position on, from the end to the start. Bytes
    // that can be written otherwise are written as an escape only where a
    // search before found a reason: answers true when it found a new one.
    bool Search()
    {
        size_t n = bytes_.size();
        std::vector<bool> reached(n + 1, false);   // by the pieces from the start
        pieces_.assign(n + 1, {});
        reached[0] = true;
        for (size_t at = 0; at < n; at++)
            if (reached[at]) {
                pieces_[at] = Pieces(at);
                for (const Piece &piece : pieces_[at])
                    reached[piece.to] = true;
            }
        from_.assign(n + 1, {});
        from_[n].push_back(EndOfText);
        widened_ = false;
        for (size_t at = n; at-- > 0;) {
            std::vector<Node> found;
            for (const Piece &piece : pieces_[at])
                for (const Node &rest : from_[piece.to])
                    Join(piece, rest, found);
            from_[at] = Best(found);
        }
        return widened_;
    }

    // The escapes of the bytes from..to, for the next search.
    void Widen(size_t from, size_t to)
    {
        for (size_t k = from; k < std::min(to, bytes_.size()); k++) {
            widened_ = widened_ || !escapable_[k];
            escapable_[k] = true;
        }
    }

    // The ways to write the bytes at position at, the preferred first.
    std::vector<Piece> Pieces(size_t at) const
    {
        std::vector<Piece> pieces;
        Context context = contexts_[at];
        unsigned b = ByteAt(bytes_, at);
        if (context == Context::PairTail)
            return pieces;
        if (context == Context::Code) {
            AddColonForm(at, pieces);
            if (b == Quote)
                AddStrings(at, pieces);
            else if (b >= 0x80)
                AddToken(at, table_.TokenAt(bytes_, at), at, pieces);
        }
        bool plain = IsCharacter(b) && b != Quote && !LiteralEscapeAt(at);
        if (plain)
            pieces.push_back(Characters(at, at + 1));
        if (pieces.empty() || escapable_[at])
            pieces.push_back(Escaped(at, at + EscapeWidth(at)));
        return pieces;
    }

    // The bytes that one escape piece takes: a token's, or one.
    size_t EscapeWidth(size_t at) const
    {
        return contexts_[at] == Context::Code && ByteAt(bytes_, at) >= 0x80 ? table_.TokenAt(bytes_, at).width : 1;
    }

    Piece Characters(size_t from, size_t to) const
    {
        Piece piece;
        piece.from = from;
        piece.to = to;
        piece.text = bytes_.substr(from, to - from);
        piece.escaped.assign(to - from, '\0');
        return piece;
    }

    Piece Escaped(size_t from, size_t to) const
    {
        Piece piece = Characters(from, to);
        piece.escaped.assign(to - from, '\1');
        return piece;
    }

    // A { that begins an escape of the text's own characters, which
    // lexicrunch --escapes would read as one: written {#7B}.
    bool LiteralEscapeAt(size_t at) const
    {
        if (ByteAt(bytes_, at) != OpenBrace)
            return false;
        int shape = AfterBrace;
        for (at++; at < bytes_.size() && shape != Complete && shape != Broken; at++)
            shape = NextShape(shape, ByteAt(bytes_, at), false);
        return shape == Complete;
    }

    // Appends the bytes from..to as lexicrunch copies them in a string or a
    // comment: characters as they are, other bytes escaped, and so is a {
    // that lexicrunch --escapes would read as an escape.
    void AppendCopied(Piece &piece, size_t from, size_t to) const
    {
        for (size_t at = from; at < to; at++) {
            piece.text += bytes_[at];
            piece.escaped += static_cast<char>(!IsCharacter(ByteAt(bytes_, at)) || LiteralEscapeAt(at));
        }
        piece.to = to;
    }

    // The keyword of the token at tokenAt, a piece from from, and the
    // comment that it opens; false when it has no keyword.
    bool AddToken(size_t from, Token token, size_t tokenAt, std::vector<Piece> &pieces) const
    {
        const std::string *keyword = table_.Keyword(token.value);
        if (keyword == nullptr)
            return false;
        Piece piece;
        piece.from = from;
        piece.text = *keyword;
        piece.escaped.assign(keyword->size(), '\0');
        piece.token = "{" + *keyword + "}";
        piece.tokenChars = keyword->size();
        piece.tokenBytes = tokenAt + token.width - from;
        piece.to = tokenAt + token.width;
        if (Table::OpensComment(token.value))
            AppendCopied(piece, piece.to, bytes_.size());
        pieces.push_back(piece);
        return true;
    }

    void AddColonForm(size_t at, std::vector<Piece> &pieces) const
    {
        if (table_.ColonFormAt(bytes_, at) && AddToken(at, table_.TokenAt(bytes_, at + 2), at + 2, pieces))
            pieces.back().token = ":{" + *table_.Keyword(RemarkToken) + "}" + pieces.back().token;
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
            pieces.push_back(piece);
        }
    }

    // Whether no { of piece begins an escape in front of rest, and the
    // converter crunches the two to the piece's bytes, the piece taking its
    // own characters (an escape takes one at a time).
    bool Crunches(const Piece &piece, const Node &rest) const
    {
        for (size_t k = 0; k < piece.text.size(); k++)
            if (piece.text[k] == static_cast<char>(OpenBrace) && !piece.escaped[k]
                && CompletesEscape(piece, k + 1, AfterBrace, &rest))
                return false;
        std::string text = piece.text + rest.head, escaped = piece.escaped + rest.headEscaped;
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
    void Join(const Piece &piece, const Node &rest, std::vector<Node> &found)
    {
        size_t length = piece.text.size() + rest.length;
        if (length > budget_) {
            Widen(0, bytes_.size());
            return;
        }
        if (!Crunches(piece, rest)) {
            bool character = piece.token.empty() && piece.text.size() == 1;
            Widen(piece.from, piece.from + (character ? table_.Window() : 1));
            return;
        }
        size_t window = table_.Window();
        std::string text = piece.text + rest.head, escaped = piece.escaped + rest.headEscaped;
        Node node{&piece, &rest, length,
                  rest.cost + static_cast<size_t>(std::count(piece.escaped.begin(), piece.escaped.end(), '\1')),
                  piece.open || rest.open, text.substr(0, window), escaped.substr(0, window), {}};
        for (int shape = 0; shape < Shapes; shape++)
            node.completes[shape] = CompletesEscape(piece, 0, shape, &rest);
        found.push_back(node);
    }

    // The cheapest ways, each once among those that no piece in front can
    // tell apart: a lookup reads no further than the first escaped byte.
    static std::vector<Node> Best(std::vector<Node> &found)
    {
        std::stable_sort(found.begin(), found.end(),
                         [](const Node &a, const Node &b) { return a.cost < b.cost; });
        std::vector<Node> kept;
        std::set<std::string> seen;
        for (Node &node : found) {
            size_t read = std::min(node.headEscaped.find('\1'), node.head.size());
            std::string key = node.head.substr(0, read) + (read < node.head.size() ? "\n\1" : "\n")
                              + std::to_string(node.length) + (node.open ? "o" : "c");
            for (bool completes : node.completes)
                key += completes ? '1' : '0';
            if (kept.size() < ReadingsKept && seen.insert(key).second)
                kept.push_back(std::move(node));
        }
        return kept;
    }

    // Whether the line of number and the text fits LineMax: with the
    // separating space, or without it where the text can't be taken for
    // more of the number or for the separator.
    static bool Fits(const std::string &number, const Node &way, bool &spaced)
    {
        unsigned first = ByteAt(way.piece->text, 0);
        bool plainFirst = way.piece->escaped[0] == '\0';
        spaced = number.size() + 1 + way.length <= LineMax;
        return spaced || (number.size() + way.length <= LineMax
                          && !(plainFirst && (IsDecimalDigit(first) || first == Space)));
    }

    // The pieces of way, each escaped token that its keyword would have
    // given there marked as shortening the line.
    std::vector<Piece> Chosen(const Node *way) const
    {
        std::vector<Piece> pieces;
        for (; way->rest != nullptr; way = way->rest) {
            pieces.push_back(*way->piece);
            std::vector<Piece> keyword;
            size_t at = way->piece->from;
            if (way->piece->escaped[0] && contexts_[at] == Context::Code && ByteAt(bytes_, at) >= 0x80
                && AddToken(at, table_.TokenAt(bytes_, at), at, keyword))
                pieces.back().shortens = Crunches(keyword[0], keyword[0].to == bytes_.size() ? EndOfText : *way->rest);
        }
        return pieces;
    }

    const Table &table_;
    const std::string &bytes_;
    std::vector<Context> contexts_;
    std::vector<bool> escapable_;           // characters whose escapes are offered
    bool widened_ = false;
    std::vector<std::vector<Piece>> pieces_;
    std::vector<std::vector<Node>> from_;
    size_t budget_ = LineMax;
};

// The text of pieces as a listing holds it, escapes grouped; with marked,
// as --tokens shows it: each token in braces, and every byte that isn't
// plainly visible (a brace, DEL, a space at the end) as an escape too.
std::string Written(const std::vector<Piece> &pieces, bool marked)
{
    size_t total = 0, visibleEnd = 0;
    for (const Piece &piece : pieces)
        for (size_t k = 0; k < piece.text.size(); k++, total++)
            if (piece.text[k] != ' ' || piece.escaped[k] || k < piece.tokenChars)
                visibleEnd = total + 1;
    if (total == 0)
        return Escape("");
    std::string written, hex;
    size_t at = 0;
    for (const Piece &piece : pieces) {
        size_t k = 0;
        if (marked && !piece.token.empty()) {
            written += hex.empty() ? "" : Escape(hex);
            hex.clear();
            written += piece.token;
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
            written += hex.empty() ? "" : Escape(hex);
            hex.clear();
            written += c;
        }
    }
    return written + (hex.empty() ? "" : Escape(hex));
}

struct Record {
    size_t offset;
    unsigned link;
    unsigned number;
    std::string text;
    size_t end;         // the offset after its zero byte
};

// The image cut into records at their zero bytes.
struct Walk {
    std::vector<Record> records;
    size_t tail;        // where the bytes that are no record begin
    bool zeroLink;      // and they begin with a zero link
    std::string refusal;
};

unsigned WordAt(const std::string &bytes, size_t at)
{
    return ByteAt(bytes, at) | ByteAt(bytes, at + 1) << 8;
}

Walk WalkRecords(const std::string &image)
{
    Walk walk{{}, image.size(), false, ""};
    if (image.empty())
        walk.refusal = "the file is empty";
    if (image.empty() || image == std::string(1, '\0'))
        return walk;                // one zero byte: no lines
    for (size_t at = 0; at < image.size();) {
        if (image.size() - at >= 2 && WordAt(image, at) == 0) {
            walk.tail = at;
            walk.zeroLink = true;
            break;
        }
        size_t zero = image.find('\0', at + 4);
        if (zero == std::string::npos) {
            walk.tail = at;
            if (at == 0)
                walk.refusal = image.size() < 4
                    ? Printed("the file ends at offset %lu, inside the first record's header", image.size())
                    : Printed("the first record has no zero byte: the file ends at offset %lu inside it",
                              image.size());
            break;
        }
        walk.records.push_back(
            {at, WordAt(image, at), WordAt(image, at + 2), image.substr(at + 4, zero - at - 4), zero + 1});
        at = zero + 1;
    }
    return walk;
}

// The address the links are for: the one that most of them agree with, a
// tie going to BaseAddress if it is among them, else to the lowest.
unsigned long AgreedBase(const std::vector<Record> &records, size_t &agreeing)
{
    std::map<unsigned long, size_t> votes;
    for (const Record &record : records)
        votes[(record.link - record.end) & 0xFFFFU]++;
    unsigned long base = BaseAddress;
    agreeing = 0;
    for (const auto &vote : votes)
        if (vote.second > agreeing) {
            base = vote.first;
            agreeing = vote.second;
        }
    auto usual = votes.find(BaseAddress);
    return usual != votes.end() && usual->second == agreeing ? BaseAddress : base;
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
    Lister(const Table &table, const ListOptions &options, Listing &listing)
        : table_(table), options_(options), listing_(listing)
    {
    }

    void List(const Walk &walk, const std::string &image)
    {
        CheckLoadAddress(walk.records);
        if (walk.records.empty() && options_.view != View::Records)
            listing_.text += "\n";   // the one line that converts to an image without lines
        unsigned previous = 0;
        std::map<unsigned, size_t> seen;
        for (const Record &record : walk.records) {
            if (record.number < options_.first || record.number > options_.last)
                continue;
            CheckNumber(record, previous, seen);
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
    void CheckNumber(const Record &record, unsigned previous, std::map<unsigned, size_t> &seen)
    {
        std::string place = Located(record.number, record.offset);
        if (record.number == 0) {
            Add(Finding::LineZero, place, "lexicrunch refuses line number 0: renumber it to convert the "
                                          "listing back");
            return;
        }
        auto first = seen.emplace(record.number, record.offset);
        if (record.number < previous && options_.view == View::Listing)
            listing_.text += "0\n";
        if (!first.second)
            Add(Finding::Repeated, place, Printed("stored again (first at offset %lu); converted back, this line "
                                                  "replaces the earlier one: renumber one of the two to keep both",
                                                  first.first->second));
        else if (record.number < previous)
            Add(Finding::OutOfOrder, place, Printed("stored after line %lu; the deletion line 0 in front of it "
                                                    "keeps it there: nothing to do", previous));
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
        std::vector<Piece> pieces = Read(record, number, spaced);
        for (const Piece &piece : pieces)
            listing_.escaped = listing_.escaped || piece.text.empty()
                               || piece.escaped.find('\1') != std::string::npos;
        if (options_.view == View::Records)
            listing_.text += Printed("offset %lu: link %04lX, line %lu: ", record.offset, record.link, record.number)
                             + Hex(record.text + '\0') + "\n";
        else if (options_.view == View::Tokens)
            AddLine({record.number, Written(pieces, true), record.offset}, number + " ");
        else
            AddLine({record.number, Written(pieces, false), record.offset}, number + (spaced ? " " : ""));
    }

    // The line, after head (its number and separator), in the text and among the lines.
    void AddLine(ListedLine line, const std::string &head)
    {
        listing_.text += head + line.text + "\n";
        listing_.lines.push_back(std::move(line));
    }

    // The pieces of the record's text, and what they need said.
    std::vector<Piece> Read(const Record &record, const std::string &number, bool &spaced)
    {
        const std::string &bytes = record.text;
        if (bytes.find_first_not_of(' ') == std::string::npos) {
            Add(Finding::EmptyText, Located(record.number, record.offset + 4),
                (bytes.empty() ? "an empty text, written " : "a text of nothing but spaces, written ")
                + Escape(bytes) + ReadBack);
            return {Piece{0, bytes.size(), bytes, std::string(bytes.size(), '\1'), "", 0, 0, false}};
        }
        TextReader reader(table_, bytes);
        std::vector<Piece> pieces;
        if (bytes.size() > CrunchMax) {
            Add(Finding::TextTooLong, Located(record.number, record.offset),
                Printed("its text is %lu bytes, more than the %lu that lexicrunch takes: split the line to "
                        "convert the listing back", bytes.size(), CrunchMax));
            pieces = reader.Shown();
        } else {
            pieces = reader.Read(number, spaced);
        }
        NoteEscapes(record, reader, pieces);
        return pieces;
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

    Finding WhyEscaped(const std::string &bytes, const TextReader &reader, size_t at, bool shortens,
                       std::string &why) const
    {
        unsigned b = ByteAt(bytes, at);
        Context context = reader.ContextAt(at);
        const char *inside = context == Context::String ? " inside a string"
                             : context == Context::Comment ? " inside a comment" : "";
        if (context == Context::Code && b >= 0x80) {
            Token token = table_.TokenAt(bytes, at);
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

    void CountUnlisted(const std::string &bytes, size_t at, const std::string &place)
    {
        Token token = table_.TokenAt(bytes, at);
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

    const Table &table_;
    const ListOptions &options_;
    Listing &listing_;
    unsigned long base_ = BaseAddress;
    std::vector<Note> notes_;
    Unlisted unlisted_;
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
    Table table(keywords, options.lowerCase);
    if (table.Status() == 23) {
        listing.refusal = Refusal::NoKeywordTable;
        listing.why = "it holds no keyword table (no byte with bit 7 set, or a zero byte among its "
                      "entries, as a text or a program image has), and lexicrunch refuses it with "
                      "status 23";
        return listing;
    }
    if (table.Status() == 19) {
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
