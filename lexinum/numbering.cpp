// numbering.cpp - the forward step, a source to a numbered listing, and the
// way back, a program to a source with labels, both crunching as the
// converter does with its own functions
#include "lexinum/numbering.h"

#include <algorithm>
#include <map>
#include <set>

#include "assembler/assembler.h"
#include "companion/table.h"
#include "image/image.h"
#include "keywords/keywords.h"
#include "platform/chars.h"

namespace {

const unsigned long HighestLine = 65535;
const size_t DigitsMax = 5;
const char *const Literal = "@|";      // a line whose text is taken as it stands

bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameCharacter(unsigned char c)
{
    return IsNameStart(c) || IsDecimalDigit(c);
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t';
}

// What the converter keeps of a line's bytes: the characters 0x20 to 0x7F.
bool IsKept(unsigned char c)
{
    return c >= Space && c <= Delete;
}

// The labels @name: that begin a line's text at from, the blanks after each
// one left out, and whether a literal text follows them.
struct Head {
    std::vector<std::pair<std::string, size_t>> labels;   // name, at
    size_t rest;
    bool literal;
};

Head ReadHead(const std::string &text, size_t from)
{
    Head head{{}, from, false};
    size_t &at = head.rest;
    while (at + 1 < text.size() && text[at] == '@' && IsNameStart(static_cast<unsigned char>(text[at + 1]))) {
        size_t end = at + 2;
        while (end < text.size() && IsNameCharacter(static_cast<unsigned char>(text[end])))
            end++;
        if (end == text.size() || text[end] != ':')
            break;
        head.labels.push_back({text.substr(at + 1, end - at - 1), at});
        at = end + 1;
        while (at < text.size() && IsBlank(static_cast<unsigned char>(text[at])))
            at++;
    }
    head.literal = text.compare(at, 2, Literal) == 0;
    return head;
}

// A line of the source once its continuations are joined, and where each of
// its pieces stood.
struct SourceLine {
    std::string text;
    struct Piece {
        size_t from;              // in text
        Place place;              // of text[from]
    };
    std::vector<Piece> pieces;

    Place PlaceOf(size_t at) const
    {
        size_t k = pieces.size() - 1;
        while (k > 0 && pieces[k].from > at)
            k--;
        return {pieces[k].place.line, pieces[k].place.column + (at - pieces[k].from)};
    }
};

// The source's lines: carriage returns go, as the converter drops them, so
// that CR LF ends a line as LF does; indentation, empty lines and lines that
// begin with # go; a line that ends with \ goes on on the next, whose
// indentation goes too, unless it is a literal line. A column counts the
// bytes of a line as they stand, carriage returns too.
std::vector<SourceLine> JoinedLines(const std::string &source)
{
    std::vector<SourceLine> lines;
    bool continuing = false;
    size_t number = 0;
    for (size_t start = 0; start < source.size();) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        std::string text;
        std::vector<SourceLine::Piece> runs;   // where each run between carriage returns begins
        for (size_t at = start; at < end; at++) {
            if (source[at] == '\r')
                continue;
            if (at == start || source[at - 1] == '\r')
                runs.push_back({text.size(), {number + 1, at - start + 1}});
            text += source[at];
        }
        start = end + 1;
        number++;
        size_t indent = 0;
        while (indent < text.size() && IsBlank(static_cast<unsigned char>(text[indent])))
            indent++;
        if (!continuing && (indent == text.size() || text[indent] == '#'))
            continue;
        bool literal = !continuing && ReadHead(text, indent).literal;
        if (!continuing)
            lines.push_back({});
        SourceLine &line = lines.back();
        size_t k = 0;
        while (k + 1 < runs.size() && runs[k + 1].from <= indent)
            k++;
        for (; k < runs.size(); k++) {
            size_t from = std::max(runs[k].from, indent);
            line.pieces.push_back({line.text.size() + from - indent,
                                   {number, runs[k].place.column + (from - runs[k].from)}});
        }
        line.text += text.substr(indent);
        continuing = !literal && !line.text.empty() && line.text.back() == '\\';
        if (continuing)
            line.text.pop_back();
    }
    return lines;
}

