// views.cpp - what the lister writes in each view
#include "lexilist/views.h"

#include "companion/text.h"
#include "platform/chars.h"

namespace lexilist {

namespace {

// A character that the converter crunches to itself, as an item of its own.
bool Alone(const Stretch &stretch)
{
    // The first test matters for an empty string left open at the end: its text is one quote, yet
    // it stands for two bytes.
    return stretch.to == stretch.from + 1 && stretch.text.size() == 1 && stretch.tokenChars == 0
           && stretch.escapes == 0;
}

}  // namespace

// Collects escaped characters in hex, across stretches, and writes them as one escape when a plain
// character, a token or the end follows, so neighbours share one pair of braces.
std::string LineText(const std::vector<Stretch> &stretches, bool marked, std::vector<size_t> *characters)
{
    size_t total = 0, visibleEnd = 0;   // marked: the characters up to the last visible one
    for (const Stretch &stretch : stretches) {
        // An "A" and two spaces give visibleEnd 1, so both spaces are escaped; an escaped space or
        // one within a keyword counts as visible.
        for (size_t k = 0; marked && k < stretch.text.size(); k++)
            if (stretch.text[k] != ' ' || stretch.escaped[k] || k < stretch.tokenChars)
                visibleEnd = total + k + 1;
        total += stretch.text.size();
    }
    if (total == 0)
        return Escape("");
    std::string written, hex;
    written.reserve(total);
    size_t at = 0;
    for (const Stretch &stretch : stretches) {
        size_t k = 0;
        // With an escape pending, the stretch takes the loop below, which writes that escape
        // first. Here at isn't advanced, as it matters for marked alone.
        if (!marked && stretch.escapes == 0 && hex.empty()) {
            if (characters != nullptr && Alone(stretch))
                (*characters)[stretch.from] = written.size();
            written += stretch.text;   // as it stands
            continue;
        }
        if (marked && stretch.tokenChars != 0) {
            written += hex.empty() ? "" : Escape(hex);
            hex.clear();
            if (stretch.remark != nullptr)
                written += ":{" + *stretch.remark + "}";
            written += "{" + stretch.text.substr(0, stretch.tokenChars) + "}";
            k = stretch.tokenChars;
            // visibleEnd counts the keyword's characters too, so at has to pass them to stay in
            // step.
            at += k;
        }
        for (; k < stretch.text.size(); k++, at++) {
            char c = stretch.text[k];
            bool asHex = stretch.escaped[k]
                         || (marked && (c == OpenBrace || c == CloseBrace || ByteAt(stretch.text, k) == Delete
                                        || at >= visibleEnd));
            if (asHex) {
                hex += c;
                continue;
            }
            if (!hex.empty())
                written += Escape(hex);
            hex.clear();
            // Comes after the pending escape is written, so that the position is the character's
            // own.
            if (characters != nullptr && Alone(stretch))
                (*characters)[stretch.from] = written.size();
            written += c;
        }
    }
    return written + (hex.empty() ? "" : Escape(hex));
}

std::string RecordRow(const Record &record)
{
    // The record's text leaves out its zero byte, so it is put back for the row.
    return RowAt(record.offset, Printed("link %04lX, line %lu: ", record.link, record.number)
                                    + Hex(std::string(record.text) + '\0'));
}

std::string RowAt(size_t offset, const std::string &row)
{
    return Printed("offset %lu: ", offset) + row;
}

}  // namespace lexilist
