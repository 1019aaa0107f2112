// model_test.cpp - the image and the placement of lines, run side by side with
// a plain model of them: every insertion and deletion moves the whole rest of
// its own 32768-byte buffer, and the search for a lower line tries one number
// after the other. Both must hold the same bytes and InsertPos after every step.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "image/image.h"
#include "keywords/keywords.h"

namespace {

typedef std::uint32_t Offset;

// The model. It shares no code with the program, only the documented layout.
struct Model {
    static constexpr Offset Size = 32768, Nothing = 0xFFFFFFFFu;

    unsigned char buffer[Size];
    Offset insertPos, lineNumber, prevLineNumber;

    void Clear()
    {
        std::memset(buffer, 0, Size);
        insertPos = lineNumber = prevLineNumber = 0;
    }

    Offset StoredNumber(Offset p) const
    {
        return buffer[p + 2] + 256u * buffer[p + 3];
    }

    // The first zero byte at or after p + 4; Nothing when the buffer ends first.
    Offset EndOfRecord(Offset p) const
    {
        for (Offset q = p + 4; q < Size; q++)
            if (buffer[q] == 0)
                return q;
        return Nothing;
    }

    Offset GetLineNumber() const
    {
        if (insertPos + 3 > Size - 1 || StoredNumber(insertPos) == 0)
            return Nothing;
        return StoredNumber(insertPos);
    }

    void NextLine()
    {
        Offset q = EndOfRecord(insertPos);
        insertPos = q == Nothing ? Size - 1 : q + 1;
    }

    Offset FindLine(Offset n) const
    {
        Offset p = 0;
        for (;;) {
            if (p + 3 > Size - 1 || StoredNumber(p) == 0)
                return Nothing;
            if (StoredNumber(p) == n)
                return p;
            Offset q = EndOfRecord(p);
            if (q == Nothing)
                return Nothing;
            p = q + 1;
        }
    }

    // Moves everything from insertPos up by count, dropping the buffer's last
    // count bytes, and puts the bytes in the gap.
    void Insert(const unsigned char *bytes, Offset count)
    {
        std::memmove(buffer + insertPos + count, buffer + insertPos, Size - insertPos - count);
        std::memcpy(buffer + insertPos, bytes, count);
        insertPos += count;
    }

    void InsertLineHeader(Offset n)
    {
        const unsigned char header[4] = {0, 0, static_cast<unsigned char>(n & 0xFF),
                                         static_cast<unsigned char>(n >> 8 & 0xFF)};
        Insert(header, 4);
    }

    void InsertLineText(const std::string &text)
    {
        Insert(reinterpret_cast<const unsigned char *>(text.c_str()), static_cast<Offset>(text.size() + 1));
    }

    void DeleteLine(Offset n)
    {
        Offset p = FindLine(n);
        if (p == Nothing)
            return;
        Offset q = EndOfRecord(p);
        ASSERT_NE(q, Nothing) << "the model ran off its buffer";
        Offset len = q + 1 - p;
        if (insertPos >= p + len)
            insertPos -= len;
        std::memmove(buffer + p, buffer + p + len, Size - (p + len));
        std::memset(buffer + Size - len, 0, len);
    }

    // The chain of FindLine calls from n down to 1; the number held goes into k.
    Offset NearestLine(Offset n, Offset *k) const
    {
        for (*k = n; *k >= 1; --*k) {
            Offset at = FindLine(*k);
            if (at != Nothing)
                return at;
        }
        return Nothing;
    }

    void ProgramLine(Offset n, const std::string &text)
    {
        prevLineNumber = lineNumber;
        lineNumber = n;
        if (prevLineNumber < n) {
            while (GetLineNumber() < n)
                NextLine();
        } else {
            Offset k, at = NearestLine(n, &k);
            if (at == Nothing) {
                insertPos = 0;
            } else {
                insertPos = at;
                if (k < n)
                    NextLine();
            }
        }
        NoteReplacement(n, text);
        DeleteLine(n);
        InsertLineHeader(n);
        InsertLineText(text);
    }

    // Where the record that a program line replaces stands, seen from where
    // the line goes, and whether the two records have the same size.
    std::map<std::string, int> replacements;

    void NoteReplacement(Offset n, const std::string &text)
    {
        Offset p = FindLine(n);
        if (p == Nothing)
            return;
        Offset len = EndOfRecord(p) + 1 - p;
        if (p == insertPos || p + len == insertPos)
            replacements[len == text.size() + 5 ? "in place, same size" : "in place, another size"]++;
        else
            replacements[p < insertPos ? "in front of the place" : "behind the place"]++;
    }