// The characters of text that the converter keeps, and where each stands.
struct KeptText {
    std::string characters;
    std::vector<size_t> from;     // in text, one more for the end

    explicit KeptText(const std::string &text)
    {
        for (size_t at = 0; at < text.size(); at++)
            if (IsKept(static_cast<unsigned char>(text[at]))) {
                characters += text[at];
                from.push_back(at);
            }
        from.push_back(text.size());
    }
};

// A line of the listing to be: where its parts stand in its source line.
struct Planned {
    const SourceLine *source;
    bool numbered;
    bool literal;                 // @| in front of its text: taken as it stands
    size_t numberAt, textAt;      // its digits (when numbered), its statement text
    bool deletion;                // numbered, with nothing but spaces after
    unsigned long number;
};

class Numberer {
public:
    Numberer(const Numbering &numbering, Outcome &outcome)
        : numbering_(numbering), outcome_(outcome), next_(numbering.start) {}

    void Plan(const SourceLine &line)
    {
        Head head = ReadHead(line.text, 0);
        size_t at = head.rest;
        if (at == line.text.size()) {  // labels alone name the next program line
            for (const auto &label : head.labels)
                pending_.push_back({&line, label});
            return;
        }
        Planned planned{&line, false, head.literal, at, at, false, next_};
        KeptText kept(line.text.substr(at));   // the number as the converter reads it
        const std::string &c = kept.characters;
        size_t digits = 0;
        while (!head.literal && digits < c.size() && IsDecimalDigit(static_cast<unsigned char>(c[digits])))
            digits++;
        if (head.literal) {
            planned.textAt = at + 2;
        } else if (digits != 0) {
            planned.numbered = true;
            if (!TakeNumber(line, at, kept, digits, planned.number))
                return;
            planned.deletion = c.find_first_not_of(' ', digits) == std::string::npos;
            planned.textAt = at + kept.from[digits < c.size() && c[digits] == ' ' ? digits + 1 : digits];
        }
        if (!planned.numbered && planned.number > HighestLine) {
            Refuse(line, at, "the numbers run past 65535 here: give a smaller --start or --step, "
                             "or a number to a line before");
            return;
        }
        if (planned.deletion && !head.labels.empty()) {
            Refuse(line, head.labels[0].second, "a label names a line that only deletes one: "
                                                "put it on a program line");
            return;
        }
        for (const auto &label : head.labels)
            pending_.push_back({&line, label});
        if (!planned.deletion)
            NameLine(planned.number);
        previous_ = planned.number;
        next_ = planned.number + numbering_.step;
        plan_.push_back(planned);
    }

    // Refuses the labels that no program line follows.
    void End()
    {
        for (const auto &label : pending_)
            Refuse(*label.first, label.second.second,
                   "@" + label.second.first + ": names no line: no program line follows it");
    }

    const std::vector<Planned> &Plan() const { return plan_; }
    const std::map<std::string, unsigned long> &Numbers() const { return numbers_; }

private:
    void Refuse(const SourceLine &line, size_t at, const std::string &text)
    {
        outcome_.refusals.push_back({line.PlaceOf(at), text});
    }

    bool TakeNumber(const SourceLine &line, size_t at, const KeptText &kept, size_t digits,
                    unsigned long &number)
    {
        if (digits > DigitsMax) {
            Refuse(line, at + kept.from[DigitsMax], "a line number has more than five digits");
            return false;
        }
        number = std::stoul(kept.characters.substr(0, digits));
        if (number == 0 || number > HighestLine) {
            Refuse(line, at, "line number " + std::to_string(number) + " is not from 1 to 65535");
            return false;
        }
        if (number <= previous_) {
            Refuse(line, at, "line number " + std::to_string(number) + " is not above the line before, " +
                                 std::to_string(previous_));
            previous_ = number;       // the lines after it are held to it, not to the one before
            return false;
        }
        return true;
    }

