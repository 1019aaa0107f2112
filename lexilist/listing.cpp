// listing.cpp - a program image back to its listing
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
#include "lexilist/reading.h"
#include "lexilist/records.h"
#include "platform/chars.h"

using namespace lexilist;

namespace {

const size_t TailBytesPerLine = 16;
const char *const ReadBack = ", which lexicrunch --escapes reads back";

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
