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
    std::vector<std::string> keywords(placed.back().first);
    for (unsigned n = 1; n <= keywords.size(); n++)
        keywords[n - 1] = n == 129 ? "" : Numbered("K%u", n);
    for (const auto &entry : placed)
        keywords[entry.first - 1] = entry.second;
    return KeywordTable(keywords);
}

// REM and PRINT, with the apostrophe at 130 and REM's token 0x22, a quote.
std::string QuoteRemTable()
{
    return TableWith({{1, "PRINT"}, {130, "'"}, {163, "REM"}});
}

// ^ at 128 and AUTO at 130: FF 81 is AUTO, and ^ followed by BASE. AUTOX at
// 3 comes first, so that AUTO is never found at the end of a line or before X.
std::string SharedTable()
{
    return TableWith({{2, "BASE"}, {3, "AUTOX"}, {128, "^"}, {130, "AUTO"}});
}

std::string Kinds(const Listing &listing)
{
    static const char *const Names[] = {
        "OutOfOrder", "NoKeyword", "ControlByte", "ByteInString", "ByteInComment", "EmptyText",
        "LineZero", "Repeated", "TextTooLong", "LineTooLong", "OtherBytes", "WrongLink",
        "LoadAddress", "ZeroLink", "CutShort", "AfterEnd", "TooBig"};
    std::string kinds;
    for (const Report &report : listing.reports)
        kinds += std::string(kinds.empty() ? "" : " ") + Names[static_cast<int>(report.finding)];
    return kinds;
}

struct CoreCase {
    const char *name;
    std::string keywords;
    std::string image;
    std::string listing;
    const char *findings;    // the kinds reported, in order
    bool markTokens = false;
};

TEST(ListImage, ListsWhatTheImageHolds)
{
    const std::string small = SmallTable(), worked = WorkedTable();
    Lines many;
    for (unsigned n = 1; n <= 140; n++)
        many.push_back({n, std::string(240, 'A')});
    const CoreCase cases[] = {
        // Lines that a listing gives back
        {"no lines", small, std::string(1, '\0'), "\n", ""},
        {"worked example", worked, ImageOf({{10, FromHex("80 20 22 48 69 22 3B 41")},
                                            {20, FromHex("82 20 4E 6F 74 65 3A 20 6F 6B")},
                                            {30, FromHex("81 20 31 30 20 3A 82 83 62 61 63 6B")},
                                            {40, FromHex("80 20 FF 8B 28 41 29")},
                                            {90, FromHex("20 80")}, {95, "5"}}),
         "10 PRINT \"Hi\";A\n20 REM Note: ok\n30 GOTO 10 'back\n40 PRINT SQR(A)\n90  PRINT\n95 5\n", ""},
        {"tokens marked", KeywordTable({"OR", "REM"}), ImageOf({{10, FromHex("53 43 80 45 20 81 20 4F 52")}}),
         "10 SC{OR}E {REM} OR\n", "", true},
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
        {"FF 81 as ^ and BASE at the end of the line", SharedTable(), ImageOf({{10, FromHex("FF 81")}}),
         "10 ^BASE\n", ""},
        {"FF 81 as ^ and BASE before X", SharedTable(),
         ImageOf({{10, FromHex("FF 81 58")}}), "10 ^BASEX\n", ""},
        {"a string left open where a keyword ends in its quote", KeywordTable({"A\"X\""}),
         ImageOf({{10, "A\"X\""}}), "10 A\"X\n", ""},

        // Lines out of order, kept so by deletion lines
        {"out of order", small, ImageOf({{10, "A"}, {30, "C"}, {25, "D"}, {40, "E"}}),
         "10 A\n30 C\n0\n25 D\n40 E\n", "OutOfOrder"},
        {"repeated", small, ImageOf({{10, "A"}, {10, "B"}}), "10 A\n0\n10 B\n", "OutOfOrder Repeated"},

        // What no listing can give
        {"line 0", small, ImageOf({{0, "A"}, {5, "B"}}), "0 A\n5 B\n", "LineZero"},
        {"empty text", small, ImageOf({{10, ""}, {20, "  "}}), "10 {#}\n20 {#20 20}\n", "EmptyText EmptyText"},
        {"token without a keyword", small, ImageOf({{10, FromHex("41 9A FF 9A 80")}}),
         "10 A{#9A FF 9A}PRINT\n", "NoKeyword"},
        {"control bytes", small, ImageOf({{10, FromHex("41 0D 22 09 22")}}), "10 A{#0D}\"{#09}\"\n",
         "ControlByte"},
        {"byte 0x80 or more in a string", small, ImageOf({{10, FromHex("22 41 C1 22")}}),
         "10 \"A{#C1}\"\n", "ByteInString"},
        {"byte 0x80 or more in a comment", small, ImageOf({{10, FromHex("83 41 C1 FF")}}),
         "10 REMA{#C1 FF}\n", "ByteInComment"},
        {"text of 249 bytes", small, ImageOf({{10, std::string(249, 'X')}}),
         "10 " + std::string(249, 'X') + "\n", "TextTooLong"},
        {"characters that would be crunched", small, ImageOf({{10, "PRINT"}}), "10 PRINT\n", "OtherBytes"},
        {"a string without its closing quote", small, ImageOf({{10, "\"AB"}}), "10 \"AB\n", "OtherBytes"},
        {"a keyword of the colon form without it", KeywordTable({"REM", "'"}), ImageOf({{10, FromHex("81")}}),
         "10 '\n", "OtherBytes"},
        {"a wrong link", small, FromHex("07 80 0A 00 41 00 11 11 14 00 42 00"), "10 A\n20 B\n", "WrongLink"},
        {"linked for another address", small, ImageOf({{10, "A"}, {20, "B"}}, 0x0801), "10 A\n20 B\n",
         "LoadAddress"},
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
    };
    for (const CoreCase &test : cases) {
        SCOPED_TRACE(test.name);
        Listing listing = ListImage(test.image, test.keywords, test.markTokens);
        ASSERT_EQ(listing.refusal, Refusal::None) << listing.why;
        if (!test.listing.empty()) {
            EXPECT_EQ(listing.text, test.listing);
        }
        EXPECT_EQ(Kinds(listing), test.findings);
    }
}