    // The labels waiting for a program line name this one.
    void NameLine(unsigned long number)
    {
        for (const auto &label : pending_) {
            auto known = places_.find(label.second.first);
            if (known != places_.end()) {
                Place first = known->second;
                Refuse(*label.first, label.second.second,
                       "@" + label.second.first + " is named twice: first at line " +
                           std::to_string(first.line) + ", column " + std::to_string(first.column));
                continue;
            }
            numbers_[label.second.first] = number;
            places_[label.second.first] = label.first->PlaceOf(label.second.second);
        }
        pending_.clear();
    }

    const Numbering &numbering_;
    Outcome &outcome_;
    std::vector<Planned> plan_;
    std::vector<std::pair<const SourceLine *, std::pair<std::string, size_t>>> pending_;
    std::map<std::string, unsigned long> numbers_;
    std::map<std::string, Place> places_;
    unsigned long previous_ = 0;
    unsigned long next_;
};

// Where the item that the converter takes at at of characters ends: at least
// one on, since a keyword of 255 characters or more has no size to move by
// (the converter refuses such a line as too long).
unsigned NextItem(std::string &characters, unsigned at)
{
    ClearCrunch();
    unsigned end = CrunchItem(&characters[0], nullptr, static_cast<unsigned>(characters.size()), at);
    return end > at ? end : at + 1;
}

// A reference to a label in a line's characters: @name, or @{name}, which a
// literal line knows alone, at and up to end.
struct Reference {
    size_t at, end;
    std::string name;
};

// The reference at at, if one stands there; braced: @{name} alone.
bool ReferenceAt(const std::string &c, size_t at, bool braced, Reference &reference)
{
    size_t name = at + 1, end;
    bool open = name < c.size() && c[name] == '{';
    if (c[at] != '@' || (braced && !open))
        return false;
    if (open)
        name++;
    if (name == c.size() || !IsNameStart(static_cast<unsigned char>(c[name])))
        return false;
    for (end = name + 1; end < c.size() && IsNameCharacter(static_cast<unsigned char>(c[end])); end++)
        ;
    if (open && (end == c.size() || c[end] != '}'))
        return false;
    reference = {at, end + (open ? 1 : 0), c.substr(name, end - name)};
    return true;
}

// The references in characters outside strings and comments, which are
// found as the converter finds them.
std::vector<Reference> FindReferences(std::string characters, bool braced)
{
    std::vector<Reference> found;
    unsigned length = static_cast<unsigned>(characters.size());
    for (unsigned at = 0; at < length;) {
        Reference reference;
        if (ReferenceAt(characters, at, braced, reference)) {
            found.push_back(reference);
            at = static_cast<unsigned>(reference.end);
            continue;
        }
        at = NextItem(characters, at);
    }
    return found;
}

// Writes the listing's lines of plan, each reference replaced by its number,
// and refuses what the converter would refuse of them.
class Writer {
public:
    Writer(const std::map<std::string, unsigned long> &numbers, Outcome &outcome)
        : numbers_(numbers), outcome_(outcome)
    {
        ClearImage();
    }

    void Write(const Planned &line)
    {
        const std::string &source = line.source->text;
        if (!Allowed(line))
            return;
        std::string text = Substituted(line, source.substr(line.textAt), line.literal);
        std::string written = line.numbered ? source.substr(line.numberAt, line.textAt - line.numberAt)
                                            : std::to_string(line.number) + " ";
        written += text;
        if (!Fits(line, written, text))
            return;
        outcome_.text += written + "\n";
    }

private:
    void Refuse(const Planned &line, size_t at, const std::string &text)
    {
        outcome_.refusals.push_back({line.source->PlaceOf(at), text});
    }

