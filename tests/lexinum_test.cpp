// lexinum_test.cpp - numbering a source and the way back: the steps on bytes
// in memory, the program on files, and the round trip with lexicrunch on the
// corpus and the whole-program cases
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cctype>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "companion/table.h"
#include "fuzz/renumbered.h"
#include "lexinum/backward.h"
#include "lexinum/conversion.h"
#include "lexinum/forward.h"
#include "lexinum/renumber.h"
#include "program_cases.h"
#include "run_program.h"

namespace {

// The comment's numbers are hexadecimal: FindsTheTablesKeywordsOnly expects 0x81 for GOTO and 0x82
// for GO. GOTO comes before GO in this table, so that GOTO is read as one keyword. The Hidden
// table further down turns the two around to get the other reading.
const std::string Small = SmallTable();   // PRINT 80, GOTO 81, GO 82, REM 83

// Flattens notices into one string, so that a single comparison checks their places, texts, order
// and number. No notices give "", which is how the cases state that nothing was refused or warned
// of.
std::string Said(const Notices &notices)
{
    std::string said;
    // SummedUp, not the raw notices, is what gets compared: many notices of one kind come out as
    // one, as the flood of 30 references below shows.
    for (const Notice &notice : notices.SummedUp())
        said += std::to_string(notice.place.line) + ":" + std::to_string(notice.place.column) + ": " +
                notice.text + "\n";
    return said;
}

// One source and all that numbering it must give. The members from warnings on have defaults, so a
// case that leaves them out still asserts something: no warnings, with the default numbering and
// the small table.
struct ForwardCase {
    const char *name;
    std::string source;
    // An empty listing stands for a refusal only because a program without lines comes out as a
    // single line feed, never as an empty text.
    std::string listing;       // "" when refused
    std::string refusals;      // "LINE:COL: text" each
    std::string warnings = "";
    // Left empty, this numbers from 10 in steps of 10, as the expected listings show.
    Numbering numbering = {};
    std::string keywords = Small;
};

// Runs one case and compares the listing, the refusals and the warnings together. The checks are
// EXPECT and not ASSERT, so a wrong listing still shows the notices that explain it, and the cases
// after it still run.
void ExpectNumbered(const ForwardCase &test)
{
    SCOPED_TRACE(test.name);
    Outcome outcome = NumberSource(test.source, test.keywords, test.numbering).outcome;
    // For a refused source this demands an empty text: a refusal must not come with part of a
    // listing.
    EXPECT_EQ(outcome.text, test.listing);
    EXPECT_EQ(Said(outcome.refusals), test.refusals);
    EXPECT_EQ(Said(outcome.warnings), test.warnings);
}

// PRINT count times: five characters, one byte crunched.
std::string Prints(int count)
{
    std::string prints;
    for (int k = 0; k < count; k++)
        prints += "PRINT";
    return prints;
}

// The accepted sources come first, then the refused ones. A refusal's place is that of the source,
// with lines and columns counted from 1, and a line's own number plays no part in it.
TEST(NumberSource, NumbersLinesAndPutsInLabels)
{
    // The length cases stand on both sides of a limit. 101 PRINTs and AAAA are 509 characters, and
    // "10 " makes them 512. 102 PRINTs are 510, so only "10" without its space fits in front. 511
    // A's come to 513 even so, and are refused. The PRINTs crunch to a byte each, which keeps
    // these lines under the other limit of 248 crunched bytes; the A's reach that one at 248 and
    // pass it at 249.
    const ForwardCase cases[] = {
        {"lines without numbers", "PRINT 1\nPRINT 2\n", "10 PRINT 1\n20 PRINT 2\n", ""},
        {"start and step", "A\nB\n", "100 A\n105 B\n", "", "", {100, 5}},
        {"numbers kept, numbering going on from them", "A\n55 B\nC\n", "10 A\n55 B\n65 C\n", ""},
        {"a label and its use", "@top: PRINT 1\nGOTO @top\n", "10 PRINT 1\n20 GOTO 10\n", ""},
        {"a label used before it is named", "GOTO @end\n@end: PRINT\n", "10 GOTO 20\n20 PRINT\n", ""},
        {"a label on a line of its own", "A\n@x:\n\n# a note\n  B\nGOTO @x\n",
         "10 A\n20 B\n30 GOTO 20\n", ""},
        {"a label on its own line names no deletion line", "@x:\n10\n\x01\nB\nGOTO @x\n",
         "10\n20 \x01\n30 B\n40 GOTO 30\n", ""},
        {"two labels, one line", "@a: @b: X\nGOTO @a,@b\n", "10 X\n20 GOTO 10,10\n", ""},
        {"a label on a numbered line", "@x: 100 A\nGOTO @x\n", "100 A\n110 GOTO 100\n", ""},
        {"@ in strings and comments stays", "@s: PRINT \"@s\": REM @s\nPRINT 'x\n",
         "10 PRINT \"@s\": REM @s\n20 PRINT 'x\n", ""},
        {"a comment found inside a word", "XREM @nowhere\n", "10 XREM @nowhere\n", ""},
        {"a braced reference", "@a: A\nGOTO @{a}0\n", "10 A\n20 GOTO 100\n", ""},
        {"indentation and CR LF", "\t  PRINT 1\r\n    PRINT 2\r\n", "10 PRINT 1\n20 PRINT 2\n", ""},
        {"a continuation", "PRINT 1;\\\n      2\n", "10 PRINT 1;2\n", ""},
        {"a continuation of a continuation", "A\\\n B\\\n C\n", "10 ABC\n", ""},
        {"a literal line", "@|  5 # @x \\\n@L: @|@x\nGOTO @{L}\n",
         "10   5 # @x \\\n20 @x\n30 GOTO 20\n", ""},
        {"@{@} in a literal line is an @", "@a: X\n@|@{@}{a} @{a} @{@}@{@}\n", "10 X\n20 @{a} 10 @@\n", ""},
        {"a deletion line passes", "10 A\n20\n30 B\n", "10 A\n20\n30 B\n", ""},
        {"a plain listing comes out as it went in", "10 PRINT\"A\"\n00020  GOTO 10\n65535 REM\n",
         "10 PRINT\"A\"\n00020  GOTO 10\n65535 REM\n", ""},
        {"an empty source: a program without lines", "", "\n", ""},
        {"nothing but comments: a program without lines", "# a note\n\n  \n", "\n", ""},
        {"a reference right after a line number", "1@end PRINT \"A\"\n@end: END\n",
         "1 11 PRINT \"A\"\n11 END\n", ""},
        {"a braced reference right after a line number", "100@{done}\n@done: END\n", "100 110\n110 END\n", ""},
        {"a reference after a dropped byte after the number", "10\t@e\n@e: END\n", "10 \t20\n20 END\n", ""},
        {"512 characters", Prints(101) + "AAAA\n", "10 " + Prints(101) + "AAAA\n", ""},
        {"no space where only that fits", Prints(102) + "\n", "10" + Prints(102) + "\n", ""},
        {"a space that can't go", "@|" + std::string(510, ' ') + "A\n", "", "1:1: the line is longer than 512 "
         "characters, which lexicrunch refuses: split it\n"},
        {"248 bytes crunched", std::string(248, 'A') + "\n", "10 " + std::string(248, 'A') + "\n", ""},
        // Refusals
        {"a name no label has", "GOTO @nowhere\n", "", "1:6: @nowhere is no label of this source\n"},
        {"a name that differs from a label in case", "@loop: A\nGOTO @Loop\n", "",
         "2:6: @Loop is no label of this source: did you mean @loop?\n"},
        {"a label after the line number", "1000 @done: END\n", "",
         "1:6: @done is no label of this source: a label goes before the line number, as @done: 1000\n"},
        {"a name given twice", "@a: X\n  @a: Y\n", "", "2:3: @a is named twice: first at line 1, column 1\n"},
        {"a label with no line after it", "A\n@end:\n", "", "2:1: @end: names no line: no program line "
                                                           "follows it\n"},
        {"a label on a deletion line", "@a: 10\nGOTO @a\n", "", "1:1: a label names a line that only deletes "
                                                               "one: put it on a program line\n"},
        {"a label on an empty literal line", "@a: @|\nGOTO @a\n", "", "1:1: a label names a line that only "
                                                                     "deletes one: put it on a program line\n"},
        {"a label on a line of dropped bytes", "@a: \x01\xC3\xA9 \n", "",
         "1:1: a label names a line that only deletes one: put it on a program line\n"},
        {"a label on a line whose # follows a byte-order mark", "@a:\n\xEF\xBB\xBF# guess\nPRINT\n", "",
         "1:1: @a: names line 10, whose # follows bytes that lexicrunch drops (a byte-order mark?): the line is "
         "a program line, not a comment; remove those bytes\n"},
        {"a number not above the one before", "20 A\n10 B\n", "",
         "2:1: line number 10 is not above the line before, 20\n"},
        {"the same number twice", "20 A\n20 B\n", "", "2:1: line number 20 is not above the line before, 20\n"},
        {"an unnumbered line takes the next, which is taken", "A\nB\n15 C\n", "",
         "3:1: line number 15 is not above the line before, 20\n"},
        {"line 0", "0 A\n", "", "1:1: line number 0 is not from 1 to 65535\n"},
        {"line 65536", "65536 A\n", "", "1:1: line number 65536 is not from 1 to 65535\n"},
        {"six digits", "  123456 A\n", "", "1:8: a line number has more than 5 digits\n"},
        {"six digits with a dropped byte", "12345\t6 A\n", "", "1:7: a line number has more than 5 digits\n"},
        {"past 65535", "65530 A\nB\n", "", "2:1: the numbers run past 65535 here: give a smaller "
                                          "--start or --step, or a number to a line before\n"},
        {"a zero byte", std::string("PRINT \"A\0\"\n", 11), "", "1:9: a zero byte, which no listing may hold\n"},
        {"a Ctrl-Z", "PRINT 1\x1A\n", "", "1:8: a Ctrl-Z, which would end the listing there\n"},
        {"513 characters", std::string(511, 'A') + "\n", "",
         "1:1: the line is longer than 512 characters, which lexicrunch refuses: split it\n"},
        {"249 bytes crunched", std::string(249, 'A') + "\n", "",
         "1:1: the line's crunched text is longer than 248 bytes, which lexicrunch refuses: split it\n"},
        {"a number that a keyword would take in", "@a: A\nX@a\n", "",
         "2:2: the number put in here would be read as part of a keyword with the characters in front of it: "
         "put a space between them\n",
         "", {}, KeywordTable({"PRINT", "X1"})},
    };
    for (const ForwardCase &test : cases)
        ExpectNumbered(test);
}

// An @ that begins no reference, and a reference where a label would
// stand, pass through with a warning at their place.
TEST(NumberSource, WarnsOfLabelSlips)
{
    const ForwardCase cases[] = {
        {"an @ and a space", "GOTO @ loop\n", "10 GOTO @ loop\n", "",
         "1:6: an @ followed by a space is no reference, and stays as it stands: a reference is @name or "
         "@{name}\n"},
        {"a brace that holds no name", "GOTO @{ loop}\nGOTO @{}\n", "10 GOTO @{ loop}\n20 GOTO @{}\n", "",
         "1:6: @{ without a name and } after it is no reference, and stays as it stands: a name is a "
         "letter or _ and then letters, digits and _\n"
         "2:6: @{ without a name and } after it is no reference, and stays as it stands: a name is a "
         "letter or _ and then letters, digits and _\n"},
        {"an @ and a digit", "@1a: PRINT 1\nPRINT @5\n", "10 @1a: PRINT 1\n20 PRINT @5\n", "",
         "1:1: an @ followed by a digit is no reference, and stays as it stands: a name begins with a "
         "letter or _\n"
         "2:7: an @ followed by a digit is no reference, and stays as it stands: a name begins with a "
         "letter or _\n"},
        {"a label's name after the line number", "@done: A\n1000 @done: END\n", "10 A\n1000 10: END\n", "",
         "2:6: @done: after a line number is no label but a reference to @done: a label goes before "
         "the line number\n"},
        {"none in a literal line, strings or comments", "@|@ 1 @{ }\nPRINT \"@ 1\": REM @{\n",
         "10 @ 1 @{ }\n20 PRINT \"@ 1\": REM @{\n", "", ""},
    };
    for (const ForwardCase &test : cases)
        ExpectNumbered(test);
}

// A misspelt name can be used on every line of a source. The refusals of that one kind must fold
// into one notice, which has the place and text of the first and the count of them all.
TEST(NumberSource, SumsUpAFloodOfOneRefusal)
{
    std::string source;
    for (int k = 0; k < 30; k++)
        source += "GOTO @x\n";
    // The references stand on 30 different lines at column 6, so the expected 1:6 shows that the
    // first place is kept, not the last.
    Outcome outcome = NumberSource(source, Small, {}).outcome;
    EXPECT_EQ(Said(outcome.refusals),
              "1:6: the first of 30 references to names that are no label: @x is no label of this source\n");
}

// Records of 205 bytes: the 160th passes 32764, and only it is refused; what
// avoids it is said where shorter numbers would: 204 bytes with one digit.
TEST(NumberSource, RefusesAProgramPastTheImage)
{
    // A record takes 5 bytes beside its text: 200 X's make 205. 159 of them come to 32595 bytes
    // and the 160th to 32800, past 32764.
    const std::string past = "the program passes 32764 bytes here, more than the image holds";
    // The plain source goes on for ten lines after the one that passes the limit, which shows that
    // the lines behind it add no refusals of their own.
    std::string plain, jumping = "@a: X\n";
    for (int k = 0; k < 170; k++)
        plain += std::string(200, 'X') + "\n";
    for (int k = 0; k < 160; k++)
        jumping += std::string(198, 'X') + "@a\n";
    const struct {
        const char *name;
        std::string source;
        // The third value, true in the last case, marks the numbering as a renumbering. The
        // program's size is the same; only the wording changes, and the advice to keep the
        // listing's own numbers is added.
        Numbering numbering;
        std::string refusals;
    } cases[] = {
        {"no jumps", plain, {}, "160:1: " + past + "\n"},
        {"jumps, numbered in tens", jumping, {}, "161:1: " + past + ": --step 1 makes the numbers of its jumps "
                                                                     "shorter\n"},
        {"jumps, numbered in ones", jumping, {1, 1}, ""},
        {"renumbered", jumping, {10, 10, true},
         "161:1: renumbered, " + past + ": --step 1 makes the numbers of its jumps shorter, or keep the "
                                        "listing's own numbers\n"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Said(NumberSource(test.source, Small, test.numbering).outcome.refusals), test.refusals);
    }
}

// Looks up jump keywords for the tests that need just their tokens. Names that the table lacks are
// dropped here without a failure, so a case must name keywords its table has; the test below
// checks the list of missing names itself.
std::vector<unsigned> Jumps(const std::string &keywords, std::vector<std::string> names)
{
    std::vector<std::string> missing;
    return JumpTokens(keywords, names, missing);
}

// A name must match a whole keyword. GOT begins GOTO but is no entry, so it counts as missing,
// while GO is found although GOTO begins with it too. Both results keep the order in which the
// names were asked for.
TEST(JumpTokens, FindsTheTablesKeywordsOnly)
{
    std::vector<std::string> missing;
    std::vector<unsigned> tokens = JumpTokens(Small, {"GOTO", "GO", "GOSUB", "GOT"}, missing);
    EXPECT_EQ(tokens, (std::vector<unsigned>{0x81, 0x82}));
    EXPECT_EQ(missing, (std::vector<std::string>{"GOSUB", "GOT"}));
}

// One listing taken to a source and back again. Since each case runs both ways, the source written
// here must be exactly what the backward step writes, and must also number without a refusal or a
// warning.
struct BackwardCase {
    const char *name;
    std::string listing;
    std::string source;
    std::string warnings;      // at the listing's places
    std::string numbered = "";   // the source numbered again; "": the listing itself
    // Whether {#..} in the listing is read as an escape. The result must report the same value in
    // its escaped member, so a case that sets this has to hold an escape that stays in the source.
    bool escapes = false;
    std::string keywords = Small;
    // The names whose numbers become labels. A number after any other keyword stays a plain
    // number.
    std::vector<std::string> jumps = {"GOTO", "GO"};
};

// The listings are the lister's, numbered as the forward step numbers, so
// that the source numbers back to them.
TEST(UnnumberListing, LabelsTheJumpsAndKeepsTexts)
{
    // The tokens follow the order of the list: PRINT 0x80, GO 0x81, GOTO 0x82. As GO is met first,
    // the letters GOTO never give 0x82, and only the escape {#82} puts that jump token into a
    // line.
    const std::string Hidden = KeywordTable({"PRINT", "GO", "GOTO"});   // GOTO reads as GO TO
    std::vector<std::string> oneByte = {"PRINT", "GOTO"};   // past 129 entries, but no token below 0x80
    // Fills the list up to 127 entries, which take the tokens 0x80 to 0xFE. The next entry, KX,
    // then gets 0x80 + 127 = 0xFF.
    while (oneByte.size() < 127)
        oneByte.push_back("Q" + std::to_string(oneByte.size()));
    // The three empty entries bring the list to 131. They stretch the table past 129 entries
    // without a keyword that a text could match, so 0xFF must still be read as KX alone and the
    // GOTO after it as a jump.
    oneByte.insert(oneByte.end(), {"KX", "", "", ""});      // KX's token 0xFF; no character in the rest
    // A label in the source is L and the line's old number. It gets braces where the next
    // character would lengthen the name: GOTO10X needs @{L10}, as @L10X would be another label. A
    // text that the forward step would read differently goes behind @|, for instance one that
    // begins with a second space, a digit or #, or ends in a backslash. In the case of lines out
    // of order, B comes after C: the source follows the program the listing makes and isn't sorted
    // by number.
    const BackwardCase cases[] = {
        {"a jump", "10 PRINT 1\n20 GOTO 10\n", "@L10: PRINT 1\nGOTO @L10\n", ""},
        {"a list of jumps", "10 GO SUB\n20 GOTO 10 ,20\n", "@L10: GO SUB\n@L20: GOTO @L10 ,@L20\n", ""},
        {"a jump followed by a letter", "10 X\n20 GOTO10X\n", "@L10: X\nGOTO@{L10}X\n", ""},
        {"a five-digit jump", "10 GOTO 10000\n10000 PRINT\n", "GOTO @L10000\n@L10000: PRINT\n", "",
         "10 GOTO 20\n20 PRINT\n"},
        {"jumps in strings and comments are none", "10 PRINT \"GOTO 10\"\n20 REM GOTO 10\n30 XREMGOTO 10\n",
         "PRINT \"GOTO 10\"\nREM GOTO 10\nXREMGOTO 10\n", ""},
        {"a jump to a line that isn't there", "10 PRINT\n20 GOTO 500\n", "PRINT\nGOTO 500\n",
         "2:1: line 20 jumps to 500, which isn't there: the number stays, and may name another line once "
         "renumbered\n"},
        {"a place from the line that stored it", "20 X\n10 GOTO 500\n20 GOTO 500\n", "GOTO 500\nGOTO 500\n",
         "2:1: line 10 jumps to 500, which isn't there: the number stays, and may name another line once "
         "renumbered\n"
         "3:1: line 20 jumps to 500, which isn't there: the number stays, and may name another line once "
         "renumbered\n",
         "10 GOTO 500\n20 GOTO 500\n"},
        {"texts that need @|", "10  PRINT\n20 5 GOTO 10\n30 #X\n40 @A: X\n50 @|X\n60 X\\\n70 PRINT @A\n",
         "@L10: @| PRINT\n@|5 GOTO @{L10}\n@|#X\n@|@A: X\n@|@|X\n@|X\\\n@|PRINT @A\n", ""},
        {"@ signs that would be read as more", "10 PRINT @ 5\n20 A=@{B}\n30 X@{@}\n40  @{A}@{@}{}\n",
         "@|PRINT @ 5\n@|A=@{@}{B}\n@|X@{@}{@}\n@| @{@}{A}@{@}{@}{}\n", ""},
        {"lines out of order", "10 A\n30 C\n5\n20 B\n", "A\nC\nB\n", "", "10 A\n20 C\n30 B\n"},
        {"an empty program", "\n", "", "", "\n"},
        {"a jump token that only an escape writes", "10 PRINT\n20 {#82} 10\n", "@L10: PRINT\n{#82} @L10\n", "",
         "", true, Hidden, {"GOTO"}},
        {"an empty text", "10 {#}\n20 GOTO 10\n", "@L10: {#}\nGOTO @L10\n", "", "", true},
        {"a jump beside a {# that is no escape", "10 GOTO 10{#\n20 PRINT \"{#07}\"\n",
         "@L10: GOTO @L10{#\nPRINT \"{#07}\"\n", "", "", true},
        {"0xFF a token of one byte in front of a jump", "10 PRINT\n20 KXGOTO 10\n", "@L10: PRINT\nKXGOTO @L10\n", "",
         "", false, KeywordTable(oneByte), {"GOTO"}},
    };
    for (const BackwardCase &test : cases) {
        SCOPED_TRACE(test.name);
        // The jump tokens are looked up in the case's own table, since a token belongs to the
        // order of one table and means another keyword in the next.
        Unnumbered back = UnnumberListing(test.listing, "L.BAS", test.keywords, Jumps(test.keywords, test.jumps),
                                          test.escapes);
        // Without a converted listing there is no source to compare or to number again, so this
        // check ends the test at once.
        ASSERT_EQ(back.status, 0);
        EXPECT_EQ(back.outcome.text, test.source);
        EXPECT_EQ(Said(back.outcome.warnings), test.warnings);
        EXPECT_EQ(Said(back.outcome.refusals), "");
        EXPECT_EQ(back.escaped, test.escapes);
        // The way back to a listing uses the default numbering, so a listing numbered otherwise
        // than 10, 20 and so on has to state its result in numbered.
        Outcome forward = NumberSource(back.outcome.text, test.keywords, {}).outcome;
        EXPECT_EQ(Said(forward.refusals), "");
        EXPECT_EQ(Said(forward.warnings), "");
        EXPECT_EQ(forward.text, test.numbered.empty() ? test.listing : test.numbered);
    }
}

// A random listing: numbered lines (some out of order, some deletion
// lines) of the keywords in every letter case, jumps to the listing's
// numbers and to others, strings, comments, @ signs and braces, digits,
// spaces, every byte value but the zero byte and the line feed and, with
// escapes, escapes of every byte value.
std::string RandomListing(std::mt19937 &random, const std::vector<std::string> &keywords, bool escapes)
{
    // The forms that @ can take in a source, whole and broken off, are in the second list. In a
    // listing they are plain text, which the backward step has to write so that the forward step
    // leaves it alone.
    const char *const jumps[] = {"GOTO", "GOSUB", "THEN", "ELSE", "RUN", "RESTORE", "LIST"};
    const char *const atSigns[] = {"@", "@a", "@{a}", "@ ", "@{", "@{@}", "@1", "@L10:", "@|"};
    // The line numbers are drawn before the texts, so that a jump can name a line further down as
    // well as one above.
    std::vector<unsigned> numbers;
    // Draws 0 to 11 numbers. One in eight is a random number up to 400, which can repeat an
    // earlier one or fall out of order; the others are ten times their position, so the third is
    // 30.
    for (unsigned k = random() % 12; k-- > 0;)
        numbers.push_back(random() % 8 == 0 ? 1 + random() % 400 : 10 * (numbers.size() + 1));
    std::string listing;
    for (unsigned number : numbers) {
        // One line in six has no space after its number. If the first piece is then a digit, it
        // lengthens the line number itself. A line that gets no pieces at all is a deletion line.
        std::string text = random() % 6 == 0 ? "" : " ";
        for (unsigned k = random() % 9; k-- > 0;) {
            std::string piece;
            // Nine equal draws, of which two go to keywords, since jumps are what the conversion
            // has to find.
            switch (random() % 9) {
            case 0:
            case 1:
                piece = random() % 2 ? keywords[random() % keywords.size()] : jumps[random() % 7];
                // Each letter changes case on its own, which gives mixtures such as GoTo and not
                // only words wholly in one case.
                for (char &c : piece)
                    c = static_cast<char>(random() % 2 ? std::tolower(c) : c);
                break;
            case 2:
                // Two draws in three name a line of the listing. The rest go up to 69999, so some
                // jumps name no line and some numbers pass 65535.
                piece = std::to_string(random() % 3 && !numbers.empty() ? numbers[random() % numbers.size()]
                                                                        : random() % 70000);
                break;
            case 3:
                // 1 + 0 to 254 gives the bytes 1 to 255, so the zero byte never comes up. A line
                // feed can, and is replaced further down.
                piece = std::string(1, static_cast<char>(1 + random() % 255));
                break;
            case 4:
                // A quote and one printable character, from the space to the tilde. The string
                // stays open until another quote happens to come, so the pieces after it land
                // inside a string.
                piece = "\"" + std::string(1, static_cast<char>(' ' + random() % 95));
                break;
            case 5:
                piece = atSigns[random() % 9];
                break;
            case 6:
                piece = std::string(random() % 3, ' ') + (random() % 2 ? "," : ":");
                break;
            case 7:
                // With escapes this is a complete escape of one byte, zero included. Without them
                // it is a bare {#, which must pass as ordinary text.
                piece = escapes ? "{#" + Hex(std::string(1, static_cast<char>(random() % 256))) + "}" : "{#";
                break;
            default:
                piece = std::string(1, "#\\{}'"[random() % 5]);
            }
            // A line feed would end the line in the middle of its text and leave a rest without a
            // number, so a space takes its place.
            text += piece == "\n" ? " " : piece;
        }
        listing += std::to_string(number) + text + "\n";
    }
    return listing;
}

// The two directions agree: every random listing that converts unnumbers to
// a source that numbers back (or is refused as too big once renumbered) to
// the same program, but for the numbers of its lines and of its jumps.
TEST(UnnumberListing, NumbersBackToTheSameProgram)
{
    std::vector<std::string> keywords;
    // The list as text supplies the words to build listings from, while the compiled table read
    // below is what the conversions work with.
    std::istringstream list(ReadBytes(SOURCE_ROOT "/examples/keywords.txt"));
    for (std::string keyword; std::getline(list, keyword);)
        keywords.push_back(keyword);
    const std::string table = ReadBytes(EXAMPLE_KEYWORDS);
    const std::vector<unsigned> jumps = Jumps(table, DefaultJumps);
    // The seed is fixed, so each run makes the same listings and a failing round can be run again.
    std::mt19937 random(23);
    for (int round = 0; round < 600; round++) {
        // Odd rounds read escapes and every third round numbers in steps of 1, so any six rounds
        // in a row cover the four combinations.
        const bool escapes = round % 2 == 1;
        const unsigned long step = round % 3 == 0 ? 1 : 10;
        const std::string listing = RandomListing(random, keywords, escapes);
        // A random listing has no name to report, so the listing itself goes into a failure's
        // message.
        SCOPED_TRACE(listing);
        // This image of the listing as it stands is the measure for the one converted after
        // renumbering.
        Conversion before = ConvertListing(listing, "L.BAS", table, escapes);
        Unnumbered back = UnnumberListing(listing, "L.BAS", table, jumps, escapes);
        // The backward step must refuse just what the converter refuses, with the same status.
        // Only after that may a refused listing be passed over.
        ASSERT_EQ(back.status, before.status);
        if (before.status != 0)
            continue;
        ASSERT_EQ(Said(back.outcome.refusals), "");
        Renumbered again = Renumber(back, "L.BAS", table, {10, step});
        ASSERT_EQ(again.status, 0);
        // Labels and numbers that lexinum wrote itself must never be refused. Size is the one
        // exception, as a line or the program can grow when its numbers get longer.
        for (const Notice &refusal : again.outcome.refusals.SummedUp())
            ASSERT_EQ(refusal.kind, SizeKind) << refusal.text;
        if (!again.outcome.refusals.Empty())
            continue;
        // The renumbered listing is read with back.escaped, not with the round's own setting,
        // since that member says whether the text that came out holds escapes.
        Conversion after = ConvertListing(again.outcome.text, "NEW.BAS", table, back.escaped);
        ASSERT_EQ(after.status, 0) << again.outcome.text;
        CrunchingTable installed(table);
        // The comparison gives "" when the programs agree, so anything else it returns is printed
        // as the failure, together with the source in between.
        EXPECT_EQ(RenumberedOtherwise(before.image, back, after.image, installed,
                                      std::set<unsigned>(jumps.begin(), jumps.end()), step), "")
            << back.outcome.text;
    }
}

// A line of 512 characters that renumbering makes longer.
const std::string Long = "1 GOTO 1:" + Prints(100) + "XXX\n";

// Renumbered, a line converts to its text with the new numbers, or is
// refused at the listing's place: a keyword that holds characters of a
// number may read the line otherwise once its numbers change.
TEST(Renumber, KeepsEveryLinesText)
{
    const std::string readsOn = KeywordTable({"PRINT", "GOTO", "<>GOTO 10X", "<>"});   // <> alone once not 10
    const std::string takesIn = KeywordTable({"PRINT", "A GOTO 2", "GOTO"});           // takes in a 2
    // In the last case, "1 GOTO 1:" is 9 characters and the rest 503, which makes 512 exactly.
    // With both numbers turned into 10 the line has 514, and 513 if the space after its number
    // goes, so there is no way to fit it.
    const struct {
        const char *name;
        std::string listing, keywords;
        Numbering numbering;
        std::string renumbered, refusals;
    } cases[] = {
        {"a line that reads on", "5 REM\n10 IF A<>GOTO 10\n", readsOn, {5, 5}, "5 REM\n10 IF A<>GOTO 10\n", ""},
        {"a line that reads otherwise", "5 REM\n10 IF A<>GOTO 10\n", readsOn, {}, "",
         "2:1: renumbered as line 20, line 10 converts otherwise: a keyword of the keyword file holds characters of "
         "its numbers; keep the listing's numbers, or give another --start or --step\n"},
        {"a number that a keyword takes in", "10 A GOTO 10\n", takesIn, {20, 10}, "",
         "1:1: renumbered, the number put in here would be read as part of a keyword with the characters in front "
         "of it: keep the listing's numbers, or give another --start or --step\n"},
        {"too long", Long, Small, {}, "", "1:1: renumbered, the line is longer than 512 characters, which lexicrunch "
                                          "refuses: a smaller --start or --step makes its numbers shorter\n"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        Unnumbered back = UnnumberListing(test.listing, "L.BAS", test.keywords, Jumps(test.keywords, {"GOTO"}), false);
        ASSERT_EQ(back.status, 0);
        Renumbered renumbered = Renumber(back, "L.BAS", test.keywords, test.numbering);
        // The status stays 0 even where renumbering is refused. Such a refusal stands in the
        // outcome, with an empty text, while a status other than 0 is the converter's, as in the
        // next test.
        EXPECT_EQ(renumbered.status, 0);
        EXPECT_EQ(renumbered.outcome.text, test.renumbered);
        EXPECT_EQ(Said(renumbered.outcome.refusals), test.refusals);
    }
}

// The second line has no number, which the converter refuses with status 10. That status is passed
// on as it is, and not even the good first line is turned into a source.
TEST(UnnumberListing, GivesTheConvertersRefusal)
{
    Unnumbered back = UnnumberListing("10 A\nB\n", "L.BAS", Small, {}, false);
    EXPECT_EQ(back.status, 10);
    EXPECT_EQ(back.outcome.text, "");
}

// lexinum run as a program: its command line, its files and its refusals,
// which leave every file as it was.
struct ProgramRun {
    const char *name;
    std::vector<std::string> args;
    // What the program gets on standard input, which it reads where an argument is "-".
    std::string input;
    int status;
    std::string output;      // standard output
    std::string errors;
    const char *written;     // OUT.TXT afterwards; null: unchanged
};

// The whole usage text, since standard error is compared in full. It follows the message in the
// cases below that end with status 2, a wrong command line; those with status 1 end without it.
const std::string Usage =
    "usage: lexinum [--start N] [--step N] SOURCE LISTING [KEYWORDFILE]\n"
    "       lexinum --unnumber [-e] [--jumps K1,K2,...] LISTING SOURCE [KEYWORDFILE]\n"
    "       lexinum --renumber [-e] [--start N] [--step N] [--jumps ...] LISTING NEWLISTING [KEYWORDFILE]\n"
    "Numbers the lines of a source and puts the numbers of its labels in,\n"
    "or turns the program that a listing makes back into a source with labels.\n";


// Runs each case in a folder of its own with the same starting files, so no case sees what another
// wrote, and compares the whole folder afterwards.
void ExpectRuns(const std::vector<ProgramRun> &cases)
{
    for (const ProgramRun &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WriteBytes(dir.File("KW.BIN"), Small);
        // A table that works but has no jump keyword, for the refusal that asks for --jumps.
        WriteBytes(dir.File("NOJUMPS.BIN"), KeywordTable({"PRINT", "REM"}));
        WriteBytes(dir.File("S.TXT"), "PRINT 1\nGOTO 10\n");
        WriteBytes(dir.File("BAD.TXT"), "GOTO @x\n");
        WriteBytes(dir.File("L.BAS"), "20 GOTO 10\n10 PRINT 1\n");
        WriteBytes(dir.File("BAD.BAS"), "A\n");
        // The line that grows too long comes second in this listing, so that the refusal's place,
        // 2:1, differs from that of a first line.
        WriteBytes(dir.File("LONG.BAS"), "5 REM\n" + Long);
        // The output file exists beforehand. A refused run that had already emptied or replaced it
        // would be noticed, which a missing file could not show.
        WriteBytes(dir.File("OUT.TXT"), "an earlier file\n");
        // Taken once all the files are written, this is the state that a refused run has to leave
        // behind.
        std::map<std::string, std::string> files = FilesIn(dir.Path());
        RunResult result = RunProgram(LEXINUM_PATH, dir.Path(), test.args, Input(test.input));
        EXPECT_EQ(result.status, test.status);
        EXPECT_EQ(result.output, test.output);
        EXPECT_EQ(result.errors, test.errors);
        if (test.written != nullptr)
            files["OUT.TXT"] = test.written;
        // Comparing names and contents of the whole folder also catches changed inputs and files
        // left over, not just a wrong OUT.TXT.
        EXPECT_EQ(FilesIn(dir.Path()), files);
    }
}

TEST(Lexinum, CommandLineAndFiles)
{
    // Status 0 is a finished run, 1 an input or file that was refused, 2 a wrong command line.
    // When lexicrunch's conversion refuses a listing, its own messages come first and lexinum's
    // line names its status, such as 10 or 4, while lexinum itself still ends with 1. Messages
    // call standard input <stdin> where they give a place in it.
    ExpectRuns({
        {"version", {"--version"}, "", 0, "lexinum " PROJECT_VERSION "\n", "", nullptr},
        {"forward", {"S.TXT", "OUT.TXT", "KW.BIN"}, "", 0, "", "", "10 PRINT 1\n20 GOTO 10\n"},
        {"from standard input to standard output", {"--start", "5", "-", "-", "KW.BIN"},
         "@a: X\nGOTO @a\n", 0, "5 X\n15 GOTO 5\n", "", nullptr},
        {"a refusal", {"BAD.TXT", "OUT.TXT", "KW.BIN"}, "", 1, "",
         "BAD.TXT:1:6: @x is no label of this source\n", nullptr},
        {"unnumber", {"--unnumber", "L.BAS", "OUT.TXT", "KW.BIN"}, "", 0, "", "",
         "@L10: PRINT 1\nGOTO @L10\n"},
        {"renumber", {"--renumber", "--step", "5", "L.BAS", "OUT.TXT", "KW.BIN"}, "", 0, "", "",
         "10 PRINT 1\n15 GOTO 10\n"},
        {"unnumber from standard input", {"--unnumber", "--jumps", "GO", "-", "-", "KW.BIN"},
         "30 GO 30\n", 0, "@L30: GO @L30\n", "", nullptr},
        {"unnumber with escapes", {"--unnumber", "-e", "-", "-", "KW.BIN"}, "10 {#07}GOTO 10\n", 0,
         "@L10: {#07}GOTO @L10\n", "lexinum: warning: standard output holds escapes ({#..}), as lexilist "
                                 "writes what text can't carry: lexicrunch --escapes converts it\n",
         nullptr},
        {"a text that holds @{name}", {"--unnumber", "-", "OUT.TXT", "KW.BIN"}, "10 A=@{B}\n20 PRINT 1\n", 0,
         "", "", "@|A=@{@}{B}\nPRINT 1\n"},
        {"bytes dropped on the way back", {"--unnumber", "-", "-", "KW.BIN"}, "10 PRINT \"A\tB\"\n20 REM caf\xC3\xA9\n",
         0, "PRINT \"AB\"\nREM caf\n",
         "<stdin>:1:12: warning: 1 byte dropped: a tab\n<stdin>:2:11: warning: 2 bytes dropped: 2 above 0x7F "
         "(UTF-8)\n", nullptr},
        {"bytes dropped ahead", {"-", "-", "KW.BIN"}, "  PRINT \"A\tB\"\n\\\n caf\xC3\xA9\n", 0,
         "10 PRINT \"A\tB\"\n20 caf\xC3\xA9\n",
         "<stdin>:1:11: warning: 1 byte dropped: a tab\n<stdin>:3:5: warning: 2 bytes dropped: 2 above 0x7F "
         "(UTF-8)\n", nullptr},
        {"escapes read only on the way back", {"-e", "S.TXT", "OUT.TXT", "KW.BIN"}, "", 2, "",
         "lexinum: --escapes goes with --unnumber or --renumber: the forward step passes escapes "
         "through as they stand\n" + Usage, nullptr},
        {"a listing lexicrunch refuses", {"--unnumber", "BAD.BAS", "OUT.TXT", "KW.BIN"}, "", 1, "",
         "Missing line number after line:0\nBAD.BAS:1:1: A\n"
         "lexicrunch: BAD.BAS: a line begins with its number, with nothing in front of it: number this line, "
         "or delete it\n"
         "lexinum: lexicrunch refuses BAD.BAS, as it says above (its status 10)\n", nullptr},
        {"a listing from standard input lexicrunch refuses", {"--unnumber", "-", "OUT.TXT", "KW.BIN"}, "A\n",
         1, "", "Missing line number after line:0\n<stdin>:1:1: A\n"
         "lexicrunch: <stdin>: a line begins with its number, with nothing in front of it: number this line, "
         "or delete it\n"
         "lexinum: lexicrunch refuses standard input, as it says above (its status 10)\n", nullptr},
        {"an empty listing", {"--unnumber", "-", "OUT.TXT", "KW.BIN"}, "", 1, "",
         "The input file is contains no data.\n"
         "lexicrunch: <stdin>: no line to convert: nothing but carriage returns comes before its end, or "
         "before a Ctrl-Z that ends it\n"
         "lexinum: lexicrunch refuses standard input, as it says above (its status 4)\n", nullptr},
        {"a line that fits without its space renumbers so", {"--renumber", "-", "-", "KW.BIN"},
         "10" + Prints(102) + "\n", 0, "10" + Prints(102) + "\n", "", nullptr},
        {"an escaped tab kept as an escape", {"--renumber", "-e", "-", "-", "KW.BIN"}, "5 PRINT \"{#09}\"\n", 0,
         "10 PRINT \"{#09}\"\n", "lexinum: warning: standard output holds escapes ({#..}), as lexilist writes "
                                  "what text can't carry: lexicrunch --escapes converts it\n", nullptr},
        {"a line that renumbering makes too long", {"--renumber", "LONG.BAS", "OUT.TXT", "KW.BIN"}, "", 1, "",
         "LONG.BAS:2:1: renumbered, the line is longer than 512 characters, which lexicrunch refuses: a smaller "
         "--start or --step makes its numbers shorter\n", nullptr},
        {"a jump to nowhere, at its place in the listing", {"--unnumber", "-", "-", "KW.BIN"},
         "10 PRINT\n\n20 GOTO 500\n", 0, "PRINT\nGOTO 500\n",
         "<stdin>:3:1: warning: line 20 jumps to 500, which isn't there: the number stays, and may name another "
         "line once renumbered\n", nullptr},
        {"no keyword file", {"--unnumber", "L.BAS", "OUT.TXT"}, "", 1, "",
         NoKeywordsWarning("lexinum", "read") +
         "lexinum: with no keyword file there are no jump keywords, and the numbers that jumps name would not "
         "follow their lines: name the keyword file, or give --jumps '' for a program without jumps, whose "
         "numbers then stay as they are\n", nullptr},
        {"no keyword file, and no jumps", {"--renumber", "--jumps", "", "L.BAS", "OUT.TXT"}, "", 0, "",
         NoKeywordsWarning("lexinum", "read"), "10 PRINT 1\n20 GOTO 10\n"},
        {"no jump keyword in the table", {"--renumber", "L.BAS", "OUT.TXT", "NOJUMPS.BIN"}, "", 1, "",
         "lexinum: NOJUMPS.BIN has none of the jump keywords GOTO, GOSUB, THEN, ELSE, RUN, RESTORE and LIST, so "
         "the numbers that jumps name would not follow their lines: name them with --jumps K1,K2, or give "
         "--jumps '' for a program without jumps, whose numbers then stay as they are\n", nullptr},
        {"a --jumps name the table lacks", {"--unnumber", "--jumps", "GOSUB", "L.BAS", "OUT.TXT", "KW.BIN"},
         "", 2, "", "lexinum: --jumps names GOSUB, which KW.BIN has no keyword for\n" + Usage, nullptr},
        {"a --step that is no number", {"--step", "x", "S.TXT", "OUT.TXT"}, "", 2, "",
         "lexinum: --step takes a number from 1 to 65535, not x\n" + Usage, nullptr},
        {"a value missing", {"--start"}, "", 2, "", "lexinum: --start needs a value\n" + Usage, nullptr},
        {"--jumps without the way back", {"--jumps", "GO", "S.TXT", "OUT.TXT"}, "", 2, "",
         "lexinum: --jumps goes with --unnumber or --renumber\n" + Usage, nullptr},
        {"a keyword file that is no table", {"S.TXT", "OUT.TXT", "S.TXT"}, "", 1, "",
         "lexinum: the keyword file S.TXT holds no keyword table: no byte with bit 7 set, which begins every "
         "keyword: it looks like a text: a keyword list to compile with lexikeys, or a listing (then the "
         "names may be in the wrong order); lexicrunch refuses it with status 23\n",
         nullptr},
        {"the output is the source", {"S.TXT", "S.TXT", "KW.BIN"}, "", 1, "",
         "lexinum: S.TXT is the same file as S.TXT; refusing to overwrite it\n", nullptr},
        {"the output is the keyword file", {"S.TXT", "KW.BIN", "KW.BIN"}, "", 1, "",
         "lexinum: KW.BIN is the same file as KW.BIN; refusing to overwrite it\n", nullptr},
    });
}

// Every input is read once: a pipe as /dev/stdin, and FIFOs as the listing
// and as the keyword file, as files are; no temporary file is made, and past
// a file-size limit the write comes up short rather than ending the run.
TEST(Lexinum, ReadsEachInputOnce)
{
    TempDir dir;
    // An empty folder that TMPDIR points to in each run of this test. Any temporary file left
    // there shows up in the last check.
    const std::string temporary = dir.File("TMP");
    std::filesystem::create_directory(temporary);
    WriteBytes(dir.File("KW.BIN"), Small);
    const std::string listing = "20 GOTO 10\n10 PRINT 1\n", source = "@L10: PRINT 1\nGOTO @L10\n";
    RunSetup setup = Input(listing);
    setup.environment = {"TMPDIR=" + temporary};
    RunResult piped = RunProgram(LEXINUM_PATH, dir.Path(), {"--unnumber", "/dev/stdin", "-", "KW.BIN"}, setup);
    EXPECT_EQ(piped.status, 0) << piped.errors;
    EXPECT_EQ(piped.output, source);
    WriteBytes(dir.File("L.BAS"), listing);
    const struct {
        const char *fifo;
        std::string bytes;
        std::vector<std::string> args;
    } fifos[] = {
        {"FIFO.BAS", listing, {"--unnumber", "FIFO.BAS", "-", "KW.BIN"}},
        {"FIFO.BIN", Small, {"--unnumber", "L.BAS", "-", "FIFO.BIN"}},
    };
    for (const auto &test : fifos) {
        SCOPED_TRACE(test.fifo);
        ASSERT_EQ(mkfifo(dir.File(test.fifo).c_str(), 0600), 0);
        // Opening a FIFO to write waits until someone opens it to read. The writer therefore needs
        // its own thread, or the test would stop here before it starts the program that reads.
        std::thread writer([&] { WriteBytes(dir.File(test.fifo), test.bytes); });
        // The 10 is in seconds. If the time runs out, timeout ends lexinum and returns a status
        // other than 0, so a hang becomes an ordinary failure.
        std::vector<std::string> args = {"10", LEXINUM_PATH};   // a second open would wait for ever
        args.insert(args.end(), test.args.begin(), test.args.end());
        RunResult result = RunProgram("/usr/bin/timeout", dir.Path(), args, setup);
        // The writer ends once its bytes are taken. It has to be joined before the next round, as
        // it refers to this round's variables and a thread destroyed unjoined ends the whole test
        // program.
        writer.join();
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output, source);
        std::filesystem::remove(dir.File(test.fifo));
    }
    // The source to be written is 24 bytes long, so a limit of 4 cuts it short. The run must then
    // end with its own message and status 1, not by the signal that passing the limit raises by
    // default.
    RunSetup limited = FileSizeLimit(4);
    limited.input = listing;
    // FileSizeLimit gives a new setup, so TMPDIR has to be set again for the last check to cover
    // this run too.
    limited.environment = setup.environment;
    RunResult cut = RunProgram(LEXINUM_PATH, dir.Path(), {"--unnumber", "-", "OUT.SRC", "KW.BIN"}, limited);
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.errors, "lexinum: can't write OUT.SRC: File too large\n");
    EXPECT_EQ(FilesIn(temporary), (std::map<std::string, std::string>{}));
}

