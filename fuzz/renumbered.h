// renumbered.h - whether lexinum's way back and forward step give the same
// program again, by a reading of jumps of its own to hold lexinum's to: for
// the fuzz target and the tests
#ifndef FUZZ_RENUMBERED_H
#define FUZZ_RENUMBERED_H
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "companion/table.h"
#include "lexinum/backward.h"
#include "platform/chars.h"

struct Record {
    unsigned number;
    std::string text;
};

inline std::vector<Record> RecordsOf(const std::string &image)
{
    std::vector<Record> records;
    for (size_t at = 0; at + 5 <= image.size();) {
        size_t zero = image.find('\0', at + 4);
        records.push_back({static_cast<unsigned>(static_cast<unsigned char>(image[at + 2]) |
                                                 static_cast<unsigned char>(image[at + 3]) << 8),
                           image.substr(at + 4, zero - at - 4)});
        at = zero + 1;
    }
    return records;
}

// A number that a jump names in a record's text.
struct Jump {
    size_t at, length;
    unsigned long number;
};

// The jumps of a crunched text, read as the machine reads it with table:
// strings, comments, its tokens of one byte or two, and after a jump token
// numbers alone or in a list after commas.
inline std::vector<Jump> JumpsOf(const std::string &text, const CrunchingTable &table, const std::set<unsigned> &jumps)
{
    std::vector<Jump> found;
    bool inString = false;
    for (size_t at = 0; at < text.size();) {
        unsigned b = static_cast<unsigned char>(text[at]);
        if (b == Quote)
            inString = !inString;
        if (inString || b < 0x80) {
            at++;
            continue;
        }
        CrunchingTable::Token token = table.TokenAt(text, at);
        b = token.value;
        at += token.width;
        if (table.OpensComment(b))
            break;
        while (jumps.count(b) != 0) {
            size_t start = text.find_first_not_of(' ', at), end = start;
            while (end < text.size() && end - start <= DigitsMax && text[end] >= '0' && text[end] <= '9')
                end++;
            if (start == std::string::npos || end == start || end - start > DigitsMax)
                break;
            found.push_back({start, end - start, std::stoul(text.substr(start, end - start))});
            at = end;
            size_t comma = text.find_first_not_of(' ', at);
            if (comma == std::string::npos || text[comma] != ',')
                break;
            at = comma + 1;
        }
    }
    return found;
}

// Why renumbered does not hold the program of image renumbered from 10 in
// steps of step, by way of back, with table, or "": the same records in the same order
// with the same texts but for the numbers that jumps name, each of which
// names the same line by its new number, or keeps its number where a warning
// of back is about its line; a number that names no line stays.
inline std::string RenumberedOtherwise(const std::string &image, const Unnumbered &back,
                                       const std::string &renumbered, const CrunchingTable &table,
                                       const std::set<unsigned> &jumps, unsigned long step)
{
    std::set<size_t> mayKeep;
    for (const Notice &warning : back.outcome.warnings.SummedUp())
        for (size_t k = 0; k < back.lines.size(); k++)
            if (back.lines[k].place.line == warning.place.line)
                mayKeep.insert(k);
    std::vector<Record> old = RecordsOf(image), now = RecordsOf(renumbered);
    if (old.size() != now.size())
        return "the renumbered image has another count of lines";
    std::map<unsigned long, unsigned> numberOf;
    for (size_t k = 0; k < old.size(); k++) {
        if (now[k].number != 10 + k * step)
            return "a line renumbered out of its steps";
        numberOf[old[k].number] = now[k].number;
    }
    for (size_t k = 0; k < old.size(); k++) {
        const std::string &was = old[k].text, &is = now[k].text;
        size_t from = 0, at = 0;
        for (const Jump &jump : JumpsOf(was, table, jumps)) {
            std::string same = was.substr(from, jump.at - from), number;
            if (is.compare(at, same.size(), same) != 0)
                return "line " + std::to_string(old[k].number) + " renumbered otherwise than its jumps";
            at += same.size();
            while (at < is.size() && is[at] >= '0' && is[at] <= '9')
                number += is[at++];
            auto named = numberOf.find(jump.number);
            bool kept = number == was.substr(jump.at, jump.length);
            if (named == numberOf.end() ? !kept
                                        : number != std::to_string(named->second) && !(kept && mayKeep.count(k) != 0))
                return "line " + std::to_string(old[k].number) + "'s jump to " + std::to_string(jump.number) +
                       " renumbered to " + number;
            from = jump.at + jump.length;
        }
        if (is.substr(at) != was.substr(from))
            return "line " + std::to_string(old[k].number) + " renumbered otherwise than its jumps";
    }
    return "";
}
#endif
