// listing.h - a program image back to its listing, on bytes in memory
#ifndef LEXILIST_LISTING_H
#define LEXILIST_LISTING_H
#include <string>
#include <vector>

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

enum class Refusal {
    None,
    NotAnImage,         // the file is empty, or its first record isn't whole
    NoKeywordTable,     // the keyword file holds none, as lexicrunch reads it
    TooManyKeywords     // the keyword file has more than 256 start bytes
};

// What ListImage writes: the listing, every token in braces and every byte
// that isn't plainly visible as {#hh} (for reading), or one line per record
// with its bytes in hexadecimal.
enum class View { Listing, Tokens, Records };

struct ListOptions {
    View view = View::Listing;
    bool lowerCase = false;        // keywords in lower case
    unsigned first = 0;            // the lines listed: from first to last
    unsigned last = 0xFFFF;
    std::string keywordName;       // the keyword file in reports; empty when there is none
};

// A line of the listing as ListImage writes it.
struct ListedLine {
    unsigned long number;   // its line number
    std::string text;       // its statement text as written, after the number and its separator
    size_t offset;          // of its record in the image
};

struct Listing {
    Refusal refusal = Refusal::None;
    std::string why;               // for a refusal
    std::string text;              // in the view asked for
    std::vector<ListedLine> lines;   // in the image's order; no deletion line 0
    std::vector<Report> reports;   // in the order of the image, each kind summed up past a screenful
    bool escaped = false;          // the listing holds escapes: lexicrunch --escapes converts it back
};

// Reports of one kind past this many are summed up in one.
const size_t ScreenLines = 20;

// Lists image with the keyword file keywords. Only the lines from
// options.first to options.last are listed, and only their reports made,
// besides those about the image as a whole.
Listing ListImage(const std::string &image, const std::string &keywords, const ListOptions &options);

// True when the listing converts back to the image, as far as its lines go:
// no report says otherwise.
bool ConvertsBack(const Listing &listing);
#endif
