// reading.cpp - a record's text read back into a listing line's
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
#include "lexilist/reading.h"

#include <algorithm>
#include <cstring>

#include "companion/text.h"
#include "platform/chars.h"

namespace lexilist {

namespace {

const size_t ReadingsKept = 32;         // ways at one position: a few, but where escapes compete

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

// Whether a {# begun in front of stretch, in shape, is completed in it or in
// rest after it.
bool Completes(int through, const Node &rest)
{
    return through == Complete || (through < Shapes && rest.completes[through]);
}

// Whether no stretch in front can tell the two ways apart.
bool AlikeInFront(const Node &a, const Node &b)
{
    const Head &x = *a.head, &y = *b.head;
    return a.front == b.front && a.length == b.length && a.open == b.open && x.read == y.read
           && (x.read < x.text.size()) == (y.read < y.text.size())
           && std::equal(a.completes, a.completes + Shapes, b.completes)
           && x.text.compare(0, x.read, y.text, 0, y.read) == 0;
}

// Whether the line of number and the text fits LineMax: with the separating
// space, or without it where the text can't be taken for more of the number
// or for the separator.
bool Fits(const std::string &number, const Stretch &first, size_t length, bool &spaced)
{
    unsigned c = ByteAt(first.text, 0);
    bool plain = first.escaped[0] == '\0';
    spaced = number.size() + 1 + length <= LineMax;
    return spaced || (number.size() + length <= LineMax && !(plain && (IsDecimalDigit(c) || c == Space)));
}

size_t LengthOf(const std::vector<Stretch> &stretches)
{
    size_t length = 0;
    for (const Stretch &stretch : stretches)
        length += stretch.text.size();
    return length;
}

const Stretch NoStretch;
const Head NoHead = HeadOf("", "");
const Node EndOfText = {&NoStretch, nullptr, 0, 0, false, &NoHead, {}, 0};

}  // namespace

void TextReader::Take(std::string_view bytes)
{
    text_.Take(bytes);
    escapable_.assign(bytes.size(), false);
    widenedTo_ = 0;
}

void TextReader::Read(const std::string &number, bool &spaced, std::vector<Stretch> &stretches)
{
    budget_ = LineMax - number.size();
    Shown(stretches);
    if (ReadsBackPlainly(stretches) && Fits(number, stretches.front(), LengthOf(stretches), spaced))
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
        if (Fits(number, *way->stretch, way->length, spaced)) {
            Chosen(way, stretches);
            return;
        }
    spaced = true;
    stretches.assign(1, text_.Escaped(0, text_.Bytes().size()));
}

// Whether the stretches, the first way offered at each of their positions,
// escape nothing, stay within the line and crunch back to the bytes: then
// every search puts them first, as the way with no escape that the preferred
// stretches make. The converter crunches the whole text once, item by item,
// which gives what each stretch gives in front of the rest when every stretch
// ends where an item ends.
bool TextReader::ReadsBackPlainly(const std::vector<Stretch> &stretches) const
{
    std::string text;
    for (const Stretch &stretch : stretches) {
        if (stretch.escapes != 0)
            return false;
        text += stretch.text;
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
    for (const Stretch &stretch : stretches) {
        for (to += stretch.text.size(); end < to;) {
            size_t next = CrunchItem(&text[0], nullptr, static_cast<unsigned>(text.size()),
                                     static_cast<unsigned>(end));
            if (next <= end)
                return false;    // a keyword too long to have a size
            end = std::min(next, text.size());
        }
        crunched = CrunchedText(&length);
        if (end != to || length != stretch.to)
            return false;
    }
    return crunched != nullptr && std::memcmp(crunched, text_.Bytes().data(), length) == 0;
}

// Ways from every position but the end yet to be found.
void TextReader::StartSearching()
{
    size_t n = text_.Bytes().size();
    for (std::vector<Node> &ways : from_)
        ways.clear();
    for (std::vector<const Joined *> &joins : joined_)
        joins.clear();
    stretches_.resize(std::max(stretches_.size(), n + 1));
    from_.resize(std::max(from_.size(), n + 1));
    joined_.resize(std::max(joined_.size(), n));
    from_[n].push_back(EndOfText);
    searched_.assign(n + 1, false);
    offered_.assign(n, NotOffered);
    joins_.clear();
}

// The ways from every position on, from the end to the start. Bytes that
// can be written otherwise are written as an escape only where a search
// before found a reason: answers true when it found a new one. The ways from
// a position that the search before reached, behind the last byte that
// became escapable since, stay as it found them.
bool TextReader::Search()
{
    size_t n = text_.Bytes().size(), settled = widenedTo_;
    std::vector<char> &reached = reached_;   // by the stretches from the start
    reached.assign(n + 1, false);
    reached[0] = true;
    for (size_t at = 0; at < n; at++) {
        if (!reached[at])
            continue;
        if (offered_[at] != OfferedAs(at)) {
            stretches_[at].clear();
            text_.Offer(at, escapable_[at], stretches_[at]);
            for (Stretch &stretch : stretches_[at])
                FindShapes(stretch);
            offered_[at] = OfferedAs(at);
        }
        for (const Stretch &stretch : stretches_[at])
            reached[stretch.to] = true;
    }
    widened_ = false;
    widenedTo_ = 0;
    for (size_t at = n; at-- > 0;) {
        if (!reached[at] || Settled(at, settled))
            continue;
        found_.clear();
        for (size_t k = 0; k < stretches_[at].size(); k++)
            for (const Node &rest : from_[stretches_[at][k].to])
                Join(stretches_[at][k], k, joined_[at], rest);
        Best(found_, from_[at]);
    }
    searched_ = reached;
    return widened_;
}

// What the stretches offered at a position depend on but its bytes.
char TextReader::OfferedAs(size_t at) const
{
    return escapable_[at] ? OfferedEscaped : OfferedPlain;
}

bool TextReader::Settled(size_t at, size_t settled) const
{
    return at >= settled && searched_[at];
}

// The escapes of the bytes from..to, for the next search.
void TextReader::Widen(size_t from, size_t to)
{
    for (size_t k = from; k < std::min(to, escapable_.size()); k++) {
        if (!escapable_[k]) {
            widened_ = true;
            widenedTo_ = std::max(widenedTo_, k + 1);
        }
        escapable_[k] = true;
    }
}

// Whether no { of stretch begins an escape in front of rest, and the converter
// crunches the two to the stretch's bytes, the stretch taking its own characters
// (an escape takes one at a time).
bool TextReader::Crunches(const Stretch &stretch, const Node &rest) const
{
    return !Completes(stretch.brace, rest) && CrunchesBefore(stretch, *rest.head);
}

// Whether the converter crunches stretch in front of head to the stretch's
// bytes, the stretch taking its own characters; leaves the two in joinedText_.
bool TextReader::CrunchesBefore(const Stretch &stretch, const Head &head) const
{
    std::string &text = joinedText_, &escaped = joinedEscaped_;
    text.assign(stretch.text).append(head.text);
    escaped.assign(stretch.escaped).append(head.escaped);
    ClearCrunch();
    size_t end = 0;
    while (end < stretch.text.size())
        end = CrunchItem(&text[0], reinterpret_cast<const Byte *>(escaped.data()),
                         static_cast<unsigned>(text.size()), static_cast<unsigned>(end));
    unsigned length;
    const Byte *crunched = CrunchedText(&length);
    return std::min(end, text.size()) == stretch.text.size() && length == stretch.to - stretch.from
           && std::memcmp(crunched, text_.Bytes().data() + stretch.from, length) == 0;
}

// Puts stretch in front of rest when the two stay within the line and crunch
// to the stretch's bytes. Where they don't, the next search offers escapes: of
// every token, for a line that keywords make too long; of a stretch that
// crunches otherwise; for a character read as part of a keyword, also of
// those that the keyword lookup from it reads.
void TextReader::Join(const Stretch &stretch, size_t place, std::vector<const Joined *> &joins, const Node &rest)
{
    size_t length = stretch.text.size() + rest.length;
    if (length > budget_) {
        Widen(0, escapable_.size());
        return;
    }
    const Joined *joined =
        Completes(stretch.brace, rest) ? nullptr : &JoinedBefore(stretch, place, joins, *rest.head);
    if (joined == nullptr || !joined->crunches) {
        bool character = stretch.tokenChars == 0 && stretch.text.size() == 1;
        Widen(stretch.from, stretch.from + (character ? text_.Table().Window() : 1));
        return;
    }
    bool open = stretch.open || rest.open;
    found_.push_back({&stretch, &rest, length, rest.cost + stretch.escapes, open, &joined->head, {},
                      joined->head.seen * 31 + length * 2 + open});
    Node &node = found_.back();
    for (int shape = 0; shape < Shapes; shape++) {
        node.completes[shape] = Completes(stretch.through[shape], rest);
        node.front = node.front * 2 + node.completes[shape];
    }
}

// What stretch, at place among those offered at its position, gives in front
// of head: found once for each head among joins, the position's.
const Joined &TextReader::JoinedBefore(const Stretch &stretch, size_t place, std::vector<const Joined *> &joins,
                                       const Head &head)
{
    for (const Joined *joined : joins)
        if (joined->place == place && SameHead(*joined->rest, head))
            return *joined;
    bool crunches = CrunchesBefore(stretch, head);
    size_t window = text_.Table().Window();
    joins_.push_back(
        {place, &head, crunches, HeadOf(joinedText_.substr(0, window), joinedEscaped_.substr(0, window))});
    joins.push_back(&joins_.back());
    return joins_.back();
}

// The cheapest ways, each once among those that no stretch in front can tell
// apart: a lookup reads no further than the first escaped byte.
void TextReader::Best(const std::vector<Node> &found, std::vector<Node> &kept)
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

// The stretches of way into stretches, each escaped token that its keyword would
// have given there marked as shortening the line.
void TextReader::Chosen(const Node *way, std::vector<Stretch> &stretches) const
{
    stretches.clear();
    for (; way->rest != nullptr; way = way->rest) {
        stretches.push_back(*way->stretch);
        std::vector<Stretch> keyword;
        size_t at = way->stretch->from;
        if (way->stretch->escaped[0] && text_.AddKeyword(at, keyword))
            stretches.back().shortens =
                Crunches(FindShapes(keyword[0]), keyword[0].to == text_.Bytes().size() ? EndOfText : *way->rest);
    }
}

}  // namespace lexilist
