// reports.h - what the lister finds in an image, at its places: each kind
// of finding, what to do about it, and the reports, summed up past a
// screenful
#ifndef LEXILIST_REPORTS_H
#define LEXILIST_REPORTS_H
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "companion/table.h"
#include "lexilist/reading.h"
#include "lexilist/records.h"

// What the lister finds in an image, in two groups: after the first, the
// listing converts back to the same bytes (with lexicrunch --escapes where it
// holds escapes); after the second (from LineZero on), no listing does.
enum class Finding {
    OutOfOrder,         // a line behind one with a higher number: a deletion line 0 keeps it there
    ControlByte,        // a byte 0x01 to 0x1F, written as an escape
    ByteInString,       // a byte of 0x80 or more inside a string
    ByteInComment,      // or inside a comment
    NoKeyword,          // token values that no keyword of the table has: one report for them all
    HiddenKeyword,      // a token whose keyword lexicrunch would not read back there
    KeywordCharacters,  // characters that lexicrunch would read as a keyword
    OpenString,         // a string without its closing quote
    EscapeMark,         // a {# that lexicrunch --escapes would read as an escape
    EmptyText,          // a text that is empty or nothing but spaces
    LongLine,           // a token written as an escape to keep the line within LineMax characters
    LineZero,           // line number 0, which lexicrunch refuses
    Repeated,           // a line number stored again: converted back, the later line replaces the earlier
    TextTooLong,        // a text of more than CrunchMax bytes
    WrongLink,          // a link that doesn't fit the record lengths
    LoadAddress,        // links for another address than BaseAddress
    ZeroLink,           // a zero link that ends the program
    CutShort,           // the file ends inside its last record
    AfterEnd,           // bytes after that zero link
    TooBig              // more than ProgramLimit bytes of lines
};

// True for the findings after which no listing converts back to the image.
bool BreaksRoundTrip(Finding finding);

struct Report {
    Finding finding;
    std::string text;   // one line, its place first, without its line feed
};

// Reports of one kind past this many are summed up in one.
const size_t ScreenLines = 20;

namespace lexilist {

// What a report about a byte written as an escape says last.
const char *const ReadBack = ", which lexicrunch --escapes reads back";

// "line 10 at offset 4: ", the place of a report about that line.
std::string Located(unsigned number, size_t offset);

// The findings about an image, in its order, and the reports they make.
class Findings {
public:
    explicit Findings(const CrunchingTable &table) : table_(table)
    {
    }

    void Add(Finding finding, const std::string &place, const std::string &text);

    // Why each escaped byte of stretches, which write record's text as reader
    // read it, is one: a finding for the first of each kind in the record,
    // and the tokens that have no keyword counted for one of them all.
    void AddEscapes(const Record &record, const TextReader &reader, const std::vector<Stretch> &stretches);

    // Each kind of finding as it stands, or past a screenful one report for
    // them all at the first of them; the tokens without a keyword in one,
    // for the keyword file keywordName (empty when none was read).
    std::vector<Report> Reports(const std::string &keywordName);

private:
    // A finding before the findings are summed up: where, and what.
    struct PlacedFinding {
        Finding finding;
        std::string place;
        std::string text;
    };

    // The tokens that no keyword of the table stands for.
    struct Unlisted {
        size_t count = 0;
        std::set<unsigned> values;
        size_t found;        // its place among the findings
        std::string first;   // its value as shown
        std::string escape;  // and as written
    };

    Finding WhyEscaped(std::string_view bytes, const TextReader &reader, size_t at, bool shortens,
                       std::string &why) const;
    void CountUnlisted(std::string_view bytes, size_t at, const std::string &place);
    void SayUnlisted(const std::string &keywordName);

    const CrunchingTable &table_;
    std::vector<PlacedFinding> found_;
    Unlisted unlisted_;
};

}  // namespace lexilist
#endif
