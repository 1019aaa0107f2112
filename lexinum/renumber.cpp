// renumber.cpp - --renumber, held to the program of the listing
#include "lexinum/renumber.h"

#include <map>
#include <vector>

#include "lexilist/records.h"
#include "lexinum/conversion.h"

// Numbers the source of a converted listing anew and tests the result by converting it again: the
// text is handed out only when each record matches the listing's line with its references moved to
// the new numbers. Refusals are carried back from the source's lines to places in the listing. The
// steps build on one another, and a refusal or a failed conversion leaves the outcome without
// text.
const char *const OtherwiseKind = "lines that renumbering makes read otherwise";

namespace {

// The text of line once the numbers of its references are newNumbers'.
std::string Expected(const UnnumberedLine &line, const std::map<unsigned long, unsigned long> &newNumbers)
{
    // References must ascend by at without overlapping, since each copy starts where the last one
    // ended. GOTO 100 with a reference at 5 of length 3 becomes GOTO 20 when 100 maps to 20; a
    // number missing from the map makes at() throw.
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
    // Element k of back.lines stands for line k + 1 of the source text; the column in the source
    // is dropped.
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
    if (check.status != 0)
        return renumbered;
    const std::vector<lexilist::Record> records = lexilist::WalkRecords(check.image).records;
    // The loops below pair records and lines by index, so the counts must agree first.
    if (records.size() != back.lines.size()) {
        renumbered.outcome.refusals.Add({1, 1}, "renumbered, the program has " + std::to_string(records.size()) +
                                                    " lines where the listing's has " +
                                                    std::to_string(back.lines.size()) + ": a fault of lexinum's",
                                        OtherwiseKind);
        return renumbered;
    }
    // The map is complete before the first comparison, as a line may refer to one further down.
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