TEST(ListImage, ReportsNameTheLineAndOffset)
{
    Listing listing = ListImage(ImageOf({{10, "A"}, {30, "C"}, {25, FromHex("9A")}}), SmallTable(), false);
    ASSERT_EQ(listing.reports.size(), 2u);
    EXPECT_EQ(listing.reports[0].text,
              "line 25 at offset 12: stored after line 30: a deletion line 0 before it keeps it there");
    EXPECT_EQ(listing.reports[1].text, "line 25 at offset 12: token value 0x9A has no keyword in the table");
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
        Listing listing = ListImage(ImageOf({{10, test.text}}), table, false);
        EXPECT_EQ(listing.text, test.listing);
        EXPECT_EQ(Kinds(listing), "");
        EXPECT_LE(listing.text.size(), 513u);
    }
    Listing over = ListImage(ImageOf({{10, FromHex("80 80 80 80 80 80 22 22")}}), table, false);
    EXPECT_EQ(Kinds(over), "LineTooLong");
}

TEST(ListImage, RefusesWhatIsNoImage)
{
    const struct {
        const char *name;
        std::string image;
        std::string keywords;
        Refusal refusal;
        const char *why;
    } cases[] = {
        {"empty file", "", SmallTable(), Refusal::NotAnImage, "the file is empty"},
        {"a listing", "10 PRINT 1\n", SmallTable(), Refusal::NotAnImage,
         "the first record has no zero byte: the file ends at offset 11 inside it"},
        {"one byte but zero", "\x05", SmallTable(), Refusal::NotAnImage,
         "the file ends at offset 1, inside the first record's header"},
        {"header without text", FromHex("05 80 0A 00"), SmallTable(), Refusal::NotAnImage,
         "the first record has no zero byte: the file ends at offset 4 inside it"},
        {"257 start bytes", std::string(1, '\0'), std::string(257, '\x80'), Refusal::TooManyKeywords,
         "it holds more than 255 keywords"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        Listing listing = ListImage(test.image, test.keywords, false);
        EXPECT_EQ(listing.refusal, test.refusal);
        EXPECT_EQ(listing.why, test.why);
        EXPECT_EQ(listing.text, "");
    }
    EXPECT_EQ(ListImage(std::string(1, '\0'), std::string(256, '\x80'), false).refusal, Refusal::None);
}

// The programs on files.

const char *const OldListing = "a listing from an earlier run\n";

class ProgramCaseRoundTrip : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramCaseRoundTrip, ListsAndConvertsBack)
{
    const ProgramCase &test = GetParam();
    TempDir dir;
    std::vector<std::string> args = LayOut(test, dir.Path());
    ASSERT_EQ(RunLexicrunch(dir.Path(), args).status, 0);
    ExpectRoundTrip(dir, args[1], std::vector<std::string>(args.begin() + 2, args.end()));
}