    // No zero byte, which the converter refuses, and no Ctrl-Z, which could
    // end its reading of the listing there.
    bool Allowed(const Planned &line)
    {
        const std::string &source = line.source->text;
        size_t bad = source.find_first_of(std::string("\0\x1A", 2), line.numberAt);
        if (bad == std::string::npos)
            return true;
        Refuse(line, bad, source[bad] == 0 ? "a zero byte, which no listing may hold"
                                           : "a Ctrl-Z, which would end the listing there");
        return false;
    }

    // text with every reference replaced by its number (braced: @{name}
    // alone, for a literal line).
    std::string Substituted(const Planned &line, const std::string &text, bool braced)
    {
        KeptText kept(text);
        std::string result;
        size_t copied = 0;
        for (const Reference &reference : FindReferences(kept.characters, braced)) {
            size_t from = kept.from[reference.at], to = kept.from[reference.end];
            auto number = numbers_.find(reference.name);
            result += text.substr(copied, from - copied);
            if (number == numbers_.end()) {
                Refuse(line, line.textAt + from, "@" + reference.name + " is no label of this source");
                result += text.substr(from, to - from);
            } else {
                result += std::to_string(number->second);
            }
            copied = to;
        }
        return result + text.substr(copied);
    }

    // The limits of a line: 512 characters kept, and for a program line 248
    // bytes crunched and the program within the image, which the lines are
    // put into as the converter puts them; only the first line past it is
    // refused.
    bool Fits(const Planned &line, const std::string &written, const std::string &text)
    {
        KeptText kept(written), statement(text);
        if (kept.characters.size() > LineMax) {
            Refuse(line, line.numberAt, "the line is longer than 512 characters, which the converter refuses");
            return false;
        }
        if (line.deletion)
            return true;
        unsigned crunched = CrunchText(&statement.characters[0], nullptr,
                                       static_cast<unsigned>(statement.characters.size()));
        if (crunched > CrunchMax) {
            Refuse(line, line.textAt, "the line's crunched text is longer than 248 bytes, which the "
                                      "converter refuses: split it");
            return false;
        }
        if (full_)
            return true;
        if (!PutLine(line.number, CrunchBuffer, static_cast<DWord>(crunched) + 1)) {
            full_ = true;
            Refuse(line, line.numberAt, "the program passes " + std::to_string(ProgramLimit) +
                                            " bytes here, more than the image holds");
            return false;
        }
        return true;
    }

    const std::map<std::string, unsigned long> &numbers_;
    Outcome &outcome_;
    bool full_ = false;            // a line has passed the image
};

// The forward step would read text otherwise than as it stands: its first
// character would be taken for indentation, a number or a comment line, its
// start for labels or a literal line, its last \ for a continuation, a
// reference in it for a label's number.
bool NeedsLiteral(const std::string &text)
{
    if (text.empty())
        return false;
    unsigned char first = static_cast<unsigned char>(text[0]);
    Head head = ReadHead(text, 0);
    return IsBlank(first) || IsDecimalDigit(first) || first == '#' || !head.labels.empty()
           || head.literal || text.back() == '\\' || !FindReferences(text, false).empty();
}

// A number that a jump keyword names in a line's text.
struct Jump {
    size_t at, length;
    unsigned long number;
};

// The numbers after the jump keywords of text, alone or in a list after
// commas; the keywords are found as the converter finds them.
std::vector<Jump> FindJumps(std::string text, const std::set<unsigned> &jumps)
{
    std::vector<Jump> found;
    unsigned length = static_cast<unsigned>(text.size());
    for (unsigned at = 0; at < length;) {
        unsigned token = ItemToken(&text[0], nullptr, length, at);
        at = NextItem(text, at);
        if (jumps.count(token) == 0)
            continue;
        for (size_t next = at;;) {
            while (next < length && text[next] == ' ')
                next++;
            size_t digits = 0;
            while (next + digits < length && IsDecimalDigit(static_cast<unsigned char>(text[next + digits])))
                digits++;
            if (digits == 0 || digits > DigitsMax)
                break;
            found.push_back({next, digits, std::stoul(text.substr(next, digits))});
            at = static_cast<unsigned>(next + digits);
            next = at;
            while (next < length && text[next] == ' ')
                next++;
            if (next == length || text[next] != ',')
                break;
            next++;
        }
    }
    return found;
}