// lexicrunch's image of a listing (with --escapes when asked), or "" when it
// refuses it.
std::string Converted(const TempDir &dir, const std::string &listing, const std::string &keywords,
                      bool escapes = false)
{
    // IN.BAS and KW.BIN are written anew at each call. Callers rely on the KW.BIN it leaves
    // behind, and have to write IN.BAS again if they need another listing there.
    WriteBytes(dir.File("IN.BAS"), listing);
    WriteBytes(dir.File("KW.BIN"), keywords);
    // Without this, an image from an earlier call could pass for the result of this one.
    std::filesystem::remove(dir.File("OUT.IMG"));
    std::vector<std::string> args = {"-q", "IN.BAS", "OUT.IMG", "KW.BIN"};
    if (escapes)
        args.insert(args.begin(), "-e");
    RunResult result = RunLexicrunch(dir.Path(), args);
    return result.status == 0 ? ReadBytes(dir.File("OUT.IMG")) : "";
}

// The line numbers of an image's records.
std::vector<unsigned> NumbersOf(const std::string &image)
{
    // A record is two bytes, the line number with its low byte first, the text and a zero byte.
    // With the bytes 0A 00 at offset 2 the number is 10 + 0 * 256 = 10.
    std::vector<unsigned> numbers;
    // The search for the closing zero starts at offset 4, since the number itself often holds a
    // zero byte, as 10 does. Fewer than 5 bytes left can't be a record, and end the loop.
    for (size_t at = 0; at + 5 <= image.size(); at = image.find('\0', at + 4) + 1)
        numbers.push_back(static_cast<unsigned char>(image[at + 2]) |
                          static_cast<unsigned char>(image[at + 3]) << 8);
    return numbers;
}

