// forward.h - the forward step: a source with labels numbered into the
// listing that the converter takes
#ifndef LEXINUM_FORWARD_H
#define LEXINUM_FORWARD_H
#include <string>
#include <vector>

#include "lexinum/notices.h"
#include "lexinum/source.h"

// Numbers for the lines that have none: the first, and the step to the next.
struct Numbering {
    unsigned long start = 10;
    unsigned long step = 10;
    bool renumbering = false;     // the source is the way back's: only its numbers can refuse it
};

// The kinds of the refusals that a source from the way back may meet: a
// line or a program past a limit once its numbers grow, a number that a
// keyword would take in.
extern const char *const SizeKind;
extern const char *const TakenInKind;

// Where a line of the listing comes from: a line of the source, and from
// each of its columns on, a stretch of that line's text copied from at on, or
// written for it at at (a number).
struct Origin {
    size_t line;                  // among the source's lines
    struct Stretch {
        size_t column;
        size_t at;
        bool copied;
    };
    std::vector<Stretch> stretches;
};

struct NumberedListing {
    Outcome outcome;
    std::vector<SourceLine> lines;   // the source's
    std::vector<Origin> origins;     // of each line of the listing

    // The place in the source of a column of a line of the listing, both from 1.
    Place SourcePlace(size_t line, size_t column) const;
};

// The numbered listing of source. A line with no number gets the next one;
// @name: in front of a line names its number, and @name in its text, outside
// strings and comments as the converter finds them with the keyword file
// keywords (its bytes; none when empty), stands for that number. Whatever
// the converter would refuse of the listing is refused at the source's place.
// A source with no lines gives the listing of a program without lines: one
// empty line.
NumberedListing NumberSource(const std::string &source, const std::string &keywords, const Numbering &numbering);
#endif
