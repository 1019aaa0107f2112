// backward.h - the way back: the program that the converter makes of a
// listing, written as a source whose labels stand for the numbers of jumps
#ifndef LEXINUM_BACKWARD_H
#define LEXINUM_BACKWARD_H
#include <string>
#include <vector>

#include "lexinum/notices.h"
#include "lexinum/source.h"

// The keywords whose numbers are jumps when none are named.
extern const std::vector<std::string> DefaultJumps;

// The token values of the keywords named in the keyword file keywords; the
// names it has no keyword for go into missing.
std::vector<unsigned> JumpTokens(const std::string &keywords, const std::vector<std::string> &names,
                                 std::vector<std::string> &missing);

// A number that a jump names, where its digits stand in a record's text.
struct JumpNumber {
    size_t at, length;
    unsigned long number;
};

// A line of the source, as the way back wrote it from a record of the image.
struct UnnumberedLine {
    Place place;                  // of the listing's line that stored the record
    unsigned long number;         // the record's
    std::string text;             // its crunched text
    std::vector<JumpNumber> references;   // the jumps that the source writes as references
};

struct Unnumbered {
    int status = 0;               // lexicrunch's, after its message, when it refuses the listing
    Outcome outcome;              // the source, and warnings at the listing's places
    bool escaped = false;         // the source holds escapes, which lexicrunch --escapes reads
    std::vector<UnnumberedLine> lines;   // one for each line of the source
};

// The source of the program that listing (shownAs in the places of
// messages) makes with the keyword file keywords, in the order of its image,
// the listing's escapes read with escapes. Each line's text is the lister's;
// every number that a keyword with a token of jumps names (alone or in a
// list after commas), as the machine reads the image, becomes @L<number>
// and the line it names gets the label @L<number>:. A text that the forward
// step would read otherwise is written as a literal line. A jump to a line
// that isn't there keeps its number, with a warning.
Unnumbered UnnumberListing(const std::string &listing, const std::string &shownAs, const std::string &keywords,
                           const std::vector<unsigned> &jumps, bool escapes);
#endif
