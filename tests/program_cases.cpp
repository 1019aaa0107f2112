// program_cases.cpp - whole-program cases that every build must pass alike
#include "program_cases.h"

#include <cstdio>
#include <filesystem>

#include "bytes.h"
#include "run_program.h"

// Builds the table of whole-program runs that lexicrunch must pass, and lays out the files,
// arguments and variables that a run needs. MakeCases joins small generators of listings, keyword
// tables and expected images into rows, and the With and On helpers return changed copies of a
// row. For a run, LayOut writes the row's files into a folder and returns the command line,
// EnvironmentOf returns the variables, and OutputName finds the output among the arguments that
// LayOut returned. A row whose keyword file comes from the variable needs both LayOut, which
// writes the file, and EnvironmentOf, which names it.
const char *const OldImage = "an image from an earlier run\n";
// Two records with tokens 80 and 81, so it has bytes with bit 7 set and, after them, the zeros
// that end its records. That mix is what gets it refused as a keyword file, both in the row that
// names it KW.BIN and in the swapped layout, where it is GAME.IMG.
const std::string EarlierImage = ImageOf({{10, FromHex("80 20 31")}, {20, FromHex("81 20 31 30")}});

namespace {

// Keywords K001 to Kcount, so that K130 and up take the two-byte form.
std::string CountedTable(unsigned count)
{
    // The end mark of the table is a start byte too: 255 keywords give the 256 start bytes that
    // are still accepted, and 256 keywords give the 257 that are refused. With 255, K001 crunches
    // to 80 and K130 to FF 81.
    return KeywordTable(NumberedKeywords("K", 1, count));
}

// Lines first, first + 1, ... each "N A"; the listing and its image.
struct Generated {
    // The listing is in the order it is typed. The builders add to both members in step, so a
    // change to the text of one needs the same change in the other, unless the difference is what
    // a row tests.
    std::string listing;
    // What ImageOf needs for the expected image: line numbers in ascending order, each with its
    // text as crunched, not as typed.
    Lines lines;
};

// The text A holds no keyword of the tables used with it, so it is the same in the listing and in
// the image. Callers that need only the expected lines pass an empty end and ignore the listing.
Generated SimpleLines(unsigned first, unsigned count, const char *end)
{
    Generated made;
    for (unsigned number = first; number < first + count; number++) {
        made.listing += Numbered("%u A", number) + end;
        made.lines.push_back({number, "A"});
    }
    return made;
}

// A listing whose 512th byte other than carriage returns closes the first
// block, so that a Ctrl-Z right after it ends the listing.
std::string FullFirstBlock(const char *end)
{
    return SimpleLines(1000, 73, end).listing + "\n\x1A" + "2000 Z\n";
}

// Line 10, 20, ... with 200 characters each, then one line that brings the
// program to exactly 32764 bytes.
Generated FullImage()
{
    // A record is a link of 2 bytes, a line number of 2, the text and a zero, so 200 characters
    // take 205 bytes. The 159 lines from 10 to 1590 take 32595 bytes, which leaves 169 for the
    // last line.
    Generated made;
    unsigned number;
    for (number = 10; number <= 1590; number += 10) {
        made.listing += Numbered("%u ", number) + std::string(200, 'X') + "\n";
        made.lines.push_back({number, std::string(200, 'X')});
    }
    // 164 characters and 5 bytes around them fill the remaining 169 exactly: 32595 + 169 = 32764.
    // A change to any length here must keep that sum, or the rows that go one byte past the limit
    // no longer test it.
    made.listing += "1600 " + std::string(164, 'Y') + "\n";
    made.lines.push_back({1600, std::string(164, 'Y')});
    return made;
}

// The full image reached through replacements: every line typed shorter
// first, then retyped at its full size in a mixed order, every tenth of them
// longer for a moment.
std::string FilledByReplacements(const Generated &full)
{
    std::string listing;
    for (const auto &[number, text] : full.lines)
        listing += Numbered("%u ", number) + text.substr(0, 40 + number % 97) + "\n";
    // 160 lines. The step of 37 below has no factor in common with 160, so the walk reaches each
    // line once; another number of lines needs a step that still shares none.
    const size_t count = full.lines.size();
    for (size_t k = 0; k < count; k++) {
        // The order starts with indexes 0, 37, 74, 111, 148 and then 25, as 5 * 37 = 185 wraps
        // past 160. Records of changing size are thus replaced in the middle of the program, not
        // just at its end.
        const auto &[number, text] = full.lines[k * 37 % count];
        if (k % 10 == 0)
            listing += Numbered("%u ", number) + std::string(240, text[0]) + "\n";
        // The last text typed for a number is the one that counts, so after the loop the program
        // equals the full image byte for byte, whatever lengths came before.
        listing += Numbered("%u ", number) + text + "\n";
    }
    return listing;
}

// The expected text starts with token 80, so the lines match only a table whose first keyword is
// PRINT. With 300 lines the listing is 4284 bytes long, more than eight blocks of 512, and lines
// fall across block ends.
Generated PrintLines(unsigned count)
{
    Generated made;
    for (unsigned n = 1; n <= count; n++) {
        made.listing += Numbered("%u PRINT ", n * 10) + Numbered("%u\n", n);
        made.lines.push_back({n * 10, FromHex("80 20") + Numbered("%u", n)});
    }
    return made;
}

// Needed for escapes such as {#41}, which are five characters in the listing and one byte in the
// program; the string constructor repeats only a single character.
std::string Repeated(const std::string &text, unsigned count)
{
    std::string repeated;
    for (unsigned k = 0; k < count; k++)
        repeated += text;
    return repeated;
}

// A keyword file of size bytes: table after spaces, which belong to no entry.
std::string Padded(const std::string &table, size_t size)
{
    // The size must be no less than the table's own. The subtraction is unsigned, so a smaller
    // size would wrap to a huge count and the string constructor would throw.
    return std::string(size - table.size(), ' ') + table;
}

// The reasons that lexicrunch gives beside its refusals.
const char *const NoSuchFile = "No such file or directory";
// Goes with status 4. An empty listing, one of carriage returns only, and one where a Ctrl-Z comes
// before any other byte all end here, even if a good line follows the Ctrl-Z.
const char *const NoLineToConvert = "no line to convert: nothing but carriage returns comes before "
                                    "its end, or before a Ctrl-Z that ends it";
// Goes with status 7, whose message speaks of memory for the keyword file. The reason on standard
// error is what tells an empty file from one that is too large.
const char *const EmptyFile = "the file is empty";
// The shared end of the next two reasons. It is a plain pointer, so the reasons that use it begin
// with a std::string to make the + join text.
const char *const LooksLikeText = "it looks like a text: a keyword list to compile with lexikeys, or "
                                  "a listing (then the names may be in the wrong order)";
// Status 23 for a file with no byte above 0x7F, such as a keyword list or an ASCII listing given
// in the keyword file's place.
const std::string NoStartByteReason =
    std::string("no byte with bit 7 set, which begins every keyword: ") + LooksLikeText;
// Status 23 for a text that does have bytes above 0x7F, so that the test for a missing start byte
// lets it through. Line breaks before the first start byte are accepted, and line breaks alone
// after the end mark bring only a warning; it takes more text behind a break among the entries to
// refuse the file.
const std::string TextLinesReason =
    std::string("a line break with more after it among its entries, which no keyword holds: ") +
    LooksLikeText;
// Status 23. Zeros before the first start byte and after the end mark are accepted, as one of the
// rows shows, so only a zero between them counts. This reason wins over the count of start bytes:
// a large image is refused with 23, not with 19.
const char *const ZeroInEntriesReason = "a zero byte among its entries, which no keyword holds: it "
                                        "looks like a program image (then the names may be in the "
                                        "wrong order)";
// Status 19, reached with 257 start bytes. The number includes the end mark, which is why the
// message on the program's own output speaks of 255 keywords and this one of 256 bytes.
const char *const TooManyEntriesReason = "more than 256 bytes with bit 7 set, where a table holds "
                                         "255 keywords and its end mark";
// Status 21, given once the listing is open and before its text is read, so a listing that is
// empty or has a bad line still gets this reason.
const char *const IsTheListing = "it is the listing that the image is made from: name another file";
// Status 22. It holds for a keyword file that was named, found as keywords.bin or taken from the
// variable. If keywords.bin is missing, an output of that name is simply created.
const char *const IsTheKeywordFile = "it is the keyword file that the run reads: name another file";
// Status 10. A space in front of the number is enough to bring it, and so is a digit written as an
// escape, since an escaped digit doesn't count as part of a line number.
const char *const NoNumber = "a line begins with its number, with nothing in front of it: number "
                             "this line, or delete it";
// Status 11. Leading zeros count as digits, so 000010 is refused at column 6, the place of the
// sixth digit. With tabs among the digits the column still refers to the line as typed: 1, tab,
// 2345, tab, 6 gives column 8.
const char *const SixDigits = "a line number has 5 digits at most";
// Status 13. For a zero written as an escape, the column is that of its first hexadecimal digit:
// in 20 {#41 00} that is column 9.
const char *const ZeroByte = "a listing holds no zero byte; a file that does may be a program image "
                             "(then the names may be in the wrong order)";
// Status 16, for a number that has text behind it. A bare 0 or 70000 is a deletion of a line that
// can't exist, and passes without effect.
const char *const OutOfRange = "a program line's number is 1 to 65535: renumber it";

std::string TooLong(const std::string &line)
{
    return line + " has more than 512 characters, the most a line holds: split it";
}

// Status 15. The number of bytes is that of the whole line, so the count must go on past 248. One
// row expects 274: 240 letters, 6 for three two-byte tokens, 4 for a quoted AB, 3 for the
// apostrophe, and 21 for a space and 20 letters. The text is made in two parts because each call
// to Numbered fills in one number.
std::string CrunchesTo(unsigned number, unsigned bytes)
{
    return Numbered("line %u", number) + Numbered(" crunches to %u bytes, where 248 fit: split it", bytes);
}

std::string PastMemory(unsigned number)
{
    return Numbered("line %u", number) + " would take the program past 32764 bytes, all that the image "
                                         "holds: make the program shorter";
}

// The caller passes the count with its noun, as in 1 name given or 4 names given, so the plural is
// right. The text names lexicrunch even in rows where the DOS usage text says LEXIC16.
std::string NamesGiven(const char *given)
{
    return std::string("lexicrunch: ") + given + ", where 2 or 3 are: the listing, the image and, "
           "unless it is the default, the keyword file\n";
}

// Listings that hold a byte above 0x7F and no zero byte, as a keyword file
// that passes for one but for its line breaks.
const char *const Utf8Listing = "10 PRINT \"caf\xC3\xA9\"\n20 GOTO 10\n";
// The single byte E9 isn't valid UTF-8 but has bit 7 set, so it passes for a start byte just as
// the two bytes of the UTF-8 listing do. The line feed with 20 GOTO 10 behind it is what gives the
// text away.
const char *const Latin1Listing = "10 PRINT \"caf\xE9\"\n20 GOTO 10\n";

// A row gives, in this order, its name, the listing, the exit status, the text on standard output,
// the image, where the keyword file comes from, and the keyword file's bytes. Then come, where a
// row needs them, the state of the listing, the place of the output and the number of arguments.
// Refusals have an empty image. What a row expects on standard error, on DOS and on Windows, and
// its options and variables, is added by the helpers around it.
std::vector<ProgramCase> MakeCases()
{
    // The two tables give different tokens, so expected bytes must not be carried from one to the
    // other: REM is 83 with the small table and 82 with the worked one. Both give PRINT the token
    // 80.
    const std::string small = SmallTable(), worked = WorkedTable();
    // One record: the link 800C, line number 000A, the text with its token and quoted string, and
    // the closing zero. The record is 11 bytes long and the program starts at 8001, so the link to
    // the next record is 8001 + 0B = 800C.
    const std::string hi = FromHex("0C 80 0A 00 80 20 22 48 69 22 00");
    const std::string whole = "10 PRINT \"Hi\"\n30 GOTO 10\n20 print 2\n30 REM done\n10\n";
    const std::string wholeImage =
        FromHex("09 80 14 00 80 20 32 00 14 80 1E 00 82 20 64 6F 6E 65 00");
    const Generated full = FullImage(), prints = PrintLines(300);
    // Reaches the same image as the plain full listing, so both rows share full.lines as their
    // expected lines.
    const std::string refilled = FilledByReplacements(full);
    // Only the listing is changed below. The lines stay as generated, because the Ctrl-Z must be
    // dropped and the digits on both sides of it joined to 1090 again.
    Generated withCtrlZ = SimpleLines(1000, 100, "\n");
    withCtrlZ.listing.replace(withCtrlZ.listing.find("1090"), 4, "10\x1A" "90");
    std::string crlf = whole;
    // The step of 2 goes past both the inserted carriage return and the line feed. With a smaller
    // step the search would find the same line feed again and never end.
    for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
        crlf.insert(at, "\r");
    // for the rows at the end, where the 16-bit widths are at stake
    const std::string printOne = PrintOneImage();
    // Numbers from 32768 up have their top bit set, so a signed 16-bit comparison would take them
    // for negative and put them in the wrong place. The rows type them both forwards and backwards
    // against this one image.
    const std::string high = ImageOf({{32768, "A"}, {40000, "B"}, {65535, "C"}});
    // Stands for an empty keyword file on every build and, on DOS, for blocks that don't fit. Only
    // the low 16 bits of the size count there: 65536 becomes 0 and 105536 becomes 40000, and both
    // end here. 65636 becomes 100, which can be allocated, so that row fails at the read instead,
    // with status 6.
    const std::string noMemory = "Can't allocate the memory for keyword file.\n";
    // Besides a missing listing, this is the answer of the DOS and Windows builds to a folder in
    // the listing's place. Elsewhere the folder opens and the read fails, with status 18.
    const std::string cantOpen = "Can't open the input file.\n";
    const std::string isListing = "The output file is the input file.\n";
    const std::string isKeywords = "The output file is the keyword file.\n";
    const std::string noTable = "The keyword file holds no keyword table.\n";
    const std::string cantOpenKeywords = "Can't open the keyword file.\n";
    const std::string noData = "The input file is contains no data.\n";
    const std::string tooMany = "The keyword file holds more than 255 keywords.\n";
    const std::string usage = UsageText("LEXICRUNCH");
    // The expected warning without its place, so that three rows can use it after different line
    // numbers. An unclosed escape, a letter past f and a space before the closing brace all bring
    // it, and the text stays in the program as typed.
    const std::string noEscape = "{# that is no escape stays as it stands: an escape is {#, "
                                 "hexadecimal pairs with one space between each two, and }\n";
    // The 300 tokens and the 300 high bytes of the links, 80 and up, make well over 256 bytes with
    // bit 7 set, so the file breaks two rules at once. The row expects the reason about zero
    // bytes, which fixes the order of the two tests.
    const std::string bigImage = ImageOf(prints.lines);   // 300 PRINT tokens and more links
    const std::string noListing = Reason("IN.BAS", NoSuchFile), noLine = Reason("IN.BAS", NoLineToConvert);
    const std::string emptyKeywords = Reason("KW.BIN", EmptyFile);
    const std::string tooManyKeywords = Reason("KW.BIN", TooManyEntriesReason);
    const std::string missingKeywords = Reason("KW.BIN", NoSuchFile);
    const std::string image = Reason("KW.BIN", ZeroInEntriesReason);
    const std::string outputIsListing = Reason("IN.BAS", IsTheListing);
    const std::string outputIsKeywords = Reason("KW.BIN", IsTheKeywordFile);
    // Expected whenever no keyword file is named or found, and kept even under -q, because such a
    // run leaves PRINT as five letters in the image.
    const std::string noKeywords = NoKeywordsWarning("lexicrunch", "converted");
    // A variable set to nothing counts as not set: the run converts without keywords and warns,
    // where a name of a missing file would be refused.
    const std::string noKeywordsVariable = "LEXICRUNCH_KEYWORDS=";
    // Put beside a keyword file that does exist. If the program looked at the variable first,
    // these rows would end with status 20, so their success shows that a named file and
    // keywords.bin both go before it.
    const std::string missingVariable = "LEXICRUNCH_KEYWORDS=NONE.BIN";

    // Rows with two faults fix the order of the checks, which a change to the program must keep.
    // The keyword file comes first: missing 20, empty 7, too many start bytes 19, no table 23.
    // Next comes opening the listing, 1, then an output that is the listing, 21, or the keyword
    // file, 22. Only then is the listing read, with 4 and the errors in its lines. Among those,
    // the size of a line, 15, goes before the size of the program, 17.
    return {
        // Conversions
        {"one line", "10 PRINT \"Hi\"\n", 0, "Done.\n", hi, NamedKeywordFile, small},
        {"placed and replaced lines", whole, 0, "Done.\n", wholeImage, NamedKeywordFile, worked},
        {"CR LF line ends", crlf, 0, "Done.\n", wholeImage, NamedKeywordFile, worked},
        {"last line without line feed", "10 PRINT \"Hi\"", 0, "Done.\n", hi,
         NamedKeywordFile, small},
        {"three records linked", "10 PRINT 1\n20 A=2\n300 END\n", 0, "Done.\n",
         FromHex("09 80 0A 00 80 20 31 00 11 80 14 00 41 3D 32 00 17 80 2C 01 81 00"),
         NamedKeywordFile, KeywordTable({"PRINT", "END"})},
        WithErrors({"bare carriage returns join lines", "10 A\r20 B\n", 0, "Done.\n",
                    ImageOf({{10, "A20 B"}}), NamedKeywordFile, small},
                   "IN.BAS:1:5: warning: a carriage return without a line feed joins two lines\n"),
        WithErrors({"Ctrl-Z in the first block is dropped", "10 PR\x1AINT 1\n", 0, "Done.\n",
                    printOne, NamedKeywordFile, small},
                   "IN.BAS:1:6: warning: 1 byte dropped: a control byte 0x1A\n"),
        {"Ctrl-Z after Ctrl-Z ends the listing", "10 A\n\x1A\x1A" "20 B\n", 0, "Done.\n",
         ImageOf({{10, "A"}}), NamedKeywordFile, small},
        {"Ctrl-Z after a full block ends the listing", FullFirstBlock("\n"), 0, "Done.\n",
         ImageOf(SimpleLines(1000, 73, "").lines), NamedKeywordFile, small},
        {"carriage returns don't fill a block", FullFirstBlock("\r\n"), 0, "Done.\n",
         ImageOf(SimpleLines(1000, 73, "").lines), NamedKeywordFile, small},
        WithErrors({"Ctrl-Z in a later block is dropped", withCtrlZ.listing, 0, "Done.\n",
                    ImageOf(withCtrlZ.lines), NamedKeywordFile, small},
                   "IN.BAS:91:3: warning: 1 byte dropped: a control byte 0x1A\n"),
        {"listing of many blocks", prints.listing, 0, "Done.\n", ImageOf(prints.lines),
         NamedKeywordFile, small},
        WithErrors({"no default keyword file", "10 PRINT 1\n", 0, "Done.\n",
                    ImageOf({{10, "PRINT 1"}}), NoKeywordFile},
                   noKeywords),
        {"default keyword file", "10 PRINT 1\n", 0, "Done.\n",
         printOne, DefaultKeywordFile, small},
        // UTF-8 is a lead byte C2 to F4 right in front of as many bytes 80 to BF as it asks for
        WithErrors({"bytes above 0x7F, UTF-8 or not",
                    "10 PRINT \"caf\xC3\xA9\"\n20 REM \xC0\x80\n30 REM \xC1\xBF\n40 REM \xC2\x80\n"
                    "50 REM \xF4\x8F\xBF\xBF\n60 REM \xF5\x80\x80\x80\n70 REM \xE2\x82\n80 REM \xE2\x82\xAC\x80\n"
                    "90 A\x80\n100 REM \xC3 \xA9\n",
                    0, "Done.\n",
                    ImageOf({{10, FromHex("80 20 22 63 61 66 22")}, {20, FromHex("83 20")}, {30, FromHex("83 20")},
                             {40, FromHex("83 20")}, {50, FromHex("83 20")}, {60, FromHex("83 20")},
                             {70, FromHex("83 20")}, {80, FromHex("83 20")}, {90, "A"},
                             {100, FromHex("83 20 20")}}),
                    NamedKeywordFile, small},
                   "IN.BAS:1:14: warning: 2 bytes dropped: 2 above 0x7F (UTF-8)\n"
                   "IN.BAS:2:8: warning: 2 bytes dropped: 2 above 0x7F\n"
                   "IN.BAS:3:8: warning: 2 bytes dropped: 2 above 0x7F\n"
                   "IN.BAS:4:8: warning: 2 bytes dropped: 2 above 0x7F (UTF-8)\n"
                   "IN.BAS:5:8: warning: 4 bytes dropped: 4 above 0x7F (UTF-8)\n"
                   "IN.BAS:6:8: warning: 4 bytes dropped: 4 above 0x7F\n"
                   "IN.BAS:7:8: warning: 2 bytes dropped: 2 above 0x7F\n"
                   "IN.BAS:8:8: warning: 4 bytes dropped: 4 above 0x7F\n"
                   "IN.BAS:9:5: warning: 1 byte dropped: a byte above 0x7F\n"
                   "IN.BAS:10:9: warning: 2 bytes dropped: 2 above 0x7F\n"),
        WithErrors({"only a space separates", "20X\n50PRINT X\n60\tPRINT\t1\n90  PRINT\n", 0,
                    "Done.\n",
                    ImageOf({{20, "X"}, {50, FromHex("80 20 58")}, {60, FromHex("80 31")},
                             {90, FromHex("20 80")}}),
                    NamedKeywordFile, worked},
                   "IN.BAS:3:3: warning: 2 bytes dropped: 2 tabs\n"),
        {"apostrophe without REM", "10 PRINT 'hi\n", 0, "Done.\n",
         ImageOf({{10, FromHex("81 20 80 68 69")}}), NamedKeywordFile,
         KeywordTable({"'", "PRINT"})},
        {"keyword behind a long entry", "10 " + std::string(200, 'X') + "\n", 0, "Done.\n",
         ImageOf({{10, std::string(200, '\x81')}}), NamedKeywordFile,
         "\x80" + std::string(10000, 'A') + "\xD8\x80"},
        {"256 start bytes", "10 K001 K130\n", 0, "Done.\n",
         ImageOf({{10, FromHex("80 20 FF 81")}}), NamedKeywordFile, CountedTable(255)},
        {"512 characters in a line", "10 A\n20" + std::string(510, ' ') + "\n", 0, "Done.\n",
         ImageOf({{10, "A"}}), NamedKeywordFile, small},
        {"248 bytes of crunched text", "10 " + std::string(248, 'X') + "\n", 0, "Done.\n",
         ImageOf({{10, std::string(248, 'X')}}), NamedKeywordFile, small},
        {"out-of-range deletion lines", "10 A\n70000\n0\n", 0, "Done.\n",
         ImageOf({{10, "A"}}), NamedKeywordFile, small},
        {"image filled exactly", full.listing, 0, "Done.\n", ImageOf(full.lines),
         NamedKeywordFile, small},
        {"full image, line replaced", full.listing + "10 " + std::string(200, 'X') + "\n", 0,
         "Done.\n", ImageOf(full.lines), NamedKeywordFile, small},
        {"image filled by replacements", refilled, 0, "Done.\n", ImageOf(full.lines),
         NamedKeywordFile, small},

        // Refusals, each with its reason on standard error
        OnDos(WithErrors({"no arguments", "", 2, usage, "", NoKeywordFile, "", UsageOnly, PlainOutput,
                          0},
                         NamesGiven("0 names given")),
              2, UsageText("LEXIC16")),
        OnDos(WithErrors({"one argument", "", 2, usage, "", NoKeywordFile, "", UsageOnly, PlainOutput,
                          1},
                         NamesGiven("1 name given")),
              2, UsageText("LEXIC16")),
        OnDos(WithErrors({"four arguments", "", 2, usage, "", NoKeywordFile, "", UsageOnly, PlainOutput,
                          4},
                         NamesGiven("4 names given")),
              2, UsageText("LEXIC16")),
        WithErrors({"no listing", "", 1, cantOpen, "", NamedKeywordFile, small, NoListing}, noListing),
        WithErrors({"empty listing", "", 4, noData, "", NamedKeywordFile, small}, noLine),
        WithErrors({"carriage returns only", "\r\r\r", 4, noData, "", NamedKeywordFile, small}, noLine),
        WithErrors({"Ctrl-Z first", "\x1A" "10 A\n", 4, noData, "", NamedKeywordFile, small}, noLine),
        WithErrors({"Ctrl-Z after carriage returns", "\r\r\x1A" "10 A\n", 4, noData, "",
                    NamedKeywordFile, small},
                   noLine),
        WithErrors({"empty keyword file", "10 A\n", 7, noMemory, "", NamedKeywordFile, ""},
                   emptyKeywords),
        WithErrors({"empty keyword file before no listing", "", 7, noMemory, "", NamedKeywordFile, "",
                    NoListing},
                   emptyKeywords),
        WithErrors({"output folder missing", "10 A\n", 8, "Can't write output file.\n", "",
                    NamedKeywordFile, small, PlainFiles, OutputInMissingFolder},
                   Reason("NODIR/OUT.IMG", NoSuchFile)),
        WithErrors({"missing line number", "10 A\n 20 B\n", 10,
                    "Missing line number after line:10\n", "",
                    NamedKeywordFile, small},
                   "IN.BAS:2:1:  20 B\n" + Reason("IN.BAS", NoNumber)),
        WithErrors({"missing first line number", "PRINT\n", 10,
                    "Missing line number after line:0\n", "",
                    NamedKeywordFile, small},
                   "IN.BAS:1:1: PRINT\n" + Reason("IN.BAS", NoNumber)),
        WithErrors(WithOptions({"quiet, a listing error in a line that reads as a warning",
                                "10 A\nwarning: 1\n", 10, "Missing line number after line:10\n",
                                "", NamedKeywordFile, small},
                               {"-q"}),
                   "IN.BAS:2:1: warning: 1\n" + Reason("IN.BAS", NoNumber)),
        WithErrors({"six digits", "10 A\n000010 A\n", 11,
                    "Line number has over 5 digits after line:10\n", "", NamedKeywordFile, small},
                   "IN.BAS:2:6: 000010 A\n" + Reason("IN.BAS", SixDigits)),
        // the column of the sixth digit counts the bytes dropped in front of it, and only those
        WithErrors({"six digits after dropped bytes", "1\t2345\t6 A\n", 11,
                    "Line number has over 5 digits after line:0\n", "", NamedKeywordFile, small},
                   "IN.BAS:1:2: warning: 2 bytes dropped: 2 tabs\n"
                   "IN.BAS:1:8: 1{#09}2345{#09}6 A\n" + Reason("IN.BAS", SixDigits)),
        WithErrors({"six digits, a byte dropped after the fifth", "12345\t6\t7 A\n", 11,
                    "Line number has over 5 digits after line:0\n", "", NamedKeywordFile, small},
                   "IN.BAS:1:6: warning: 2 bytes dropped: 2 tabs\n"
                   "IN.BAS:1:7: 12345{#09}6{#09}7 A\n" + Reason("IN.BAS", SixDigits)),
        WithErrors({"null byte", std::string("10 A\n20 B\0C\n", 12), 13,
                    "Null byte found after line:10\n",
                    "", NamedKeywordFile, small},
                   "IN.BAS:2:5: 20 B{#00}C\n" + Reason("IN.BAS", ZeroByte)),
        WithErrors({"513 characters", "40000 A\n" + std::string(513, 'B') + "\n", 14,
                    "Line 40000 exceeds temp buffer size.\n", "", NamedKeywordFile, small},
                   "IN.BAS:2:513: " + std::string(80, 'B') + "\n" + Reason("IN.BAS", TooLong("the line"))),
        WithErrors({"513 characters in a numbered line", "10 A\n20 " + std::string(510, 'B') + "\n", 14,
                    "Line 10 exceeds temp buffer size.\n", "", NamedKeywordFile, small},
                   "IN.BAS:2:513: 20 " + std::string(77, 'B') + "\n" +
                       Reason("IN.BAS", TooLong("line 20"))),
        WithErrors({"249 bytes of crunched text", "10 " + std::string(249, 'X') + "\n", 15,
                    "Line 10 exceeds size limit.\n", "", NamedKeywordFile, small},
                   "IN.BAS:1:1: 10 " + std::string(77, 'X') + "\n" + Reason("IN.BAS", CrunchesTo(10, 249))),
        // two-byte tokens, a string and a comment past the 248 bytes all count
        WithErrors({"crunched text counted past the limit",
                    "10 " + std::string(240, 'X') + "Z139Z139\"AB\"Z139" + "' " + std::string(20, 'C') +
                        "\n",
                    15, "Line 10 exceeds size limit.\n", "", NamedKeywordFile, worked},
                   "IN.BAS:1:1: 10 " + std::string(77, 'X') + "\n" + Reason("IN.BAS", CrunchesTo(10, 274))),
        WithErrors({"text limit before memory limit", full.listing + "1610 " + std::string(249,
                    'X') + "\n",
                    15, "Line 1610 exceeds size limit.\n", "", NamedKeywordFile, small},
                   "IN.BAS:161:1: 1610 " + std::string(75, 'X') + "\n" +
                       Reason("IN.BAS", CrunchesTo(1610, 249))),
        WithErrors({"line 0", "0 A\n", 16, "Line number 0 is out of range.\n", "",
                    NamedKeywordFile, small},
                   "IN.BAS:1:1: 0 A\n" + Reason("IN.BAS", OutOfRange)),
        WithErrors({"line 00000", "10 A\n00000 A\n", 16, "Line number 0 is out of range.\n", "",
                    NamedKeywordFile, small},
                   "IN.BAS:2:1: 00000 A\n" + Reason("IN.BAS", OutOfRange)),
        WithErrors({"line 65536", "10 A\n65536 B\n", 16, "Line number 65536 is out of range.\n", "",
                    NamedKeywordFile, small},
                   "IN.BAS:2:1: 65536 B\n" + Reason("IN.BAS", OutOfRange)),
        WithErrors({"line 99999", "99999 A\n", 16, "Line number 99999 is out of range.\n", "",
                    NamedKeywordFile, small},
                   "IN.BAS:1:1: 99999 A\n" + Reason("IN.BAS", OutOfRange)),
        WithErrors({"image one byte over", full.listing + "1610X\n", 17,
                    "Line 1610 exceeds program memory.\n", "", NamedKeywordFile, small},
                   "IN.BAS:161:1: 1610X\n" + Reason("IN.BAS", PastMemory(1610))),
        WithErrors({"image one byte over by a replacement", refilled + "800 " + std::string(201,
                    'X') + "\n",
                    17, "Line 800 exceeds program memory.\n", "", NamedKeywordFile, small},
                   "IN.BAS:337:1: 800 " + std::string(76, 'X') + "\n" + Reason("IN.BAS", PastMemory(800))),
        OnWindows(OnDos(WithErrors({"listing is a folder", "", 18, "Can't read the input file.\n", "",
                                    NamedKeywordFile, small, ListingIsFolder},
                                   Reason("IN.BAS", "Is a directory")),
                        1, cantOpen),
                  1, cantOpen),
        WithErrors({"257 start bytes", "10 A\n", 19, tooMany, "", NamedKeywordFile, CountedTable(256)},
                   tooManyKeywords),
        WithErrors({"257 start bytes before no listing", "", 19, tooMany, "", NamedKeywordFile,
                    CountedTable(256), NoListing},
                   tooManyKeywords),
        WithErrors({"keyword file missing", "10 A\n", 20, cantOpenKeywords, "", MissingKeywordFile},
                   missingKeywords),
        WithErrors({"keyword file missing before no listing", "", 20, cantOpenKeywords, "",
                    MissingKeywordFile, "", NoListing},
                   missingKeywords),

        // Options, in front of the names and behind them
        OnDos(WithOptions({"help", "", 0, HelpText("LEXICRUNCH"), "", NoKeywordFile, "",
                           UsageOnly},
                          {"-h"}),
              0, HelpText("LEXIC16")),
        WithOptions({"version", "", 0, "lexicrunch 0.2.0\n", "", NoKeywordFile, "", UsageOnly},
                    {"--version"}),
        WithOptions({"quiet", "10 PRINT 1\n", 0, "", printOne, NamedKeywordFile, small}, {"-q"}),
        WithOptionsAfter({"quiet after the names", "10 PRINT 1\n", 0, "", printOne, NamedKeywordFile,
                          small},
                         {"-q"}),
        // a missing keyword file is the one warning that -q keeps: the run crunches nothing
        WithErrors(WithOptions({"quiet, no warnings but the missing keyword file's", "10\tPRINT 1\n", 0,
                                "", ImageOf({{10, "PRINT 1"}}), NoKeywordFile},
                               {"--quiet"}),
                   noKeywords),
        WithErrors(WithOptions({"quiet, a listing error", "PRINT\n", 10,
                                "Missing line number after line:0\n", "", NamedKeywordFile, small},
                               {"-q"}),
                   "IN.BAS:1:1: PRINT\n" + Reason("IN.BAS", NoNumber)),
        OnDos(WithErrors(WithOptions({"unknown option", "10 PRINT 1\n", 2, usage, "",
                                      NamedKeywordFile, small},
                                     {"-x"}),
                         "lexicrunch: unknown option: -x\n"),
              2, UsageText("LEXIC16")),
        OnDos(WithErrors(WithOptionsAfter({"unknown option after the names", "10 PRINT 1\n", 2, usage,
                                           "", NamedKeywordFile, small},
                                          {"-z"}),
                         "lexicrunch: unknown option: -z\n"),
              2, UsageText("LEXIC16")),
        WithOptions({"names after --", "10 PRINT 1\n", 0, "Done.\n", printOne, NamedKeywordFile,
                     small},
                    {"--"}),

        // Escapes, with -e: {#hh ...} stands for those bytes, taken as they are
        WithOptions({"escapes in text, strings and comments",
                     "10 PRINT \"A{#07 07}B\" {#FF 9b}\n20 REM {#C1}x{#7f}\n", 0, "Done.\n",
                     ImageOf({{10, FromHex("80 20 22 41 07 07 42 22 20 FF 9B")},
                              {20, FromHex("83 20 C1 78 7F")}}),
                     NamedKeywordFile, small},
                    {"-e"}),
        WithOptions({"escapes make program lines", "10 {#}\n20 {#20}\n30 A\n30{#}\n", 0,
                     "Done.\n", ImageOf({{10, ""}, {20, " "}, {30, ""}}), NamedKeywordFile, small},
                    {"--escapes"}),
        WithOptions({"an escaped quote opens no string and closes none",
                     "10 {#22}PRINT\n20 \"A{#22}PRINT\"PRINT\n", 0, "Done.\n",
                     ImageOf({{10, FromHex("22 80")}, {20, "\"A\"PRINT\"\x80"}}), NamedKeywordFile,
                     small},
                    {"-e"}),
        // GOTO matches GO, and GO is then not tried, as at a line's end
        WithOptions({"no keyword takes in an escaped byte", "10 PR{#49}NT GO{#54}O PRINT\n", 0,
                     "Done.\n", ImageOf({{10, "PRINT GOTO " + FromHex("80")}}), NamedKeywordFile,
                     small},
                    {"-e"}),
        WithErrors(WithOptions({"an escaped digit is no line number", "{#31}0 A\n", 10,
                                "Missing line number after line:0\n", "", NamedKeywordFile, small},
                               {"-e"}),
                   "IN.BAS:1:1: {#31}0 A\n" + Reason("IN.BAS", NoNumber)),
        WithOptions({"an escaped space is no separator", "10{#20}A\n", 0, "Done.\n",
                     ImageOf({{10, " A"}}), NamedKeywordFile, small},
                    {"-e"}),
        WithOptions({"an escaped digit ends the line number, a sixth too",
                     "1{#32}0 A\n12345{#36} B\n", 0, "Done.\n",
                     ImageOf({{1, "20 A"}, {12345, "6 B"}}), NamedKeywordFile, small},
                    {"-e"}),
        WithErrors(WithOptions({"what is no escape stays as it stands",
                                "10 {#41 4\n20 {#4g}{#41}\n30 {#41 }\n", 0, "Done.\n",
                                ImageOf({{10, "{#41 4"}, {20, "{#4g}A"}, {30, "{#41 }"}}),
                                NamedKeywordFile, small},
                               {"-e"}),
                   "IN.BAS:1:4: warning: " + noEscape + "IN.BAS:2:4: warning: " + noEscape +
                       "IN.BAS:3:4: warning: " + noEscape),
        WithErrors(WithOptions({"a zero byte in an escape", "10 A\n20 {#41 00}\n", 13,
                                "Null byte found after line:10\n", "", NamedKeywordFile, small},
                               {"-e"}),
                   "IN.BAS:2:9: 20 {#41}{#00}\n" + Reason("IN.BAS", ZeroByte)),
        WithOptions({"escapes count as their bytes", "10 " + Repeated("{#41}", 248) + "\n", 0,
                     "Done.\n", ImageOf({{10, std::string(248, 'A')}}), NamedKeywordFile, small},
                    {"-e"}),
        WithErrors(WithOptions({"249 escaped bytes", "10 " + Repeated("{#41}", 249) + "\n", 15,
                                "Line 10 exceeds size limit.\n", "", NamedKeywordFile, small},
                               {"-e"}),
                   "IN.BAS:1:1: 10 " + Repeated("{#41}", 15) + "\n" + Reason("IN.BAS", CrunchesTo(10, 249))),
        WithErrors(WithOptions({"513 escaped bytes", "10 A\n20 " + Repeated("{#41}", 510) + "\n", 14,
                                "Line 10 exceeds temp buffer size.\n", "", NamedKeywordFile, small},
                               {"-e"}),
                   "IN.BAS:2:2551: 20 " + Repeated("{#41}", 15) + "\n" +
                       Reason("IN.BAS", TooLong("line 20"))),
        {"no escapes without -e", "10 {#41}\n", 0, "Done.\n", ImageOf({{10, "{#41}"}}),
         NamedKeywordFile, small},

        // A keyword file that holds no keyword table is refused before the
        // listing is opened: a program image, a text, a NUL inside an entry.
        WithErrors({"image as the keyword file", "10 PRINT 1\n", 23, noTable, "", NamedKeywordFile,
                    EarlierImage},
                   image),
        WithErrors({"image of more than 256 start bytes as the keyword file", "10 PRINT 1\n", 23, noTable,
                    "", NamedKeywordFile, bigImage},
                   image),
        WithErrors({"keyword list as the keyword file", "10 PRINT 1\n", 23, noTable, "", NamedKeywordFile,
                    SmallList()},
                   Reason("KW.BIN", NoStartByteReason)),
        WithErrors({"last two names swapped", "10 PRINT 1\n", 23, noTable, "", SwappedNames, small},
                   Reason("GAME.IMG", ZeroInEntriesReason)),
        WithErrors({"NUL inside an entry", "10 PRINT 1\n", 23, noTable, "", NamedKeywordFile,
                    FromHex("D0 52 49 00 4E 54 C7 4F 54 4F 80")},
                   image),
        WithErrors({"NUL inside an entry before no listing", "", 23, noTable, "", NamedKeywordFile,
                    FromHex("D0 52 49 00 4E 54 C7 4F 54 4F 80"), NoListing},
                   image),
        // A text is never a table: a line break among the entries, with more
        // than line breaks after it, is the sign of one.
        WithErrors({"keyword list with a byte-order mark as the keyword file", "10 PRINT 1;2\n", 23,
                    noTable, "", NamedKeywordFile, "\xEF\xBB\xBFPRINT\nGOTO\n"},
                   Reason("KW.BIN", TextLinesReason)),
        WithErrors({"UTF-8 listing as the keyword file", "10 PRINT 1\n", 23, noTable, "",
                    NamedKeywordFile, Utf8Listing},
                   Reason("KW.BIN", TextLinesReason)),
        WithErrors({"a line break inside an entry", "10 PRINT 1\n", 23, noTable, "", NamedKeywordFile,
                    KeywordTable({"PRINT", "GO\r\n\nTO"})},
                   Reason("KW.BIN", TextLinesReason)),
        WithErrors({"names swapped, a UTF-8 listing as the keyword file", "10 PRINT 1\n", 23, noTable, "",
                    SwappedWithText, Utf8Listing},
                   Reason("OTHER.BAS", TextLinesReason)),
        WithErrors({"names swapped, a Latin-1 listing as the keyword file", "10 PRINT 1\n", 23, noTable,
                    "", SwappedWithText, Latin1Listing},
                   Reason("OTHER.BAS", TextLinesReason)),
        WithErrors({"names swapped, a keyword list as the keyword file", "10 PRINT 1\n", 23, noTable, "",
                    SwappedWithText, SmallList()},
                   Reason("OTHER.BAS", NoStartByteReason)),
        {"zeros before the first start byte and after the end mark", "10 PRINT 1\n", 0, "Done.\n",
         printOne, NamedKeywordFile, std::string(3, '\0') + small + std::string(5, '\0')},
        {"line breaks before the first start byte", "10 PRINT 1\n", 0, "Done.\n", printOne,
         NamedKeywordFile, "\n\r\nA\n" + small},
        // an editor's last line break, warned of at its place
        WithErrors({"line breaks after the end mark", "10 PRINT 1\n", 0, "Done.\n", printOne,
                    NamedKeywordFile, "\n" + small + "\r\n\n"},
                   "KW.BIN:2:16: warning: a line break in the keyword file: it looks like a keyword "
                   "list, which lexikeys compiles into a keyword file\n"),

        // An output file that is the listing or the keyword file loaded is
        // refused once the listing is open, before its first byte is read.
        WithErrors({"output is the listing", "10 PRINT 1\n", 21, isListing, "", NamedKeywordFile, small,
                    PlainFiles, OutputIsListing},
                   outputIsListing),
        WithErrors({"output is the named keyword file", "10 PRINT 1\n", 22, isKeywords, "",
                    NamedKeywordFile, small, PlainFiles, OutputIsKeywordFile},
                   outputIsKeywords),
        WithErrors({"output is the default keyword file", "10 PRINT 1\n", 22, isKeywords, "",
                    DefaultKeywordFile, small, PlainFiles, OutputIsKeywordFile},
                   Reason("keywords.bin", IsTheKeywordFile)),
        WithErrors({"output is listing and keyword file at once", "10 PRINT 1\n", 23, noTable, "",
                    ListingAsKeywordFile, "", PlainFiles, OutputIsListing},
                   Reason("IN.BAS", NoStartByteReason)),
        WithErrors({"listing is the keyword file", "10 PRINT 1\n", 23, noTable, "", ListingAsKeywordFile},
                   Reason("IN.BAS", NoStartByteReason)),
        WithErrors({"output named as the default keyword file, which is missing", "10 PRINT 1\n", 0,
                    "Done.\n", ImageOf({{10, "PRINT 1"}}), NoKeywordFile, "", PlainFiles,
                    OutputIsKeywordFile},
                   noKeywords),
        WithErrors({"keyword file missing before output is the listing", "10 A\n", 20, cantOpenKeywords,
                    "", MissingKeywordFile, "", PlainFiles, OutputIsListing},
                   missingKeywords),
        WithErrors({"empty keyword file before output is the keyword file", "10 A\n", 7, noMemory, "",
                    NamedKeywordFile, "", PlainFiles, OutputIsKeywordFile},
                   emptyKeywords),
        WithErrors({"257 start bytes before output is the keyword file", "10 A\n", 19, tooMany, "",
                    NamedKeywordFile, CountedTable(256), PlainFiles, OutputIsKeywordFile},
                   tooManyKeywords),
        WithErrors({"no listing before output is the keyword file", "", 1, cantOpen, "",
                    NamedKeywordFile, small, NoListing, OutputIsKeywordFile},
                   noListing),
        // DOS can't open a folder as the listing
        OnWindows(OnDos(WithErrors({"output is the listing, a folder", "", 21, isListing, "",
                                    NamedKeywordFile, small, ListingIsFolder, OutputIsListing},
                                   outputIsListing),
                        1, cantOpen),
                  1, cantOpen),
        WithErrors({"output is the listing, which is empty", "", 21, isListing, "", NamedKeywordFile,
                    small, PlainFiles, OutputIsListing},
                   outputIsListing),
        WithErrors({"output is the keyword file, listing empty", "", 22, isKeywords, "",
                    NamedKeywordFile, small, PlainFiles, OutputIsKeywordFile},
                   outputIsKeywords),
        WithErrors({"output is the listing, line number missing", "PRINT\n", 21, isListing, "",
                    NamedKeywordFile, small, PlainFiles, OutputIsListing},
                   outputIsListing),
        WithErrors({"output is the keyword file, line too long", "10 " + std::string(249, 'X') + "\n", 22,
                    isKeywords, "", NamedKeywordFile, small, PlainFiles, OutputIsKeywordFile},
                   outputIsKeywords),

        // The keyword file that LEXICRUNCH_KEYWORDS names, when none is
        // named and there is no keywords.bin: a file that was read, which
        // must be there.
        {"keyword file from the variable", "10 PRINT 1\n", 0, "Done.\n", printOne, VariableKeywordFile,
         small},
        WithErrors({"the variable names a missing file", "10 PRINT 1\n", 20, cantOpenKeywords, "",
                    MissingVariableFile},
                   Reason("NONE.BIN", NoSuchFile + std::string(" (the file that LEXICRUNCH_KEYWORDS names)"))),
        WithEnvironment({"keywords.bin before the variable", "10 PRINT 1\n", 0, "Done.\n", printOne,
                         DefaultKeywordFile, small},
                        {missingVariable}),
        WithEnvironment({"a named keyword file before the variable", "10 PRINT 1\n", 0, "Done.\n",
                         printOne, NamedKeywordFile, small},
                        {missingVariable}),
        WithErrors(WithEnvironment({"the variable set empty", "10 PRINT 1\n", 0, "Done.\n",
                                    ImageOf({{10, "PRINT 1"}}), NoKeywordFile},
                                   {noKeywordsVariable}),
                   noKeywords),
        WithErrors({"output is the variable's keyword file", "10 PRINT 1\n", 22, isKeywords, "",
                    VariableKeywordFile, small, PlainFiles, OutputIsKeywordFile},
                   outputIsKeywords),
        WithErrors({"the variable's file holds no table", "10 PRINT 1\n", 23, noTable, "",
                    VariableKeywordFile, SmallList()},
                   Reason("KW.BIN", NoStartByteReason)),

        // Where the 16-bit build's widths are at stake. A keyword file's size
        // reaches the allocation and the read with its low 16 bits only there,
        // and its block has to fit beside the fixed buffers of the data segment.
        {"keyword file of 20000 bytes", "10 PRINT 1\n", 0, "Done.\n", printOne,
         NamedKeywordFile, Padded(small, 20000)},
        OnDos({"keyword file of 40000 bytes", "10 PRINT 1\n", 0, "Done.\n", printOne,
               NamedKeywordFile, Padded(small, 40000)},
              7, noMemory),
        OnDos({"keyword file of 65536 bytes", "10 PRINT 1\n", 0, "Done.\n", printOne,
               NamedKeywordFile, Padded(small, 65536)},
              7, noMemory),
        OnDos({"keyword file of 65636 bytes", "10 PRINT 1\n", 0, "Done.\n", printOne,
               NamedKeywordFile, Padded(small, 65636)},
              6, "Failed to read keyword file into memory.\n"),
        OnDos({"keyword file of 105536 bytes", "10 PRINT 1\n", 0, "Done.\n", printOne,
               NamedKeywordFile, Padded(small, 105536)},
              7, noMemory),
        {"line numbers above 32767", "32768 A\n40000 B\n65535 C\n", 0, "Done.\n", high,
         NamedKeywordFile, small},
        {"line numbers above 32767 placed backwards", "65535 C\n40000 B\n32768 A\n", 0,
         "Done.\n", high, NamedKeywordFile, small},
        {"image bytes 0D, 0A and 1A written as they are", "10 A\n13 B\n26 C\n", 0, "Done.\n",
         ImageOf({{10, "A"}, {13, "B"}, {26, "C"}}), NamedKeywordFile, small},
        {"deletion line 75536 leaves line 10000", "10000 A\n75536\n", 0, "Done.\n",
         ImageOf({{10000, "A"}}), NamedKeywordFile, small},
        {"after deletion line 65546, line 20 goes behind 10", "10 A\n30 C\n65546\n20 B\n", 0,
         "Done.\n", ImageOf({{10, "A"}, {20, "B"}, {30, "C"}}), NamedKeywordFile, small},
        WithErrors({"missing line number after line 70000", "70000\nX\n", 10,
                    "Missing line number after line:70000\n", "", NamedKeywordFile, small},
                   "IN.BAS:2:1: X\n" + Reason("IN.BAS", NoNumber)),
        WithErrors({"six digits after line 99999", "99999\n123456 A\n", 11,
                    "Line number has over 5 digits after line:99999\n", "", NamedKeywordFile,
                    small},
                   "IN.BAS:2:6: 123456 A\n" + Reason("IN.BAS", SixDigits)),
        WithErrors({"null byte after line 65536", std::string("65536\n\0\n", 8), 13,
                    "Null byte found after line:65536\n", "", NamedKeywordFile, small},
                   "IN.BAS:2:1: {#00}\n" + Reason("IN.BAS", ZeroByte)),
        WithErrors({"513 characters after line 99999", "99999\n" + std::string(513, 'B') + "\n", 14,
                    "Line 99999 exceeds temp buffer size.\n", "", NamedKeywordFile, small},
                   "IN.BAS:2:513: " + std::string(80, 'B') + "\n" + Reason("IN.BAS", TooLong("the line"))),
        WithErrors({"249 bytes of crunched text in line 65535", "65535 " + std::string(249,
                    'X') + "\n",
                    15, "Line 65535 exceeds size limit.\n", "", NamedKeywordFile, small},
                   "IN.BAS:1:1: 65535 " + std::string(74, 'X') + "\n" +
                       Reason("IN.BAS", CrunchesTo(65535, 249))),
        WithErrors({"image one byte over at line 40000", full.listing + "40000X\n", 17,
                    "Line 40000 exceeds program memory.\n", "", NamedKeywordFile, small},
                   "IN.BAS:161:1: 40000X\n" + Reason("IN.BAS", PastMemory(40000))),
    };
}

}  // namespace

