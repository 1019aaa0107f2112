// notices.cpp - lexinum's refusals and warnings, summed up past a screenful
#include "lexinum/notices.h"

#include <algorithm>
#include <set>

#include "lexilist/listing.h"

void Notices::Add(const Place &place, const std::string &text, const char *kind)
{
    if (++counts_[kind] <= ScreenLines + 1)
        kept_.push_back({place, text, kind});
}

std::vector<Notice> Notices::SummedUp() const
{
    std::vector<Notice> notices;
    std::set<std::string> summed;
    for (const Notice &notice : kept_) {
        size_t count = counts_.at(notice.kind);
        if (count <= ScreenLines)
            notices.push_back(notice);
        else if (summed.insert(notice.kind).second)
            notices.push_back({notice.place, "the first of " + std::to_string(count) + " " + notice.kind + ": " +
                                                 notice.text, notice.kind});
    }
    std::stable_sort(notices.begin(), notices.end(), [](const Notice &one, const Notice &other) {
        return one.place.line < other.place.line
               || (one.place.line == other.place.line && one.place.column < other.place.column);
    });
    return notices;
}