    void DeletionLine(Offset n)
    {
        prevLineNumber = lineNumber;
        lineNumber = n;
        DeleteLine(n);
    }

    void LinkLines(Offset base)
    {
        for (Offset p = 0; p + 3 <= Size - 1 && StoredNumber(p) != 0;) {
            Offset q = EndOfRecord(p);
            if (q == Nothing)
                return;
            buffer[p] = static_cast<unsigned char>((base + q + 1) & 0xFF);
            buffer[p + 1] = static_cast<unsigned char>((base + q + 1) >> 8 & 0xFF);
            p = q + 1;
        }
    }

    Offset ProgramSize() const
    {
        Offset p = 0;
        for (;;) {
            if (p + 3 > Size - 1)
                return 0;
            if (StoredNumber(p) == 0)
                return p == 0 ? 1 : p;
            Offset q = EndOfRecord(p);
            if (q == Nothing)
                return 0;
            p = q + 1;
        }
    }

    // The record position after index records, or the end of the program.
    Offset RecordPosition(Offset index)
    {
        Offset saved = insertPos;
        insertPos = 0;
        while (index-- && GetLineNumber() != Nothing)
            NextLine();
        Offset at = insertPos;
        insertPos = saved;
        return at;
    }
};

Model Plain;

::testing::AssertionResult SameAsModel()
{
    if (InsertPos != Plain.insertPos)
        return ::testing::AssertionFailure() << "InsertPos " << InsertPos << ", the model " << Plain.insertPos;
    for (Offset at = 0; at < Model::Size; at++)
        if (ProgramBuffer[at] != Plain.buffer[at])
            return ::testing::AssertionFailure() << "byte " << at << " is " << int(ProgramBuffer[at])
                                                 << ", the model's " << int(Plain.buffer[at]);
    return ::testing::AssertionSuccess();
}

// Deterministic on every platform: raw engine output only, no distributions.
struct Random {
    std::mt19937 engine;
    explicit Random(unsigned seed) : engine(seed) {}
    Offset Below(Offset n) { return static_cast<Offset>(engine() % n); }

    // Statement text that the empty keyword table leaves as it is: no double
    // quote, and something besides spaces.
    std::string Text(Offset longest) { return TextOfLength(1 + Below(longest)); }

    std::string TextOfLength(Offset length)
    {
        static const char chars[] = "ABCXYZabc0123456789 =+-*:;,()$'";
        std::string text;
        for (; length; length--)
            text += chars[Below(sizeof chars - 1)];
        if (text.find_first_not_of(' ') == std::string::npos)
            text.back() = 'Q';
        return text;
    }

