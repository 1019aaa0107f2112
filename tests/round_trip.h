// round_trip.h - an image listed by lexilist and its listing converted back
#ifndef ROUND_TRIP_H
#define ROUND_TRIP_H
#include <string>
#include <vector>

#include "run_program.h"

RunResult RunLexilist(const TempDir &dir, const std::vector<std::string> &args);

// Lists image (a file in dir) with --strict and the keyword arguments into
// LIST.BAS, converts that back into BACK.IMG, with --escapes when lexilist
// says that the listing holds escapes, and lists it again into AGAIN.BAS,
// expecting the same image and the same listing. Unless mayEscape, the
// listing must hold no escape and lexilist report nothing but lines out of
// order. Answers the listing.
std::string ExpectRoundTrip(const TempDir &dir, const std::string &image,
                            const std::vector<std::string> &keywordArgs, bool mayEscape = false);
#endif
