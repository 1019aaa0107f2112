// numbering.h - lexinum on bytes in memory: a source with labels to a
// numbered listing, and the program that a listing makes back to a source
#ifndef LEXINUM_NUMBERING_H
#define LEXINUM_NUMBERING_H
#include <string>
#include <vector>

// A place in the input: its line, counted in line feeds from 1, and the
// column of a byte in that line as it stands, from 1.
struct Place {
    size_t line = 0;
    size_t column = 0;
};

// A refusal or a warning about the input, at its place.
struct Note {
    Place place;
    std::string text;
};

struct Outcome {
    std::vector<Note> refusals;   // in the input's order; there is no text then
    std::vector<Note> warnings;
    std::string text;             // the listing or the source
};

// Numbers for the lines that have none: the first, and the step to the next.
struct Numbering {
    unsigned long start = 10;
    unsigned long step = 10;
};

// The numbered listing of source. A line with no number gets the next one;
// @name: in front of a line names its number, and @name in its text, outside
// strings and comments as the converter finds them with the keyword file
// keywords (its bytes; none when empty), stands for that number. Whatever
// the converter would refuse of the listing is refused at the source's place.
Outcome NumberSource(const std::string &source, const std::string &keywords,
                     const Numbering &numbering);

// A line of a program, as the converter holds it: its number and its text,
// written as the lister writes it.
struct ProgramLine {
    unsigned long number;
    std::string text;
    Place place;                  // of the listing's line that made it, for warnings
};

// The token values of the keywords named in the keyword file keywords; the
// names it has no keyword for go into missing.
std::vector<unsigned> JumpTokens(const std::string &keywords, const std::vector<std::string> &names,
                                 std::vector<std::string> &missing);

// The source of the program: every line that a keyword with a token of
// jumps names (alone or in a list after commas) gets the label @L<number>:,
// and each such number becomes @L<number>; every other number goes. A line
// whose text the forward step would read otherwise (a space, a digit or #
// first, @name: or @| first, \ last, @ and a name anywhere outside strings
// and comments) is written as a literal line, @| and the text, and keeps the
// numbers it jumps to; so does a jump to a line that isn't there, with a
// warning at the line's place.
Outcome UnnumberProgram(const std::vector<ProgramLine> &lines, const std::string &keywords,
                        const std::vector<unsigned> &jumps);
#endif