// Sets all that the run should write on standard error, warnings and reasons together. It replaces
// the text instead of adding to it, so a row with several messages needs them joined in one call.
// The row is taken by value, so the helpers can be nested in whatever order reads best.
ProgramCase WithErrors(ProgramCase row, const std::string &errors)
{
    row.errors = errors;
    return row;
}

// These go in front of the names. OutputName relies on this field to skip them, so options in
// front must be put here and not added to the arguments later.
ProgramCase WithOptions(ProgramCase row, const std::vector<std::string> &options)
{
    row.options = options;
    return row;
}

// These go behind the names, where they don't shift the output's place. Both fields may be set in
// one row, and ShowsBanner looks at both.
ProgramCase WithOptionsAfter(ProgramCase row, const std::vector<std::string> &options)
{
    row.optionsAfter = options;
    return row;
}

// Takes whole settings of the form NAME=value. EnvironmentOf adds its own setting behind these
// when the keyword file comes from the variable.
ProgramCase WithEnvironment(ProgramCase row, const std::vector<std::string> &variables)
{
    row.environment = variables;
    return row;
}

// Sets another status and message for the 16-bit build and leaves the row's ordinary ones for the
// others. The expected standard error isn't touched, so it still describes the builds that follow
// the ordinary result.
ProgramCase OnDos(ProgramCase row, int status, const std::string &message)
{
    row.dosStatus = status;
    row.dosMessage = message;
    return row;
}

