// listing.cpp - a program image back to its listing
//
// A record's text is read back from its end to its start: at each position
// every reading of the bytes there (a character, a string, a token in one or
// two bytes, the apostrophe's colon form, a comment) is put in front of each
// reading of the rest, and kept only when the converter's own CrunchItem
// crunches that text to exactly those bytes. What is kept at the start
// converts back to the record's text. A record that no reading fits is
// written with its bytes shown as they are, and reported.
#include "lexilist/listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "assembler/assembler.h"
#include "image/image.h"
#include "keywords/keywords.h"
#include "platform/chars.h"

namespace {

const size_t ReadingsKept = 32;         // at one position; more only where many 0xFF meet
const size_t TailBytesPerLine = 16;

unsigned ByteAt(const std::string &bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

bool IsCharacter(unsigned c)
{
    return c >= Space && c <= Delete;
}

bool IsDigit(char c)
{
    return static_cast<unsigned char>(c) >= DigitZero && static_cast<unsigned char>(c) <= DigitNine;
}

std::string Printed(const char *format, unsigned long a, unsigned long b = 0, unsigned long c = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The keyword file as the converter's lookups see it, for the time one
// image is listed.
class Table {
public:
    explicit Table(const std::string &file) : bytes_(file.begin(), file.end())
    {
        InstallKeywords(bytes_.empty() ? nullptr : bytes_.data(),
                        static_cast<unsigned>(bytes_.size()));
        FindCommentKeywords();
        for (unsigned token = 0; token < 256; token++)
            listable_[token] = ReadKeyword(token, keywords_[token]);
        size_t run = 0;
        for (unsigned char b : bytes_) {
            run = b & 0x80 ? 1 : run + 1;   // an entry begins at a byte with bit 7 set
            window_ = std::max(window_, run + 1);
        }
        window_ = std::min<size_t>(window_, LineMax + 1);
    }
    ~Table()
    {
        InstallKeywords(nullptr, 0);
    }
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    size_t StartBytes() const
    {
        return CountKeywordEntries();
    }
    // A table at all, as lexicrunch takes it; none when there is no file.
    bool HoldsTable() const
    {
        return bytes_.empty() || HoldsKeywordTable();
    }
    // The keyword with that token value, or null when the table has none that
    // a listing can hold.
    const std::string *Keyword(unsigned token) const
    {
        return listable_[token] ? &keywords_[token] : nullptr;
    }
    // Characters that decide every keyword lookup: texts that agree in as
    // many get the same answers.
    size_t Window() const { return window_; }

private:
    // A whole entry (a start byte follows it) of 1 to 254 characters from
    // 0x20 to 0x7F. Token 0x7F would be entry 256, at best the end mark.
    static bool ReadKeyword(unsigned token, std::string &keyword)
    {
        if (token == 0 || token == 0x7F)
            return false;
        unsigned at = FindKeyword(token), size = GetKeywordSize(token);
        if (size == 0 || at >= KeywordbufferSize || KeywordbufferSize - at <= size)
            return false;
        for (unsigned k = 0; k < size; k++) {
            unsigned c = Keywordbuffer[at + k] & 0x7FU;
            if (!IsCharacter(c))
                return false;
            keyword += static_cast<char>(c);
        }
        return true;
    }

    std::vector<Byte> bytes_;
    std::string keywords_[256];
    bool listable_[256];
    size_t window_ = 1;
};

// A text of the listing, and the same with every token in braces.
struct Reading {
    std::string text;
    std::string marked;
    bool open = false;      // its last string has no closing quote
};

// One way to read the bytes from a position on: what it covers and the text.
struct Item {
    size_t end;
    Reading reading;
};

// What the lister found in one record's text, each kind once.
class Findings {
public:
    void Add(Finding finding, const std::string &text)
    {
        found_.emplace(finding, text);
    }
    bool Empty() const { return found_.empty(); }
    const std::map<Finding, std::string> &All() const { return found_; }

private:
    std::map<Finding, std::string> found_;
};

class TextReader {
public:
    TextReader(const Table &table, const std::string &bytes) : table_(table), bytes_(bytes) {}

    // Readings that crunch to the bytes, the preferred first.
    std::vector<Reading> Readings()
    {
        size_t n = bytes_.size();
        from_.assign(n + 1, {});
        from_[n].push_back(Reading());
        for (size_t at = n; at-- > 0;)
            for (const Item &item : Items(at))
                for (const Reading &rest : from_[item.end])
                    Keep(at, item, rest);
        return from_[0];
    }

    // The bytes read one way, what can't be listed shown as it is.
    Reading Shown(Findings &findings) const
    {
        Shower shown(findings);
        size_t n = bytes_.size();
        for (size_t at = 0; at < n;) {
            unsigned b = ByteAt(bytes_, at), token;
            size_t end;
            if (FirstToken(at, token, end)) {
                const std::string &keyword = *table_.Keyword(token);
                shown.Put(keyword, "{" + keyword + "}");
                at = end;
                if (token == RemarkToken || token == ApostropheToken)
                    for (; at < n; at++)
                        shown.Character(ByteAt(bytes_, at), Finding::ByteInComment, "a comment");
            } else if (b == Quote) {
                shown.Put("\"", "\"");
                for (at++; at < n && ByteAt(bytes_, at) != Quote; at++)
                    shown.Character(ByteAt(bytes_, at), Finding::ByteInString, "a string");
                if (at < n) {
                    shown.Put("\"", "\"");
                    at++;
                }
            } else if (b < 0x80) {
                shown.Character(b, Finding::ControlByte, "");
                at++;
            } else {
                size_t width = b == TwoByteMark && at + 1 < n && ByteAt(bytes_, at + 1) >= 0x80 ? 2 : 1;
                token = width == 2 ? ByteAt(bytes_, at + 1) & 0x7FU : b;
                findings.Add(Finding::NoKeyword,
                             Printed(width == 2 ? "token value 0x%02lX (FF %02lX) has no keyword in the table"
                                                : "token value 0x%02lX has no keyword in the table",
                                     token, token | 0x80U));
                for (; width > 0; width--)
                    shown.Raw(ByteAt(bytes_, at++));
            }
        }
        return shown.Done();
    }

private:
    // Builds a text in which the bytes that no listing can hold stand as
    // {#HH HH}.
    class Shower {
    public:
        explicit Shower(Findings &findings) : findings_(findings) {}
        void Put(const std::string &text, const std::string &marked)
        {
            Flush();
            reading_.text += text;
            reading_.marked += marked;
        }
        void Raw(unsigned b)
        {
            hex_ += Printed(hex_.empty() ? "%02lX" : " %02lX", b);
        }
        // A byte copied as a character inside a string or comment (where),
        // or outside both (where empty).
        void Character(unsigned b, Finding high, const char *where)
        {
            if (IsCharacter(b)) {
                Put(std::string(1, static_cast<char>(b)), std::string(1, static_cast<char>(b)));
                return;
            }
            Raw(b);
            if (b < 0x20)
                findings_.Add(Finding::ControlByte, Printed("control byte 0x%02lX", b)
                              + (*where ? std::string(" inside ") + where : ""));
            else
                findings_.Add(high, Printed("byte 0x%02lX inside ", b) + where);
        }
        Reading Done()
        {
            Flush();
            return reading_;
        }

    private:
        void Flush()
        {
            if (hex_.empty())
                return;
            reading_.text += "{#" + hex_ + "}";
            reading_.marked += "{#" + hex_ + "}";
            hex_.clear();
        }
        Findings &findings_;
        Reading reading_;
        std::string hex_;
    };

    // The readings of a token at position at: its value and its bytes.
    std::vector<std::pair<unsigned, size_t>> TokenReadings(size_t at) const
    {
        std::vector<std::pair<unsigned, size_t>> readings;
        if (at >= bytes_.size() || ByteAt(bytes_, at) < 0x80)
            return readings;
        if (ByteAt(bytes_, at) == TwoByteMark && at + 1 < bytes_.size() && ByteAt(bytes_, at + 1) >= 0x80)
            readings.push_back({ByteAt(bytes_, at + 1) & 0x7FU, 2});
        readings.push_back({ByteAt(bytes_, at), 1});
        return readings;
    }

    // A token item ending at end; a comment keyword takes the rest of the
    // bytes, which must all be characters. Answers false when it can't be
    // listed.
    bool TokenItem(unsigned token, size_t end, Item &item) const
    {
        const std::string *keyword = table_.Keyword(token);
        if (keyword == nullptr)
            return false;
        item = {end, {*keyword, "{" + *keyword + "}", false}};
        if (token != RemarkToken && token != ApostropheToken)
            return true;
        for (size_t at = end; at < bytes_.size(); at++)
            if (!IsCharacter(ByteAt(bytes_, at)))
                return false;
        std::string rest = bytes_.substr(end);
        item.reading.text += rest;
        item.reading.marked += rest;
        item.end = bytes_.size();
        return true;
    }

    // A keyword that begins with an apostrophe stands as the colon, the REM token
    // as one byte, and its token.
    bool ColonFormAt(size_t at) const
    {
        return RemarkToken != 0 && ByteAt(bytes_, at) == Colon && at + 1 < bytes_.size()
               && ByteAt(bytes_, at + 1) == RemarkToken;
    }

    // The readings of that form, first of all.
    void ApostropheItems(size_t at, std::vector<Item> &items) const
    {
        if (!ColonFormAt(at))
            return;
        for (const auto &token : TokenReadings(at + 2)) {
            Item item;
            const std::string *keyword = table_.Keyword(token.first);
            if (keyword != nullptr && (*keyword)[0] == '\''
                && TokenItem(token.first, at + 2 + token.second, item))
                items.push_back(item);
        }
    }

    std::vector<Item> Items(size_t at) const
    {
        std::vector<Item> items;
        unsigned b = ByteAt(bytes_, at);
        ApostropheItems(at, items);
        if (b == Quote) {
            size_t close = bytes_.find('"', at + 1);
            if (close == std::string::npos)
                return items;         // the converter closes every string
            for (size_t k = at + 1; k < close; k++)
                if (!IsCharacter(ByteAt(bytes_, k)))
                    return items;
            std::string string = bytes_.substr(at, close + 1 - at);
            items.push_back({close + 1, {string, string, false}});
            if (close + 1 == bytes_.size()) {  // left open, the converter closes it
                string.pop_back();
                items.push_back({close + 1, {string, string, true}});
            }
        } else if (IsCharacter(b)) {
            std::string c(1, static_cast<char>(b));
            items.push_back({at + 1, {c, c, false}});
        } else {
            for (const auto &token : TokenReadings(at)) {
                Item item;
                if (TokenItem(token.first, at + token.second, item))
                    items.push_back(item);
            }
        }
        return items;
    }

    // The first token reading at position at that has a keyword, the
    // apostrophe's colon form first: how the bytes are shown where no
    // reading fits.
    bool FirstToken(size_t at, unsigned &token, size_t &end) const
    {
        for (size_t from : {at + 2, at}) {
            if (from == at + 2 && !ColonFormAt(at))
                continue;
            for (const auto &reading : TokenReadings(from)) {
                const std::string *keyword = table_.Keyword(reading.first);
                if (keyword != nullptr && (from == at || (*keyword)[0] == '\'')) {
                    token = reading.first;
                    end = from + reading.second;
                    return true;
                }
            }
        }
        return false;
    }

    // Puts item in front of rest at position at when the converter crunches
    // the two to the bytes from at on, item covering its own.
    void Keep(size_t at, const Item &item, const Reading &rest)
    {
        if (item.reading.text.size() + rest.text.size() > LineMax)
            return;
        Reading joined{item.reading.text + rest.text, item.reading.marked + rest.marked,
                       item.reading.open || rest.open};
        if (!CrunchesTo(joined.text, item.reading.text.size(), at, item.end))
            return;
        std::vector<Reading> &kept = from_[at];
        size_t window = table_.Window();
        for (const Reading &other : kept)
            if (other.text.size() == joined.text.size() && other.open == joined.open
                && other.text.compare(0, window, joined.text, 0, window) == 0)
                return;               // no lookup before it tells the two apart
        if (kept.size() < ReadingsKept)
            kept.push_back(joined);
    }

    bool CrunchesTo(const std::string &text, size_t covered, size_t from, size_t to) const
    {
        ClearCrunch();
        size_t end = CrunchItem(const_cast<char *>(text.c_str()), nullptr,
                                static_cast<unsigned>(text.size()), 0);
        return std::min(end, text.size()) == covered && CrunchLength == to - from
               && std::memcmp(CrunchBuffer, bytes_.data() + from, to - from) == 0;
    }

    const Table &table_;
    const std::string &bytes_;
    std::vector<std::vector<Reading>> from_;
};

// Where the converter's crunching of text first differs from bytes; npos
// when it gives exactly them.
size_t FirstDifference(const std::string &text, const std::string &bytes)
{
    size_t length = CrunchText(const_cast<char *>(text.c_str()), nullptr,
                               static_cast<unsigned>(text.size()));
    size_t k = 0;
    while (k < length && k < bytes.size() && CrunchBuffer[k] == ByteAt(bytes, k))
        k++;
    return k == length && k == bytes.size() && length <= CrunchMax ? std::string::npos : k;
}

struct Record {
    size_t offset;
    unsigned link;
    unsigned number;
    std::string text;
    size_t end;         // the offset after its zero byte
};

// The image cut into records at their zero bytes.
struct Walk {
    std::vector<Record> records;
    size_t tail;        // where the bytes that are no record begin
    bool zeroLink;      // and they begin with a zero link
    std::string refusal;
};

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
        if (image.size() - at >= 2 && WordAt(image, at) == 0) {
            walk.tail = at;
            walk.zeroLink = true;
            break;
        }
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
            {at, WordAt(image, at), WordAt(image, at + 2), image.substr(at + 4, zero - at - 4), zero + 1});
        at = zero + 1;
    }
    return walk;
}

