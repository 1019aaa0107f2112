// backward.cpp - the program that a listing makes, back to a source with
// labels: the jumps found in the image as the machine reads it, put in the
// lister's text of each line as references
#include "lexinum/backward.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "assembler/assembler.h"
#include "companion/table.h"
#include "keywords/keywords.h"
#include "lexilist/listing.h"
#include "lexinum/conversion.h"
#include "platform/chars.h"

const std::vector<std::string> DefaultJumps = {"GOTO", "GOSUB", "THEN", "ELSE", "RUN", "RESTORE", "LIST"};

namespace {

const char *const NowhereKind = "jumps to lines that aren't there";
const char *const KeptKind = "jumps whose numbers stay";
const char *const EscapeMark = "{#";

unsigned ByteAt(const std::string &bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

// The numbers at at of a record's text: spaces and digits, and after more
// spaces a comma and the same again; answers where they end.
size_t ReadNumbers(const std::string &bytes, size_t at, std::vector<JumpNumber> &found)
{
    const size_t n = bytes.size();
    for (size_t next = at;; next++) {
        while (next < n && bytes[next] == ' ')
            next++;
        size_t digits = 0;
        while (next + digits < n && digits <= DigitsMax && IsDecimalDigit(ByteAt(bytes, next + digits)))
            digits++;
        if (digits == 0 || digits > DigitsMax)
            return at;
        found.push_back({next, digits, std::stoul(bytes.substr(next, digits))});
        at = next = next + digits;
        while (next < n && bytes[next] == ' ')
            next++;
        if (next == n || bytes[next] != ',')
            return at;
    }
}

// The numbers after the jump keywords of a record's text, read as the machine
// reads it: a string from a quote to the next, a comment after a comment
// keyword, and 0xFF with a byte of 0x80 or more a token of two bytes when the
// table has tokens below 0x80.
std::vector<JumpNumber> FindJumps(const std::string &bytes, const std::set<unsigned> &jumps, bool twoByteTokens)
{
    std::vector<JumpNumber> found;
    const size_t n = bytes.size();
    for (size_t at = 0; at < n;) {
        unsigned b = ByteAt(bytes, at++);
        if (b == Quote) {
            at = std::min(bytes.find(static_cast<char>(Quote), at), n) + 1;
            continue;
        }
        if (b < 0x80)
            continue;
        unsigned token = b;
        if (b == TwoByteMark && twoByteTokens && at < n && ByteAt(bytes, at) >= 0x80)
            token = ByteAt(bytes, at++) & 0x7FU;
        if (token != 0 && (token == RemarkToken || token == ApostropheToken))
            break;
        if (jumps.count(token) != 0)
            at = ReadNumbers(bytes, at, found);
    }
    return found;
}

unsigned HexDigit(char c)
{
    return IsDecimalDigit(static_cast<unsigned char>(c)) ? static_cast<unsigned>(c - '0')
                                                          : static_cast<unsigned>((c | CaseBit) - 'a' + 10);
}

// Where text, the lister's of record, writes each digit of record as a
// character of its own, by the digit's offset in record; npos for every other
// byte. The text is read as the converter reads it, its escapes with
// escapes: all npos when it doesn't crunch to record.
std::vector<size_t> PlainDigits(const std::string &text, bool escapes, const std::string &record)
{
    std::string bytes;
    std::vector<Byte> escaped;
    std::vector<size_t> from;
    for (size_t at = 0; at < text.size();) {
        if (!escapes || text.compare(at, 2, EscapeMark) != 0) {
            bytes += text[at];
            escaped.push_back(0);
            from.push_back(at++);
            continue;
        }
        for (at += 2; at + 1 < text.size() && text[at] != '}'; at += text[at + 2] == ' ' ? 3 : 2) {
            bytes += static_cast<char>(HexDigit(text[at]) << 4 | HexDigit(text[at + 1]));
            escaped.push_back(1);
            from.push_back(std::string::npos);
        }
        at++;
    }
    std::vector<size_t> plain(record.size(), std::string::npos);
    ClearCrunch();
    for (size_t at = 0; at < bytes.size();) {
        unsigned crunched;
        CrunchedText(&crunched);
        unsigned end = CrunchItem(&bytes[0], escapes ? escaped.data() : nullptr, static_cast<unsigned>(bytes.size()),
                                  static_cast<unsigned>(at));
        if (IsDecimalDigit(ByteAt(bytes, at)) && escaped[at] == 0 && crunched < plain.size())
            plain[crunched] = from[at];
        at = std::max<size_t>(end, at + 1);
    }
    unsigned length;
    const Byte *crunched = CrunchedText(&length);
    if (std::string(reinterpret_cast<const char *>(crunched), length) != record)
        plain.assign(record.size(), std::string::npos);
    return plain;
}

std::string LabelOf(unsigned long number)
{
    return "L" + std::to_string(number);
}

struct Edit {
    size_t at, length;
    std::string with;
};

std::string Edited(const std::string &text, std::vector<Edit> edits)
{
    std::sort(edits.begin(), edits.end(), [](const Edit &one, const Edit &other) { return one.at < other.at; });
    std::string edited;
    size_t copied = 0;
    for (const Edit &edit : edits) {
        edited.append(text, copied, edit.at - copied);
        edited += edit.with;
        copied = edit.at + edit.length;
    }
    return edited + text.substr(copied);
}

// A line of the program as the lister writes it, and the jumps in its text
// that become references, there and in the record's text.
struct ProgramLine {
    const ListedLine *listed;
    std::vector<JumpNumber> references;   // in the lister's text
    UnnumberedLine unnumbered;
};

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
        size_t after = jump.at + jump.length;
        bool braced = literal || (after < text.size() && IsNameCharacter(static_cast<unsigned char>(text[after])));
        std::string label = LabelOf(jump.number);
        edits.push_back({jump.at, jump.length, braced ? "@{" + label + "}" : "@" + label});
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

// The source line of line, labelled when another line jumps to it: its
// text as it stands where the forward step reads it so, else a literal line;
// without its references where only that reads back, with a warning.
std::string SourceLineOf(ProgramLine &line, bool labelled, Outcome &outcome)
{
    const std::string &text = line.listed->text;
    std::string label = labelled ? "@" + LabelOf(line.listed->number) + ": " : "";
    std::string body;
    bool literal = NeedsLiteral(text, HoldsSign(text));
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
            return label + (asLiteral ? LiteralMark : "") + body;
        }
    }
    outcome.refusals.Add(line.unnumbered.place, "line " + std::to_string(line.listed->number) + " has a text that no "
                                     "source line gives back: its keywords take in @ and braces",
                         "lines that no source line gives back");
    return "";
}