// The same for Windows. Rows about a folder as the listing use it around OnDos with equal values,
// since neither build can open a folder; the two helpers write different fields and don't undo
// each other.
ProgramCase OnWindows(ProgramCase row, int status, const std::string &message)
{
    row.windowsStatus = status;
    row.windowsMessage = message;
    return row;
}

// Tells from the options alone if a run should print its banner. It compares whole strings, so a
// new spelling of a silent option must be added here, or its rows will be expected to show the
// banner.
bool ShowsBanner(const ProgramCase &test)
{
    for (const auto *options : {&test.options, &test.optionsAfter})
        for (const std::string &option : *options)
            if (option == "-q" || option == "--quiet" || option == "-h" || option == "--help"
                || option == "--version")
                return false;
    // Options such as -e and --, and the unknown ones in the refusal rows, leave the banner in
    // place.
    return true;
}

// Expects the arguments exactly as LayOut returned them: options, listing, output. With -e in
// front, the output is at index 1 + 1 = 2. A row with fewer than two names makes at throw. The
// result refers into args, so args must outlive it; don't pass a temporary.
const std::string &OutputName(const ProgramCase &test, const std::vector<std::string> &args)
{
    return args.at(test.options.size() + 1);
}

// Writes the files of one row and returns the names alone, without options. The names are
// relative, so they are right only for a program that runs with folder as its current one. The
// steps depend on their order: first the usual names, then layouts that replace the whole list,
// and last the output's name.
static std::vector<std::string> LayOutNames(const ProgramCase &test, const std::string &folder)
{
    // Returns before any file is written. The names stand for nothing on disk; only their number
    // matters, as 0, 1 or 4 names must be refused by count alone.
    if (test.setup == UsageOnly)
        return std::vector<std::string>(static_cast<size_t>(test.argumentCount), "X.BAS");
    std::vector<std::string> args = {"IN.BAS", "OUT.IMG"};
    // When the listing is missing, nothing is created but IN.BAS is still named, so the program
    // itself has to find out.
    if (test.setup == ListingIsFolder)
        std::filesystem::create_directory(folder + "/IN.BAS");
    else if (test.setup != NoListing)
        WriteBytes(folder + "/IN.BAS", test.listing);
    // An older image is there before the program starts, so a run meets an existing output file
    // and not an empty place. Its text can't be mistaken for a program image that a row expects.
    WriteBytes(folder + "/OUT.IMG", OldImage);
    // Written but not added to the names, because the program has to find this file by itself.
    if (test.keywordFile == DefaultKeywordFile)
        WriteBytes(folder + "/keywords.bin", test.keywords);
    // With the variable the file is written here and left out of the names; EnvironmentOf gives
    // its name instead.
    if (test.keywordFile == NamedKeywordFile || test.keywordFile == VariableKeywordFile)
        WriteBytes(folder + "/KW.BIN", test.keywords);
    // A missing keyword file is named without being written, which is the whole of that case.
    if (test.keywordFile == NamedKeywordFile || test.keywordFile == MissingKeywordFile)
        args.push_back("KW.BIN");
    // The output's place holds the real table and the keyword file's place an earlier image. A
    // program that didn't refuse the image would write over the user's keyword table.
    if (test.keywordFile == SwappedNames) {
        WriteBytes(folder + "/keywords.bin", test.keywords);
        WriteBytes(folder + "/GAME.IMG", EarlierImage);
        args = {"IN.BAS", "keywords.bin", "GAME.IMG"};
    }
    // The same exchange with a text: the row's keywords field holds the text that is written to
    // OTHER.BAS, while the table in KW.BIN is the usual small one and stands in the output's
    // place.
    if (test.keywordFile == SwappedWithText) {
        WriteBytes(folder + "/KW.BIN", SmallTable());
        WriteBytes(folder + "/OTHER.BAS", test.keywords);
        args = {"IN.BAS", "KW.BIN", "OTHER.BAS"};
    }
    // The row's keywords field isn't used here; the program reads its keyword file from the bytes
    // of the listing.
    if (test.keywordFile == ListingAsKeywordFile)
        args.push_back("IN.BAS");
    // NODIR is never created, so opening the output fails although the listing is good.
    if (test.output == OutputInMissingFolder)
        args[1] = "NODIR/OUT.IMG";
    if (test.output == OutputIsListing)
        args[1] = "IN.BAS";
    // Must come after every step that adds a name, because the number of names decides. Three
    // names mean that a keyword file was named, and its name is reused whatever it is. With two,
    // the file comes from the variable or is the default. If neither was laid out, keywords.bin is
    // just a new output name, which the row with the missing default expects to work.
    if (test.output == OutputIsKeywordFile)
        args[1] = args.size() == 3 ? args[2]
                  : test.keywordFile == VariableKeywordFile ? "KW.BIN" : "keywords.bin";
    return args;
}