std::string Located(const Record &record)
{
    return Printed("line %lu at offset %lu: ", record.number, record.offset);
}

std::string ShownBytes(const std::string &bytes, size_t from, size_t count)
{
    std::string shown = "{#";
    for (size_t k = from; k < from + count; k++)
        shown += Printed(k == from ? "%02lX" : " %02lX", ByteAt(bytes, k));
    return shown + "}";
}

class Lister {
public:
    Lister(const Table &table, bool markTokens, Listing &listing)
        : table_(table), markTokens_(markTokens), listing_(listing)
    {
    }

    void List(const Walk &walk, const std::string &image)
    {
        if (walk.records.empty())
            listing_.text += "\n";   // the one line that converts to an image without lines
        else
            CheckLoadAddress(walk.records[0]);
        unsigned previous = 0;
        std::map<unsigned, size_t> seen;
        for (const Record &record : walk.records) {
            if (record.number == 0) {
                Add(Finding::LineZero, Located(record) + "lexicrunch refuses line number 0");
            } else if (previous >= record.number) {
                listing_.text += "0\n";
                Add(Finding::OutOfOrder, Located(record) + Printed("stored after line %lu: a deletion "
                                                                   "line 0 before it keeps it there",
                                                                   previous));
            }
            auto first = seen.emplace(record.number, record.offset);
            if (!first.second && record.number != 0)
                Add(Finding::Repeated, Located(record) + Printed("stored again (first at offset %lu); "
                                                                 "converted back, the later line replaces "
                                                                 "the earlier", first.first->second));
            if (record.link != ((base_ + record.end) & 0xFFFFU))
                Add(Finding::WrongLink, Located(record) + Printed("its link is 0x%04lX where the record "
                                                                  "lengths give 0x%04lX", record.link,
                                                                  (base_ + record.end) & 0xFFFFU));
            listing_.text += Line(record) + "\n";
            previous = record.number;
        }
        ListTail(walk, image);
        size_t size = walk.records.empty() ? 0 : walk.records.back().end;
        if (size > ProgramLimit)
            Add(Finding::TooBig, Printed("the lines take %lu bytes, more than the %lu that lexicrunch "
                                         "can hold", size, ProgramLimit));
    }

private:
    void Add(Finding finding, const std::string &text)
    {
        listing_.reports.push_back({finding, text});
    }

