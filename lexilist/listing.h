// listing.h - a program image back to its listing, on bytes in memory
#ifndef LEXILIST_LISTING_H
#define LEXILIST_LISTING_H
#include <cstddef>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "lexilist/reports.h"

enum class Refusal {
    None,
    NotAnImage          // the file is empty, or its first record isn't whole
};

// What ListImage writes: the listing, every token in braces and every byte
// that isn't plainly visible as {#hh} (for reading), or one line per record
// with its bytes in hexadecimal.
enum class View { Listing, Tokens, Records };

struct ListOptions {
    View view = View::Listing;
    bool lowerCase = false;        // keywords in lower case
    unsigned first = 0;            // the lines listed: from first to last
    unsigned last = HighestLine;
    std::string keywordName;       // the keyword file in reports; empty when there is none
    bool characters = false;       // each listed line's characters too (ListedLine::characters)
};

// Where a byte of a record's text is no character alone in its line's text.
const size_t NoCharacter = ~static_cast<size_t>(0);

// A line of the listing as ListImage writes it.
struct ListedLine {
    unsigned long number;   // its line number
    std::string text;       // its statement text as written, after the number and its separator
    size_t offset;          // of its record in the image
    bool escaped;           // text holds escapes
    // With ListOptions::characters, for each byte of the record's text: where
    // text writes it as a character alone, which the converter crunches to
    // itself as an item of its own (no keyword, string, comment or escape
    // takes it in); NoCharacter for every other byte.
    std::vector<size_t> characters;
};

struct Listing {
    Refusal refusal = Refusal::None;
    std::string why;               // for a refusal
    std::string text;              // in the view asked for
    std::vector<ListedLine> lines;   // in the image's order; no deletion line 0
    std::vector<Report> reports;   // in the order of the image, each kind summed up past a screenful
    bool escaped = false;          // the listing holds escapes: lexicrunch --escapes converts it back
};

// Lists image with the keyword file keywords, empty or one that lexicrunch
// takes (RefusedKeywordFile finds nothing in it). Only the lines from
// options.first to options.last are listed, and only their reports made,
// besides those about the image as a whole.
Listing ListImage(const std::string &image, const std::string &keywords, const ListOptions &options);

// True when the listing converts back to the image, as far as its lines go:
// no report says otherwise.
bool ConvertsBack(const Listing &listing);
#endif