// Call it once for a run, with a folder that exists: it writes files each time. The order of
// options, names and later options is what OutputName counts on.
std::vector<std::string> LayOut(const ProgramCase &test, const std::string &folder)
{
    std::vector<std::string> args = test.options, names = LayOutNames(test, folder);
    args.insert(args.end(), names.begin(), names.end());
    args.insert(args.end(), test.optionsAfter.begin(), test.optionsAfter.end());
    return args;
}

// Returns only the settings that a row asks for. A value inherited from the shell would change the
// rows without a keyword file, so the caller has to see that LEXICRUNCH_KEYWORDS isn't set from
// elsewhere.
std::vector<std::string> EnvironmentOf(const ProgramCase &test)
{
    std::vector<std::string> variables = test.environment;
    if (test.keywordFile == VariableKeywordFile)
        variables.push_back("LEXICRUNCH_KEYWORDS=KW.BIN");
    // LayOut never writes NONE.BIN, so the variable names a file that isn't there, which must be
    // refused and not passed over like an unset variable.
    if (test.keywordFile == MissingVariableFile)
        variables.push_back("LEXICRUNCH_KEYWORDS=NONE.BIN");
    return variables;
}

// Ends with a line feed, so it can follow the line that shows the place. That line quotes at most
// 80 characters of the listing and never cuts an escape: after 10 and a space, fifteen escapes of
// five characters make 78, and a sixteenth would make 83.
std::string Reason(const std::string &file, const std::string &reason)
{
    return "lexicrunch: " + file + ": " + reason + "\n";
}