    // The load address is the first link less the first record's length.
    void CheckLoadAddress(const Record &first)
    {
        base_ = (first.link - first.end) & 0xFFFFU;
        if (base_ != BaseAddress)
            Add(Finding::LoadAddress, Printed("the links are for loading at 0x%04lX; lexicrunch links for "
                                              "0x%04lX", base_, BaseAddress));
    }

    // The listing line of one record, and what it can't show as it is.
    std::string Line(const Record &record)
    {
        std::string number = std::to_string(record.number);
        const std::string &bytes = record.text;
        Findings findings;
        Reading chosen;
        bool spaced = true, exact = false;

        if (bytes.find_first_not_of(' ') == std::string::npos) {
            Add(Finding::EmptyText, Located(record) + (bytes.empty() ? "an empty text, which no listing "
                                                                       "line holds"
                                                                     : "a text of nothing but spaces, "
                                                                       "which no listing line holds"));
            return number + " " + ShownBytes(bytes, 0, bytes.size());
        }
        if (bytes.size() > CrunchMax)
            findings.Add(Finding::TextTooLong, Printed("its text is %lu bytes, more than the %lu that "
                                                       "a line can hold", bytes.size(), CrunchMax));
        else
            exact = Choose(number, TextReader(table_, bytes).Readings(), chosen, spaced);
        if (exact && FirstDifference(chosen.text, bytes) != std::string::npos)
            exact = false;
        if (!exact) {
            chosen = TextReader(table_, bytes).Shown(findings);
            if (!Fits(number, chosen.text, spaced))
                spaced = true;
            size_t difference = FirstDifference(chosen.text, bytes);
            if (findings.Empty() && difference != std::string::npos)
                findings.Add(Finding::OtherBytes, Printed("no listing line crunches to its text; this one "
                                                          "gives other bytes from byte %lu of the text on",
                                                          difference));
        }
        std::string line = number + (spaced ? " " : "") + chosen.text;
        if (line.size() > LineMax)
            findings.Add(Finding::LineTooLong, Printed("its listing line takes %lu characters, more than "
                                                       "the %lu that lexicrunch reads", line.size(), LineMax));
        for (const auto &found : findings.All())
            Add(found.first, Located(record) + found.second);
        return markTokens_ ? number + " " + chosen.marked : line;
    }

