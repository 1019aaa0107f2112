// conversion.h - the converter run inside lexinum on a listing held in
// memory, its end caught: the image it makes, or its status
#ifndef LEXINUM_CONVERSION_H
#define LEXINUM_CONVERSION_H
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lexinum/source.h"

struct Conversion {
    int status = 0;               // 0, or the converter's status after its message
    std::string image;            // with status 0: the linked image
    std::vector<uint32_t> storedBy;   // by number: the listing's line that stored it last, from 1; 0 for none

    // The listing's line that stored the line numbered number last, from 1.
    size_t StoredBy(unsigned long number) const { return number < storedBy.size() ? storedBy[number] : 0; }
};

// Converts listing (shownAs in the places of messages) as lexicrunch does,
// with the keyword file's bytes keywords and, with escapes, the listing's
// escapes read; its warnings and messages are said as lexicrunch says them,
// the messages on standard error once MessagesToErrors was called. With
// placeOf, each place that they name is placeOf's for the listing's line and
// column, both from 1. No keyword table is installed afterwards.
Conversion ConvertListing(const std::string &listing, const std::string &shownAs, const std::string &keywords,
                          bool escapes, const std::function<Place(size_t, size_t)> &placeOf = nullptr);
#endif