// source with its labels named @1, @2 ... in the order they first appear.
std::string Canonical(const std::string &source)
{
    // Maps each label to its position among the labels seen so far. "@L20: X" with "GOTO @L20" and
    // "@L10: X" with "GOTO @L10" both become "@1: X" with "GOTO @1", so sources that differ only
    // in their old line numbers compare equal.
    std::map<std::string, std::string> names;
    std::string out, rest = source;
    std::smatch label;
    while (std::regex_search(rest, label, std::regex("@\\{?(L[0-9]+)"))) {
        // The new name is worked out before anything is inserted, so the first label gets 1. For a
        // label already known, emplace changes nothing and gives back the name it has.
        auto known = names.emplace(label[1].str(), std::to_string(names.size() + 1)).first;
        // Keeps the text in front and the @ or @{ of the match, and replaces only the L and its
        // digits. A change between the braced and the plain form therefore still shows as a
        // difference.
        out += label.prefix().str() + label.str().substr(0, label.str().size() - label[1].length()) +
               known->second;
        // The match points into rest, so rest may be replaced only after the prefix and the label
        // have been copied out.
        rest = label.suffix().str();
    }
    return out + rest;
}

// Renumbered, a listing converts to as many records, numbered 10, 20 and so
// on, in the same order, with the same texts but for the jumps, renumbered
// alike: taken back to sources, the two are one but for the labels' names.
void ExpectRenumberedAlike(const std::string &listing, const std::string &keywords)
{
    TempDir dir;
    std::string image = Converted(dir, listing, keywords);
    if (image.empty())
        return;                       // lexicrunch refuses it
    WriteBytes(dir.File("IN.BAS"), listing);
    std::vector<std::string> jumps;   // the default's, or none for a table without them
    RunResult renumbered = RunProgram(LEXINUM_PATH, dir.Path(), {"--renumber", "IN.BAS", "NEW.BAS", "KW.BIN"});
    // A table without any default jump keyword is refused, since its numbers could not follow
    // their lines. For such a program the run is repeated with an empty --jumps, and the
    // unnumbering below has to use the same choice.
    if (renumbered.errors.find("has none of the jump keywords") != std::string::npos) {
        jumps = {"--jumps", ""};
        renumbered = RunProgram(LEXINUM_PATH, dir.Path(), {"--renumber", "--jumps", "", "IN.BAS", "NEW.BAS",
                                                           "KW.BIN"});
    }
    ASSERT_EQ(renumbered.status, 0) << renumbered.errors;
    if (renumbered.errors.find("isn't there") != std::string::npos)
        return;                       // a jump to no line may name one once renumbered
    // Whether the new listing holds escapes is known only from the warning. It decides how that
    // listing is read from here on; the check below holds the warning to the text, in both
    // directions.
    bool escapes = renumbered.errors.find("holds escapes") != std::string::npos;
    EXPECT_EQ(escapes, ReadBytes(dir.File("NEW.BAS")).find("{#") != std::string::npos);
    std::string again = Converted(dir, ReadBytes(dir.File("NEW.BAS")), keywords, escapes);
    ASSERT_NE(again, "") << "lexicrunch refuses the renumbered listing";
    std::vector<unsigned> numbers = NumbersOf(again);
    // Checked with ASSERT, because a lost or added record would shift all the numbers compared
    // after it.
    ASSERT_EQ(numbers.size(), NumbersOf(image).size());
    for (size_t k = 0; k < numbers.size(); k++)
        EXPECT_EQ(numbers[k], 10 * (k + 1)) << "record " << k;
    // Converted has put the renumbered listing into IN.BAS in the meantime, so the old one is
    // written back before it is unnumbered.
    WriteBytes(dir.File("IN.BAS"), listing);
    std::vector<std::string> old = {"--unnumber", "IN.BAS", "OLD.SRC", "KW.BIN"};
    // Goes in after --unnumber, which stays the first argument. For a table with jump keywords the
    // list is empty and nothing is added.
    old.insert(old.begin() + 1, jumps.begin(), jumps.end());
    ASSERT_EQ(RunProgram(LEXINUM_PATH, dir.Path(), old).status, 0);
    std::vector<std::string> unnumber = {"--unnumber", "NEW.BAS", "NEW.SRC", "KW.BIN"};
    unnumber.insert(unnumber.begin() + 1, jumps.begin(), jumps.end());
    // Only the renumbered listing can need this: the old one was converted without escapes, so a
    // {# in it is plain text.
    if (escapes)
        unnumber.insert(unnumber.begin(), "-e");
    ASSERT_EQ(RunProgram(LEXINUM_PATH, dir.Path(), unnumber).status, 0);
    EXPECT_EQ(Canonical(ReadBytes(dir.File("OLD.SRC"))), Canonical(ReadBytes(dir.File("NEW.SRC"))));
    // --renumber is --unnumber and the forward step
    ASSERT_EQ(RunProgram(LEXINUM_PATH, dir.Path(), {"OLD.SRC", "TWO.BAS", "KW.BIN"}).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("TWO.BAS")), ReadBytes(dir.File("NEW.BAS")));
}