std::vector<ProgramCase> ConvertingCases()
{
    std::vector<ProgramCase> converting;
    for (const ProgramCase &test : ProgramCases())
        if (test.status == 0 && test.options.empty())
            converting.push_back(test);
    return converting;
}

std::string CaseName(const ::testing::TestParamInfo<ProgramCase> &info)
{
    return TestName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramCaseRoundTrip, ::testing::ValuesIn(ConvertingCases()), CaseName);

TEST(Lexilist, ExampleRoundTrip)
{
    TempDir dir;
    ASSERT_EQ(RunLexicrunch(dir.Path(), {SOURCE_ROOT "/examples/example.bas", "EX.IMG", EXAMPLE_KEYWORDS})
                  .status, 0);
    std::string listing = ExpectRoundTrip(dir, "EX.IMG", {EXAMPLE_KEYWORDS});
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
        EXPECT_EQ(ExpectRoundTrip(dir, "IN.IMG", {"KW.BIN"}), test.listed.empty() ? test.listing : test.listed);
    }
}

const char *const Usage = "usage: lexilist [--tokens] IMAGEFILE LISTFILE [KEYWORDFILE]\n";

struct CommandCase {
    const char *name;
    std::vector<std::string> args;
    int status;
    std::string errors;       // the start of what it prints on standard error
    std::string listing;      // what LIST.BAS holds afterwards
};

