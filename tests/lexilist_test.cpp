// lexilist_test.cpp - the lister: its core on images in memory, and the
// program on files, in both directions with lexicrunch
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "lexilist/listing.h"
#include "program_cases.h"
#include "round_trip.h"
#include "run_program.h"

namespace {

// Keywords at the given entries, K<n> in every other entry up to the last.
std::string TableWith(const std::vector<std::pair<unsigned, std::string>> &placed)
{
    // The last pair sets the size of the table, so the pairs must stand in ascending order of
    // entry: one with a higher number before the last would be written past the end of the vector.
    // There must be at least one pair, since back() needs an element.
    std::vector<std::string> keywords(placed.back().first);
    // Entry n has the token 0x7F + n, cut to its low byte: entry 1 is 0x80, entry 128 is 0xFF,
    // entry 129 is 0 and entry 130 is 0x01. Entry 129 stays empty because a token 0 is never
    // found. The other entries get a filler, so that a token between two placed keywords has a
    // keyword too.
    for (unsigned n = 1; n <= keywords.size(); n++)
        keywords[n - 1] = n == 129 ? "" : Numbered("K%u", n);
    // Placed keywords overwrite their fillers, so this loop has to follow the first one. Entries
    // count from 1, the vector from 0.
    for (const auto &entry : placed)
        keywords[entry.first - 1] = entry.second;
    return KeywordTable(keywords);
}

// REM and PRINT, with the apostrophe at 130 and REM's token 0x22, a quote.
std::string QuoteRemTable()
{
    // REM: 0x7F + 163 = 0x122, low byte 0x22. From entry 130 on a token is written as FF and the
    // low byte with bit 7 set, so REM is FF A2 and the apostrophe FF 81. In the colon form REM is
    // the bare byte 0x22, which the lister must not take for the start of a string.
    return TableWith({{1, "PRINT"}, {130, "'"}, {163, "REM"}});
}

// ^ at 128 and AUTO at 130: FF 81 is AUTO, and ^ followed by BASE. AUTOX at
// 3 comes first, so that AUTO is never found at the end of a line or before X.
std::string SharedTable()
{
    // BASE has the token 0x81 and ^ the token 0xFF, so the bytes FF 81 could be read as two tokens
    // of one byte or as one of two. The table reaches entry 130, which is what makes it a table
    // with tokens of two bytes.
    return TableWith({{2, "BASE"}, {3, "AUTOX"}, {128, "^"}, {130, "AUTO"}});
}

// PRINT and GOTO, and past entry 129 (token 0) AUTO, whose token 0x01 takes
// two bytes, FF 81; 0xFF itself and 0x1B have no keyword.
std::string PairTable()
{
    // The entries not set below stay empty strings, which hold their places in the numbering but
    // give their tokens no keyword. With 128 entries or fewer there would be no token of two
    // bytes, and 0xFF would be read by itself.
    std::vector<std::string> keywords(130);
    keywords[0] = "PRINT";
    keywords[1] = "GOTO";
    // Index 129 is entry 130: 0x7F + 130 = 0x101, low byte 0x01. By the same count FF 9B stands
    // for token 0x1B, which would be entry 156, past the end of this table.
    keywords[129] = "AUTO";
    return KeywordTable(keywords);
}

// The keyword name is only text for the reports, which quote it as in "that KW.BIN has no keyword
// for"; the table itself reaches ListImage as bytes. Tests that expect KW.BIN in a report depend
// on this name.
ListOptions Options(View view = View::Listing)
{
    ListOptions options;
    options.view = view;
    options.keywordName = "KW.BIN";
    return options;
}

// Image and table are both strings, so the compiler won't notice if they are swapped: the image
// comes first.
Listing List(const std::string &image, const std::string &keywords, View view = View::Listing)
{
    return ListImage(image, keywords, Options(view));
}

// One string for all the reports lets a test compare their kinds, their number and their order in
// one check, with "" for no reports. Their wording is checked by other tests.
std::string Kinds(const Listing &listing)
{
    // The numeric value of a Finding is the index here, so the names must stand in the order of
    // that enumeration. A kind added to it needs its name at the same place in this array, or the
    // kinds after it are shown under wrong names.
    static const char *const Names[] = {
        "OutOfOrder", "ControlByte", "ByteInString", "ByteInComment", "NoKeyword", "HiddenKeyword",
        "KeywordCharacters", "OpenString", "EscapeMark", "EmptyText", "LongLine", "LineZero", "Repeated",
        "TextTooLong", "WrongLink", "LoadAddress", "ZeroLink", "CutShort", "AfterEnd", "TooBig"};
    std::string kinds;
    for (const Report &report : listing.reports)
        kinds += std::string(kinds.empty() ? "" : " ") + Names[static_cast<int>(report.finding)];
    return kinds;
}

// One row for ExpectListings. The view stands last and has a default, so that a row for the plain
// listing can leave it out.
struct CoreCase {
    const char *name;
    std::string keywords;
    std::string image;
    // An empty string here means that the text isn't compared, which the row with 140 long lines
    // uses. A listing that is expected to be empty can't be checked with such a row.
    std::string listing;
    const char *findings;    // the kinds reported, in order
    View view = View::Listing;
};

void ExpectListings(const std::vector<CoreCase> &cases)
{
    for (const CoreCase &test : cases) {
        SCOPED_TRACE(test.name);
        Listing listing = List(test.image, test.keywords, test.view);
        // ASSERT leaves ExpectListings, so a refused image also stops the rows after it; the
        // reason for the refusal is printed. The checks below use EXPECT, so a wrong text doesn't
        // hide wrong kinds or the later rows.
        ASSERT_EQ(listing.refusal, Refusal::None) << listing.why;
        if (!test.listing.empty()) {
            EXPECT_EQ(listing.text, test.listing);
        }
        EXPECT_EQ(Kinds(listing), test.findings);
    }
}

TEST(ListImage, ListsWhatTheImageHolds)
{
    const std::string small = SmallTable(), worked = WorkedTable();
    // Each record takes 240 + 5 = 245 bytes, so 140 of them take 34300, more than the 32764 that
    // lexicrunch holds. The single texts stay under the limit of 248 bytes, so that TooBig is the
    // one finding.
    Lines many;
    for (unsigned n = 1; n <= 140; n++)
        many.push_back({n, std::string(240, 'A')});
    // An escape breaks up what lexicrunch would read otherwise. The characters PRINT become
    // PRIN{#54}, where one escaped letter is enough to keep the keyword from being found. A quote
    // that is never closed becomes {#22}, since lexicrunch would add the closing quote. What
    // follows that quote then stands outside a string, so the keyword in "GOTO needs an escape of
    // its own, which gives {#22}GOT{#4F} and two findings.
    ExpectListings({
        // Lines that a listing gives back
        {"no lines", small, std::string(1, '\0'), "\n", ""},
        {"worked example", worked, ImageOf({{10, FromHex("80 20 22 48 69 22 3B 41")},
                                            {20, FromHex("82 20 4E 6F 74 65 3A 20 6F 6B")},
                                            {30, FromHex("81 20 31 30 20 3A 82 83 62 61 63 6B")},
                                            {40, FromHex("80 20 FF 8B 28 41 29")},
                                            {90, FromHex("20 80")}, {95, "5"}}),
         "10 PRINT \"Hi\";A\n20 REM Note: ok\n30 GOTO 10 'back\n40 PRINT SQR(A)\n90  PRINT\n95 5\n", ""},
        {"tokens marked", KeywordTable({"OR", "REM"}), ImageOf({{10, FromHex("53 43 80 45 20 81 20 4F 52")}}),
         "10 SC{OR}E {REM} OR\n", "", View::Tokens},
        {"apostrophe without REM", KeywordTable({"'", "PRINT"}), ImageOf({{10, FromHex("81 20 80 68 69")}}),
         "10 PRINT 'hi\n", ""},
        {"REM's token a quote, one byte in the colon form", QuoteRemTable(),
         ImageOf({{10, FromHex("80 3A 22 FF 81 22 58")}, {20, FromHex("FF A2 20 22")}}),
         "10 PRINT'\"X\n20 REM \"\n", ""},
        {"REM's token a carriage return in the colon form", TableWith({{1, "'"}, {142, "REM"}}),
         ImageOf({{10, FromHex("3A 0D 80 68 69")}}), "10 'hi\n", ""},
        {"'X before ': nothing after an apostrophe is a comment", KeywordTable({"REM", "'X", "'", "PRINT"}),
         ImageOf({{10, FromHex("3A 80 82 59 20 83")}}), "10 'Y PRINT\n", ""},
        {"FF 81 as the two-byte form", SharedTable(), ImageOf({{10, FromHex("FF 81 31")}}), "10 AUTO1\n", ""},
        // with tokens of two bytes, FF 81 is one token, never ^ and BASE
        {"FF 81 at the end of the line, where AUTO is not found", SharedTable(), ImageOf({{10, FromHex("FF 81")}}),
         "10 {#FF 81}\n", "HiddenKeyword"},
        {"FF 81 before X, where AUTO is not found", SharedTable(), ImageOf({{10, FromHex("FF 81 58")}}),
         "10 {#FF 81}X\n", "HiddenKeyword"},
        {"FF 80 as ^ and PRINT without tokens of two bytes", TableWith({{1, "PRINT"}, {128, "^"}}),
         ImageOf({{10, FromHex("FF 80")}}), "10 ^PRINT\n", ""},
        {"a string left open where a keyword ends in its quote", KeywordTable({"A\"X\""}),
         ImageOf({{10, "A\"X\""}}), "10 A\"X\n", ""},
        {"DEL", small, ImageOf({{10, "A\x7F"}}), "10 A\x7F\n", ""},
        {"a {# that is no escape", small, ImageOf({{10, "{#4"}, {20, "{#41 }"}, {30, "{#4G}"}}),
         "10 {#4\n20 {#41 }\n30 {#4G}\n", ""},

        // Lines out of order, kept so by deletion lines
        {"out of order", small, ImageOf({{10, "A"}, {30, "C"}, {25, "D"}, {40, "E"}}),
         "10 A\n30 C\n0\n25 D\n40 E\n", "OutOfOrder"},

        // Bytes that only escapes give
        {"empty text", small, ImageOf({{10, ""}, {20, "  "}}), "10 {#}\n20 {#20 20}\n", "EmptyText EmptyText"},
        {"tokens without a keyword", small, ImageOf({{10, FromHex("41 9A FF 9A 80")}}),
         "10 A{#9A FF 9A}PRINT\n", "NoKeyword"},
        {"a token of two bytes without a keyword", PairTable(), ImageOf({{10, FromHex("FF 9B 41")}}),
         "10 {#FF 9B}A\n", "NoKeyword"},
        {"control bytes", small, ImageOf({{10, FromHex("41 0D 22 09 22")}}), "10 A{#0D}\"{#09}\"\n",
         "ControlByte"},
        {"byte 0x80 or more in a string", small, ImageOf({{10, FromHex("22 41 C1 22")}}),
         "10 \"A{#C1}\"\n", "ByteInString"},
        {"byte 0x80 or more in a comment", small, ImageOf({{10, FromHex("83 41 C1 FF")}}),
         "10 REMA{#C1 FF}\n", "ByteInComment"},
        {"a keyword that lexicrunch would not read back: GO before TO", small, ImageOf({{10, FromHex("82 54 4F")}}),
         "10 {#82}TO\n", "HiddenKeyword"},
        {"a keyword of the colon form without it", KeywordTable({"REM", "'"}), ImageOf({{10, FromHex("81")}}),
         "10 {#81}\n", "HiddenKeyword"},
        {"characters that would be crunched", small, ImageOf({{10, "PRINT"}}), "10 PRIN{#54}\n",
         "KeywordCharacters"},
        {"a string without its closing quote", small, ImageOf({{10, "\"AB"}}), "10 {#22}AB\n", "OpenString"},
        {"a string without its closing quote that holds a keyword", small, ImageOf({{10, "\"GOTO"}}),
         "10 {#22}GOT{#4F}\n", "OpenString KeywordCharacters"},
        {"a {# that lexicrunch --escapes would read", small, ImageOf({{10, "{#41}"}, {20, "{#}"}, {30, "\"{#}\""}}),
         "10 {#7B}#41}\n20 {#7B}#}\n30 \"{#7B}#}\"\n", "EscapeMark EscapeMark EscapeMark"},

        // What no listing gives back
        {"line 0", small, ImageOf({{0, "A"}, {5, "B"}}), "0 A\n5 B\n", "LineZero"},
        {"repeated", small, ImageOf({{10, "A"}, {10, "B"}}), "10 A\n10 B\n", "Repeated"},
        {"repeated after a higher number", small, ImageOf({{10, "A"}, {20, "B"}, {10, "C"}}),
         "10 A\n20 B\n0\n10 C\n", "Repeated"},
        {"text of 249 bytes", small, ImageOf({{10, std::string(249, 'X')}}),
         "10 " + std::string(249, 'X') + "\n", "TextTooLong"},
        {"a wrong link", small, FromHex("07 80 0A 00 41 00 11 11 14 00 42 00"), "10 A\n20 B\n", "WrongLink"},
        {"a wrong link in the first record", small,
         FromHex("34 12 0A 00 80 20 31 00 11 80 14 00 80 20 32 00 19 80 1E 00 80 20 33 00"),
         "10 PRINT 1\n20 PRINT 2\n30 PRINT 3\n", "WrongLink"},
        {"linked for another address", small, ImageOf({{10, "A"}, {20, "B"}}, 0x0801), "10 A\n20 B\n",
         "LoadAddress"},
        {"two links each way: the tie goes to 0x8001", small,
         ImageOf({{10, "A"}, {20, "B"}}) + ImageOf({{30, "C"}, {40, "D"}}, 0x0801 - 12),
         "10 A\n20 B\n30 C\n40 D\n", "WrongLink WrongLink"},
        {"a zero link ends the program", small, ImageOf({{10, "A"}}) + std::string(2, '\0'), "10 A\n",
         "ZeroLink"},
        {"bytes after the zero link", small, ImageOf({{10, "A"}}) + std::string(2, '\0') + "AB",
         "10 A\n{#41 42}\n", "ZeroLink AfterEnd"},
        {"no lines before the zero link", small, std::string(2, '\0') + std::string(17, 'B'),
         "\n{#42 42 42 42 42 42 42 42 42 42 42 42 42 42 42 42}\n{#42}\n", "ZeroLink AfterEnd"},
        {"the last record cut short", small, ImageOf({{10, "A"}}) + FromHex("0C 80 14 00 42"),
         "10 A\n{#0C 80 14 00 42}\n", "CutShort"},
        {"the last record's header cut short", small, ImageOf({{10, "A"}}) + FromHex("0C 80 14"),
         "10 A\n{#0C 80 14}\n", "CutShort"},
        {"more than lexicrunch can hold", small, ImageOf(many), "", "TooBig"},
    });
}

TEST(ListImage, ReportsNameTheLineAndOffset)
{
    Lines many;
    for (unsigned n = 1; n <= 140; n++)
        many.push_back({n, std::string(240, 'A')});
    const struct {
        const char *name;
        std::string image;
        std::vector<std::string> reports;
    } cases[] = {
        {"out of order, and a token without a keyword",
         ImageOf({{10, "A"}, {30, "C"}, {25, FromHex("41 9A")}}),
         {"line 25 at offset 12: stored after line 30; the deletion line 0 in front of it keeps it there: "
          "nothing to do",
          "line 25 at offset 17: a token (0x9A) that KW.BIN has no keyword for, written {#9A}, which "
          "lexicrunch --escapes reads back; the image may be for another keyword table: list it with that "
          "one"}},
        {"a wrong link in the first record: the others agree on 0x8001",
         FromHex("34 12 0A 00 80 20 31 00 11 80 14 00 80 20 32 00 19 80 1E 00 80 20 33 00"),
         {"line 10 at offset 0: its link is 0x1234 where the record lengths give 0x8009; converted back, it "
          "fits them: nothing to do in the listing"}},
        {"a repeated number",
         ImageOf({{10, "A"}, {10, "B"}}),
         {"line 10 at offset 6: stored again (first at offset 0); converted back, this line replaces the "
          "earlier one: renumber one of the two to keep both"}},
        {"line 0", ImageOf({{0, "A"}}),
         {"line 0 at offset 0: lexicrunch refuses line number 0: renumber it to convert the listing back"}},
        {"escapes at their bytes",
         ImageOf({{10, "AB"}, {20, FromHex("22 41 07 22 20 82 54 4F 20 22 C1")}}),
         {"line 20 at offset 13: control byte 0x07 inside a string, written {#07}, which lexicrunch --escapes "
          "reads back",
          "line 20 at offset 16: token 0x82 (GO) that lexicrunch would not read back as GO here, written {#82}, "
          "which lexicrunch --escapes reads back",
          "line 20 at offset 20: a string without its closing quote, the quote written {#22}, which lexicrunch "
          "--escapes reads back",
          "line 20 at offset 21: byte 0xC1 inside a string, written {#C1}, which lexicrunch --escapes reads "
          "back"}},
        {"what lexicrunch --escapes would read as an escape, and an empty text",
         ImageOf({{10, "{#}"}, {20, ""}}),
         {"line 10 at offset 4: {# that lexicrunch --escapes would read as an escape, written {#7B}#, which "
          "lexicrunch --escapes reads back",
          "line 20 at offset 12: an empty text, written {#}, which lexicrunch --escapes reads back"}},
        {"linked elsewhere", ImageOf({{10, "A"}}, 0x0801),
         {"the links are for loading at 0x0801 (1 of the 1 records agree); converted back, lexicrunch links "
          "for 0x8001: nothing to do in the listing"}},
        {"the end",
         ImageOf({{10, "A"}}) + FromHex("00 00 41"),
         {"offset 6: a zero link ends the program, which lexicrunch doesn't write; converted back, the image "
          "ends before it: nothing to do",
          "offset 8: a byte after the end of the program, listed as lines {#..} at the end, which lexicrunch "
          "refuses: delete those lines to convert the listing back"}},
        {"a text too long, characters read as a keyword, a byte in a comment, a header cut short",
         ImageOf({{10, std::string(249, 'X')}, {20, "PRINT"}, {30, FromHex("83 41 C1")}}) + FromHex("0C 80 14"),
         {"line 10 at offset 0: its text is 249 bytes, more than the 248 that lexicrunch takes: split the line "
          "to convert the listing back",
          "line 20 at offset 262: characters that lexicrunch would read as a keyword, one of them written "
          "{#54}, which lexicrunch --escapes reads back",
          "line 30 at offset 270: byte 0xC1 inside a comment, written {#C1}, which lexicrunch --escapes reads "
          "back",
          "offset 272: the file ends inside a record's header; listed as a line {#..} at the end, which "
          "lexicrunch refuses: delete it to convert the listing back"}},
        {"too big", ImageOf(many),
         {"the lines take 34300 bytes, more than the 32764 that lexicrunch holds: split the program to convert "
          "it back"}},
        {"cut short", ImageOf({{10, "A"}}) + FromHex("0C 80 14 00 42"),
         {"line 20 at offset 6: the file ends inside its record, before the zero byte; listed as a line {#..} "
          "at the end, which lexicrunch refuses: delete it to convert the listing back"}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        Listing listing = List(test.image, SmallTable());
        // The texts are gathered first and compared as a whole, so a report that is missing, extra
        // or out of its place fails the test just as a changed word does.
        std::vector<std::string> texts;
        for (const Report &report : listing.reports)
            texts.push_back(report.text);
        EXPECT_EQ(texts, test.reports);
    }
}

// Records of the text A numbered 10, 20, 30 ..., each linked as if the
// image were loaded at its address.
std::string LinkedFor(const std::vector<unsigned> &addresses)
{
    // ImageOf takes the address of the first byte it writes, so the size of the image so far is
    // added to each address. For {0x4001, 0x0801} the second record lies at offset 6, is built for
    // 0x0807 and gets the link 0x080D, the one it would have if the whole image were loaded at
    // 0x0801.
    std::string image;
    for (size_t k = 0; k < addresses.size(); k++)
        image += ImageOf({{static_cast<unsigned>(10 * (k + 1)), "A"}},
                         addresses[k] + static_cast<unsigned>(image.size()));
    return image;
}

// The address the links are for: the one that most of them agree with, a
// tie going to 0x8001 if it is among them, else to the lowest; every link
// for another is wrong.
TEST(ListImage, FindsTheAddressTheLinksAgreeOn)
{
    // The rows vary which address has most links and where the lowest stands, so that neither the
    // first address met nor the last can pass for the right one. If 0x8001 wins there is no report
    // of the address, only the lines whose links are for another.
    const struct {
        const char *name;
        std::vector<unsigned> addresses;
        const char *reports;   // another address and how many agree, then the lines with a wrong link
    } cases[] = {
        {"all for 0x8001", {0x8001, 0x8001}, ""},
        {"most for 0x4001, 0x0801 lower", {0x4001, 0x0801, 0x4001}, "0x4001 (2 of the 3 records agree) line 20"},
        {"most for 0x0801, 0x8001 among the others", {0x0801, 0x8001, 0x0801},
         "0x0801 (2 of the 3 records agree) line 20"},
        {"a tie of 0x8001 and two others", {0x4001, 0x4001, 0x8001, 0x8001, 0x0801, 0x0801},
         "line 10 line 20 line 50 line 60"},
        {"a tie without 0x8001, the lowest last", {0x4001, 0x4001, 0x0801, 0x0801},
         "0x0801 (2 of the 4 records agree) line 10 line 20"},
        {"a tie without 0x8001, the lowest first", {0x0801, 0x4001}, "0x0801 (1 of the 2 records agree) line 20"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        std::string reports;
        // The loop runs over a member of a temporary Listing. Binding it keeps the whole Listing
        // alive until the loop ends; a function that returned a reference into the Listing would
        // not.
        for (const Report &report : List(LinkedFor(test.addresses), SmallTable()).reports) {
            const std::string &text = report.text;
            // 11 is the length of "loading at ", and the + 1 keeps the closing parenthesis. In
            // reports without these texts find gives npos and the sums wrap around to small
            // numbers, which does no harm because they are used for LoadAddress alone.
            size_t address = text.find("loading at ") + 11, agree = text.find(')') + 1;
            // The two expected kinds are cut down to what the rows hold: the address with its
            // count, or the line. A report of another kind goes in whole, so that it fails the
            // comparison and can be read in the failure.
            std::string said = report.finding == Finding::LoadAddress ? text.substr(address, agree - address)
                               : report.finding == Finding::WrongLink ? text.substr(0, text.find(" at offset"))
                                                                      : text;
            reports += (reports.empty() ? "" : " ") + said;
        }
        EXPECT_EQ(reports, test.reports);
    }
}

// Past a screenful, one report of the kind at its first place, with the
// count; the tokens without a keyword always in one.
TEST(ListImage, SumsUpManyReportsOfAKind)
{
    // Numbers falling from 1000, each text a token without a keyword, A and
    // a control byte.
    auto falling = [](unsigned count) {
        // Each line gives one token without a keyword and one control byte, and each line but the
        // first is also out of order. So count lines give count tokens, count control bytes and
        // count - 1 lines out of order.
        Lines lines;
        for (unsigned n = 0; n < count; n++)
            lines.push_back({1000 - n, FromHex("9A 41 07")});
        return ImageOf(lines);
    };
    // At exactly ScreenLines the control bytes and the lines out of order are still reported one
    // by one, so the limit itself is within a screenful. NoKeyword appears once, at the first
    // line, although every line holds such a token.
    std::string each = "NoKeyword ControlByte";
    for (unsigned n = 1; n < ScreenLines; n++)
        each += " OutOfOrder ControlByte";
    EXPECT_EQ(Kinds(List(falling(ScreenLines), SmallTable())), each);

    // Two lines more than ScreenLines, not one: the first line is never out of order, so with one
    // more there would be just ScreenLines lines out of order and they would still be listed
    // singly.
    Listing many = List(falling(ScreenLines + 2), SmallTable());
    // ASSERT, because the checks below index the first three reports.
    ASSERT_EQ(Kinds(many), "NoKeyword ControlByte OutOfOrder");
    EXPECT_EQ(many.reports[0].text,
              "line 1000 at offset 4: 22 tokens of 1 value that KW.BIN has no keyword for, the first here "
              "(0x9A), written {#..}, which lexicrunch --escapes reads back; the image may be for another keyword "
              "table: list it with that one");
    EXPECT_EQ(many.reports[1].text,
              "line 1000 at offset 6: the first of 22 lines with control bytes, written {#..}, which lexicrunch "
              "--escapes reads back");
    EXPECT_EQ(many.reports[2].text,
              "line 999 at offset 8: the first of 21 lines stored after a higher number; a deletion line 0 in "
              "front of each keeps it there: nothing to do");

    // Without a table and a keyword name the report can't say which file lacks the keyword, so it
    // takes other words. The bytes 80 81 80 are 3 tokens but 2 values, which shows that the two
    // counts are made separately.
    Listing unnamed = ListImage(ImageOf({{10, FromHex("80 81 80")}}), "", ListOptions());
    ASSERT_EQ(Kinds(unnamed), "NoKeyword");
    EXPECT_EQ(unnamed.reports[0].text,
              "line 10 at offset 4: 3 tokens of 2 values, the first here (0x80), written {#..} since no keyword "
              "file was read: list the image with its keyword file to see them as keywords");
}

// The bytes that a listing can't carry as text, as escapes: hexadecimal in
// capitals, adjacent bytes in one escape, a listing that needs them marked.
TEST(ListImage, WritesEscapes)
{
    // Some literals here and below are split, as in "A\x1A" "B", because \x takes in as many
    // hexadecimal digits as follow it: joined, the B would become part of the number. In the rows
    // with 0xFF, pairs are taken from the left. FF FF FF 41 is the pair FF FF, then an FF alone
    // because 0x41 is below 0x80, then A; adjacent bytes still share one escape.
    const struct {
        const char *name;
        std::string keywords;
        std::string text;
        std::string line;      // listed
        bool escaped;
    } cases[] = {
        {"none needed", SmallTable(), FromHex("80 20 22 41 22"), "10 PRINT \"A\"", false},
        {"control bytes in a string", SmallTable(), "\"\a\aB\"", "10 \"{#07 07}B\"", true},
        {"a control byte outside", SmallTable(), "A\x1A" "B", "10 A{#1A}B", true},
        {"high bytes in a comment", SmallTable(), FromHex("83 20 AB CD EF"), "10 REM {#AB CD EF}", true},
        {"a literal {#", SmallTable(), "{#FF 9B}", "10 {#7B}#FF 9B}", true},
        {"a literal {# in lower case", SmallTable(), "{#ab}", "10 {#7B}#ab}", true},
        {"an empty text", SmallTable(), "", "10 {#}", true},
        {"a quote that opens no string", SmallTable(), "\"A", "10 {#22}A", true},
        {"a pair of 0xFF without a keyword", PairTable(), FromHex("FF 9B"), "10 {#FF 9B}", true},
        {"a pair of 0xFF with one", PairTable(), FromHex("FF 81 20 80"), "10 AUTO PRINT", false},
        {"0xFF alone", PairTable(), FromHex("FF 41"), "10 {#FF}A", true},
        {"0xFF after a pair of 0xFF", PairTable(), FromHex("FF FF FF 41"), "10 {#FF FF FF}A", true},
        {"pairs of 0xFF one after another", PairTable(), FromHex("FF FF FF 80 FF 81"), "10 {#FF FF FF 80}AUTO",
         true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        Listing listing = List(ImageOf({{10, test.text}}), test.keywords);
        EXPECT_EQ(listing.text, test.line + "\n");
        // The flag has to tell escapes from text that merely looks like one: it is set exactly
        // when the listing needs lexicrunch --escapes to convert back.
        EXPECT_EQ(listing.escaped, test.escaped);
    }
}

// 0xFF followed by each byte, with a table that has tokens of two bytes:
// the pair is one token, shown by its keyword or escaped whole.
TEST(ListImage, ListsTheBytePairsOfFF)
{
    // The line number is the byte under test, which makes each listed line easy to find. Counting
    // starts at 1 because a zero byte would end the record.
    Lines lines;
    for (unsigned b = 1; b < 256; b++)
        lines.push_back({b, FromHex("FF") + static_cast<char>(b)});
    Listing listing = List(ImageOf(lines), PairTable());
    EXPECT_EQ(Kinds(listing), "NoKeyword ControlByte OpenString");
    std::map<unsigned, std::string> shown;
    size_t at = 0;
    // Splitting at line feeds works because the text's own byte 0x0A is a control byte and is
    // written as an escape. If it came through as it is, the lines after it would be filed under
    // the wrong bytes.
    for (unsigned b = 1; b < 256; b++) {
        size_t end = listing.text.find('\n', at);
        shown[b] = listing.text.substr(at, end - at);
        at = end + 1;
    }
    // Not a pair: 0x01 is below 0x80, so FF is a token without a keyword and 01 a control byte.
    // They share an escape only because they are adjacent, while below the A after FF needs none
    // and stays outside the braces.
    EXPECT_EQ(shown[0x01], "1 {#FF 01}");
    EXPECT_EQ(shown[0x22], "34 {#FF 22}");
    EXPECT_EQ(shown[0x41], "65 {#FF}A");
    EXPECT_EQ(shown[0x7F], "127 {#FF}\x7F");
    EXPECT_EQ(shown[0x80], "128 {#FF 80}");   // token 0, which is never found
    // The one pair that has a keyword here: 81 without bit 7 is the token 0x01, entry 130.
    EXPECT_EQ(shown[0x81], "129 AUTO");
    EXPECT_EQ(shown[0x9B], "155 {#FF 9B}");
    EXPECT_EQ(shown[0xFF], "255 {#FF FF}");
}

// --tokens: every token in braces, and every byte that isn't plainly
// visible as an escape: braces of the text, DEL, spaces at the end, the
// apostrophe's three bytes.
TEST(ListImage, ShowsTokens)
{
    // The tokens are OR 0x80, REM 0x81, the apostrophe 0x82 and PRINT 0x83. OR is there so that it
    // can stand inside SCORE, where the plain listing can't show that two of the letters are one
    // token.
    const std::string table = KeywordTable({"OR", "REM", "'", "PRINT"});
    const struct {
        const char *name;
        std::string text;
        std::string tokens;
        std::string listed;
    } cases[] = {
        {"a keyword inside a word", FromHex("53 43 80 45"), "10 SC{OR}E", "10 SCORE"},
        {"braces in a string", "\"{OR}\"", "10 \"{#7B}OR{#7D}\"", "10 \"{OR}\""},
        {"DEL", "A\x7F" "B", "10 A{#7F}B", "10 A\x7F" "B"},
        {"spaces at the end", FromHex("83 20 20"), "10 {PRINT}{#20 20}", "10 PRINT  "},
        {"spaces at the end of a comment", FromHex("81 41 20"), "10 {REM}A{#20}", "10 REMA "},
        {"the apostrophe", FromHex("3A 81 82 68 69"), "10 :{REM}{'}hi", "10 'hi"},
        {"an escape", FromHex("22 07 22"), "10 \"{#07}\"", "10 \"{#07}\""},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // Each text is listed in both views, so that a row shows what --tokens adds: the plain
        // view leaves DEL, braces and spaces at the end as they are, and both views escape the
        // control byte in a string.
        EXPECT_EQ(List(ImageOf({{10, test.text}}), table, View::Tokens).text, test.tokens + "\n");
        EXPECT_EQ(List(ImageOf({{10, test.text}}), table).text, test.listed + "\n");
    }
}

// --records: a line for each record, then the end of the program and any
// bytes after it, every byte of the file once.
TEST(ListImage, ShowsTheRecords)
{
    // The links follow from the lengths. The first record has 3 bytes of text, 8 in all, so its
    // link is 0x8001 + 8 = 0x8009; the second ends at offset 15 and links to 0x8010. Bytes after
    // the end come 16 to a row, so 17 of them at offset 8 give a second row at 24.
    const struct {
        const char *name;
        std::string image;
        std::string rows;
    } cases[] = {
        {"records", ImageOf({{10, FromHex("80 20 31")}, {20, "AB"}}),
         "offset 0: link 8009, line 10: 80 20 31 00\noffset 8: link 8010, line 20: 41 42 00\n"
         "offset 15: the end of the program and of the file\n"},
        {"no lines", std::string(1, '\0'), "offset 0: 00: a program without lines\n"},
        {"a zero link and bytes after it", ImageOf({{10, "A"}}) + FromHex("00 00") + std::string(17, 'B'),
         "offset 0: link 8007, line 10: 41 00\noffset 6: link 0000: the end of the program\n"
         "offset 8: after the end: 42 42 42 42 42 42 42 42 42 42 42 42 42 42 42 42\n"
         "offset 24: after the end: 42\n"},
        {"cut short", ImageOf({{10, "A"}}) + FromHex("0C 80 14 00 42"),
         "offset 0: link 8007, line 10: 41 00\noffset 6: cut short: 0C 80 14 00 42\n"},
        {"a wrong link", FromHex("34 12 0A 00 41 00"), "offset 0: link 1234, line 10: 41 00\n"
                                                       "offset 6: the end of the program and of the file\n"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // A wrong link is shown as it is stored, 1234 in the last row, and not as the value the
        // record lengths would give.
        EXPECT_EQ(List(test.image, SmallTable(), View::Records).text, test.rows);
    }
}

TEST(ListImage, ListsKeywordsInLowerCase)
{
    // Only the keywords change case. The A outside a string and the Hi inside one keep theirs,
    // since changing them would change the bytes that the listing converts back to.
    ListOptions options = Options();
    options.lowerCase = true;
    Listing listing = ListImage(ImageOf({{10, FromHex("80 20 22 48 69 22 3B 41")},
                                         {30, FromHex("81 20 31 30 20 3A 82 83 62 61 63 6B")},
                                         {40, FromHex("80 20 FF 8B 28 41 29")}}),
                                WorkedTable(), options);
    EXPECT_EQ(listing.text, "10 print \"Hi\";A\n30 goto 10 'back\n40 print sqr(A)\n");
    options.view = View::Tokens;
    EXPECT_EQ(ListImage(ImageOf({{10, FromHex("80 20 41")}}), WorkedTable(), options).text,
              "10 {print} A\n");
}

// --lines: the lines from first to last, the deletion lines 0 that they
// need among themselves, and their reports; those about the whole image
// stay, but not the lines of bytes after the program.
TEST(ListImage, ListsTheLinesAsked)
{
    const std::string image = ImageOf({{10, "A"}, {30, "C"}, {25, FromHex("9A")}, {40, "E"}}) + FromHex("00 00 41");
    const struct {
        unsigned first, last;
        View view;
        std::string listing;
        const char *findings;
    } cases[] = {
        {0, 0xFFFF, View::Listing, "10 A\n30 C\n0\n25 {#9A}\n40 E\n{#41}\n", "OutOfOrder NoKeyword ZeroLink AfterEnd"},
        {20, 30, View::Listing, "30 C\n0\n25 {#9A}\n", "OutOfOrder NoKeyword ZeroLink AfterEnd"},
        {25, 29, View::Listing, "25 {#9A}\n", "NoKeyword ZeroLink AfterEnd"},
        {40, 0xFFFF, View::Listing, "40 E\n", "ZeroLink AfterEnd"},
        {11, 20, View::Listing, "", "ZeroLink AfterEnd"},
        {30, 30, View::Records, "offset 6: link 800D, line 30: 43 00\n", "ZeroLink AfterEnd"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(std::to_string(test.first) + "-" + std::to_string(test.last));
        ListOptions options = Options(test.view);
        options.first = test.first;
        options.last = test.last;
        Listing listing = ListImage(image, SmallTable(), options);
        EXPECT_EQ(listing.text, test.listing);
        EXPECT_EQ(Kinds(listing), test.findings);
    }
}

// The lines as ListImage writes them: their numbers, their texts after the
// number and its separator, their records' offsets; in the image's order,
// without deletion lines 0 or lines of bytes after the program.
TEST(ListImage, GivesTheLinesItWrites)
{
    const std::string image =
        ImageOf({{10, FromHex("80 20 31")}, {30, "C"}, {25, FromHex("9A")}}) + FromHex("00 00 41");
    const struct {
        const char *name;
        View view;
        unsigned first, last;
        const char *lines;   // number:text@offset, one after the other
    } cases[] = {
        {"listing", View::Listing, 0, 0xFFFF, "10:PRINT 1@0 30:C@8 25:{#9A}@14"},
        {"tokens", View::Tokens, 0, 0xFFFF, "10:{PRINT} 1@0 30:C@8 25:{#9A}@14"},
        {"some lines", View::Listing, 25, 30, "30:C@8 25:{#9A}@14"},
        {"records", View::Records, 0, 0xFFFF, ""},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        ListOptions options = Options(test.view);
        options.first = test.first;
        options.last = test.last;
        std::string lines;
        // The lines are read from a member of a temporary Listing, which the loop keeps alive. The
        // records view writes no program lines, so its row expects none.
        for (const ListedLine &line : ListImage(image, SmallTable(), options).lines)
            lines += (lines.empty() ? "" : " ") + std::to_string(line.number) + ":" + line.text + "@"
                     + std::to_string(line.offset);
        EXPECT_EQ(lines, test.lines);
    }
}

TEST(ListImage, LineOf512Characters)
{
    // K is a keyword of 100 characters: four of them and a string fill a
    // line of 512 characters whose crunched text stays short.
    const std::string k(100, 'K'), four = k + k + k + k;
    const std::string table = KeywordTable({k});
    const struct {
        const char *name;
        std::string text;      // crunched
        std::string listing;
    } cases[] = {
        {"space and quote fit", FromHex("80 80 80 80 22") + std::string(107, 'x') + "\"",
         "10 " + four + "\"" + std::string(107, 'x') + "\"\n"},
        {"space left out", FromHex("80 80 80 80 22") + std::string(108, 'x') + "\"",
         "10" + four + "\"" + std::string(108, 'x') + "\"\n"},
        {"space and quote left out", FromHex("80 80 80 80 22") + std::string(109, 'x') + "\"",
         "10" + four + "\"" + std::string(109, 'x') + "\n"},
        {"a digit first keeps the space", "5" + FromHex("80 80 80 80 22") + std::string(107, 'x') + "\"",
         "10 5" + four + "\"" + std::string(107, 'x') + "\n"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        Listing listing = List(ImageOf({{10, test.text}}), table);
        EXPECT_EQ(listing.text, test.listing);
        EXPECT_EQ(Kinds(listing), "");
        // 512 characters and the line feed.
        EXPECT_LE(listing.text.size(), 513u);
        // The expected text of the ListedLine is derived from the listing, so it lacks the closing
        // quote wherever the listing does; the separator is no part of it. A text that began with
        // a space of its own would need more care here, but no row has one.
        std::string text = test.listing.substr(2, test.listing.size() - 3);   // after 10, without the line feed
        if (text[0] == ' ')
            text.erase(0, 1);                                                  // the separator, where it fits
        ASSERT_EQ(listing.lines.size(), 1u);
        EXPECT_EQ(listing.lines[0].text, text);
    }
    // Six such keywords don't fit: one is written as an escape.
    Listing over = List(ImageOf({{10, FromHex("80 80 80 80 80 80 22 22")}}), table);
    // With one keyword as an escape the line is 3 + 500 + 5 + 2 = 510 characters, while six
    // keywords in full would take 600 alone. The two quotes form an empty string and stay as they
    // are.
    EXPECT_EQ(over.text, "10 " + four + k + "{#80}\"\"\n");
    EXPECT_EQ(Kinds(over), "LongLine");
}

TEST(ListImage, RefusesWhatIsNoImage)
{
    // The reason names the offset where the file ends, which is its length. The listing given as
    // an image is 11 bytes without a zero among them: its first four pass for a header, and the
    // text after them never ends.
    const struct {
        const char *name;
        std::string image;
        const char *why;
    } cases[] = {
        {"empty file", "", "the file is empty"},
        {"a listing", "10 PRINT 1\n", "the first record has no zero byte: the file ends at offset 11 inside it"},
        {"one byte but zero", "\x05", "the file ends at offset 1, inside the first record's header"},
        {"header without text", FromHex("05 80 0A 00"),
         "the first record has no zero byte: the file ends at offset 4 inside it"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        Listing listing = List(test.image, SmallTable());
        EXPECT_EQ(listing.refusal, Refusal::NotAnImage);
        EXPECT_EQ(listing.why, test.why);
        EXPECT_EQ(listing.text, "");
    }
    // The largest table there can be, 255 empty entries and the end mark, with the smallest image,
    // a single zero byte. One more byte with bit 7 set is refused as a keyword file in
    // CommandLineAndFiles.
    EXPECT_EQ(List(std::string(1, '\0'), std::string(256, '\x80')).refusal, Refusal::None);
}

// The programs on files.

const char *const OldListing = "a listing from an earlier run\n";

// The rows are the ProgramCases from program_cases.h, so a row added there is tried here as well
// if ConvertingCases lets it through.
class ProgramCaseRoundTrip : public ::testing::TestWithParam<ProgramCase> {};

// Every image that a row writes lists back to a listing that converts to
// it: with lexicrunch --escapes where the image needs escapes, which only
// the rows whose listings hold {# can give.
TEST_P(ProgramCaseRoundTrip, ListsAndConvertsBack)
{
    const ProgramCase &test = GetParam();
    TempDir dir;
    std::vector<std::string> args = LayOut(test, dir.Path());
    ASSERT_EQ(RunLexicrunch(dir.Path(), args).status, 0);
    // The arguments are the options, the input, the output and then the keyword file if there is
    // one. With one option the output is at index 2, and what follows it goes to ExpectRoundTrip,
    // so that the image is listed with the table it was made with.
    size_t output = test.options.size() + 1;
    ExpectRoundTrip(dir, OutputName(test, args), std::vector<std::string>(args.begin() + output + 1, args.end()),
                    test.listing.find("{#") != std::string::npos);
}

std::vector<ProgramCase> ConvertingCases()
{
    std::vector<ProgramCase> converting;
    for (const ProgramCase &test : ProgramCases()) {
        // Options other than --escapes keep a row out. A row without options passes, since all_of
        // is true for an empty range.
        bool onlyEscapes = std::all_of(test.options.begin(), test.options.end(), [](const std::string &option) {
            return option == "-e" || option == "--escapes";
        });
        // an image written over the default keyword file is no table to list it with
        if (test.status == 0 && onlyEscapes && test.optionsAfter.empty() && EnvironmentOf(test).empty()
            && test.output != OutputIsKeywordFile)
            converting.push_back(test);
    }
    // The conditions match what ListsAndConvertsBack takes for granted: that the conversion
    // succeeds, that no options follow the names, where they would be passed on as a keyword file,
    // and that no environment has to be set, since the programs are run without one.
    return converting;
}

// GoogleTest takes only letters, digits and underscores in the name of a parameterized test, and
// each name once. The rows have names in free text, so they go through TestName.
std::string CaseName(const ::testing::TestParamInfo<ProgramCase> &info)
{
    return TestName(info.param.name);
}

// Each row becomes a test of its own, so one image that fails doesn't keep the others from
// running, and a single row can be chosen with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramCaseRoundTrip, ::testing::ValuesIn(ConvertingCases()), CaseName);

TEST(Lexilist, ExampleRoundTrip)
{
    TempDir dir;
    ASSERT_EQ(RunLexicrunch(dir.Path(), {SOURCE_ROOT "/examples/example.bas", "EX.IMG", EXAMPLE_KEYWORDS})
                  .status, 0);
    std::string listing = ExpectRoundTrip(dir, "EX.IMG", {EXAMPLE_KEYWORDS});
    // Equal bytes alone don't show that the listing can be read, so one known line is looked up in
    // it. The line feeds on both sides make it match as a whole line.
    EXPECT_NE(listing.find("\n530 RETURN\n"), std::string::npos) << listing;
}

// Listings in the lexilist's own form come back as they are; others come back
// in that form.
TEST(Lexilist, ListsAListingBack)
{
    const std::string k(100, 'K');
    const struct {
        const char *name;
        std::string keywords;
        std::string listing;
        std::string listed;    // empty: the listing itself
    } cases[] = {
        {"its own form", WorkedTable(),
         "10 PRINT \"Hi\";A\n20 REM Note: ok\n30 GOTO 10 'back\n40 PRINT SQR(A)\n50  PRINT 1\n", ""},
        {"out of order", SmallTable(), "10 A\n30 C\n0\n25 D\n40 E\n", ""},
        {"no lines", SmallTable(), "\n", ""},
        {"typed otherwise", WorkedTable(),
         "10PRINT X\n20 print \"abc\n00030 rem x\n40\tGOTO\t10\n50 A\n50 B\n60 C\n60\n",
         "10 PRINT X\n20 PRINT \"abc\"\n30 REM x\n40 GOTO10\n50 B\n"},
        {"an editing session", SmallTable(), "10 A\n20 B\n30 C\n20\n25 D\n", "10 A\n30 C\n0\n25 D\n"},
        {"a line of 512 characters", KeywordTable({k}),
         "10" + k + k + k + k + "\"" + std::string(109, 'x') + "\n", ""},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WriteBytes(dir.File("IN.BAS"), test.listing);
        WriteBytes(dir.File("KW.BIN"), test.keywords);
        ASSERT_EQ(RunLexicrunch(dir.Path(), {"IN.BAS", "IN.IMG", "KW.BIN"}).status, 0);
        // ExpectRoundTrip returns the listing, so both directions are checked: the image comes
        // back the same, and its listing is the one typed or that listing in the lister's form.
        EXPECT_EQ(ExpectRoundTrip(dir, "IN.IMG", {"KW.BIN"}), test.listed.empty() ? test.listing : test.listed);
    }
}

// Images that lexicrunch did not make, each listed and converted back with
// lexicrunch --escapes to the same bytes: two that differ give two listings.
TEST(Lexilist, ImagesMadeElsewhereConvertBackWithEscapes)
{
    // One line for each byte that can follow 0xFF in a text; zero can't, since it ends the record.
    Lines pairs;
    for (unsigned b = 1; b < 256; b++)
        pairs.push_back({b, FromHex("FF") + static_cast<char>(b)});
    // The first two rows belong together: the token FF 9B and the eight characters {#FF 9B} would
    // look alike if the brace of the characters weren't escaped itself. The first image is written
    // out in hexadecimal: 4 + 2 + 1 = 7 bytes, so its link is 0x8008.
    const struct {
        const char *name;
        std::string image;
        std::string listing;    // empty: not checked
    } cases[] = {
        {"a token of two bytes without a keyword", FromHex("08 80 14 00 FF 9B 00"), "20 {#FF 9B}\n"},
        {"the same as text", ImageOf({{20, "{#FF 9B}"}}), "20 {#7B}#FF 9B}\n"},
        {"bells in strings", ImageOf({{10, FromHex("9A 20 22 07 48 49 07 22")}}), ""},
        {"bytes above 0x7F", ImageOf({{10, FromHex("22 C3 A9 22 3A 8F 20 E2 82 AC")}}), ""},
        {"0xFF followed by each byte", ImageOf(pairs), ""},
        {"empty texts and spaces", ImageOf({{10, ""}, {20, " "}, {30, "   "}}), "10 {#}\n20 {#20}\n30 {#20 20 20}\n"},
        {"characters that would be read as keywords", ImageOf({{10, "PRINTGOTO"}, {20, "\"IF"}}), ""},
        {"out of order, and escapes", ImageOf({{30, FromHex("01")}, {10, "{#}"}}), "30 {#01}\n0\n10 {#7B}#}\n"},
    };
    // Lives outside the loop, unlike the folder, because it gathers the listings of all rows. If
    // two different images gave the same listing, at least one of them could not be converted
    // back.
    std::set<std::string> listings;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WriteBytes(dir.File("IN.IMG"), test.image);
        std::string listing = ExpectRoundTrip(dir, "IN.IMG", {EXAMPLE_KEYWORDS}, true);
        if (!test.listing.empty()) {
            EXPECT_EQ(listing, test.listing);
        }
        // insert tells through second whether the listing is new.
        EXPECT_TRUE(listings.insert(listing).second) << "a listing twice";
    }
}

TEST(Lexilist, ListsInLowerCaseAndConvertsBack)
{
    TempDir dir;
    ASSERT_EQ(RunLexicrunch(dir.Path(), {SOURCE_ROOT "/examples/example.bas", "EX.IMG", EXAMPLE_KEYWORDS})
                  .status, 0);
    // No errors are expected, and so no advice to use --escapes: lexicrunch reads keywords in
    // lower case as they are, and the conversion below does without the option.
    RunResult listed = RunLexilist(dir, {"--lower", "EX.IMG", "LOWER.BAS", EXAMPLE_KEYWORDS});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.errors, "");
    EXPECT_NE(ReadBytes(dir.File("LOWER.BAS")).find("\n530 return\n"), std::string::npos);
    ASSERT_EQ(RunLexicrunch(dir.Path(), {"LOWER.BAS", "BACK.IMG", EXAMPLE_KEYWORDS}).status, 0);
    // Compared as hexadecimal, so that a failure prints bytes that can be read and not control
    // characters.
    EXPECT_EQ(Hex(ReadBytes(dir.File("BACK.IMG"))), Hex(ReadBytes(dir.File("EX.IMG"))));
}

const char *const Usage = "usage: lexilist [OPTIONS] IMAGEFILE LISTFILE [KEYWORDFILE]\n";

// A row where errors is empty demands that nothing at all is printed there, not that anything may
// be. Rows that end in a system's own message stop after the colon, since its wording is not the
// program's.
struct CommandCase {
    const char *name;
    std::vector<std::string> args;
    int status;
    std::string errors;       // the start of what it prints on standard error
    std::string listing;      // what LIST.BAS holds afterwards
};

// IMG holds line 10 PRINT 1 for the small table in KW.BIN, BAD.IMG no image,
// ODD.IMG a line with a token that has no keyword, TWICE.IMG line 10 stored
// twice; LIST.BAS an earlier listing.
TEST(Lexilist, CommandLineAndFiles)
{
    const std::string one = "10 PRINT 1\n";
    const std::string odd =
        "ODD.IMG: line 10 at offset 4: a token (0x9A) that KW.BIN has no keyword for, written {#9A}, which "
        "lexicrunch --escapes reads back; the image may be for another keyword table: list it with that one\n"
        "lexilist: LIST.BAS holds escapes ({#..}): convert it back with lexicrunch --escapes\n";
    const std::string twice =
        "TWICE.IMG: line 10 at offset 8: stored again (first at offset 0); converted back, this line replaces "
        "the earlier one: renumber one of the two to keep both\n"
        "lexilist: no listing converts back to exactly the bytes of TWICE.IMG, as the reports above say\n";
    const std::string lines = "lexilist: --lines takes A-B, A-, -B or N, line numbers from 0 to 65535 with A not "
                              "above B: --lines ";
    // Rows with status 1 or 2 expect the earlier listing untouched, so each refusal has to come
    // before LIST.BAS is opened for writing. A range that holds no line is no error: it gives
    // status 0 and an empty file. The value -10 begins like an option and must still be taken as
    // the value of --lines.
    const CommandCase cases[] = {
        {"listed", {"IMG", "LIST.BAS", "KW.BIN"}, 0, "", one},
        {"tokens marked", {"--tokens", "IMG", "LIST.BAS", "KW.BIN"}, 0, "", "10 {PRINT} 1\n"},
        {"records", {"--records", "IMG", "LIST.BAS", "KW.BIN"}, 0, "",
         "offset 0: link 8009, line 10: 80 20 31 00\noffset 8: the end of the program and of the file\n"},
        {"lower case", {"--lower", "IMG", "LIST.BAS", "KW.BIN"}, 0, "", "10 print 1\n"},
        {"lines", {"--lines", "10-10", "IMG", "LIST.BAS", "KW.BIN"}, 0, "", one},
        {"lines from", {"--lines", "11-", "IMG", "LIST.BAS", "KW.BIN"}, 0, "", ""},
        {"lines up to", {"--lines", "-10", "--lower", "IMG", "LIST.BAS", "KW.BIN"}, 0, "", "10 print 1\n"},
        {"default keyword file", {"IMG", "LIST.BAS"}, 0, "", one},
        {"reports on standard error", {"ODD.IMG", "LIST.BAS", "KW.BIN"}, 0, odd, "10 {#9A}\n"},
        {"strict, with escapes", {"--strict", "ODD.IMG", "LIST.BAS", "KW.BIN"}, 0, odd, "10 {#9A}\n"},
        {"a number twice", {"TWICE.IMG", "LIST.BAS", "KW.BIN"}, 0, twice, one + one},
        {"strict, a number twice", {"--strict", "TWICE.IMG", "LIST.BAS", "KW.BIN"}, 3, twice, one + one},
        {"one line", {"--lines", "10", "IMG", "LIST.BAS", "KW.BIN"}, 0, "", one},
        {"one line that the image doesn't hold", {"--lines", "20", "IMG", "LIST.BAS", "KW.BIN"}, 0, "", ""},
        {"one line past 65535", {"--lines", "65536", "IMG", "LIST.BAS"}, 2, lines + "65536\n" + Usage, OldListing},
        {"lines backwards", {"--lines", "20-10", "IMG", "LIST.BAS"}, 2, lines + "20-10\n" + Usage, OldListing},
        {"lines past 65535", {"--lines", "1-65536", "IMG", "LIST.BAS"}, 2, lines + "1-65536\n" + Usage,
         OldListing},
        {"lines of no number", {"--lines", "-", "IMG", "LIST.BAS"}, 2, lines + "-\n" + Usage, OldListing},
        {"lines without a value", {"--lines"}, 2, "lexilist: --lines needs a value\n" + std::string(Usage),
         OldListing},
        {"two views", {"--tokens", "--records", "IMG", "LIST.BAS"}, 2,
         "lexilist: --tokens and --records are views of their own: give one\n" + std::string(Usage), OldListing},
        {"no arguments", {}, 2, "lexilist: 0 names given, where 2 or 3 are\n" + std::string(Usage),
         OldListing},
        {"one argument", {"IMG"}, 2, "lexilist: 1 name given, where 2 or 3 are\n" + std::string(Usage),
         OldListing},
        {"four arguments", {"IMG", "LIST.BAS", "KW.BIN", "MORE"}, 2,
         "lexilist: 4 names given, where 2 or 3 are\n" + std::string(Usage), OldListing},
        {"options after the names", {"IMG", "LIST.BAS", "KW.BIN", "--lines", "10-10", "--lower"}, 0, "",
         "10 print 1\n"},
        {"an unknown option", {"--tok", "IMG", "LIST.BAS"}, 2, "lexilist: unknown option: --tok\n" + std::string(Usage),
         OldListing},
        {"no image", {"NONE.IMG", "LIST.BAS", "KW.BIN"}, 1, "lexilist: can't read NONE.IMG: ", OldListing},
        {"image is a folder", {"DIR", "LIST.BAS", "KW.BIN"}, 1, "lexilist: can't read DIR: ", OldListing},
        {"no image but a listing", {"BAD.IMG", "LIST.BAS", "KW.BIN"}, 1,
         "lexilist: BAD.IMG is not a program image: the first record has no zero byte: the file ends at "
         "offset 11 inside it\n", OldListing},
        {"named keyword file missing", {"IMG", "LIST.BAS", "NONE.BIN"}, 1,
         "lexilist: can't read the keyword file NONE.BIN: ", OldListing},
        {"too many keywords", {"IMG", "LIST.BAS", "MANY.BIN"}, 1,
         "lexilist: the keyword file MANY.BIN holds more than 255 keywords: more than 256 bytes with bit 7 "
         "set, where a table holds 255 keywords and its end mark; lexicrunch refuses it with status 19\n",
         OldListing},
        {"listing over the image", {"IMG", "./IMG", "KW.BIN"}, 1,
         "lexilist: ./IMG is the same file as IMG; refusing to overwrite it\n", OldListing},
        {"listing over the image by a link", {"IMG", "LINK", "KW.BIN"}, 1,
         "lexilist: LINK is the same file as IMG; refusing to overwrite it\n", OldListing},
        {"listing over the keyword file", {"IMG", "KWLINK", "KW.BIN"}, 1,
         "lexilist: KWLINK is the same file as KW.BIN; refusing to overwrite it\n", OldListing},
        {"listing over the default keyword file", {"IMG", "keywords.bin"}, 1,
         "lexilist: keywords.bin is the same file as keywords.bin; refusing to overwrite it\n", OldListing},
        {"listing in a missing folder", {"IMG", "NODIR/LIST.BAS", "KW.BIN"}, 1,
         "lexilist: can't write NODIR/LIST.BAS: ", OldListing},
    };
    for (const CommandCase &test : cases) {
        SCOPED_TRACE(test.name);
        // A new folder for each row, since a row that is listed replaces LIST.BAS, and the next
        // one needs the earlier listing again.
        TempDir dir;
        const std::string image = PrintOneImage();
        WriteBytes(dir.File("IMG"), image);
        WriteBytes(dir.File("ODD.IMG"), ImageOf({{10, FromHex("9A")}}));
        // The image with PRINT 1 is 8 bytes long, so the second record is built for 0x8001 + 8 =
        // 0x8009. Its link is then right, and the repeated number is the only thing to report.
        WriteBytes(dir.File("TWICE.IMG"), image + ImageOf({{10, FromHex("80 20 31")}}, 0x8009));
        WriteBytes(dir.File("BAD.IMG"), one);
        WriteBytes(dir.File("KW.BIN"), SmallTable());
        WriteBytes(dir.File("keywords.bin"), SmallTable());
        // One byte more than the 256 that a full table takes.
        WriteBytes(dir.File("MANY.BIN"), std::string(257, '\x80'));
        WriteBytes(dir.File("LIST.BAS"), OldListing);
        mkdir(dir.File("DIR").c_str(), 0700);
        // A symbolic link to the image and a hard link to the keyword file: the names differ from
        // those of the inputs, so comparing names would not notice that the listing goes over an
        // input.
        ASSERT_EQ(symlink("IMG", dir.File("LINK").c_str()), 0);
        ASSERT_EQ(link(dir.File("KW.BIN").c_str(), dir.File("KWLINK").c_str()), 0);
        // Taken after everything is laid out and before the run. Comparing all the files
        // afterwards, with only LIST.BAS changed, also catches an input written over or a stray
        // file left behind.
        std::map<std::string, std::string> expected = FilesIn(dir.Path());
        expected["LIST.BAS"] = test.listing;
        RunResult result = RunLexilist(dir, test.args);
        EXPECT_EQ(result.status, test.status);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors.substr(0, test.errors.size()), test.errors) << result.errors;
        if (test.errors.empty()) {
            EXPECT_EQ(result.errors, "");
        }
        EXPECT_EQ(FilesIn(dir.Path()), expected);
    }
}

// A keyword file that lexicrunch refuses is refused before anything is
// written, with the status lexicrunch gives it: the names slipped, a text or
// an image in its place, a NUL inside an entry.
TEST(Lexilist, RefusesKeywordFilesThatLexicrunchRefuses)
{
    // In the rows with slipped names KW.BIN, a good table, stands where the listing goes. If the
    // listing were opened before the keyword file is judged, the user's table would be lost.
    const struct {
        const char *name;
        std::vector<std::string> args;   // KW.BIN holds the table, K.BIN the case's keyword file
        std::string keywords;
        int lexicrunchStatus;
    } cases[] = {
        {"names slipped: the listing for the keyword file", {"IMG", "KW.BIN", "K.BIN"}, "10 PRINT 1\n", 23},
        {"names slipped: a UTF-8 listing for the keyword file", {"IMG", "KW.BIN", "K.BIN"},
         "10 REM caf\xC3\xA9\n20 PRINT 1\n", 23},
        {"names slipped: a Latin-1 listing for the keyword file", {"IMG", "KW.BIN", "K.BIN"},
         "10 REM caf\xE9\n20 PRINT 1\n", 23},
        {"a keyword list with a byte-order mark", {"IMG", "LIST.BAS", "K.BIN"}, "\xEF\xBB\xBFPRINT\nGOTO\n",
         23},
        {"an image", {"IMG", "LIST.BAS", "K.BIN"}, PrintOneImage(), 23},
        {"a keyword list", {"IMG", "LIST.BAS", "K.BIN"}, SmallList(), 23},
        {"a NUL inside an entry", {"IMG", "LIST.BAS", "K.BIN"}, FromHex("D0 52 49 00 4E 54 80"), 23},
        {"empty", {"IMG", "LIST.BAS", "K.BIN"}, "", 7},
        {"the default keyword file an image", {"IMG", "LIST.BAS"}, PrintOneImage(), 23},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WriteBytes(dir.File("IMG"), PrintOneImage());
        WriteBytes(dir.File("KW.BIN"), SmallTable());
        WriteBytes(dir.File("LIST.BAS"), OldListing);
        WriteBytes(dir.File("IN.BAS"), "10 PRINT 1\n");
        // Three names give the keyword file, two leave it to the default, so the case's bytes have
        // to go under the name that the run will look for.
        const std::string named = test.args.size() == 3 ? "K.BIN" : "keywords.bin";
        WriteBytes(dir.File(named), test.keywords);
        const std::map<std::string, std::string> before = FilesIn(dir.Path());
        RunResult result = RunLexilist(dir, test.args);
        EXPECT_EQ(result.status, 1);
        // rfind with position 0 looks at the start alone, so a result of 0 means that the text
        // begins with this.
        EXPECT_EQ(result.errors.rfind("lexilist: the keyword file " + named + " ", 0), 0u) << result.errors;
        // The line feed belongs to the search: without it, status 2 would also be found in 23.
        EXPECT_NE(result.errors.find("lexicrunch refuses it with status " +
                                     std::to_string(test.lexicrunchStatus) + "\n"),
                  std::string::npos) << result.errors;
        // Compared before lexicrunch runs below, so that what it does in the folder can't be
        // mistaken for the lister's doing.
        EXPECT_EQ(FilesIn(dir.Path()), before);
        std::vector<std::string> convert = {"IN.BAS", "OUT.IMG"};
        if (test.args.size() == 3)
            convert.push_back(named);
        // Runs lexicrunch on the same keyword file to check that the status quoted by the lister
        // is the one lexicrunch really gives. It must follow if the two programs are to go on
        // agreeing.
        EXPECT_EQ(RunLexicrunch(dir.Path(), convert).status, test.lexicrunchStatus);
    }
}

// A line break after the first start byte with more than line breaks after
// it is a text's, refused as lexicrunch refuses it; line breaks at the end,
// as an editor leaves them, are warned of at their place, as lexicrunch
// warns of them, and the image is listed.
TEST(Lexilist, RefusesTextsAndWarnsOfALastLineBreak)
{
    const struct {
        const char *name;
        std::string keywords;
        const char *place;   // of the warning; null: refused
    } cases[] = {
        {"a line feed", "\xD0RINT\nGOTO\x80", nullptr},
        {"a carriage return", "\xC1\x80\xC2" "B\r\nC\x80", nullptr},
        {"on a later line", "PRINT\nGO\xD4O\nREM\n\x80", nullptr},
        {"a last line feed", "\xD0RINT\xC7OTO\x80\n", "K.BIN:1:11: "},
        {"last line ends, before the first start byte too", "REM\r\n\xD0RINT\x80\r\n\r\n", "K.BIN:2:7: "},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        // The text is a plain Z, which none of these tables has as a keyword, so the result
        // depends on the keyword file being taken or refused and not on what is in it.
        WriteBytes(dir.File("IMG"), ImageOf({{10, "Z"}}));
        WriteBytes(dir.File("IN.BAS"), "10 Z\n");
        WriteBytes(dir.File("K.BIN"), test.keywords);
        RunResult listed = RunLexilist(dir, {"IMG", "-", "K.BIN"});
        RunResult converted = RunLexicrunch(dir.Path(), {"IN.BAS", "OUT.IMG", "K.BIN"});
        // One line in either case: the refusal, or a single warning even where several line breaks
        // stand at the end.
        EXPECT_EQ(std::count(listed.errors.begin(), listed.errors.end(), '\n'), 1) << listed.errors;
        if (test.place == nullptr) {
            EXPECT_EQ(listed.status, 1);
            EXPECT_EQ(listed.output, "");
            EXPECT_EQ(listed.errors.rfind("lexilist: the keyword file K.BIN holds no keyword table: a line "
                                          "break with more after it among its entries", 0), 0u)
                << listed.errors;
            EXPECT_EQ(converted.status, 23);
            continue;
        }
        EXPECT_EQ(listed.status, 0);
        EXPECT_EQ(listed.output, "10 Z\n");
        EXPECT_EQ(listed.errors.rfind(std::string(test.place) + "warning: a line break", 0), 0u) << listed.errors;
        EXPECT_EQ(converted.status, 0);
        // The warning starts with the place and not with a program's name, so both programs can
        // and must print exactly the same text.
        EXPECT_EQ(listed.errors, converted.errors);
    }
}

TEST(Lexilist, StandardOutputAndNoDefaultKeywordFile)
{
    TempDir dir;
    WriteBytes(dir.File("IMG"), ImageOf({{10, FromHex("80 20 31")}, {5, "B"}}));
    RunResult result = RunLexilist(dir, {"IMG", "-"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "10 {#80} 1\n0\n5 B\n");
    // Compared in full, which fixes the order as well: the warning about the keyword file, the
    // reports in the order of the image, and the advice about escapes last, with standard output
    // named in place of a file.
    EXPECT_EQ(result.errors,
              NoKeywordsWarning("lexilist", "listed") +
              "IMG: line 10 at offset 4: a token (0x80), written {#80} since no keyword file was read: list the "
              "image with its keyword file to see them as keywords\n"
              "IMG: line 5 at offset 8: stored after line 10; the deletion line 0 in front of it keeps it there: "
              "nothing to do\n"
              "lexilist: standard output holds escapes ({#..}): convert it back with lexicrunch --escapes\n");
}

TEST(Lexilist, WriteFails)
{
    // On Linux this device can be opened, but writing to it fails as on a full disk. The test so
    // reaches an error that comes after opening, unlike the missing folder in CommandLineAndFiles;
    // systems without the device skip it.
    if (!FileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    WriteBytes(dir.File("IMG"), ImageOf({{10, "A"}}));
    RunResult result = RunLexilist(dir, {"IMG", "/dev/full"});
    EXPECT_EQ(result.status, 1);
    // The folder has no keywords.bin, so the warning about that comes first and the write error is
    // looked for anywhere after it.
    EXPECT_EQ(result.errors.rfind("lexilist: warning: no keywords.bin here", 0), 0u);
    EXPECT_NE(result.errors.find("lexilist: can't write /dev/full: "), std::string::npos) << result.errors;
}

}  // namespace
