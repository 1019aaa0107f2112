// listing.cpp - a program image back to its listing
#include "lexilist/listing.h"

#include <algorithm>
#include <string_view>

#include "assembler/assembler.h"
#include "companion/table.h"
#include "companion/text.h"
#include "image/image.h"
#include "lexilist/reading.h"
#include "lexilist/records.h"
#include "lexilist/reports.h"
#include "lexilist/views.h"

using namespace lexilist;

namespace {

// A tail of 40 bytes, for example, is written as rows of 16, 16 and 8 bytes.
const size_t TailBytesPerLine = 16;

// Turns the walked records into text, lines and reports in one pass. Each record in the range has
// its number and link checked, then goes through Read and Write; what is noticed on the way
// gathers in findings_ and becomes reports only at the end of List. The options and the listing
// are held by reference, so both must outlive the object.
class Lister {
public:
    Lister(const CrunchingTable &table, const ListOptions &options, Listing &listing)
        : options_(options), listing_(listing), findings_(table), reader_(table)
    {
    }

    void List(const Walk &walk, const std::string &image)
    {
        // Comes before the loop because CheckLink measures each link against the base_ that this
        // sets.
        CheckLoadAddress(walk.records);
        if (walk.records.empty() && options_.view != View::Records)
            listing_.text += "\n";   // the one line that converts to an image without lines
        unsigned previous = 0;
        listing_.lines.reserve(walk.records.size());
        // Worked out over all records, so that index k fits walk.records even when a range skips
        // some of them.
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
        // The end of the last record, listed or not: a range doesn't make the program smaller, and
        // the tail isn't counted.
        size_t size = walk.records.empty() ? 0 : walk.records.back().end;
        if (size > ProgramLimit)
            Add(Finding::TooBig, "", Printed("the lines take %lu bytes, more than the %lu that lexicrunch holds: "
                                             "split the program to convert it back", size, ProgramLimit));
        // Has to stay last, since ListTail and the size check still add findings.
        listing_.reports = findings_.Reports(options_.keywordName);
    }

private:
    void Add(Finding finding, const std::string &place, const std::string &text)
    {
        findings_.Add(finding, place, text);
    }

    // A range spelled out as 0 to HighestLine counts as whole too. The tail has no place in a
    // partial listing, so its rows and lines depend on this.
    bool Whole() const
    {
        return options_.first == 0 && options_.last == HighestLine;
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
        // Returns before the deletion line is written, so a record numbered 0 gets one report and
        // no extra line, wherever it stands.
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
        // The link points to where the next record starts in memory, cut to 16 bits: with base_
        // 0x8001, an end of 0x10 gives 0x8011, and an end of 0x8000 wraps round to 0x0001.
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
        bool spaced = true, escaped = false;
        // Needed in the records view too, which shows none of the stretches: reading is what
        // reports the text's troubles and finds its escapes. The result refers to stretches_ and
        // holds until the next Read.
        const std::vector<Stretch> &stretches = Read(record, number, spaced);
        for (const Stretch &stretch : stretches)
            escaped = escaped || stretch.text.empty() || stretch.escapes != 0;
        listing_.escaped = listing_.escaped || escaped;
        if (options_.view == View::Records) {
            listing_.text += RecordRow(record) + "\n";
            return;
        }
        bool tokens = options_.view == View::Tokens;
        listing_.lines.push_back({record.number, std::string(), record.offset, escaped, {}});
        ListedLine &line = listing_.lines.back();
        // One place for each byte of the record, not of the written text. All start as
        // NoCharacter, so LineText has to fill in just the bytes that stand as characters alone.
        if (options_.characters)
            line.characters.assign(record.text.size(), NoCharacter);
        line.text = LineText(stretches, tokens, options_.characters ? &line.characters : nullptr);
        const std::string &text = line.text;
        // The reader can clear spaced, and then the text follows the number directly. The tokens
        // view keeps the space regardless.
        listing_.text.append(number).append(spaced || tokens ? " " : "").append(text).append("\n");
    }