    void Shuffle(std::vector<Offset> &numbers)
    {
        for (size_t i = numbers.size(); i > 1; i--)
            std::swap(numbers[i - 1], numbers[Below(static_cast<Offset>(i))]);
    }
};

struct Line {
    Offset number;
    std::string text;   // empty: a deletion line
};

struct Listing {
    const char *name;
    std::vector<Line> lines;
};

std::vector<Listing> Listings()
{
    Random random(1234567);
    std::vector<Listing> listings;
    std::vector<Line> lines;

    for (Offset n = 1 + random.Below(50); n < 65535 && lines.size() < 300; n += 1 + random.Below(400))
        lines.push_back({n, random.Text(24)});
    lines.push_back({65535, random.Text(24)});
    listings.push_back({"ordered", lines});

    std::vector<Offset> numbers;
    for (Offset n = 1; n <= 400; n++)
        numbers.push_back(n);
    random.Shuffle(numbers);
    lines.clear();
    for (Offset n : numbers)
        lines.push_back({n, random.Text(24)});
    listings.push_back({"shuffled", lines});

    numbers = {1, 65535};
    while (numbers.size() < 40)
        numbers.push_back(1 + random.Below(65535));
    random.Shuffle(numbers);
    lines.clear();
    for (Offset n : numbers)
        lines.push_back({n, random.Text(8)});
    listings.push_back({"shuffled, sparse", lines});

    lines.clear();
    for (int i = 0; i < 400; i++)
        lines.push_back({1 + random.Below(60), random.Text(24)});
    listings.push_back({"with replacements", lines});

    lines.clear();
    for (int i = 0; i < 600; i++) {
        Offset n = i && random.Below(4) == 0 ? lines.back().number : 1 + random.Below(150);
        lines.push_back({n, random.Below(3) ? random.Text(24) : ""});
    }
    listings.push_back({"with deletions and repeated numbers", lines});

    lines.clear();
    for (int pass = 0; pass < 2; pass++)
        for (Offset n = 10; n <= 300; n += 10)
            lines.push_back({n, random.Text(24)});
    for (int n = 295; n >= 5; n -= 10)
        lines.push_back({static_cast<Offset>(n), random.Text(24)});
    for (int n = 300; n >= 20; n -= 20)
        lines.push_back({static_cast<Offset>(n), ""});
    for (Offset n = 5; n <= 300; n += 15)
        lines.push_back({n, random.Text(24)});
    listings.push_back({"typed twice, descending, thinned out", lines});

    // Deletions leave lines typed after them out of order, so that a line
    // retyped later finds its record elsewhere; half the retyped lines keep
    // their size.
    std::map<Offset, Offset> sizes;
    lines.clear();
    for (Offset n = 10; n <= 1500; n += 10) {
        lines.push_back({n, random.Text(24)});
        sizes[n] = static_cast<Offset>(lines.back().text.size());
    }
    for (int i = 0; i < 600; i++) {
        Offset n = 5 * (1 + random.Below(300));
        Offset kind = random.Below(6);
        if (kind == 0) {
            lines.push_back({n, ""});
            sizes.erase(n);
            continue;
        }
        std::string text = kind < 3 && sizes.count(n) ? random.TextOfLength(sizes[n]) : random.Text(24);
        lines.push_back({n, text});
        sizes[n] = static_cast<Offset>(text.size());
    }
    listings.push_back({"replacements of every size, in place and elsewhere", lines});
    return listings;
}

// The listing line for line: now and then with leading zeros, a deletion line
// now and then with spaces after its number.
std::string ListingLine(const Line &line, Random &random)
{
    std::string number = std::to_string(line.number);
    if (number.size() < 5 && random.Below(4) == 0)
        number.insert(0, 5 - number.size(), '0');
    if (line.text.empty())
        return number + std::string(random.Below(3), ' ') + "\n";
    return number + " " + line.text + "\n";
}

TEST(Model, ProcessCharPlacesLinesAsTheModel)
{
    Random random(99);
    for (const Listing &listing : Listings()) {
        SCOPED_TRACE(listing.name);
        CrunchWith(nullptr, 0);
        ClearImage();
        ResetAssembler();
        Plain.Clear();
        for (size_t i = 0; i < listing.lines.size(); i++) {
            const Line &line = listing.lines[i];
            std::string text = ListingLine(line, random);
            for (char c : text)
                ProcessChar(static_cast<unsigned char>(c));
            if (line.text.empty())
                Plain.DeletionLine(line.number);
            else
                Plain.ProgramLine(line.number, line.text);
            ASSERT_TRUE(SameAsModel()) << "after line " << i << ": " << text;
            ASSERT_TRUE(ShortcutsHold()) << "after line " << i << ": " << text;
            ASSERT_EQ(LineNumber, Plain.lineNumber);
            ASSERT_EQ(PrevLineNumber, Plain.prevLineNumber);
        }
        ASSERT_LT(Plain.ProgramSize(), 30000u) << "the listing should stay well inside the image";
        LinkLines(BaseAddress);
        Plain.LinkLines(0x8001);
        EXPECT_TRUE(SameAsModel()) << "after LinkLines";
        EXPECT_EQ(GetProgramSize(), Plain.ProgramSize());
    }
    for (const char *kind : {"in place, same size", "in place, another size", "in front of the place",
                             "behind the place"})
        EXPECT_GT(Plain.replacements[kind], 0) << "no listing replaces a record " << kind;
}

// Records inserted and removed at any record position, duplicates included,
// with FindLine and FindNearestLine asked in between.
TEST(Model, ImageOperationsMatchTheModel)
{
    Random random(4242);
    Offset records = 0;
    ClearImage();
    Plain.Clear();
    for (int step = 0; step < 3000; step++) {
        Offset n = 1 + random.Below(300);
        Offset action = Plain.ProgramSize() > 20000 ? 2 : random.Below(5);
        Plain.insertPos = Plain.RecordPosition(random.Below(records + 1));
        InsertPos = Plain.insertPos;
        if (action < 2) {
            std::string text = random.Text(20);
            const Byte *bytes = reinterpret_cast<const Byte *>(text.c_str());
            if (action == 0) {
                InsertLineHeader(n);
                InsertLineText(bytes, static_cast<DWord>(text.size() + 1));
            } else {
                if (Plain.FindLine(n) != Model::Nothing)
                    records--;
                Plain.DeleteLine(n);
                ASSERT_TRUE(PutLine(n, bytes, static_cast<DWord>(text.size() + 1)));
            }
            Plain.InsertLineHeader(n);
            Plain.InsertLineText(text);
            records++;
        } else if (action < 4) {
            if (Plain.FindLine(n) != Model::Nothing)
                records--;
            DeleteLine(n);
            Plain.DeleteLine(n);
        } else {
            Offset k, at = Plain.NearestLine(n, &k);
            DWord found;
            ASSERT_EQ(FindLine(n), Plain.FindLine(n)) << n;
            ASSERT_EQ(FindNearestLine(n, &found), at) << n;
            if (at != Model::Nothing) {
                ASSERT_EQ(found, k) << n;
            }
        }
        ASSERT_TRUE(SameAsModel()) << "step " << step << ", action " << action << ", line " << n;
        ASSERT_TRUE(ShortcutsHold()) << "step " << step << ", action " << action << ", line " << n;
    }
    LinkLines(BaseAddress);
    Plain.LinkLines(0x8001);
    EXPECT_TRUE(SameAsModel()) << "after LinkLines";
    EXPECT_EQ(GetProgramSize(), Plain.ProgramSize());
}

// Lines put mostly where their numbers rise, as a listing typed in order
// and corrected puts them, so that the numbers are known to rise most of the
// time and the walks take their shortcuts; now and then InsertPos is moved
// by hand (to 0, one record on, to a line found) and a new number put there,
// in order or not.
TEST(Model, RisingOrderTakesTheShortcuts)
{
    Random random(777);
    for (int round = 0; round < 40; round++) {
        ClearImage();
        Plain.Clear();
        Offset next = 1 + random.Below(20);
        std::vector<Offset> held;
        for (int step = 0; step < 120; step++) {
            Offset action = random.Below(10), n;
            if (action < 5 || held.empty()) {      // the next number, searched forward
                n = next;
                next += 1 + random.Below(30);
                SkipLower(n);
                while (Plain.GetLineNumber() < n)
                    Plain.NextLine();
            } else if (action < 7) {               // InsertPos moved by hand, a new number put there
                Offset how = random.Below(3);
                if (how == 0) {
                    InsertPos = 0;
                    Plain.insertPos = 0;
                } else if (how == 1 && GetLineNumber() != NoLine) {
                    NextLine();
                    Plain.NextLine();
                } else {
                    Offset k = held[random.Below(static_cast<Offset>(held.size()))];
                    InsertPos = FindLine(k);
                    Plain.insertPos = Plain.FindLine(k);
                }
                n = 1 + random.Below(next + 30);
            } else if (action < 8) {               // a line replaced where it is held
                n = held[random.Below(static_cast<Offset>(held.size()))];
                InsertPos = FindLine(n);
                Plain.insertPos = Plain.FindLine(n);
            } else {                               // a line removed, another looked for
                n = held[random.Below(static_cast<Offset>(held.size()))];
                DeleteLine(n);
                Plain.DeleteLine(n);
                held.erase(std::find(held.begin(), held.end(), n));
                Offset k, sought = 1 + random.Below(next + 30), at = Plain.NearestLine(sought, &k);
                DWord found;
                ASSERT_EQ(FindLine(sought), Plain.FindLine(sought)) << sought;
                ASSERT_EQ(FindNearestLine(sought, &found), at) << sought;
                ASSERT_TRUE(ShortcutsHold()) << "round " << round << ", step " << step;
                continue;
            }
            std::string text = random.Text(12);
            const Byte *bytes = reinterpret_cast<const Byte *>(text.c_str());
            if (action == 6 && random.Below(2) == 0) {   // a record of its own, the number held or not
                InsertLineHeader(n);
                InsertLineText(bytes, static_cast<DWord>(text.size() + 1));
            } else {
                ASSERT_TRUE(PutLine(n, bytes, static_cast<DWord>(text.size() + 1)));
                Plain.DeleteLine(n);
            }
            Plain.InsertLineHeader(n);
            Plain.InsertLineText(text);
            if (std::find(held.begin(), held.end(), n) == held.end())
                held.push_back(n);
            ASSERT_TRUE(SameAsModel()) << "round " << round << ", step " << step << ", line " << n;
            ASSERT_TRUE(ShortcutsHold()) << "round " << round << ", step " << step << ", line " << n;
            for (Offset k : held)
                ASSERT_EQ(FindLine(k), Plain.FindLine(k)) << "round " << round << ", line " << k;
        }
    }
}

}  // namespace
