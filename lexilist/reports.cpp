// reports.cpp - the lister's findings and the reports they make
#include "lexilist/reports.h"

#include <map>

#include "assembler/assembler.h"
#include "companion/text.h"
#include "platform/chars.h"

using namespace lexilist;

namespace {

// The findings of bytes written as escapes.
bool IsEscape(Finding finding)
{
    // Rests on the order of the enum: ControlByte up to LongLine lie between the two bounds, so a
    // new kind of escape has to stand among them to get ReadBack in a summed-up report.
    return finding > Finding::OutOfOrder && finding < Finding::LineZero;
}

// What a report of many of one kind says after "the first of N".
std::string Many(Finding finding)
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
        return Printed("lines whose keywords would make them longer than the %lu characters that lexicrunch reads, "
                       "some tokens written {#..}", LineMax);
    case Finding::EmptyText:
        return "lines with an empty text or one of nothing but spaces, written {#..}";
    case Finding::LineZero:
        return "lines numbered 0, which lexicrunch refuses: renumber them to convert the listing back";
    case Finding::Repeated:
        return "line numbers stored again; converted back, each later line replaces the earlier one: "
               "renumber one of the two to keep both";
    case Finding::TextTooLong:
        return Printed("texts of more than %lu bytes, which lexicrunch refuses: split those lines to convert the "
                       "listing back", CrunchMax);
    case Finding::WrongLink:
        return "links that don't fit the record lengths; converted back, each fits them: nothing to do in "
               "the listing";
    default:
        return "";   // the others are made once for the image
    }
}

}  // namespace

bool BreaksRoundTrip(Finding finding)
{
    // A kind's place in the enum decides this. WrongLink counts too, though its summed-up text
    // asks for nothing to do: the links come back changed, so the bytes differ.
    return finding >= Finding::LineZero;
}

namespace lexilist {

std::string Located(unsigned number, size_t offset)
{
    return Printed("line %lu at offset %lu: ", number, offset);
}

void Findings::Add(Finding finding, const std::string &place, const std::string &text)
{
    // Entries are appended and stay where they are, because unlisted_.found holds an index into
    // this vector.
    found_.push_back({finding, place, text});
}

void Findings::AddEscapes(const Record &record, const TextReader &reader, const std::vector<Stretch> &stretches)
{
    // Starts empty for each record, so a line with five control bytes adds one ControlByte
    // finding; that is why the sums in Reports can speak of lines.
    std::set<Finding> noted;
    for (const Stretch &stretch : stretches)
        for (size_t k = stretch.tokenChars; k < stretch.text.size(); k++) {
            // The token's characters stand for tokenBytes bytes, and after them one character is
            // one byte. With a keyword of 4 characters for a token of 1 byte at position 0,
            // character 6 is byte 0 + 1 + (6 - 4) = 3.
            size_t at = stretch.from + stretch.tokenBytes + (k - stretch.tokenChars);
            // The finding for a token's first byte covers both of its bytes, so the second makes
            // none.
            if (!stretch.escaped[k] || reader.ContextAt(at) == Context::PairTail)
                continue;
            std::string why;
            Finding finding = WhyEscaped(record.text, reader, at, stretch.shortens, why);
            // The text follows the record's link and number, two bytes each, so byte 1 of a record
            // at offset 0 is reported at offset 5.
            std::string place = Located(record.number, record.offset + 4 + at);
            // These go past noted, because CountUnlisted has to see all of them for its totals.
            if (finding == Finding::NoKeyword)
                CountUnlisted(record.text, at, place);
            else if (noted.insert(finding).second)
                Add(finding, place, why + ReadBack);
        }
}

// Sets why and returns the kind, except for NoKeyword, where why stays as it was and SayUnlisted
// makes the text later. Later tests count on the earlier ones having returned, so their order
// matters. The byte at at must not be the second of a token, which would be taken for one in a
// comment.
Finding Findings::WhyEscaped(std::string_view bytes, const TextReader &reader, size_t at, bool shortens,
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
              + (shortens ? "would make the line longer than the " + std::to_string(LineMax) +
                             " characters that lexicrunch reads"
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
    // ReadContexts leaves the opening quote as Code and marks the rest of the string, closing
    // quote included, as String.
    if (b == Quote && context == Context::Code) {
        why = "a string without its closing quote, the quote written {#22}";
        return Finding::OpenString;
    }
    why = "characters that lexicrunch would read as a keyword, one of them written " + written;
    return Finding::KeywordCharacters;
}

void Findings::CountUnlisted(std::string_view bytes, size_t at, const std::string &place)
{
    CrunchingTable::Token token = table_.TokenAt(bytes, at);
    if (unlisted_.count++ == 0) {
        // Taken before Add, so it is the index of the entry that Add appends. That entry keeps the
        // first token's place with an empty text, which SayUnlisted fills once the totals are
        // known.
        unlisted_.found = found_.size();
        Add(Finding::NoKeyword, place, "");
        // A token of two bytes shows its second byte with the high bit set: value 0x05 becomes
        // "0x05 as FF 85".
        unlisted_.first = token.width == 2 ? Printed("0x%02lX as FF %02lX", token.value, token.value | 0x80U)
                                           : Printed("0x%02lX", token.value);
        unlisted_.escape = Escape(bytes.substr(at, token.width));
    }
    unlisted_.values.insert(token.value);
}

// One report for every token that the table has no keyword for.
void Findings::SayUnlisted(const std::string &keywordName)
{
    const Unlisted &u = unlisted_;
    // The index in found has no value until a first token is counted, so it must not be used
    // before.
    if (u.count == 0)
        return;
    std::string tokens = u.count == 1 ? "a token (" + u.first + ")"
                         : Printed("%lu tokens of %lu value", u.count, u.values.size())
                               + (u.values.size() == 1 ? "" : "s");
    std::string written = (u.count == 1 ? "" : ", the first here (" + u.first + ")") + ", written "
                          + (u.count == 1 ? u.escape : std::string("{#..}"));
    found_[u.found].text = keywordName.empty()
        ? tokens + written + " since no keyword file was read: list the image with its keyword file to "
                             "see them as keywords"
        : tokens + " that " + keywordName + " has no keyword for" + written + ReadBack
              + "; the image may be for another keyword table: list it with that one";
}

std::vector<Report> Findings::Reports(const std::string &keywordName)
{
    // Has to come before the findings are copied into reports, or the entry for the unlisted
    // tokens would still have its empty text.
    SayUnlisted(keywordName);
    // Counted in a pass of its own, since the first finding of a kind must already know how many
    // there are.
    std::map<Finding, size_t> counts;
    for (const PlacedFinding &found : found_)
        counts[found.finding]++;
    std::vector<Report> reports;
    std::set<Finding> summed;
    for (const PlacedFinding &found : found_) {
        size_t count = counts[found.finding];
        // With 20 findings of a kind each gets its own report; with 21 the first one lends its
        // place to the sum and the other 20 are left out.
        if (count <= ScreenLines)
            reports.push_back({found.finding, found.place + found.text});
        else if (summed.insert(found.finding).second)
            reports.push_back({found.finding, found.place + Printed("the first of %lu ", count) + Many(found.finding)
                                                  + (IsEscape(found.finding) ? ReadBack : "")});
    }
    return reports;
}

}  // namespace lexilist