// The entry of the installed table with token value token is name, as its
// letters are compared: in upper case. Found by its name, not by a lookup, so
// that an entry that an earlier one hides (GOTO behind GO) can be named too.
bool IsNamed(unsigned token, const std::string &name)
{
    unsigned at = FindKeyword(token);
    if (token == 0 || at == KeywordbufferSize || GetKeywordSize(token) != name.size() || name.empty())
        return false;
    for (size_t k = 0; k < name.size(); k++) {
        unsigned stored = Keywordbuffer[at + k] & (k == 0 ? 0x7FU : 0xFFU);
        if (stored != UpperCase(static_cast<unsigned char>(name[k])))
            return false;
    }
    return true;
}

}  // namespace

std::vector<unsigned> JumpTokens(const std::string &keywords, const std::vector<std::string> &names,
                                 std::vector<std::string> &missing)
{
    CrunchingTable table(keywords);
    std::vector<unsigned> tokens;
    for (const std::string &name : names) {
        size_t found = tokens.size();
        for (unsigned entry = 1; entry < CountKeywordEntries(); entry++)
            if (IsNamed(TokenOfEntry(entry), name))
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
    Listing listed = ListImage(conversion.image, keywords, ListOptions());
    unnumbered.escaped = listed.escaped;
    CrunchingTable table(keywords);
    const std::set<unsigned> jumpTokens(jumps.begin(), jumps.end());
    const bool twoByteTokens = CountKeywordEntries() > EntryOfToken(1);   // a keyword with token 1, and an end mark
    std::set<unsigned long> held, named;
    for (const ListedLine &line : listed.lines)
        held.insert(line.number);
    std::vector<ProgramLine> program;
    for (const ListedLine &line : listed.lines) {
        const std::string &image = conversion.image;
        size_t text = line.offset + 4;
        std::string record = image.substr(text, image.find('\0', text) - text);
        ProgramLine programLine{&line, {}, {{conversion.storedBy[line.number], 1}, line.number, record, {}}};
        std::vector<size_t> plain;
        for (const JumpNumber &jump : FindJumps(record, jumpTokens, twoByteTokens)) {
            if (plain.empty())
                plain = PlainDigits(line.text, listed.escaped, record);
            size_t at = plain[jump.at];
            bool written = at != std::string::npos && plain[jump.at + jump.length - 1] == at + jump.length - 1;
            bool there = held.count(jump.number) != 0;
            if (!there || !written) {
                unnumbered.outcome.warnings.Add(programLine.unnumbered.place, "line " + std::to_string(line.number) +
                                                    " jumps to " + std::to_string(jump.number) +
                                                    (there ? ", whose number lexilist writes as an escape here"
                                                           : ", which isn't there") +
                                                    ": the number stays, and may name another line once renumbered",
                                                there ? KeptKind : NowhereKind);
                continue;
            }
            programLine.references.push_back({at, jump.length, jump.number});
            programLine.unnumbered.references.push_back(jump);
            named.insert(jump.number);
        }
        program.push_back(programLine);
    }
    for (ProgramLine &line : program) {
        unnumbered.outcome.text += SourceLineOf(line, named.count(line.listed->number) != 0, unnumbered.outcome) + "\n";
        unnumbered.lines.push_back(line.unnumbered);
    }
    if (!unnumbered.outcome.refusals.Empty())
        unnumbered.outcome.text.clear();
    return unnumbered;
}
