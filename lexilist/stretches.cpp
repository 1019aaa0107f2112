// stretches.cpp - a record's text as the machine reads it, and its stretches
//
// Which bytes are tokens, strings and comments is read from the start, as
// the machine reads them: 0xFF followed by a byte of 0x80 or more is one
// token when the table has tokens of two bytes, and a byte inside a string
// or comment is never a token.
#include "lexilist/stretches.h"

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

const Stretch &FindShapes(Stretch &stretch)
{
    for (int shape = 0; shape < Shapes; shape++) {
        int at = shape;
        for (size_t k = 0; k < stretch.text.size() && at < Shapes; k++)
            at = NextShape(at, ByteAt(stretch.text, k), stretch.escaped[k] != 0);
        stretch.through[shape] = at;
    }
    for (size_t k = 0; k < stretch.text.size() && stretch.brace != Complete; k++) {
        if (stretch.text[k] == static_cast<char>(OpenBrace) && !stretch.escaped[k])
            stretch.brace = AfterBrace;
        else if (stretch.brace < Shapes)
            stretch.brace = NextShape(stretch.brace, ByteAt(stretch.text, k), stretch.escaped[k] != 0);
    }
    return stretch;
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

void Text::Offer(size_t at, bool escapable, std::vector<Stretch> &stretches) const
{
    size_t offered = stretches.size();   // the stretches before
    Context context = contexts_[at];
    unsigned b = ByteAt(bytes_, at);
    if (context == Context::PairTail)
        return;
    if (context == Context::Code) {
        AddColonForm(at, stretches);
        if (b == Quote)
            AddStrings(at, stretches);
        else if (b >= 0x80)
            AddToken(at, table_.TokenAt(bytes_, at), at, stretches);
    }
    bool plain = IsCharacter(b) && b != Quote && !LiteralEscapeAt(at);
    if (plain)
        stretches.emplace_back(bytes_, at, at + 1, false);
    if (stretches.size() == offered || escapable)
        stretches.push_back(Escaped(at, at + EscapeWidth(at)));
}

void Text::Shown(std::vector<Stretch> &stretches) const
{
    stretches.clear();
    for (size_t at = 0; at < bytes_.size(); at = stretches.back().to) {
        size_t first = stretches.size();
        Offer(at, false, stretches);
        stretches.resize(first + 1);
    }
}

bool Text::AddKeyword(size_t at, std::vector<Stretch> &stretches) const
{
    return contexts_[at] == Context::Code && ByteAt(bytes_, at) >= 0x80
           && AddToken(at, table_.TokenAt(bytes_, at), at, stretches);
}

// The bytes that one escape stretch takes: a token's, or one.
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
void Text::AppendCopied(Stretch &stretch, size_t from, size_t to) const
{
    for (size_t at = from; at < to; at++) {
        bool escape = !IsCharacter(ByteAt(bytes_, at)) || LiteralEscapeAt(at);
        stretch.text += bytes_[at];
        stretch.escaped += static_cast<char>(escape);
        stretch.escapes += escape;
    }
    stretch.to = to;
}

// The keyword of the token at tokenAt, a stretch from from, and the comment
// that it opens; false when it has no keyword.
bool Text::AddToken(size_t from, CrunchingTable::Token token, size_t tokenAt, std::vector<Stretch> &stretches) const
{
    const std::string *keyword = table_.Keyword(token.value);
    if (keyword == nullptr)
        return false;
    Stretch stretch;
    stretch.from = from;
    stretch.text = *keyword;
    stretch.escaped.assign(keyword->size(), '\0');
    stretch.tokenChars = keyword->size();
    stretch.tokenBytes = tokenAt + token.width - from;
    stretch.to = tokenAt + token.width;
    if (table_.OpensComment(token.value))
        AppendCopied(stretch, stretch.to, bytes_.size());
    stretches.push_back(std::move(stretch));
    return true;
}

void Text::AddColonForm(size_t at, std::vector<Stretch> &stretches) const
{
    if (table_.ColonFormAt(bytes_, at) && AddToken(at, table_.TokenAt(bytes_, at + 2), at + 2, stretches))
        stretches.back().remark = table_.Keyword(RemarkToken);
}

// The string from the quote at at to its closing quote, and where it ends
// the text, the same left open.
void Text::AddStrings(size_t at, std::vector<Stretch> &stretches) const
{
    size_t close = bytes_.find(static_cast<char>(Quote), at + 1);
    if (close == std::string::npos)
        return;                  // the converter closes every string
    Stretch stretch(bytes_, at, at + 1, false);
    AppendCopied(stretch, at + 1, close);
    stretch.text += static_cast<char>(Quote);
    stretch.escaped += '\0';
    stretch.to = close + 1;
    stretches.push_back(stretch);
    if (stretch.to == bytes_.size()) {
        stretch.text.pop_back();
        stretch.escaped.pop_back();
        stretch.open = true;
        stretches.push_back(std::move(stretch));
    }
}

}  // namespace lexilist