std::string LabelOf(unsigned long number)
{
    return "L" + std::to_string(number);
}

}  // namespace

std::vector<unsigned> JumpTokens(const std::string &keywords, const std::vector<std::string> &names,
                                 std::vector<std::string> &missing)
{
    CrunchingTable table(keywords);
    std::vector<unsigned> tokens;
    for (const std::string &name : names) {
        std::string text = name + '\x01';        // no keyword goes on with a control byte
        unsigned token = GetKeyword(text.c_str());
        if (token != 0 && GetKeywordSize(token) == name.size())
            tokens.push_back(token);
        else
            missing.push_back(name);
    }
    return tokens;
}

Outcome UnnumberProgram(const std::vector<ProgramLine> &lines, const std::string &keywords,
                        const std::vector<unsigned> &jumps)
{
    Outcome outcome;
    CrunchingTable table(keywords);
    std::set<unsigned> jumpTokens(jumps.begin(), jumps.end());
    std::set<unsigned long> held, named;
    for (const ProgramLine &line : lines)
        held.insert(line.number);
    std::vector<std::vector<Jump>> jumpsOf;
    for (const ProgramLine &line : lines) {
        jumpsOf.push_back(FindJumps(line.text, jumpTokens));
        for (const Jump &jump : jumpsOf.back())
            if (held.count(jump.number) != 0)
                named.insert(jump.number);
    }
    for (size_t k = 0; k < lines.size(); k++) {
        const ProgramLine &line = lines[k];
        std::string written = named.count(line.number) != 0 ? "@" + LabelOf(line.number) + ": " : "";
        bool literal = NeedsLiteral(line.text);
        if (literal && !FindReferences(line.text, true).empty()) {
            outcome.refusals.push_back({line.place, "line " + std::to_string(line.number) +
                                                        " holds @{ and a name, which no source "
                                                        "line can give back as it stands"});
            continue;
        }
        std::string text = line.text;
        for (const Jump &jump : jumpsOf[k])
            if (named.count(jump.number) == 0)
                outcome.warnings.push_back({line.place, "line " + std::to_string(line.number) +
                                                            " jumps to " + std::to_string(jump.number) +
                                                            ", which isn't there: the number stays, and "
                                                            "may name another line once renumbered"});
        for (auto jump = jumpsOf[k].rbegin(); jump != jumpsOf[k].rend(); ++jump) {
            size_t after = jump->at + jump->length;
            bool braced = literal || (after < text.size() && IsNameCharacter(static_cast<unsigned char>(text[after])));
            if (named.count(jump->number) != 0)
                text.replace(jump->at, jump->length,
                             braced ? "@{" + LabelOf(jump->number) + "}" : "@" + LabelOf(jump->number));
        }
        outcome.text += written + (literal ? Literal : "") + text + "\n";
    }
    if (!outcome.refusals.empty())
        outcome.text.clear();
    return outcome;
}

Outcome NumberSource(const std::string &source, const std::string &keywords, const Numbering &numbering)
{
    Outcome outcome;
    CrunchingTable table(keywords);
    std::vector<SourceLine> lines = JoinedLines(source);
    Numberer numberer(numbering, outcome);
    for (const SourceLine &line : lines)
        numberer.Plan(line);
    numberer.End();
    Writer writer(numberer.Numbers(), outcome);
    for (const Planned &line : numberer.Plan())
        writer.Write(line);
    if (!outcome.refusals.empty())
        outcome.text.clear();
    std::stable_sort(outcome.refusals.begin(), outcome.refusals.end(), [](const Note &one, const Note &other) {
        return one.place.line < other.place.line
               || (one.place.line == other.place.line && one.place.column < other.place.column);
    });
    return outcome;
}
