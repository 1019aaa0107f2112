// backward.cpp - the program that a listing makes, back to a source with
// labels: the jumps found in the image's records as the machine reads them,
// put as references where the lister's text of each line writes their digits
#include "lexinum/backward.h"

#include <algorithm>
#include <bitset>
#include <string_view>

#include "assembler/assembler.h"
#include "companion/table.h"
#include "companion/text.h"
#include "keywords/keywords.h"
#include "lexilist/listing.h"
#include "lexinum/conversion.h"
#include "platform/chars.h"

const std::vector<std::string> DefaultJumps = {"GOTO", "GOSUB", "THEN", "ELSE", "RUN", "RESTORE", "LIST"};

namespace {

const char *const NowhereKind = "jumps to lines that aren't there";
const char *const KeptKind = "jumps whose numbers stay";

using JumpSet = std::bitset<256>;   // token values

// The numbers at at of a record's text: spaces and digits, and after more
// spaces a comma and the same again; answers where they end.
size_t ReadNumbers(std::string_view bytes, size_t at, std::vector<JumpNumber> &found)
{
    const size_t n = bytes.size();
    for (size_t next = at;; next++) {
        while (next < n && bytes[next] == ' ')
            next++;
        size_t digits = 0;
        unsigned long number = 0;
        for (; next + digits < n && digits <= DigitsMax && IsDecimalDigit(ByteAt(bytes, next + digits)); digits++)
            number = number * 10 + (ByteAt(bytes, next + digits) - DigitZero);
        if (digits == 0 || digits > DigitsMax)
            return at;
        found.push_back({next, digits, number});
        at = next = next + digits;
        while (next < n && bytes[next] == ' ')
            next++;
        if (next == n || bytes[next] != ',')
            return at;
    }
}

// The numbers after the jump keywords of a record's text, read as the machine
// reads it with table: a string from a quote to the next, a comment after a
// comment keyword, a token of one byte or two.
std::vector<JumpNumber> FindJumps(std::string_view bytes, const CrunchingTable &table, const JumpSet &jumps)
{
    std::vector<JumpNumber> found;
    const size_t n = bytes.size();
    for (size_t at = 0; at < n;) {
        unsigned b = ByteAt(bytes, at);
        if (b == Quote) {
            at = std::min(bytes.find(static_cast<char>(Quote), at + 1), n) + 1;
            continue;
        }
        if (b < 0x80) {
            at++;
            continue;
        }
        CrunchingTable::Token token = table.TokenAt(bytes, at);
        at += token.width;
        if (table.OpensComment(token.value))
            break;
        if (jumps[token.value])
            at = ReadNumbers(bytes, at, found);
    }
    return found;
}

// Where the lister's text of line writes the digits of jump, each a
// character alone, one after the other; npos where another way writes one.
size_t DigitsAt(const ListedLine &line, const JumpNumber &jump)
{
    size_t at = line.characters[jump.at];
    for (size_t k = 0; k < jump.length; k++)
        if (at == NoCharacter || line.characters[jump.at + k] != at + k)
            return std::string::npos;
    return at;
}

std::string LabelOf(unsigned long number)
{
    return "L" + std::to_string(number);
}

struct Edit {
    size_t at, length;
    std::string with;
};

// Appends text to to, edited.
void AppendEdited(std::string &to, const std::string &text, std::vector<Edit> edits)
{
    std::sort(edits.begin(), edits.end(), [](const Edit &one, const Edit &other) { return one.at < other.at; });
    size_t copied = 0;
    for (const Edit &edit : edits) {
        to.append(text, copied, edit.at - copied);
        to += edit.with;
        copied = edit.at + edit.length;
    }
    to.append(text, copied, std::string::npos);
}

std::string Edited(const std::string &text, const std::vector<Edit> &edits)
{
    std::string edited;
    AppendEdited(edited, text, edits);
    return edited;
}

// A line of the program as the lister writes it, and the jumps in its text
// that become references, there and in the record's text.
struct ProgramLine {
    const ListedLine *listed;
    std::vector<JumpNumber> references;   // in the lister's text
    UnnumberedLine unnumbered;
};

// The reference that stands for jump in text: @L<number>, braced in a
// literal line and in front of a name character.
Edit ReferenceTo(const std::string &text, const JumpNumber &jump, bool literal)
{
    size_t after = jump.at + jump.length;
    bool braced = literal || (after < text.size() && IsNameCharacter(static_cast<unsigned char>(text[after])));
    std::string label = LabelOf(jump.number);
    return {jump.at, jump.length, braced ? "@{" + label + "}" : "@" + label};
}

// The text of line written for a literal line or not, its references put
// in; false when the forward step would not read it back as the text with
// those numbers.
bool Compose(const ProgramLine &line, bool literal, bool referenced, std::string &body)
{
    const std::string &text = line.listed->text;
    std::vector<Edit> edits, numbers;
    for (const JumpNumber &jump : line.references) {
        if (!referenced)
            break;
        edits.push_back(ReferenceTo(text, jump, literal));
        numbers.push_back({jump.at, jump.length, std::to_string(jump.number)});
    }
    if (literal)
        for (size_t at : LiteralAtSigns(text))
            edits.push_back({at, 1, EscapedAt});
    body = Edited(text, edits);
    if (edits.empty())
        return true;                  // the text as it stands, which reads as it stands where it needs no literal
    KeptText kept(body);
    std::string read = Substituted(kept, literal, SIZE_MAX / 2, [](const AtSign &sign) {
        const std::string &name = sign.name;
        bool label = name.size() > 1 && name[0] == 'L' && name.find_first_not_of("0123456789", 1) == std::string::npos;
        return label ? std::to_string(std::stoul(name.substr(1))) : std::string();
    });
    return read == Edited(text, numbers);
}

// Whether the forward step reads an @ sign in line's text, record its
// record's text, where the lister's reading tells (ReadsAsListed): at each @
// that the lister writes as a character alone.
bool ListedSign(const ListedLine &line, const std::string &record)
{
    AtSign sign;
    for (size_t at = record.find('@'); at != std::string::npos; at = record.find('@', at + 1))
        if (line.characters[at] != NoCharacter && SignAt(line.text, line.characters[at], false, sign))
            return true;
    return false;
}

// Whether the lister's reading of line tells how the forward step reads its
// text, with references put in: where no keyword holds an @ (so that an @ is
// always a character alone, and no lookup reads past an @ put in) and the
// line holds no escape (so that the forward step's items are the lister's:
// each character alone, keyword and string). Then the references are read
// as such, and nothing else otherwise, unless a literal line holds @{, which
// it writes otherwise.
bool ReadsAsListed(const ListedLine &line, bool atInKeywords)
{
    return !atInKeywords && !line.escaped;
}

// Appends to source the source line of line, labelled when another line
// jumps to it: its text as it stands where the forward step reads it so,
// else a literal line; without its references where only that reads back,
// with a warning. With asListed (ReadsAsListed), the lister's reading of the
// line tells how the forward step reads it.
void AppendSourceLine(std::string &source, ProgramLine &line, bool labelled, bool asListed, Outcome &outcome)
{
    const std::string &text = line.listed->text;
    std::string label = labelled ? "@" + LabelOf(line.listed->number) + ": " : "";
    bool literal = NeedsLiteral(text, asListed ? ListedSign(*line.listed, line.unnumbered.text) : HoldsSign(text));
    if (asListed && (!literal || text.find("@{") == std::string::npos)) {   // it reads back so: ReadsAsListed
        std::vector<Edit> references;
        for (const JumpNumber &jump : line.references)
            references.push_back(ReferenceTo(text, jump, literal));
        AppendEdited(source.append(label).append(literal ? LiteralMark : ""), text, std::move(references));
        source += '\n';
        return;
    }
    std::string body;
    for (bool referenced : {true, false}) {
        for (bool asLiteral : {literal, true}) {
            if (!Compose(line, asLiteral, referenced, body))
                continue;
            if (!referenced && !line.references.empty()) {
                line.unnumbered.references.clear();
                outcome.warnings.Add(line.unnumbered.place,
                                     "line " + std::to_string(line.listed->number) + "'s jumps keep their numbers, "
                                     "which may name other lines once renumbered: its keywords would take in the "
                                     "references",
                                     KeptKind);
            }
            source.append(label).append(asLiteral ? LiteralMark : "").append(body) += '\n';
            return;
        }
    }
    outcome.refusals.Add(line.unnumbered.place, "line " + std::to_string(line.listed->number) + " has a text that no "
                                     "source line gives back: its keywords take in @ and braces",
                         "lines that no source line gives back");
}

// The keyword of table with token value token is name, as its letters are
// compared: in upper case. Found by its name, not by a lookup, so that an
// entry that an earlier one hides (GOTO behind GO) can be named too.
bool IsNamed(const CrunchingTable &table, unsigned token, const std::string &name)
{
    const std::string *keyword = table.Keyword(token);
    if (keyword == nullptr || keyword->size() != name.size())
        return false;
    for (size_t k = 0; k < name.size(); k++)
        if (ByteAt(*keyword, k) != UpperCase(ByteAt(name, k)))
            return false;
    return true;
}

// The program's lines as the lister lists them, each read for its jumps and
// then written as a source line.
class Program {
public:
    Program(const CrunchingTable &table, const std::vector<unsigned> &jumps, const std::vector<ListedLine> &lines)
        : table_(table), atInKeywords_(table.Holds('@')), held_(HighestLine + 1), named_(HighestLine + 1)
    {
        for (unsigned token : jumps)
            jumps_.set(token);
        for (const ListedLine &line : lines)
            held_[line.number] = true;
        lines_.reserve(lines.size());
    }

