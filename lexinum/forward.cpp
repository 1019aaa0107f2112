// forward.cpp - a source numbered into a listing, crunching as the converter
// does with its own functions, and held to the converter's limits
#include "lexinum/forward.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "assembler/assembler.h"
#include "companion/table.h"
#include "companion/text.h"
#include "image/image.h"
#include "platform/chars.h"

const char *const SizeKind = "lines past a limit of lexicrunch's";
const char *const TakenInKind = "numbers that a keyword would take in";

namespace {

// The kinds of notices, as many of them are summed up.
const char *const NumberKind = "refusals of line numbers";
const char *const LabelKind = "refusals of labels";
const char *const NameKind = "references to names that are no label";
const char *const ByteKind = "bytes that no listing may hold";
const char *const SlipKind = "@ signs that begin no reference";
const char *const LabelUseKind = "references after a line number that look like labels";

// The first character that the converter keeps at or after at; the end for none.
size_t NextKept(const std::string &text, size_t at)
{
    while (at < text.size() && !IsCharacter(ByteAt(text, at)))
        at++;
    return at;
}

// Nothing but spaces among the characters kept from at on.
bool KeptBlank(const std::string &text, size_t at)
{
    for (at = NextKept(text, at); at < text.size(); at = NextKept(text, at + 1))
        if (text[at] != ' ')
            return false;
    return true;
}

size_t KeptCount(const std::string &text)
{
    size_t count = 0;
    for (char c : text)
        count += IsCharacter(static_cast<unsigned char>(c)) ? 1 : 0;
    return count;
}

// The digits that begin a line's kept characters at at: up to one more than DigitsMax.
struct Digits {
    std::string digits;
    size_t end;                   // after the last of the first DigitsMax
    size_t sixth;                 // of the one past them, when there is one
};

Digits ReadDigits(const std::string &text, size_t at)
{
    Digits read{"", at, 0};
    for (at = NextKept(text, at); at < text.size() && IsDecimalDigit(ByteAt(text, at)); at = NextKept(text, at + 1)) {
        read.digits += text[at];
        if (read.digits.size() > DigitsMax) {
            read.sixth = at;
            break;
        }
        read.end = at + 1;
    }
    return read;
}

// A line of the listing to be: where its parts stand in its source line.
struct Planned {
    const SourceLine *source;
    bool numbered;
    bool literal;                 // @| in front of its text: taken as it stands
    size_t numberAt, digitsEnd;   // its digits (when numbered)
    size_t textAt;                // its statement text, after the digits and a separating space
    bool deletion;                // the converter reads it as a deletion line
    unsigned long number;
};

struct PendingLabel {
    const SourceLine *line;
    Label label;
};

// Gives each line its number and each label the number it names.
class Numberer {
public:
    Numberer(const Numbering &numbering, Outcome &outcome)
        : numbering_(numbering), outcome_(outcome), next_(numbering.start) {}

    void Take(const SourceLine &line)
    {
        Head head = ReadHead(line.text, 0);
        size_t at = head.rest;
        if (at == line.text.size()) {  // labels alone name the next program line
            for (const Label &label : head.labels)
                pending_.push_back({&line, label});
            return;
        }
        Planned planned{&line, false, head.literal, at, at, at, false, next_};
        Digits read = ReadDigits(line.text, at);
        bool misread = false;         // # after bytes that the converter drops: a comment line, one would think
        if (head.literal) {
            planned.textAt = at + 2;
        } else if (!read.digits.empty()) {
            planned.numbered = true;
            if (!TakeNumber(line, at, read, planned.number))
                return;
            planned.digitsEnd = read.end;
            size_t space = NextKept(line.text, read.end);
            planned.textAt = space < line.text.size() && line.text[space] == ' ' ? space + 1 : read.end;
        } else {
            size_t first = NextKept(line.text, at);
            misread = first < line.text.size() && line.text[first] == '#' && first != at;
        }
        planned.deletion = KeptBlank(line.text, planned.numbered ? read.end : planned.textAt);
        if (!planned.numbered && planned.number > HighestLine) {
            Refuse(line, at, "the numbers run past " + std::to_string(HighestLine) +
                                 " here: give a smaller --start or --step, or a number to a line before",
                   NumberKind);
            return;
        }
        if (planned.deletion && !head.labels.empty())
            Refuse(line, head.labels[0].at, "a label names a line that only deletes one: put it on a program line",
                   LabelKind);
        for (const Label &label : head.labels)
            pending_.push_back({&line, label});
        if (misread)
            RefuseMisread(planned.number);
        if (!planned.deletion || !head.labels.empty())   // a label refused still names, for its references
            NameLine(planned.number);
        previous_ = planned.number;
        next_ = planned.number + numbering_.step;
        lines_.push_back(planned);
    }