TEST(Lexinum, RenumbersTheCorpusAlike)
{
    // The trace names the listing, since the failing checks sit in a function that all the
    // listings share.
    for (const std::string &name : CorpusListings()) {
        SCOPED_TRACE(name);
        ExpectRenumberedAlike(ReadBytes(CorpusFolder + "/" + name), ReadBytes(EXAMPLE_KEYWORDS));
    }
}

TEST(Lexinum, RenumbersTheWholeProgramCasesAlike)
{
    for (const ProgramCase &test : ProgramCases()) {
        // Only the listing and the table of a case are handed on. Cases that lexicrunch refuses,
        // or that depend on options, another setup or another way to find the keyword file, would
        // lose what they are about.
        if (test.status != 0 || test.setup != PlainFiles || !test.options.empty()
            || test.keywordFile != NamedKeywordFile)
            continue;
        SCOPED_TRACE(test.name);
        ExpectRenumberedAlike(test.listing, test.keywords);
    }
}

// The corpus's numbered listings, and the tests' listings, come out of the
// forward step as lexicrunch reads them, so that lexinum can stand in front
// of it: no source that numbers changes its meaning.
TEST(Lexinum, StandsInFrontOfLexicrunch)
{
    struct Listing {
        std::string name, bytes, keywords;
        // Corpus listings set this, so a refusal by lexinum is a failure for them. The cases'
        // listings may hold what lexicrunch takes but lexinum refuses, such as a line number lower
        // than the one before.
        bool source;                  // must number: a listing in rising order
    };
    std::vector<Listing> listings;
    for (const std::string &name : CorpusListings())
        listings.push_back({name, ReadBytes(CorpusFolder + "/" + name), ReadBytes(EXAMPLE_KEYWORDS), true});
    for (const ProgramCase &test : ProgramCases())
        if (test.status == 0 && test.options.empty() && test.keywordFile == NamedKeywordFile)
            listings.push_back({test.name, test.listing, test.keywords, false});
    for (const Listing &listing : listings) {
        SCOPED_TRACE(listing.name);
        TempDir dir;
        // The image of the listing given straight to lexicrunch, which the way through lexinum has
        // to reproduce.
        std::string image = Converted(dir, listing.bytes, listing.keywords);
        if (image.empty())
            continue;
        WriteBytes(dir.File("IN.SRC"), listing.bytes);
        RunResult forward = RunProgram(LEXINUM_PATH, dir.Path(), {"IN.SRC", "NEW.BAS", "KW.BIN"});
        // Just status 1 is let through, and only for the cases' listings. A wrong command line or
        // a crash still fails the check below.
        if (!listing.source && forward.status == 1)
            continue;                 // refused: no meaning changed
        ASSERT_EQ(forward.status, 0) << forward.errors;
        // The images are compared in full, as hex digits, so that a difference can be read in the
        // failure's message. If lexicrunch refused the new listing, the left side would be empty
        // and fail too, since image is not.
        EXPECT_EQ(Hex(Converted(dir, ReadBytes(dir.File("NEW.BAS")), listing.keywords)), Hex(image));
    }
}

}  // namespace
