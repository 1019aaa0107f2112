// source.cpp - a lexinum source's lines, labels, literal lines and @ signs
#include "lexinum/source.h"

#include <algorithm>

#include "assembler/assembler.h"
#include "companion/text.h"
#include "platform/chars.h"

// Turns a source into lines and finds the @ signs in them. JoinedLines strips indents and carriage
// returns, skips comment lines and joins continued ones, keeping stretches from which PlaceOf gets
// the input's line and column back; ReadHead takes labels off the front. AtSignWalk moves by the
// converter's own items, clearing its crunch state before each, so a sign inside an item is passed
// over. Substituted uses that walk to write the text with its signs replaced.
const char *const LiteralMark = "@|";
const char *const EscapedAt = "@{@}";

bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameCharacter(unsigned char c)
{
    return IsNameStart(c) || IsDecimalDigit(c);
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t';
}

namespace {

// Where the item that the converter takes at at of characters ends: at least
// one on, since a keyword of 255 characters or more has no size to move by
// (the converter refuses such a line as too long).
size_t NextItem(std::string &characters, size_t at)
{
    ClearCrunch();
    unsigned end = CrunchItem(&characters[0], nullptr, static_cast<unsigned>(characters.size()),
                              static_cast<unsigned>(at));
    return end > at ? end : at + 1;
}

}  // namespace

Place SourceLine::PlaceOf(size_t at) const
{
    size_t k = stretches.size() - 1;
    while (k > 0 && stretches[k].from > at)
        k--;
    return {stretches[k].place.line, stretches[k].place.column + (at - stretches[k].from)};
}

Head ReadHead(const std::string &text, size_t from)
{
    Head head{{}, from, false};
    size_t &at = head.rest;
    while (at + 1 < text.size() && text[at] == '@' && IsNameStart(ByteAt(text, at + 1))) {
        size_t end = at + 2;
        while (end < text.size() && IsNameCharacter(ByteAt(text, end)))
            end++;
        // Without a colon the name is no label, and rest stays on its @. From @a: @b: PRINT come
        // labels at 0 and 4, with rest at 8.
        if (end == text.size() || text[end] != ':')
            break;
        head.labels.push_back({text.substr(at + 1, end - at - 1), at});
        at = end + 1;
        while (at < text.size() && IsBlank(ByteAt(text, at)))
            at++;
    }
    head.literal = text.compare(at, 2, LiteralMark) == 0;
    return head;
}

std::vector<SourceLine> JoinedLines(const std::string &source)
{
    std::vector<SourceLine> lines;
    bool continuing = false;
    size_t number = 0;
    for (const std::string &whole : SplitLines(source)) {
        std::string text;
        std::vector<SourceLine::Stretch> runs;   // where each run between carriage returns begins
        for (size_t at = 0, to; at < whole.size(); at = to + 1) {
            // Carriage returns leave the text but still count in the columns: AB, a carriage
            // return and CD give runs at 0, column 1, and at 2, column 4.
            to = std::min(whole.find('\r', at), whole.size());
            if (to > at)
                runs.push_back({text.size(), {number + 1, at + 1}});
            text.append(whole, at, to - at);
        }
        number++;
        size_t indent = 0;
        while (indent < text.size() && IsBlank(ByteAt(text, indent)))
            indent++;
        if (!continuing && (indent == text.size() || text[indent] == '#'))
            continue;
        bool literal = !continuing && ReadHead(text, indent).literal;
        if (!continuing)
            lines.push_back({});
        SourceLine &line = lines.back();
        size_t k = 0;
        while (k + 1 < runs.size() && runs[k + 1].from <= indent)
            k++;
        // This must precede the append below, while line.text.size() is still where the new piece
        // will begin.
        for (; k < runs.size(); k++) {
            size_t from = std::max(runs[k].from, indent);
            line.stretches.push_back({line.text.size() + from - indent,
                                      {number, runs[k].place.column + (from - runs[k].from)}});
        }
        line.text.append(text, indent, std::string::npos);
        continuing = !literal && !line.text.empty() && line.text.back() == '\\';
        if (continuing)
            line.text.pop_back();
    }
    return lines;
}

KeptText::KeptText(const std::string &text) : text_(&text)
{
    // When nothing is dropped, from_ stays empty and From returns positions unchanged. text_ is
    // only a pointer, so the text must outlive this object.
    if (std::all_of(text.begin(), text.end(), [](char c) { return IsCharacter(static_cast<unsigned char>(c)); })) {
        characters_ = text;
        return;
    }
    for (size_t at = 0; at < text.size(); at++)
        if (IsCharacter(ByteAt(text, at))) {
            characters_ += text[at];
            from_.push_back(static_cast<uint32_t>(at));
        }
}

size_t KeptText::From(size_t at) const
{
    if (characters_.size() == text_->size())
        return at;
    return at < from_.size() ? from_[at] : text_->size();
}

