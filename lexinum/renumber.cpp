// renumber.cpp - --renumber, held to the program of the listing
#include "lexinum/renumber.h"

#include <map>
#include <vector>

#include "lexinum/conversion.h"

const char *const OtherwiseKind = "lines that renumbering makes read otherwise";

namespace {

struct Record {
    unsigned long number;
    std::string text;
};

// The records of an image: a link and a number of two bytes each, the text
// and its zero byte.
std::vector<Record> RecordsOf(const std::string &image)
{
    std::vector<Record> records;
    for (size_t at = 0; at + 4 < image.size();) {
        size_t zero = image.find('\0', at + 4);
        unsigned long number = static_cast<unsigned char>(image[at + 2])
                               | static_cast<unsigned char>(image[at + 3]) << 8;
        records.push_back({number, image.substr(at + 4, zero - at - 4)});
        at = zero + 1;
    }
    return records;
}

// The text of line once the numbers of its references are newNumbers'.
std::string Expected(const UnnumberedLine &line, const std::map<unsigned long, unsigned long> &newNumbers)
{
    std::string text;
    size_t copied = 0;
    for (const JumpNumber &reference : line.references) {
        text.append(line.text, copied, reference.at - copied);
        text += std::to_string(newNumbers.at(reference.number));
        copied = reference.at + reference.length;
    }
    return text + line.text.substr(copied);
}

}  // namespace

Renumbered Renumber(const Unnumbered &back, const std::string &shownAs, const std::string &keywords,
                    Numbering numbering)
{
    Renumbered renumbered;
    numbering.renumbering = true;
    NumberedListing numbered = NumberSource(back.outcome.text, keywords, numbering);
    auto inListing = [&](const Place &place) { return back.lines[place.line - 1].place; };
    for (const Notice &refusal : numbered.outcome.refusals.SummedUp())
        renumbered.outcome.refusals.Add(inListing(refusal.place), refusal.text, refusal.kind);
    if (!renumbered.outcome.refusals.Empty())
        return renumbered;
    Conversion check = ConvertListing(numbered.outcome.text, shownAs, keywords, back.escaped,
                                      [&](size_t line, size_t column) {
                                          return inListing(numbered.SourcePlace(line, column));
                                      });
    renumbered.status = check.status;
    std::vector<Record> records = RecordsOf(check.image);
    if (check.status != 0)
        return renumbered;
    if (records.size() != back.lines.size()) {
        renumbered.outcome.refusals.Add({1, 1}, "renumbered, the program has " + std::to_string(records.size()) +
                                                    " lines where the listing's has " +
                                                    std::to_string(back.lines.size()) + ": a fault of lexinum's",
                                        OtherwiseKind);
        return renumbered;
    }
    std::map<unsigned long, unsigned long> newNumbers;
    for (size_t k = 0; k < records.size(); k++)
        newNumbers[back.lines[k].number] = records[k].number;
    for (size_t k = 0; k < records.size(); k++)
        if (records[k].text != Expected(back.lines[k], newNumbers))
            renumbered.outcome.refusals.Add(back.lines[k].place, "renumbered as line " +
                                                std::to_string(records[k].number) + ", line " +
                                                std::to_string(back.lines[k].number) + " converts otherwise: a "
                                                "keyword of the keyword file holds characters of its numbers; "
                                                "keep the listing's numbers, or give another --start or --step",
                                            OtherwiseKind);
    if (renumbered.outcome.refusals.Empty())
        renumbered.outcome.text = numbered.outcome.text;
    return renumbered;
}