    // Whether a line of number and text fits LineMax: with the separating
    // space, or without it where the text can't be taken for more of the
    // number or for the separator.
    static bool Fits(const std::string &number, const std::string &text, bool &spaced)
    {
        spaced = number.size() + 1 + text.size() <= LineMax;
        return spaced || (!IsDigit(text[0]) && text[0] != ' ' && number.size() + text.size() <= LineMax);
    }

    // The first reading that fits, one with its strings closed if there is
    // such; false when none fits.
    static bool Choose(const std::string &number, const std::vector<Reading> &readings, Reading &chosen,
                       bool &spaced)
    {
        for (bool openToo : {false, true})
            for (const Reading &reading : readings)
                if ((openToo || !reading.open) && Fits(number, reading.text, spaced)) {
                    chosen = reading;
                    return true;
                }
        return false;
    }

    // The bytes that are no whole record, as lines of their own.
    void ListTail(const Walk &walk, const std::string &image)
    {
        size_t from = walk.tail;
        if (walk.zeroLink) {
            Add(Finding::ZeroLink, Printed("offset %lu: a zero link ends the program; lexicrunch writes "
                                           "none", from));
            from += 2;
            if (from < image.size())
                Add(Finding::AfterEnd, Printed("offset %lu: %lu bytes after the end of the program", from,
                                               image.size() - from));
        } else if (from < image.size()) {
            Add(Finding::CutShort, image.size() - from >= 4
                ? Printed("line %lu at offset %lu: the file ends inside its record, before the zero byte",
                          WordAt(image, from + 2), from)
                : Printed("offset %lu: the file ends inside a record's header", from));
        }
        for (; from < image.size(); from += TailBytesPerLine)
            listing_.text += ShownBytes(image, from, std::min(TailBytesPerLine, image.size() - from)) + "\n";
    }

    const Table &table_;
    bool markTokens_;
    Listing &listing_;
    unsigned long base_ = BaseAddress;
};

}  // namespace

Listing ListImage(const std::string &image, const std::string &keywords, bool markTokens)
{
    Listing listing;
    Table table(keywords);
    if (!table.HoldsTable()) {
        listing.refusal = Refusal::NoKeywordTable;
        listing.why = "it holds no keyword table (no byte with bit 7 set, or a zero byte among its "
                      "entries, as a text or a program image has), and lexicrunch refuses it with "
                      "status 23";
        return listing;
    }
    if (table.StartBytes() > EntriesMax) {
        listing.refusal = Refusal::TooManyKeywords;
        listing.why = "it holds more than 255 keywords";
        return listing;
    }
    Walk walk = WalkRecords(image);
    if (!walk.refusal.empty()) {
        listing.refusal = Refusal::NotAnImage;
        listing.why = walk.refusal;
        return listing;
    }
    Lister(table, markTokens, listing).List(walk, image);
    return listing;
}