    // Reads line, whose record is in image and whose number the listing's
    // line storedBy stored: the jumps to lines held, whose digits the
    // lister writes as characters alone, become references; the others are
    // warned of.
    void Read(const ListedLine &line, std::string_view image, size_t storedBy, Outcome &outcome)
    {
        size_t text = line.offset + 4;
        std::string_view record = image.substr(text, image.find('\0', text) - text);
        ProgramLine read{&line, {}, {{storedBy, 1}, line.number, std::string(record), {}}};
        for (const JumpNumber &jump : FindJumps(record, table_, jumps_)) {
            size_t at = DigitsAt(line, jump);
            bool there = jump.number <= HighestLine && held_[jump.number];
            if (!there || at == std::string::npos) {
                outcome.warnings.Add(read.unnumbered.place, "line " + std::to_string(line.number) + " jumps to " +
                                         std::to_string(jump.number) +
                                         (there ? ", whose number lexilist writes as an escape here"
                                                : ", which isn't there") +
                                         ": the number stays, and may name another line once renumbered",
                                     there ? KeptKind : NowhereKind);
                continue;
            }
            read.references.push_back({at, jump.length, jump.number});
            read.unnumbered.references.push_back(jump);
            named_[jump.number] = true;
        }
        lines_.push_back(std::move(read));
    }

