// main.cpp - lexinum [OPTIONS] SOURCE LISTING [KEYWORDFILE], and with
// --unnumber or --renumber the way back: the files and messages around the
// numbering
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <map>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "companion/files.h"
#include "companion/table.h"
#include "companion/tool.h"
#include "driver/driver.h"
#include "image/image.h"
#include "keywords/keywords.h"
#include "lexilist/listing.h"
#include "lexinum/numbering.h"
#include "platform/platform.h"

namespace {

// The largest source: 65535 lines of 512 characters, more than any listing
// of an image can want.
const Bound SourceMax = {16 * 1024 * 1024, "any source that lexinum reads (16 MiB)"};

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
    "                   THEN, ELSE, RUN, RESTORE and LIST unless given\n"
    "  -h, --help       this text\n"
    "  --version        the program's name and version\n"
    "  --               the end of the options: every argument after it is a name\n"
    "A name - reads standard input or writes standard output; the keyword file\n"
    "can't be standard input.\n"};

const char *const DefaultJumps[] = {"GOTO", "GOSUB", "THEN", "ELSE", "RUN", "RESTORE", "LIST"};

// Says every note of outcome at its place in the file named name.
void Say(const std::string &name, const std::vector<Note> &notes, const char *kind)
{
    for (const Note &note : notes)
        std::fprintf(stderr, "%s:%zu:%zu: %s%s\n", InputPlace(name).c_str(), note.place.line,
                     note.place.column, kind, note.text.c_str());
}

// A number of an option, from 1 to 65535.
bool ReadNumber(const std::string &text, unsigned long &number)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoul(text);
    return number >= 1 && number <= 65535;
}

std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

int Forward(const std::string &sourceName, const std::string &listingName,
            const std::string &keywords, const Numbering &numbering)
{
    std::string source;
    std::string problem = ReadInput("", sourceName, SourceMax, source);
    if (!problem.empty())
        return Fail(Lexinum, problem);
    Outcome outcome = NumberSource(source, keywords, numbering);
    Say(sourceName, outcome.refusals, "");
    Say(sourceName, outcome.warnings, "warning: ");
    if (!outcome.refusals.empty())
        return 1;
    problem = WriteOutput(listingName, outcome.text);
    return problem.empty() ? 0 : Fail(Lexinum, problem);
}

// The listing's lines by number: the last one that holds each number.
std::map<unsigned long, Place> LinesByNumber(const std::string &listing)
{
    std::map<unsigned long, Place> lines;
    size_t number = 0;
    for (size_t start = 0; start < listing.size();) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        number++;
        size_t digits = 0;
        while (start + digits < end && digits < 6 && std::isdigit(static_cast<unsigned char>(listing[start + digits])))
            digits++;
        if (digits > 0 && digits <= 5)
            lines[std::stoul(listing.substr(start, digits))] = {number, 1};
        start = end + 1;
    }
    return lines;
}

std::jmp_buf ConversionEnded;
int ConversionStatus;

void EndConversion(int status)
{
    ConversionStatus = status;
    std::longjmp(ConversionEnded, 1);
}

