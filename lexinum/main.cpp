// main.cpp - lexinum [OPTIONS] SOURCE LISTING [KEYWORDFILE], and with
// --unnumber or --renumber the way back: the options, the files and what is
// said about them
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "companion/files.h"
#include "companion/table.h"
#include "companion/tool.h"
#include "driver/driver.h"
#include "lexinum/backward.h"
#include "lexinum/conversion.h"
#include "lexinum/forward.h"
#include "lexinum/renumber.h"
#include "platform/platform.h"

namespace {

// The largest source or listing: far more than any program that fits the
// image wants.
const Bound SourceMax = {16 * 1024 * 1024, "any source or listing that lexinum reads (16 MiB)"};

const Tool Lexinum = {
    "lexinum",
    "usage: lexinum [--start N] [--step N] SOURCE LISTING [KEYWORDFILE]\n"
    "       lexinum --unnumber [-e] [--jumps K1,K2,...] LISTING SOURCE [KEYWORDFILE]\n"
    "       lexinum --renumber [-e] [--start N] [--step N] [--jumps ...] LISTING NEWLISTING [KEYWORDFILE]\n"
    "Numbers the lines of a source and puts the numbers of its labels in,\n"
    "or turns the program that a listing makes back into a source with labels.\n",
    DefaultKeywordsHelp
    "Options, anywhere among the names:\n"
    "  --start N        the first number, 10 unless given\n"
    "  --step N         the step from one number to the next, 10 unless given\n"
    "  --unnumber       a listing to a source\n"
    "  --renumber       a listing to a listing numbered anew\n"
    "  -e, --escapes    the listing read with its escapes, as lexicrunch -e reads it\n"
    "  --jumps K1,K2    the keywords whose numbers are jumps, the table's GOTO, GOSUB,\n"
    "                   THEN, ELSE, RUN, RESTORE and LIST unless given; --jumps ''\n"
    "                   for a program without jumps, whose numbers stay as text\n"
    "  -h, --help       this text\n"
    "  --version        the program's name and version\n"
    "  --               the end of the options: every argument after it is a name\n"
    "A name - reads standard input or writes standard output; the keyword file\n"
    "can't be standard input.\n"};

// Says each of notices at its place in the file named name.
void Say(const std::string &name, const Notices &notices, const char *kind)
{
    for (const Notice &notice : notices.SummedUp())
        std::fprintf(stderr, "%s:%zu:%zu: %s%s\n", InputPlace(name).c_str(), notice.place.line,
                     notice.place.column, kind, notice.text.c_str());
}

// A number of an option, from 1 to HighestLine.
bool ReadNumber(const std::string &text, unsigned long &number)
{
    if (text.empty() || text.size() > DigitsMax || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoul(text);
    return number >= 1 && number <= HighestLine;
}

// Cuts text at each separator and keeps empty parts, so there is one more part than there are
// separators: "A,,B" gives "A", "" and "B", and an empty text gives one empty part.
std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The option of that name on the command line, the last if given twice; null
// when it isn't there.
const Option *Given(const CommandLine &line, const std::string &name)
{
    // The result points into line.options, so it is good only as long as the command line it came
    // from.
    const Option *given = nullptr;
    for (const Option &option : line.options)
        if (option.name == name)
            given = &option;
    return given;
}

// lexicrunch refuses the listing written from the file named name, a fault
// of lexinum's: status 1.
int Faulty(const std::string &name, int status)
{
    return Fail(Lexinum, "lexicrunch refuses the listing written from " + InputName(name) + ", as it says above "
                         "(its status " + std::to_string(status) + "): a fault of lexinum's; nothing is written");
}

int Forward(const std::string &sourceName, const std::string &listingName, const std::string &keywords,
            const Numbering &numbering)
{
    std::string source;
    std::string problem = ReadInput("", sourceName, SourceMax, source);
    if (!problem.empty())
        return Fail(Lexinum, problem);
    NumberedListing numbered = NumberSource(source, keywords, numbering);
    Say(sourceName, numbered.outcome.refusals, "");
    Say(sourceName, numbered.outcome.warnings, "warning: ");
    if (!numbered.outcome.refusals.Empty())
        return 1;
    // lexicrunch says what it will drop, at the source's places
    Conversion check = ConvertListing(numbered.outcome.text, InputPlace(sourceName), keywords, false,
                                      [&](size_t line, size_t column) { return numbered.SourcePlace(line, column); });
    if (check.status != 0)
        return Faulty(sourceName, check.status);
    problem = WriteOutput(listingName, numbered.outcome.text);
    return problem.empty() ? 0 : Fail(Lexinum, problem);
}

// The tokens of the jump keywords: those that --jumps names (none for
// --jumps ''), or of DefaultJumps those that the keyword file has; -1, or
// the status that refuses the run.
int ReadJumps(const CommandLine &line, const KeywordInput &keywords, std::vector<unsigned> &tokens)
{
    const std::string NoJumps = "give --jumps '' for a program without jumps, whose numbers then stay as they are";
    std::vector<std::string> missing;
    const Option *given = Given(line, "--jumps");
    if (given != nullptr && given->value.empty())
        return -1;
    if (given == nullptr && !keywords.found)
        return Fail(Lexinum, "with no keyword file there are no jump keywords, and the numbers that jumps name "
                             "would not follow their lines: name the keyword file, or " + NoJumps);
    tokens = JumpTokens(keywords.bytes, given != nullptr ? Split(given->value, ',') : DefaultJumps, missing);
    if (given != nullptr && !missing.empty())
        return WrongCommandLine(Lexinum, "--jumps names " + missing[0] + ", which " + keywords.name +
                                             " has no keyword for");
    if (tokens.empty())
        return Fail(Lexinum, keywords.name + " has none of the jump keywords GOTO, GOSUB, THEN, ELSE, RUN, RESTORE "
                                             "and LIST, so the numbers that jumps name would not follow their "
                                             "lines: name them with --jumps K1,K2, or " + NoJumps);
    return -1;
}

int Backward(const CommandLine &line, const KeywordInput &keywords, bool escapes, const Numbering &numbering)
{
    std::vector<unsigned> jumps;
    int status = ReadJumps(line, keywords, jumps);
    if (status >= 0)
        return status;
    const std::string &listingName = line.names[0], &outputName = line.names[1];
    std::string listing;
    std::string problem = ReadInput("", listingName, SourceMax, listing);
    if (!problem.empty())
        return Fail(Lexinum, problem);
    Unnumbered back = UnnumberListing(listing, InputPlace(listingName), keywords.bytes, jumps, escapes);
    if (back.status != 0)
        return Fail(Lexinum, "lexicrunch refuses " + InputName(listingName) + ", as it says above (its status " +
                                 std::to_string(back.status) + ")");
    Say(listingName, back.outcome.refusals, "");
    Say(listingName, back.outcome.warnings, "warning: ");
    if (!back.outcome.refusals.Empty())
        return 1;
    if (back.escaped)
        Warn(Lexinum.name, OutputName(outputName) + " holds escapes ({#..}), as lexilist writes what "
                           "text can't carry: lexicrunch --escapes converts it");
    if (Given(line, "--renumber") == nullptr) {
        problem = WriteOutput(outputName, back.outcome.text);
        return problem.empty() ? 0 : Fail(Lexinum, problem);
    }
    Renumbered renumbered = Renumber(back, InputPlace(listingName), keywords.bytes, numbering);
    if (renumbered.status != 0)
        return Faulty(listingName, renumbered.status);
    Say(listingName, renumbered.outcome.refusals, "");
    if (!renumbered.outcome.refusals.Empty())
        return 1;
    problem = WriteOutput(outputName, renumbered.outcome.text);
    return problem.empty() ? 0 : Fail(Lexinum, problem);
}

int Run(int argc, char **argv)
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);   // past a file-size limit a write comes up short, before any is made
#endif
    MessagesToErrors();              // the converter's: standard output may carry what lexinum writes
    CommandLine line;
    int status = ReadCommandLine(Lexinum, argc, argv, {"--unnumber", "--renumber", "-e", "--escapes"},
                                 {"--start", "--step", "--jumps"}, line);
    if (status >= 0)
        return status;
    const std::vector<std::string> &names = line.names;
    if (names.size() < 2 || names.size() > 3)
        return WrongNameCount(Lexinum, names.size(), "2 or 3");
    if (names.size() == 3 && IsStreamName(names[2].c_str()))
        return WrongCommandLine(Lexinum, "the keyword file can't be standard input: -");
    Numbering numbering;
    for (const Option &option : line.options) {
        unsigned long *number = option.name == "--start" ? &numbering.start
                                : option.name == "--step" ? &numbering.step : nullptr;
        if (number != nullptr && !ReadNumber(option.value, *number))
            return WrongCommandLine(Lexinum, option.name + " takes a number from 1 to " +
                                                 std::to_string(HighestLine) + ", not " + option.value);
    }
    const bool unnumber = Given(line, "--unnumber") != nullptr, renumber = Given(line, "--renumber") != nullptr;
    const bool backward = unnumber || renumber;
    const bool escapes = Given(line, "-e") != nullptr || Given(line, "--escapes") != nullptr;
    if (!backward && Given(line, "--jumps") != nullptr)
        return WrongCommandLine(Lexinum, "--jumps goes with --unnumber or --renumber");
    if (!backward && escapes)
        return WrongCommandLine(Lexinum, "--escapes goes with --unnumber or --renumber: the forward "
                                         "step passes escapes through as they stand");
    if (unnumber && renumber)
        return WrongCommandLine(Lexinum, "--unnumber and --renumber are two ways: give one");
    if (unnumber && (Given(line, "--start") != nullptr || Given(line, "--step") != nullptr))
        return WrongCommandLine(Lexinum, "--unnumber writes no numbers: --start and --step go with "
                                         "the forward step or --renumber");
    std::string problem = RefusedOverwrite(names[1], names[0]);
    if (!problem.empty())
        return Fail(Lexinum, problem);

    KeywordInput keywords;
    problem = ReadKeywordFile(Lexinum, names.size() == 3 ? names[2].c_str() : nullptr, "read", keywords);
    if (problem.empty() && keywords.found)
        problem = RefusedOverwrite(names[1], keywords.name);
    if (!problem.empty())
        return Fail(Lexinum, problem);
    if (backward)
        return Backward(line, keywords, escapes, numbering);
    return Forward(names[0], names[1], keywords.bytes, numbering);
}

}  // namespace

int main(int argc, char **argv)
{
    return RunTool(Lexinum, Run, argc, argv);
}