AtSignWalk::AtSignWalk(const std::string &characters, bool literal) : characters_(characters), literal_(literal)
{
}

bool SignAt(const std::string &c, size_t at, bool literal, AtSign &sign)
{
    if (c[at] != '@')
        return false;
    size_t name = at + 1;
    bool braced = name < c.size() && c[name] == '{';
    name += braced ? 1 : 0;
    size_t end = name;
    while (end < c.size() && IsNameCharacter(ByteAt(c, end)))
        end++;
    bool named = end > name && IsNameStart(ByteAt(c, name));
    bool closed = end < c.size() && c[end] == '}';
    // Braces make a reference in either kind of line, a bare @name only outside literal ones.
    // @{loop} at 0 has its name from 2 and ends at 7.
    if (named && (braced ? closed : !literal)) {
        sign = {AtSign::Reference, at, end + (braced ? 1 : 0), c.substr(name, end - name)};
        return true;
    }
    if (literal && c.compare(at, 4, EscapedAt) == 0) {
        sign = {AtSign::Escape, at, at + 4, ""};
        return true;
    }
    unsigned next = at + 1 < c.size() ? ByteAt(c, at + 1) : 0;
    if (!literal && (next == ' ' || IsDecimalDigit(next) || braced)) {
        sign = {AtSign::Slip, at, at + 1, ""};
        return true;
    }
    return false;
}

bool AtSignWalk::Next(size_t limit, AtSign &sign)
{
    limit = std::min(limit, characters_.size());
    while (at_ < limit) {
        size_t at = at_;
        bool found = SignAt(characters_, at, literal_, sign);
        // References and escapes are passed whole, so their names aren't crunched; a slip is
        // passed as the converter's item. limit bounds where a sign begins, not where it ends.
        at_ = found && sign.kind != AtSign::Slip ? sign.end : NextItem(characters_, at);
        if (found)
            return true;
    }
    return false;
}

std::string Substituted(const KeptText &kept, bool literal, size_t most,
                        const std::function<std::string(const AtSign &)> &replacement,
                        std::vector<Span> *stretches)
{
    const std::string &text = kept.Text();
    AtSignWalk walk(kept.Characters(), literal);
    std::string written;
    size_t copied = 0, keptCopied = 0, length = 0;   // in text, in the kept characters, and written
    auto copy = [&](size_t to) {
        if (stretches != nullptr && to > copied)
            stretches->push_back({written.size(), copied, false});
        written.append(text, copied, to - copied);
    };
    AtSign sign;
    // Signs beginning after the first most + 1 characters are not needed. Testing length first
    // keeps the subtraction from wrapping.
    while (length <= most && walk.Next(keptCopied + (most + 1 - length), sign)) {
        std::string standsFor = sign.kind == AtSign::Escape ? "@" : replacement(sign);
        // Neither copied nor length moves here, so a later copy takes the sign along as plain
        // text.
        if (sign.kind == AtSign::Slip || standsFor.empty())
            continue;                 // kept as it stands
        size_t from = kept.From(sign.at);
        copy(from);
        if (stretches != nullptr)
            stretches->push_back({written.size(), from, true});
        written += standsFor;
        length += sign.at - keptCopied + standsFor.size();
        // One past the sign's last byte, because From(sign.end) would also skip dropped bytes that
        // follow the sign.
        copied = kept.From(sign.end - 1) + 1;
        keptCopied = sign.end;
    }
    size_t rest = kept.Characters().size() - keptCopied;
    // An overlong text is cut at most + 1 kept characters, enough to show that it is too long:
    // with most 255, length 250 and 20 left, six more are copied.
    if (length <= most)
        copy(length + rest > most ? kept.From(keptCopied + most + 1 - length) : text.size());
    return written;
}

bool NeedsLiteral(const std::string &text, bool sign)
{
    if (text.empty())
        return false;
    unsigned first = ByteAt(text, 0);
    // JoinedLines would strip a leading blank, skip a line beginning with # and join the next line
    // after a last backslash.
    if (IsBlank(first) || IsDecimalDigit(first) || first == '#' || text.back() == '\\' || sign)
        return true;
    Head head = first == '@' ? ReadHead(text, 0) : Head{{}, 0, false};   // a head begins with an @
    return !head.labels.empty() || head.literal;
}

bool HoldsSign(const std::string &text)
{
    AtSign sign;
    return AtSignWalk(KeptText(text).Characters(), false).Next(text.size(), sign);
}

std::vector<size_t> LiteralAtSigns(const std::string &text)
{
    KeptText kept(text);
    AtSignWalk walk(kept.Characters(), true);
    std::vector<size_t> found;
    AtSign sign;
    // Read as literal, the text yields only braced references and escapes; From turns their
    // positions into offsets that count dropped bytes.
    while (walk.Next(kept.Characters().size(), sign))
        found.push_back(kept.From(sign.at));
    return found;
}