// The lines of the program that the listing makes, as lexicrunch stores it,
// with the places of the listing's lines that made them; "" or why not.
std::string ProgramOf(const std::string &listingName, const std::string &keywordName, bool named,
                      bool escapes, const std::string &keywords, std::vector<ProgramLine> &lines,
                      bool &escaped)
{
    std::string listing;
    std::string problem = ReadInput("", listingName, SourceMax, listing);
    if (!problem.empty())
        return problem;
    std::string readFrom = listingName, temporary;
    if (IsStreamName(listingName.c_str())) {   // the converter reads a file by its name
        if (!(problem = WriteTemporary("lexinum-", listing, temporary)).empty())
            return problem;
        readFrom = temporary;
    }
    const std::string shownAs = InputPlace(listingName);   // lives past a longjmp out of the conversion
    MessagesToErrors();
    CatchRunEnd(EndConversion);
    int status = setjmp(ConversionEnded) == 0
                     ? ConvertToImage(readFrom.c_str(), shownAs.c_str(), keywordName.c_str(), named, 0, escapes)
                     : ConversionStatus;
    CatchRunEnd(nullptr);
    FinishConversion();
    if (!temporary.empty()) {
        std::error_code unknown;
        std::filesystem::remove(temporary, unknown);
    }
    if (status != 0)
        return "lexicrunch refuses " + InputName(listingName) + ", as it says above (its status " +
               std::to_string(status) + ")";
    std::string image(reinterpret_cast<const char *>(ProgramBuffer), GetProgramSize());
    Listing listed = ListImage(image, keywords, ListOptions());
    escaped = listed.escaped;
    std::map<unsigned long, Place> places = LinesByNumber(listing);
    for (size_t start = 0; start < listed.text.size();) {
        size_t end = listed.text.find('\n', start);
        std::string text = listed.text.substr(start, end - start);
        start = end + 1;
        size_t digits = text.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string::npos)
            continue;                 // an empty program's line, or a deletion line
        unsigned long number = std::stoul(text.substr(0, digits));
        if (number == 0)
            continue;                 // what keeps a line out of order in its place
        if (text[digits] == ' ')
            digits++;                 // the one space that separates
        lines.push_back({number, text.substr(digits), places[number]});
    }
    return "";
}

// The option of that name on the command line, the last if given twice; null
// when it isn't there.
const Option *Given(const CommandLine &line, const std::string &name)
{
    const Option *given = nullptr;
    for (const Option &option : line.options)
        if (option.name == name)
            given = &option;
    return given;
}

int Backward(const CommandLine &line, const std::string &keywordName, bool named, bool escapes,
             const std::string &keywords, const Numbering &numbering)
{
    std::vector<std::string> names, missing;
    const Option *given = Given(line, "--jumps");
    if (given != nullptr)
        names = Split(given->value, ',');
    else
        names.assign(std::begin(DefaultJumps), std::end(DefaultJumps));
    std::vector<unsigned> jumps = JumpTokens(keywords, names, missing);
    if (given != nullptr && !missing.empty())
        return WrongCommandLine(Lexinum, "--jumps names " + missing[0] + ", which " + keywordName +
                                             " has no keyword for");
    std::vector<ProgramLine> program;
    bool escaped = false;
    std::string problem = ProgramOf(line.names[0], keywordName, named, escapes, keywords, program, escaped);
    if (!problem.empty())
        return Fail(Lexinum, problem);
    if (escaped)
        Warn(Lexinum.name, OutputName(line.names[1]) + " holds escapes ({#..}), as lexilist writes what "
                           "text can't carry: lexicrunch --escapes converts it");
    Outcome outcome = UnnumberProgram(program, keywords, jumps);
    Say(line.names[0], outcome.warnings, "warning: ");
    std::string written = outcome.text;
    if (Given(line, "--renumber") != nullptr) {
        Outcome renumbered = NumberSource(outcome.text, keywords, numbering);
        Say(line.names[0], renumbered.refusals, "");
        if (!renumbered.refusals.empty())
            return 1;
        written = renumbered.text;
    }
    problem = WriteOutput(line.names[1], written);
    return problem.empty() ? 0 : Fail(Lexinum, problem);
}

int Run(int argc, char **argv)
{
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
            return WrongCommandLine(Lexinum, option.name + " takes a number from 1 to 65535, not " +
                                                 option.value);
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
    if (SameFile(names[1].c_str(), names[0].c_str()))
        return Fail(Lexinum, OutputName(names[1]) + " is the same file as " + InputName(names[0]) +
                                 "; refusing to overwrite it");

    const bool named = names.size() == 3;
    KeywordInput keywords;
    std::string problem = ReadKeywordFile(Lexinum, named ? names[2].c_str() : nullptr, "read", keywords);
    if (!problem.empty())
        return Fail(Lexinum, problem);
    if (keywords.found && SameFile(names[1].c_str(), keywords.name.c_str()))
        return Fail(Lexinum, OutputName(names[1]) + " is the keyword file: it is not written over");
    if (backward)
        return Backward(line, keywords.name, named, escapes, keywords.bytes, numbering);
    return Forward(names[0], names[1], keywords.bytes, numbering);
}

}  // namespace

int main(int argc, char **argv)
{
    return RunTool(Lexinum, Run, argc, argv);
}
