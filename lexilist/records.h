// records.h - a program image cut into its line records, and the address
// that their links agree on
#ifndef LEXILIST_RECORDS_H
#define LEXILIST_RECORDS_H
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexilist {

struct Record {
    size_t offset;
    unsigned link;
    unsigned number;
    std::string_view text;   // in the image
    size_t end;              // the offset after its zero byte
};

// The image cut into records at their zero bytes.
struct Walk {
    std::vector<Record> records;
    size_t tail;             // where the bytes that are no record begin
    bool zeroLink;           // and they begin with a zero link
    std::string refusal;     // why the image is none: empty, or its first record not whole
};

// The little-endian word at of bytes.
unsigned WordAt(const std::string &bytes, size_t at);

Walk WalkRecords(const std::string &image);

const size_t NotSeen = ~static_cast<size_t>(0);

// For each record, the offset of the first record with its number, if it
// is another, else NotSeen: the records of a number are listed together or
// not at all.
std::vector<size_t> FirstOffsets(const std::vector<Record> &records);

// The address the links are for: the one that most of them agree with, a
// tie going to BaseAddress if it is among them, else to the lowest; agreeing
// gets how many agree.
unsigned long AgreedBase(const std::vector<Record> &records, size_t &agreeing);

}  // namespace lexilist
#endif
