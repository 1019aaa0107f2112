// listing.h - a program image back to its listing, on bytes in memory
#ifndef LEXILIST_LISTING_H
#define LEXILIST_LISTING_H
#include <string>
#include <vector>

// What the lister finds in an image. Only OutOfOrder leaves a listing that
// converts back to the same bytes; after any other, the listing shows what
// the image holds as far as a listing can.
enum class Finding {
    OutOfOrder,     // a line behind one with a higher or the same number: a deletion line 0 keeps it there
    NoKeyword,      // a token value that no keyword of the table has
    ControlByte,    // a byte 0x01 to 0x1F
    ByteInString,   // a byte of 0x80 or more inside a string
    ByteInComment,  // or inside a comment
    EmptyText,      // a text that is empty or nothing but spaces
    LineZero,       // line number 0
    Repeated,       // a line number stored twice
    TextTooLong,    // a text of more than CrunchMax bytes
    LineTooLong,    // a listing line of more than LineMax characters
    OtherBytes,     // a text that no listing line crunches to
    WrongLink,      // a link that doesn't fit the record lengths
    LoadAddress,    // links for another address than BaseAddress
    ZeroLink,       // a zero link that ends the program
    CutShort,       // the file ends inside its last record
    AfterEnd,       // bytes after that zero link
    TooBig          // more than ProgramLimit bytes of lines
};

struct Report {
    Finding finding;
    std::string text;   // one line, without its line feed
};

enum class Refusal {
    None,
    NotAnImage,         // the file is empty, or its first record isn't whole
    NoKeywordTable,     // the keyword file holds none, as lexicrunch reads it
    TooManyKeywords     // the keyword file has more than 256 start bytes
};

struct Listing {
    Refusal refusal = Refusal::None;
    std::string why;               // for a refusal
    std::string text;              // the listing
    std::vector<Report> reports;   // in the order of the image
};

// Lists image with the keyword file keywords. With markTokens every token is
// shown in braces, a listing for reading rather than for converting back.
Listing ListImage(const std::string &image, const std::string &keywords, bool markTokens);
#endif