    // The stretches of the record's text, and what they need said.
    const std::vector<Stretch> &Read(const Record &record, const std::string &number, bool &spaced)
    {
        std::string_view bytes = record.text;
        // True for an empty text as well as for one of spaces. Both are written as an escape,
        // because nothing visible would be left after the number.
        if (bytes.find_first_not_of(' ') == std::string_view::npos) {
            // The text starts 4 bytes into the record, after the link and the line number: a
            // record at offset 100 has its text at 104.
            Add(Finding::EmptyText, Located(record.number, record.offset + 4),
                (bytes.empty() ? "an empty text, written " : "a text of nothing but spaces, written ")
                + Escape(bytes) + ReadBack);
            // One stretch covers the whole text. The reader is passed by, so it still holds an
            // earlier record's text and must not be asked about this one.
            stretches_.assign(1, Stretch(bytes, 0, bytes.size(), true));
            return stretches_;
        }
        // Gives the reader this record's bytes before either Shown or Read asks for their
        // stretches.
        reader_.Take(bytes);
        // A text over the limit can't be converted back anyway, so it is merely shown; spaced then
        // keeps the true that Write set.
        if (bytes.size() > CrunchMax) {
            Add(Finding::TextTooLong, Located(record.number, record.offset),
                Printed("its text is %lu bytes, more than the %lu that lexicrunch takes: split the line to "
                        "convert the listing back", bytes.size(), CrunchMax));
            reader_.Shown(stretches_);
        } else {
            reader_.Read(number, spaced, stretches_);
        }
        // Runs after both branches, since it needs the finished stretches.
        findings_.AddEscapes(record, reader_, stretches_);
        return stretches_;
    }

    // The bytes that are no whole record: reported, and written as lines of
    // their own when the whole image is listed.
    void ListTail(const Walk &walk, const std::string &image)
    {
        // Where the whole records stop. The branches below tell apart a zero link, a cut record, a
        // lone zero byte and a clean end; the loop then writes what bytes remain.
        size_t from = walk.tail;
        const char *what = "cut short";
        if (walk.zeroLink) {
            Add(Finding::ZeroLink, Printed("offset %lu: ", from), "a zero link ends the program, which lexicrunch "
                "doesn't write; converted back, the image ends before it: nothing to do");
            WriteRow(from, "link 0000: the end of the program");
            // Steps over the two bytes of the link, once its row has been written at its own
            // offset, so that only the bytes after it are listed as the tail.
            from += 2;
            what = "after the end";
            if (from < image.size())
                Add(Finding::AfterEnd, Printed("offset %lu: ", from),
                    (image.size() - from == 1 ? std::string("a byte") : Printed("%lu bytes", image.size() - from))
                    + " after the end of the program, listed as lines {#..} at the end, which lexicrunch refuses: "
                      "delete those lines to convert the listing back");
        } else if (from < image.size()) {
            // With 4 bytes or more left, the link and the line number are complete and the report
            // can name the line; with 3, it can give just the offset.
            Add(Finding::CutShort, image.size() - from >= 4 ? Located(WordAt(image, from + 2), from)
                                                           : Printed("offset %lu: ", from),
                std::string(image.size() - from >= 4 ? "the file ends inside its record, before the zero byte"
                                                     : "the file ends inside a record's header")
                    + "; listed as a line {#..} at the end, which lexicrunch refuses: delete it to convert the "
                      "listing back");
        } else if (image == std::string(1, '\0')) {
            // The row stands at offset 0, not at from, which is already past the image's single
            // byte here.
            WriteRow(0, "00: a program without lines");
        } else {
            WriteRow(from, "the end of the program and of the file");
        }
        // Does nothing when from is at the end. The last substr may be shorter than a full row.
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
        // Holds the test for view and range, so ListTail can call this in any view without asking
        // first.
        if (options_.view == View::Records && Whole())
            listing_.text += RowAt(offset, row) + "\n";
    }

    const ListOptions &options_;
    Listing &listing_;
    unsigned long base_ = BaseAddress;
    Findings findings_;
    TextReader reader_;          // for each record's text in turn
    std::vector<Stretch> stretches_;  // the stretches of the record's text
};

}  // namespace

// Looks at the reports alone. A refused listing has none and would answer true, so check refusal
// first; for a range, the answer covers the listed lines and the image as a whole, not the lines
// left out.
bool ConvertsBack(const Listing &listing)
{
    return std::none_of(listing.reports.begin(), listing.reports.end(),
                        [](const Report &report) { return BreaksRoundTrip(report.finding); });
}

Listing ListImage(const std::string &image, const std::string &keywords, const ListOptions &options)
{
    Listing listing;
    CrunchingTable table(keywords);
    // Done before the Lister gets the table, so that the keywords are spelled this way from the
    // first record on.
    if (options.lowerCase)
        table.SpellInLowerCase();
    Walk walk = WalkRecords(image);
    // A refused image returns with empty text and no reports, just the reason.
    if (!walk.refusal.empty()) {
        listing.refusal = Refusal::NotAnImage;
        listing.why = walk.refusal;
        return listing;
    }
    Lister(table, options, listing).List(walk, image);
    return listing;
}