    // Refuses the labels that no program line follows.
    void End()
    {
        for (const PendingLabel &pending : pending_)
            Refuse(*pending.line, pending.label.at,
                   "@" + pending.label.name + ": names no line: no program line follows it", LabelKind);
    }

    const std::vector<Planned> &Lines() const { return lines_; }
    const std::map<std::string, unsigned long> &Numbers() const { return numbers_; }

private:
    void Refuse(const SourceLine &line, size_t at, const std::string &text, const char *kind)
    {
        outcome_.refusals.Add(line.PlaceOf(at), text, kind);
    }

    bool TakeNumber(const SourceLine &line, size_t at, const Digits &read, unsigned long &number)
    {
        if (read.digits.size() > DigitsMax) {
            Refuse(line, read.sixth, "a line number has more than " + std::to_string(DigitsMax) + " digits",
                   NumberKind);
            return false;
        }
        number = std::stoul(read.digits);
        if (number == 0 || number > HighestLine) {
            Refuse(line, at, "line number " + std::to_string(number) + " is not from 1 to " +
                                 std::to_string(HighestLine), NumberKind);
            return false;
        }
        if (number <= previous_) {
            Refuse(line, at, "line number " + std::to_string(number) + " is not above the line before, " +
                                 std::to_string(previous_), NumberKind);
            previous_ = number;       // the lines after it are held to it, not to the one before
            return false;
        }
        return true;
    }

    // The labels waiting for a program line would name one whose #, after
    // bytes that the converter drops, the source did not take for a comment.
    void RefuseMisread(unsigned long number)
    {
        for (const PendingLabel &pending : pending_)
            Refuse(*pending.line, pending.label.at,
                   "@" + pending.label.name + ": names line " + std::to_string(number) +
                       ", whose # follows bytes that lexicrunch drops (a byte-order mark?): the line is a program "
                       "line, not a comment; remove those bytes",
                   LabelKind);
    }

    // The labels waiting for a program line name this one.
    void NameLine(unsigned long number)
    {
        for (const PendingLabel &pending : pending_) {
            const std::string &name = pending.label.name;
            auto known = places_.find(name);
            if (known != places_.end()) {
                Place first = known->second;
                Refuse(*pending.line, pending.label.at,
                       "@" + name + " is named twice: first at line " + std::to_string(first.line) +
                           ", column " + std::to_string(first.column),
                       LabelKind);
                continue;
            }
            numbers_[name] = number;
            places_[name] = pending.line->PlaceOf(pending.label.at);
        }
        pending_.clear();
    }