// Begins with the usage text, so a change there shows up in the help too. The name is the only
// part that differs between builds: LEXICRUNCH, or LEXIC16 on DOS.
std::string HelpText(const std::string &name)
{
    return UsageText(name) +
           "The keyword file, unless named: keywords.bin in the current folder, or else\n"
           "the file that the variable LEXICRUNCH_KEYWORDS names.\n"
           "Options, anywhere among the names:\n"
           "  -e, --escapes  {#hh hh} in the listing stands for the bytes hh hh\n"
           "  -q, --quiet    no banner, no \"Done.\" and no warnings but a missing keyword\n"
           "                 file's; errors still show\n"
           "  -h, --help     this text\n"
           "  --version      the program's name and version\n"
           "  --             the end of the options: every argument after it is a name\n"
           "intxtfile - reads standard input; outbafile - writes standard output.\n";
}

// Also the whole message of the runs that end with status 2, for a wrong number of names or an
// unknown option.
std::string UsageText(const std::string &name)
{
    return name + " intxtfile outbafile keywordfile\n"
                  "keywordfile defaults to KEYWORDS.bin if not specified.\n";
}

// GoogleTest finds this function by its argument type and calls it to show a parameter. Without it
// a failing case would be shown as raw bytes. It has to stay in the namespace of ProgramCase to be
// found.
void PrintTo(const ProgramCase &test, std::ostream *out)
{
    *out << test.name;
}

// Builds the rows at the first call and hands out the same ones afterwards, so references to them
// stay good until the program ends. MakeCases reads strings that are set up when this file's
// globals are, so the first call must not come from a global's initializer elsewhere that may run
// earlier.
const std::vector<ProgramCase> &ProgramCases()
{
    static const std::vector<ProgramCase> cases = MakeCases();
    return cases;
}
