// main.cpp - lexilist [OPTIONS] IMAGEFILE LISTFILE [KEYWORDFILE]: the
// files and messages around ListImage
#include <cstdio>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "companion/files.h"
#include "companion/tool.h"
#include "driver/driver.h"
#include "lexilist/listing.h"
#include "platform/platform.h"

namespace {

// Returned after the list file has been written, so this status still leaves a complete listing
// behind.
const int NotConvertingBack = 3;   // with --strict: no listing gives the image back

// The largest image: one that 16-bit links can address.
const Bound ImageMax = {65536, "any program image (its 16-bit links address no more)"};

// DefaultKeywordsHelp has no comma after it: it must be a macro that expands to a string literal,
// which the compiler joins with the options' text into one member.
const Tool Lexilist = {
    "lexilist",
    "usage: lexilist [OPTIONS] IMAGEFILE LISTFILE [KEYWORDFILE]\n"
    "Lists a program image as the listing that lexicrunch converts back to it.\n"
    "LISTFILE - writes to standard output.\n",
    DefaultKeywordsHelp
    "Options, anywhere among the names:\n"
    "  --strict     status 3 when no listing converts back to the image\n"
    "  --lower      keywords in lower case\n"
    "  --lines A-B  only the lines A to B (A- from A on, -B up to B, N line N)\n"
    "  --tokens     every token in braces, for reading only\n"
    "  --records    every record's bytes in hexadecimal, one line each\n"
    "  -h, --help   this text\n"
    "  --version    the program's name and version\n"
    "  --           the end of the options: every argument after it is a name\n"
    "IMAGEFILE - reads standard input; the keyword file can't be standard input.\n"
    "A listing that holds escapes {#hh} converts back with lexicrunch --escapes.\n"};

// A line number from 0 to HighestLine, all of text.
bool ReadLineNumber(const std::string &text, unsigned &number)
{
    // The length is tested before the conversion, so std::stoul can't overflow, and the digit test
    // keeps it from throwing or from taking a sign or leading spaces. Leading zeros count towards
    // the length.
    if (text.empty() || text.size() > DigitsMax || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // The number is stored even when it is above HighestLine, so a caller must go by the answer.
    number = static_cast<unsigned>(std::stoul(text));
    return number <= HighestLine;
}

// A-B, A-, -B or N (N-N) into first and last.
bool ReadRange(const std::string &range, ListOptions &options)
{
    // Splits at the first dash: 10-20 gives 10 and 20, while 10-20-30 leaves 20-30 as the upper
    // end, which ReadLineNumber refuses.
    size_t dash = range.find('-');
    if (dash == std::string::npos) {
        bool read = ReadLineNumber(range, options.first);
        options.last = options.first;
        return read;
    }
    // A lone dash would leave both ends open and pass as the whole program, so it is refused here.
    if (range.size() == 1)
        return false;
    std::string first = range.substr(0, dash), last = range.substr(dash + 1);
    // Both ends are reset because an earlier --lines may have set them: after 10-20, a later 30-
    // has to mean 30 to HighestLine, not 30 to 20.
    options.first = 0;
    options.last = HighestLine;
    // The ends are compared once both have been read; 20-10 is refused, 20-20 is taken.
    return (first.empty() || ReadLineNumber(first, options.first))
           && (last.empty() || ReadLineNumber(last, options.last)) && options.first <= options.last;
}

// The options into options; answers what is wrong with them, or "".
std::string ReadOptions(const std::vector<Option> &given, ListOptions &options, bool &strict)
{
    // The flags gather over the whole loop, so the order of the options and repeats of them make
    // no difference. strict is only ever turned on here, so the caller must start it as false.
    bool tokens = false, records = false;
    for (const Option &option : given) {
        tokens = tokens || option.name == "--tokens";
        records = records || option.name == "--records";
        strict = strict || option.name == "--strict";
        options.lowerCase = options.lowerCase || option.name == "--lower";
        if (option.name == "--lines" && !ReadRange(option.value, options))
            return "--lines takes A-B, A-, -B or N, line numbers from 0 to " + std::to_string(HighestLine) +
                   " with A not above B: --lines " + option.value;
    }
    // Tested after the loop, so a bad --lines is answered before this clash.
    if (tokens && records)
        return "--tokens and --records are views of their own: give one";
    options.view = tokens ? View::Tokens : records ? View::Records : View::Listing;
    return "";
}

// The reports, and what they add up to: the escapes that the listing
// holds, and whether it converts back.
void Say(const Listing &listing, const ListOptions &options, const std::string &imageName,
         const std::string &listName)
{
    for (const Report &report : listing.reports)
        std::fprintf(stderr, "%s: %s\n", InputPlace(imageName).c_str(), report.text.c_str());
    // The hint is for the listing view alone, because the other two are not meant to be converted,
    // though they may set escaped as well.
    if (listing.escaped && options.view == View::Listing)
        std::fprintf(stderr, "%s: %s holds escapes ({#..}): convert it back with lexicrunch --escapes\n",
                     Lexilist.name, OutputName(listName).c_str());
    // Said with or without --strict, which changes the exit status and not the messages.
    if (!ConvertsBack(listing))
        std::fprintf(stderr, "%s: no listing converts back to exactly the bytes of %s, as the reports above "
                     "say\n", Lexilist.name, InputName(imageName).c_str());
}

// Settles the command line first, then reads the image and the keyword file, and writes the list
// last, so a failure before that leaves the list file unwritten.
int Run(int argc, char **argv)
{
    CommandLine line;
    int status = ReadCommandLine(Lexilist, argc, argv, {"--tokens", "--records", "--lower", "--strict"},
                                 {"--lines"}, line);
    // A status of 0 or more ends the program here; a negative one means there is work to do.
    if (status >= 0)
        return status;
    const std::vector<std::string> &names = line.names;
    ListOptions options;
    bool strict = false;
    std::string problem = ReadOptions(line.options, options, strict);
    if (!problem.empty())
        return WrongCommandLine(Lexilist, problem);
    if (names.size() < 2 || names.size() > 3)
        return WrongNameCount(Lexilist, names.size(), "2 or 3");
    if (names.size() == 3 && IsStreamName(names[2].c_str()))
        return WrongCommandLine(Lexilist, "the keyword file can't be standard input: -");
    const std::string &imageName = names[0], &listName = names[1];

    std::string image;
    // Tested before reading, so that a list file which is the image itself is refused and the
    // image is kept.
    problem = RefusedOverwrite(listName, imageName);
    if (problem.empty())
        problem = ReadInput("", imageName, ImageMax, image);
    if (!problem.empty())
        return Fail(Lexilist, problem);
    KeywordInput keywords;
    // Without a third name the null pointer leaves the choice of keyword file to ReadKeywordFile.
    // It may find none without a problem, and the image is then listed with no keywords.
    problem = ReadKeywordFile(Lexilist, names.size() == 3 ? names[2].c_str() : nullptr, "listed", keywords);
    // The name of the keyword file in use is known only now, so the overwrite test for it can't be
    // made together with the image's.
    if (problem.empty() && keywords.found)
        problem = RefusedOverwrite(listName, keywords.name);
    if (!problem.empty())
        return Fail(Lexilist, problem);

    if (keywords.found)
        options.keywordName = keywords.name;
    Listing listing = ListImage(image, keywords.bytes, options);
    // Has to come before Say and ConvertsBack, which would take a refused image, having no
    // reports, for one that converts back.
    if (listing.refusal != Refusal::None)   // the keyword file passed ReadKeywordFile above
        return Fail(Lexilist, InputName(imageName) + " is not a program image: " + listing.why);
    // The messages come before the writing, so they appear even when the list file can't be
    // written.
    Say(listing, options, imageName, listName);
    problem = WriteOutput(listName, listing.text);
    if (!problem.empty())
        return Fail(Lexilist, problem);
    return strict && !ConvertsBack(listing) ? NotConvertingBack : 0;
}

}  // namespace

int main(int argc, char **argv)
{
    return RunTool(Lexilist, Run, argc, argv);
}
