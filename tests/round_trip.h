// round_trip.h - an image listed by lexilist and its listing converted back
#ifndef ROUND_TRIP_H
#define ROUND_TRIP_H
#include <string>
#include <vector>

#include "run_program.h"

RunResult RunLexilist(const TempDir &dir, const std::vector<std::string> &args);

// Lists image (a file in dir) with the keyword arguments into LIST.BAS,
// converts that back into BACK.IMG and lists it again into AGAIN.BAS,
// expecting the same image and the same listing, and no report but lines
// out of order. Answers the listing.
std::string ExpectRoundTrip(const TempDir &dir, const std::string &image,
                            const std::vector<std::string> &keywordArgs);
#endif