// IMG holds line 10 PRINT 1 for the small table in KW.BIN, BAD.IMG no image,
// ODD.IMG a line with a token that has no keyword; LIST.BAS an earlier listing.
TEST(Lexilist, CommandLineAndFiles)
{
    const std::string one = "10 PRINT 1\n";
    const CommandCase cases[] = {
        {"listed", {"IMG", "LIST.BAS", "KW.BIN"}, 0, "", one},
        {"tokens marked", {"--tokens", "IMG", "LIST.BAS", "KW.BIN"}, 0, "", "10 {PRINT} 1\n"},
        {"default keyword file", {"IMG", "LIST.BAS"}, 0, "", one},
        {"reports on standard error", {"ODD.IMG", "LIST.BAS", "KW.BIN"}, 0,
         "ODD.IMG: line 10 at offset 0: token value 0x9A has no keyword in the table\n", "10 {#9A}\n"},
        {"no arguments", {}, 2, Usage, OldListing},
        {"one argument", {"IMG"}, 2, Usage, OldListing},
        {"four arguments", {"IMG", "LIST.BAS", "KW.BIN", "MORE"}, 2, Usage, OldListing},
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
         "lexilist: the keyword file MANY.BIN is not one: it holds more than 255 keywords\n", OldListing},
        {"listing over the image", {"IMG", "./IMG", "KW.BIN"}, 1,
         "lexilist: ./IMG is the image file: it is not written over\n", OldListing},
        {"listing over the image by a link", {"IMG", "LINK", "KW.BIN"}, 1,
         "lexilist: LINK is the image file: it is not written over\n", OldListing},
        {"listing over the keyword file", {"IMG", "KWLINK", "KW.BIN"}, 1,
         "lexilist: KWLINK is the keyword file: it is not written over\n", OldListing},
        {"listing over the default keyword file", {"IMG", "keywords.bin"}, 1,
         "lexilist: keywords.bin is the keyword file: it is not written over\n", OldListing},
        {"listing in a missing folder", {"IMG", "NODIR/LIST.BAS", "KW.BIN"}, 1,
         "lexilist: can't write NODIR/LIST.BAS: ", OldListing},
    };
    for (const CommandCase &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        const std::string image = ImageOf({{10, FromHex("80 20 31")}});
        WriteBytes(dir.File("IMG"), image);
        WriteBytes(dir.File("ODD.IMG"), ImageOf({{10, FromHex("9A")}}));
        WriteBytes(dir.File("BAD.IMG"), one);
        WriteBytes(dir.File("KW.BIN"), SmallTable());
        WriteBytes(dir.File("keywords.bin"), SmallTable());
        WriteBytes(dir.File("MANY.BIN"), std::string(257, '\x80'));
        WriteBytes(dir.File("LIST.BAS"), OldListing);
        mkdir(dir.File("DIR").c_str(), 0700);
        ASSERT_EQ(symlink("IMG", dir.File("LINK").c_str()), 0);
        ASSERT_EQ(link(dir.File("KW.BIN").c_str(), dir.File("KWLINK").c_str()), 0);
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
    const struct {
        const char *name;
        std::vector<std::string> args;   // KW.BIN holds the table, K.BIN the case's keyword file
        std::string keywords;
        int lexicrunchStatus;
    } cases[] = {
        {"names slipped: the listing for the keyword file", {"IMG", "KW.BIN", "K.BIN"}, "10 PRINT 1\n", 23},
        {"an image", {"IMG", "LIST.BAS", "K.BIN"}, ImageOf({{10, FromHex("80 20 31")}}), 23},
        {"a keyword list", {"IMG", "LIST.BAS", "K.BIN"}, "PRINT\nGOTO\nGO\nREM\n", 23},
        {"a NUL inside an entry", {"IMG", "LIST.BAS", "K.BIN"}, FromHex("D0 52 49 00 4E 54 80"), 23},
        {"empty", {"IMG", "LIST.BAS", "K.BIN"}, "", 7},
        {"the default keyword file an image", {"IMG", "LIST.BAS"}, ImageOf({{10, FromHex("80 20 31")}}), 23},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WriteBytes(dir.File("IMG"), ImageOf({{10, FromHex("80 20 31")}}));
        WriteBytes(dir.File("KW.BIN"), SmallTable());
        WriteBytes(dir.File("LIST.BAS"), OldListing);
        WriteBytes(dir.File("IN.BAS"), "10 PRINT 1\n");
        const std::string named = test.args.size() == 3 ? "K.BIN" : "keywords.bin";
        WriteBytes(dir.File(named), test.keywords);
        const std::map<std::string, std::string> before = FilesIn(dir.Path());
        RunResult result = RunLexilist(dir, test.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors.rfind("lexilist: the keyword file " + named + " ", 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find("lexicrunch refuses it with status " +
                                     std::to_string(test.lexicrunchStatus) + "\n"),
                  std::string::npos) << result.errors;
        EXPECT_EQ(FilesIn(dir.Path()), before);
        std::vector<std::string> convert = {"IN.BAS", "OUT.IMG"};
        if (test.args.size() == 3)
            convert.push_back(named);
        EXPECT_EQ(RunLexicrunch(dir.Path(), convert).status, test.lexicrunchStatus);
    }
}

// A line break after the first start byte is warned of at its place, as
// lexicrunch warns of it; the image is listed.
TEST(Lexilist, WarnsOfALineBreakInTheKeywordFile)
{
    const struct {
        const char *name;
        std::string keywords;
        const char *place;
    } cases[] = {
        {"a line feed", "\xD0RINT\nGOTO\x80", "K.BIN:1:6: "},
        {"a carriage return", "\xC1\x80\xC2" "B\r\nC\x80", "K.BIN:1:5: "},
        {"on a later line", "PRINT\nGO\xD4O\nREM\n\x80", "K.BIN:2:5: "},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WriteBytes(dir.File("IMG"), ImageOf({{10, "Z"}}));
        WriteBytes(dir.File("IN.BAS"), "10 Z\n");
        WriteBytes(dir.File("K.BIN"), test.keywords);
        RunResult listed = RunLexilist(dir, {"IMG", "-", "K.BIN"});
        RunResult converted = RunLexicrunch(dir.Path(), {"IN.BAS", "OUT.IMG", "K.BIN"});
        EXPECT_EQ(listed.status, 0);
        EXPECT_EQ(listed.output, "10 Z\n");
        EXPECT_EQ(listed.errors.rfind(std::string(test.place) + "warning: a line break", 0), 0u) << listed.errors;
        EXPECT_EQ(std::count(listed.errors.begin(), listed.errors.end(), '\n'), 1);
        EXPECT_EQ(converted.status, 0);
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
    EXPECT_EQ(result.errors,
              "lexilist: warning: no keywords.bin here: listed without keywords\n"
              "IMG: line 10 at offset 0: token value 0x80 has no keyword in the table\n"
              "IMG: line 5 at offset 8: stored after line 10: a deletion line 0 before it keeps it there\n");
}

TEST(Lexilist, WriteFails)
{
    if (!FileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    WriteBytes(dir.File("IMG"), ImageOf({{10, "A"}}));
    RunResult result = RunLexilist(dir, {"IMG", "/dev/full"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors.rfind("lexilist: warning: no keywords.bin here", 0), 0u);
    EXPECT_NE(result.errors.find("lexilist: can't write /dev/full: "), std::string::npos) << result.errors;
}

}  // namespace