    // The source of the lines read, each labelled that a jump names.
    void Write(Unnumbered &unnumbered)
    {
        for (ProgramLine &line : lines_) {
            bool asListed = ReadsAsListed(*line.listed, atInKeywords_);
            AppendSourceLine(unnumbered.outcome.text, line, named_[line.listed->number], asListed,
                             unnumbered.outcome);
            unnumbered.lines.push_back(std::move(line.unnumbered));
        }
    }

private:
    const CrunchingTable &table_;
    const bool atInKeywords_;
    JumpSet jumps_;                    // the jump keywords' token values
    std::vector<bool> held_, named_;   // by number: the lines held, and those that a jump names
    std::vector<ProgramLine> lines_;
};

}  // namespace

std::vector<unsigned> JumpTokens(const std::string &keywords, const std::vector<std::string> &names,
                                 std::vector<std::string> &missing)
{
    CrunchingTable table(keywords);
    std::vector<unsigned> tokens;
    for (const std::string &name : names) {
        size_t found = tokens.size();
        for (unsigned entry = 1; entry < EntriesMax; entry++)
            if (IsNamed(table, TokenOfEntry(entry), name))
                tokens.push_back(TokenOfEntry(entry));
        if (tokens.size() == found)
            missing.push_back(name);
    }
    return tokens;
}

Unnumbered UnnumberListing(const std::string &listing, const std::string &shownAs, const std::string &keywords,
                           const std::vector<unsigned> &jumps, bool escapes)
{
    Unnumbered unnumbered;
    Conversion conversion = ConvertListing(listing, shownAs, keywords, escapes);
    unnumbered.status = conversion.status;
    if (conversion.status != 0)
        return unnumbered;
    ListOptions options;
    options.characters = true;
    Listing listed = ListImage(conversion.image, keywords, options);
    unnumbered.escaped = listed.escaped;
    CrunchingTable table(keywords);
    Program program(table, jumps, listed.lines);
    for (const ListedLine &line : listed.lines)
        program.Read(line, conversion.image, conversion.StoredBy(line.number), unnumbered.outcome);
    program.Write(unnumbered);
    if (!unnumbered.outcome.refusals.Empty())
        unnumbered.outcome.text.clear();
    return unnumbered;
}
