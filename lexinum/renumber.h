// renumber.h - --renumber: the way back's source numbered anew, held to the
// program of the listing it came from
#ifndef LEXINUM_RENUMBER_H
#define LEXINUM_RENUMBER_H
#include <string>

#include "lexinum/backward.h"
#include "lexinum/forward.h"

// The kind of the refusal of a line that renumbering makes read otherwise.
extern const char *const OtherwiseKind;

struct Renumbered {
    int status = 0;               // lexicrunch's when it refuses the listing written: a fault of lexinum's
    Outcome outcome;              // the new listing, or the refusals at the places of the listing given
};

// The source of back numbered with numbering, shownAs in the places of
// lexicrunch's messages, and converted again: refused as the forward step
// refuses it, and where a line converts otherwise than the listing's line
// with the new numbers of its references (a keyword of the table that holds
// characters of the old numbers may read it otherwise).
Renumbered Renumber(const Unnumbered &back, const std::string &shownAs, const std::string &keywords,
                    Numbering numbering);
#endif
