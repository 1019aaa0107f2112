// notices.h - what lexinum says about an input: its refusals and warnings,
// each at its place, a flood of one kind summed up as the lister does
#ifndef LEXINUM_NOTICES_H
#define LEXINUM_NOTICES_H
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "lexinum/source.h"

struct Notice {
    Place place;
    std::string text;
    const char *kind;             // what many of its kind are, as in "the first of 30 KIND"
};

// The notices about an input, of each kind the first few kept and the rest counted.
class Notices {
public:
    void Add(const Place &place, const std::string &text, const char *kind);
    bool Empty() const { return counts_.empty(); }
    // In the order of their places; each kind past a screenful in one, at the
    // first of them: "the first of N KIND: TEXT".
    std::vector<Notice> SummedUp() const;

private:
    std::vector<Notice> kept_;
    std::map<std::string, size_t> counts_;
};

// What a step of lexinum makes of its input: the text it writes, or refusals.
struct Outcome {
    Notices refusals;             // when there are any, there is no text
    Notices warnings;
    std::string text;             // the listing or the source
};
#endif