    const Numbering &numbering_;
    Outcome &outcome_;
    std::vector<Planned> lines_;
    std::vector<PendingLabel> pending_;
    std::map<std::string, unsigned long> numbers_;
    std::map<std::string, Place> places_;
    unsigned long previous_ = 0;
    unsigned long next_;
};

std::string LowerCase(std::string name)
{
    for (char &c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Writes the listing's lines, each reference replaced by its number, and
// refuses what the converter would refuse of them.
class Writer {
public:
    Writer(const std::map<std::string, unsigned long> &numbers, const Numbering &numbering, NumberedListing &numbered)
        : numbers_(numbers), numbering_(numbering), numbered_(numbered), outcome_(numbered.outcome)
    {
        for (const auto &label : numbers_) {
            byLowerCase_.emplace(LowerCase(label.first), label.first);
            widest_ = std::max(widest_, label.first.size() + 3);
        }
        ClearImage();
    }

    void Write(const Planned &line, size_t index)
    {
        if (!Allowed(line) || !MayFit(line))
            return;
        const std::string text = line.source->text.substr(line.textAt);
        KeptText kept(text);
        std::vector<Span> stretches;
        std::string statement = Substituted(
            kept, line.literal, LineMax, [&](const AtSign &sign) { return NumberFor(line, kept, sign); }, &stretches);
        Origin origin{index, {}};
        std::string written = Prefix(line, statement, origin);
        for (const Span &span : stretches)
            origin.stretches.push_back({written.size() + span.at + 1, line.textAt + span.from, !span.replaced});
        written += statement;
        if (!Fits(line, written, statement, stretches))
            return;
        outcome_.text += written + "\n";
        numbered_.origins.push_back(origin);
    }

private:
    void Refuse(const Planned &line, size_t at, const std::string &text, const char *kind)
    {
        outcome_.refusals.Add(line.source->PlaceOf(at), text, kind);
    }

    // No zero byte, which the converter refuses, and no Ctrl-Z, which could
    // end its reading of the listing there.
    bool Allowed(const Planned &line)
    {
        const std::string &source = line.source->text;
        size_t bad = static_cast<size_t>(
            std::find_if(source.begin() + static_cast<long>(line.numberAt), source.end(),
                         [](char c) { return c == 0 || c == static_cast<char>(CtrlZ); }) - source.begin());
        if (bad == source.size())
            return true;
        Refuse(line, bad, source[bad] == 0 ? "a zero byte, which no listing may hold"
                                           : "a Ctrl-Z, which would end the listing there",
               ByteKind);
        return false;
    }

    // A line that passes LineMax whatever its references stand for, each
    // of them widest_ characters at the most and written as one at least, is
    // refused as too long without reading it further.
    bool MayFit(const Planned &line)
    {
        if (KeptCount(line.source->text) <= LineMax * widest_)
            return true;
        Refuse(line, line.numberAt, "the line is longer than " + std::to_string(LineMax) + " characters, which "
                                    "lexicrunch refuses: split it", SizeKind);
        return false;
    }

    // What stands for the @ sign in line's text: a label's number, or "" with
    // a refusal or a warning.
    std::string NumberFor(const Planned &line, const KeptText &kept, const AtSign &sign)
    {
        Place place = line.source->PlaceOf(line.textAt + kept.From(sign.at));
        const std::string &c = kept.Characters();
        if (sign.kind == AtSign::Slip) {
            unsigned next = sign.at + 1 < c.size() ? ByteAt(c, sign.at + 1) : 0;
            outcome_.warnings.Add(place, next == ' ' ? "an @ followed by a space is no reference, and stays as it "
                                                       "stands: a reference is @name or @{name}"
                                         : next == '{' ? "@{ without a name and } after it is no reference, and "
                                                         "stays as it stands: a name is a letter or _ and then "
                                                         "letters, digits and _"
                                                       : "an @ followed by a digit is no reference, and stays as "
                                                         "it stands: a name begins with a letter or _",
                                  SlipKind);
            return "";
        }
        bool likeLabel = line.numbered && sign.at == 0 && sign.end < c.size() && c[sign.end] == ':';
        auto known = numbers_.find(sign.name);
        if (known == numbers_.end()) {
            auto alike = byLowerCase_.find(LowerCase(sign.name));
            std::string meant = alike != byLowerCase_.end() ? ": did you mean @" + alike->second + "?" : "";
            outcome_.refusals.Add(place, "@" + sign.name + " is no label of this source" + meant +
                                             (likeLabel ? ": a label goes before the line number, as @" + sign.name +
                                                              ": " + std::to_string(line.number)
                                                        : ""),
                                  NameKind);
            return "";
        }
        if (likeLabel)
            outcome_.warnings.Add(place, "@" + sign.name + ": after a line number is no label but a reference to "
                                             "@" + sign.name + ": a label goes before the line number",
                                  LabelUseKind);
        return std::to_string(known->second);
    }

    // The line's number and the space that separates it from the statement:
    // a number of the source's own as it stands, with a space where the
    // statement would take its digits for more of the number; a number of
    // lexinum's without the space where only that fits and the statement
    // can't be taken for more of the number or for the separator.
    std::string Prefix(const Planned &line, const std::string &statement, Origin &origin)
    {
        const std::string &source = line.source->text;
        size_t first = NextKept(statement, 0);
        bool digitFirst = first < statement.size() && IsDecimalDigit(ByteAt(statement, first));
        if (line.numbered) {
            std::string prefix = source.substr(line.numberAt, line.textAt - line.numberAt);
            origin.stretches.push_back({1, line.numberAt, true});
            if (line.textAt == line.digitsEnd && digitFirst) {
                origin.stretches.push_back({prefix.size() + 1, line.textAt, false});
                prefix += ' ';
            }
            return prefix;
        }
        std::string prefix = std::to_string(line.number) + " ";
        origin.stretches.push_back({1, line.textAt, false});
        bool spaceFirst = first < statement.size() && statement[first] == ' ';
        if (prefix.size() + KeptCount(statement) > LineMax && first < statement.size() && !digitFirst && !spaceFirst)
            prefix.pop_back();
        return prefix;
    }

    // The limits of a line: LineMax characters kept, and for a program line
    // CrunchMax bytes crunched and the program within the image, which the
    // lines are put into as the converter puts them; only the first line past
    // it is refused. The numbers put in must stay numbers: no keyword may take
    // in their digits.
    bool Fits(const Planned &line, const std::string &written, const std::string &statement,
              const std::vector<Span> &stretches)
    {
        const char *renumbered = numbering_.renumbering ? "renumbered, " : "";
        const std::string shorter = numbering_.renumbering ? ": a smaller --start or --step makes its numbers shorter"
                                                           : "";
        if (KeptCount(written) > LineMax) {
            Refuse(line, line.numberAt, std::string(renumbered) + "the line is longer than " +
                                            std::to_string(LineMax) + " characters, which lexicrunch refuses" +
                                            (numbering_.renumbering ? shorter : ": split it"),
                   SizeKind);
            return false;
        }
        if (line.deletion)
            return true;
        std::string characters = KeptText(statement).Characters();
        if (!NumbersStay(line, statement, characters, stretches))
            return false;
        unsigned crunched = CrunchText(&characters[0], nullptr, static_cast<unsigned>(characters.size()));
        if (crunched > CrunchMax) {
            Refuse(line, line.textAt, std::string(renumbered) + "the line's crunched text is longer than " +
                                          std::to_string(CrunchMax) + " bytes, which lexicrunch refuses" +
                                          (numbering_.renumbering ? shorter : ": split it"),
                   SizeKind);
            return false;
        }
        if (full_)
            return true;
        numbersPut_ = numbersPut_ || std::any_of(stretches.begin(), stretches.end(), [&](const Span &stretch) {
                          return stretch.replaced && IsDecimalDigit(ByteAt(statement, stretch.at));
                      });
        if (!PutLine(line.number, CrunchBuffer, static_cast<DWord>(crunched) + 1)) {
            full_ = true;
            Refuse(line, line.numberAt, std::string(renumbered) + "the program passes " +
                                            std::to_string(ProgramLimit) + " bytes here, more than the image "
                                            "holds" + (!numbersPut_ ? ""
                                                       : numbering_.renumbering
                                                           ? ": --step 1 makes the numbers of its jumps shorter, "
                                                             "or keep the listing's own numbers"
                                                           : ": --step 1 makes the numbers of its jumps shorter"),
                   SizeKind);
            return false;
        }
        return true;
    }

    // Each number put into the statement begins an item of the converter's:
    // no keyword in front of it goes on into its digits.
    bool NumbersStay(const Planned &line, const std::string &statement, std::string characters,
                     const std::vector<Span> &stretches)
    {
        std::vector<bool> starts(characters.size() + 1, false);
        for (size_t at = 0; at < characters.size();) {
            starts[at] = true;
            ClearCrunch();
            unsigned end = CrunchItem(&characters[0], nullptr, static_cast<unsigned>(characters.size()),
                                      static_cast<unsigned>(at));
            at = end > at ? end : at + 1;
        }
        for (const Span &stretch : stretches) {
            size_t kept = KeptCount(statement.substr(0, stretch.at));
            if (!stretch.replaced || !IsDecimalDigit(ByteAt(statement, stretch.at)) || starts[kept])
                continue;
            Refuse(line, line.textAt + stretch.from,
                   numbering_.renumbering ? "renumbered, the number put in here would be read as part of a keyword "
                                            "with the characters in front of it: keep the listing's numbers, or "
                                            "give another --start or --step"
                                          : "the number put in here would be read as part of a keyword with the "
                                            "characters in front of it: put a space between them",
                   TakenInKind);
            return false;
        }
        return true;
    }

    const std::map<std::string, unsigned long> &numbers_;
    std::multimap<std::string, std::string> byLowerCase_;   // the labels' names, by their small letters
    const Numbering &numbering_;
    NumberedListing &numbered_;
    Outcome &outcome_;
    size_t widest_ = 1;            // of a reference that becomes a number: @{, the longest name and }
    bool full_ = false;            // a line has passed the image
    bool numbersPut_ = false;      // a reference has been written as a number, which --step 1 shortens
};

}  // namespace

Place NumberedListing::SourcePlace(size_t line, size_t column) const
{
    if (line == 0 || line > origins.size())
        return {line, column};     // the one empty line of a program without lines
    const Origin &origin = origins[line - 1];
    size_t k = origin.stretches.size() - 1;
    while (k > 0 && origin.stretches[k].column > column)
        k--;
    const Origin::Stretch &stretch = origin.stretches[k];
    return lines[origin.line].PlaceOf(stretch.at + (stretch.copied ? column - stretch.column : 0));
}

NumberedListing NumberSource(const std::string &source, const std::string &keywords, const Numbering &numbering)
{
    NumberedListing numbered;
    CrunchingTable table(keywords);
    numbered.lines = JoinedLines(source);
    Numberer numberer(numbering, numbered.outcome);
    for (const SourceLine &line : numbered.lines)
        numberer.Take(line);
    numberer.End();
    Writer writer(numberer.Numbers(), numbering, numbered);
    for (const Planned &line : numberer.Lines())
        writer.Write(line, static_cast<size_t>(line.source - numbered.lines.data()));
    if (!numbered.outcome.refusals.Empty())
        numbered.outcome.text.clear();
    else if (numbered.outcome.text.empty())
        numbered.outcome.text = "\n";   // the listing of a program without lines
    return numbered;
}
