// pieces.cpp - a record's text as the machine reads it, and its pieces
//
// Which bytes are tokens, strings and comments is read from the start, as
// the machine reads them: 0xFF followed by a byte of 0x80 or more is one
// token when the table has tokens of two bytes, and a byte inside a string
// or comment is never a token.
#include "lexilist/pieces.h"

#include <algorithm>

#include "assembler/assembler.h"
#include "companion/text.h"
#include "platform/chars.h"

namespace lexilist {

namespace {

bool IsHexDigit(unsigned c)
{
    unsigned small = c | CaseBit;
    return IsDecimalDigit(c) || (small >= SmallA && small <= SmallF);
}

}  // namespace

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

bool BeginsEscape(std::string_view text, size_t at)
{
    if (ByteAt(text, at) != OpenBrace)
        return false;
    int shape = AfterBrace;
    for (at++; at < text.size() && shape != Complete && shape != Broken; at++)
        shape = NextShape(shape, ByteAt(text, at), false);
    return shape == Complete;
}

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

void Text::Take(std::string_view bytes)
{
    bytes_ = bytes;
    ReadContexts();
}

void Text::ReadContexts()
{
    size_t n = bytes_.size();
    contexts_.assign(n, Context::Code);
    for (size_t at = 0; at < n;) {
        size_t tokenAt = table_.ColonFormAt(bytes_, at) ? at + 2 : at;
        if (ByteAt(bytes_, at) == Quote) {
            size_t close = std::min(bytes_.find(static_cast<char>(Quote), at + 1), n);
            std::fill(contexts_.begin() + static_cast<long>(at + 1),
                      contexts_.begin() + static_cast<long>(std::min(close + 1, n)), Context::String);
            at = close + 1;
        } else if (ByteAt(bytes_, tokenAt) >= 0x80) {
            CrunchingTable::Token token = table_.TokenAt(bytes_, tokenAt);
            if (token.width == 2)
                contexts_[tokenAt + 1] = Context::PairTail;
            at = tokenAt + token.width;
            if (table_.OpensComment(token.value)) {
                std::fill(contexts_.begin() + static_cast<long>(at), contexts_.end(), Context::Comment);
                break;
            }
        } else {
            at++;
        }
    }
}

void Text::Offer(size_t at, bool escapable, std::vector<Piece> &pieces) const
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
    if (pieces.size() == offered || escapable)
        pieces.push_back(Escaped(at, at + EscapeWidth(at)));
}

void Text::Shown(std::vector<Piece> &pieces) const
{
    pieces.clear();
    for (size_t at = 0; at < bytes_.size(); at = pieces.back().to) {
        size_t first = pieces.size();
        Offer(at, false, pieces);
        pieces.resize(first + 1);
    }
}

bool Text::AddKeyword(size_t at, std::vector<Piece> &pieces) const
{
    return contexts_[at] == Context::Code && ByteAt(bytes_, at) >= 0x80
           && AddToken(at, table_.TokenAt(bytes_, at), at, pieces);
}

// The bytes that one escape piece takes: a token's, or one.
size_t Text::EscapeWidth(size_t at) const
{
    return contexts_[at] == Context::Code && ByteAt(bytes_, at) >= 0x80 ? table_.TokenAt(bytes_, at).width : 1;
}

// A { that begins an escape of the text's own characters, which lexicrunch
// --escapes would read as one: written {#7B}.
bool Text::LiteralEscapeAt(size_t at) const
{
    return BeginsEscape(bytes_, at);
}

// Appends the bytes from..to as lexicrunch copies them in a string or a
// comment: characters as they are, other bytes escaped, and so is a { that
// lexicrunch --escapes would read as an escape.
void Text::AppendCopied(Piece &piece, size_t from, size_t to) const
{
    for (size_t at = from; at < to; at++) {
        bool escape = !IsCharacter(ByteAt(bytes_, at)) || LiteralEscapeAt(at);
        piece.text += bytes_[at];
        piece.escaped += static_cast<char>(escape);
        piece.escapes += escape;
    }
    piece.to = to;
}

// The keyword of the token at tokenAt, a piece from from, and the comment
// that it opens; false when it has no keyword.
bool Text::AddToken(size_t from, CrunchingTable::Token token, size_t tokenAt, std::vector<Piece> &pieces) const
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

void Text::AddColonForm(size_t at, std::vector<Piece> &pieces) const
{
    if (table_.ColonFormAt(bytes_, at) && AddToken(at, table_.TokenAt(bytes_, at + 2), at + 2, pieces))
        pieces.back().remark = table_.Keyword(RemarkToken);
}

// The string from the quote at at to its closing quote, and where it ends
// the text, the same left open.
void Text::AddStrings(size_t at, std::vector<Piece> &pieces) const
{
    size_t close = bytes_.find(static_cast<char>(Quote), at + 1);
    if (close == std::string::npos)
        return;                  // the converter closes every string
    Piece piece(bytes_, at, at + 1, false);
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

}  // namespace lexilist
