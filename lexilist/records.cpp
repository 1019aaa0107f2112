// records.cpp - a program image cut into its line records
#include "lexilist/records.h"

#include <algorithm>
#include <map>

#include "companion/text.h"
#include "image/image.h"

namespace lexilist {

// Cuts a program image into records of a two-byte link, a two-byte number, low bytes first, and
// text up to a zero byte. The walk goes from one zero byte to the next and never follows a link.
// The links serve afterwards, when they vote on the address the image was meant for, and the
// numbers show which records repeat an earlier one.
unsigned WordAt(const std::string &bytes, size_t at)
{
    return ByteAt(bytes, at) | ByteAt(bytes, at + 1) << 8;
}

Walk WalkRecords(const std::string &image)
{
    Walk walk{{}, image.size(), false, ""};
    if (image.empty())
        walk.refusal = "the file is empty";
    if (image.empty() || image == std::string(1, '\0'))
        return walk;                // one zero byte: no lines
    for (size_t at = 0; at < image.size();) {
        // A lone last byte is no link; the search below finds nothing for it, and it becomes the
        // tail.
        if (image.size() - at >= 2 && WordAt(image, at) == 0) {
            walk.tail = at;
            walk.zeroLink = true;
            break;
        }
        // Starts behind the header, whose bytes may be zero: number 10 is 0A 00.
        size_t zero = image.find('\0', at + 4);
        if (zero == std::string::npos) {
            walk.tail = at;
            if (at == 0)
                walk.refusal = image.size() < 4
                    ? Printed("the file ends at offset %lu, inside the first record's header", image.size())
                    : Printed("the first record has no zero byte: the file ends at offset %lu inside it",
                              image.size());
            break;
        }
        walk.records.push_back(
            {at, WordAt(image, at), WordAt(image, at + 2), std::string_view(image).substr(at + 4, zero - at - 4),
             zero + 1});
        at = zero + 1;
    }
    return walk;
}

std::vector<size_t> FirstOffsets(const std::vector<Record> &records)
{
    std::vector<size_t> order(records.size()), first(records.size(), NotSeen);
    for (size_t k = 0; k < order.size(); k++)
        order[k] = k;
    // Stable, so records of one number stay in file order.
    std::stable_sort(order.begin(), order.end(),
                     [&records](size_t a, size_t b) { return records[a].number < records[b].number; });
    for (size_t k = 1; k < order.size(); k++) {
        size_t here = order[k], before = order[k - 1];
        // With one number at offsets 0, 20 and 40, the second gets 0 and the third copies it.
        if (records[here].number == records[before].number)
            first[here] = first[before] == NotSeen ? records[before].offset : first[before];
    }
    return first;
}

unsigned long AgreedBase(const std::vector<Record> &records, size_t &agreeing)
{
    std::map<unsigned long, size_t> votes;
    // Link 0x1010 with end 0x0F votes for 0x1001; the mask wraps a negative difference.
    for (const Record &record : records)
        votes[(record.link - record.end) & 0xFFFFU]++;
    unsigned long base = BaseAddress;
    agreeing = 0;
    for (const auto &vote : votes)
        if (vote.second > agreeing) {
            base = vote.first;
            agreeing = vote.second;
        }
    // BaseAddress wins a tie; otherwise the lowest address does.
    auto usual = votes.find(BaseAddress);
    return usual != votes.end() && usual->second == agreeing ? BaseAddress : base;
}

}  // namespace lexilist
