// main.cpp - lexilist [--tokens] IMAGEFILE LISTFILE [KEYWORDFILE]: the
// files and messages around ListImage
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "companion/files.h"
#include "companion/tool.h"
#include "keywords/keywords.h"
#include "lexilist/listing.h"
#include "platform/platform.h"

namespace {

const char *const DefaultKeywords = "keywords.bin";

// The largest inputs: an image that 16-bit links can address, and a keyword
// file far larger than any table lexicrunch takes in practice.
const Bound ImageMax = {65536, "any program image (its 16-bit links address no more)"};
const Bound KeywordFileMax = {16 * 1024 * 1024, "any keyword file that lexilist reads (16 MiB)"};

const Tool Lexilist = {
    "lexilist",
    "usage: lexilist [--tokens] IMAGEFILE LISTFILE [KEYWORDFILE]\n"
    "Lists a program image as the listing that lexicrunch converts back to it.\n"
    "LISTFILE - writes to standard output; KEYWORDFILE defaults to keywords.bin.\n"
    "--tokens shows every token in braces, a listing for reading only.\n",
    "Options, before the names:\n"
    "  --tokens    every token in braces\n"
    "  -h, --help  this text\n"
    "  --version   the program's name and version\n"
    "  --          the end of the options, before a name that begins with -\n"
    "IMAGEFILE - reads standard input; the keyword file can't be standard input.\n"};

// Why lexicrunch would refuse the keyword file for being empty, or ""; a
// line break in it, which a keyword list has, is warned of at its place, as
// lexicrunch does. ListImage refuses a file that holds no table.
std::string CheckKeywordFile(const std::string &name, std::string &keywords)
{
    if (keywords.empty())
        return "the keyword file " + name + " is empty: it holds no keyword table, and lexicrunch "
               "refuses it with status 7";
    InstallKeywords(reinterpret_cast<Byte *>(&keywords[0]), static_cast<unsigned>(keywords.size()));
    size_t lineBreak = HoldsKeywordTable() ? FindLineBreak() : keywords.size();
    InstallKeywords(nullptr, 0);
    if (lineBreak < keywords.size()) {
        size_t line = 1, lineStart = 0;
        for (size_t at = 0; at < lineBreak; at++)
            if (keywords[at] == '\n') {
                line++;
                lineStart = at + 1;
            }
        Warn(name + ":" + std::to_string(line) + ":" + std::to_string(lineBreak - lineStart + 1),
             "a line break in the keyword file: it looks like a keyword list, which lexikeys compiles "
             "into a keyword file");
    }
    return "";
}

int Run(int argc, char **argv)
{
    CommandLine line;
    int status = ReadCommandLine(Lexilist, argc, argv, {"--tokens"}, {}, line);
    if (status >= 0)
        return status;
    const std::vector<std::string> &names = line.names;
    if (names.size() < 2 || names.size() > 3)
        return WrongCommandLine(Lexilist, "");
    if (names.size() == 3 && IsStreamName(names[2].c_str()))
        return WrongCommandLine(Lexilist, "the keyword file can't be standard input: -");
    bool markTokens = !line.options.empty();
    const std::string &imageName = names[0], &listName = names[1];
    std::string keywordName = names.size() == 3 ? names[2] : DefaultKeywords;

    std::string image, keywords;
    std::string problem = ReadInput("", imageName, ImageMax, image);
    if (!problem.empty())
        return Fail(Lexilist, problem);
    bool haveKeywords = true;
    std::error_code unknown;   // a name that can't be looked at is read, and fails as unreadable
    if (names.size() == 2 && !std::filesystem::exists(keywordName, unknown) && !unknown) {
        Warn(Lexilist.name, std::string("no ") + DefaultKeywords + " here: listed without keywords");
        haveKeywords = false;
    } else if (!(problem = ReadInput("the keyword file ", keywordName, KeywordFileMax, keywords))
                    .empty()) {
        return Fail(Lexilist, problem);
    }
    if (haveKeywords && !(problem = CheckKeywordFile(keywordName, keywords)).empty())
        return Fail(Lexilist, problem);

    Listing listing = ListImage(image, keywords, markTokens);
    const std::string imagePlace = InputPlace(imageName);
    if (listing.refusal == Refusal::NotAnImage)
        return Fail(Lexilist, InputName(imageName) + " is not a program image: " + listing.why);
    if (listing.refusal == Refusal::NoKeywordTable)
        return Fail(Lexilist, "the keyword file " + keywordName + " " + listing.why);
    if (listing.refusal == Refusal::TooManyKeywords)
        return Fail(Lexilist, "the keyword file " + keywordName + " is not one: " + listing.why);
    if (SameFile(listName.c_str(), imageName.c_str()))
        return Fail(Lexilist, OutputName(listName) + " is the image file: it is not written over");
    if (haveKeywords && SameFile(listName.c_str(), keywordName.c_str()))
        return Fail(Lexilist, OutputName(listName) + " is the keyword file: it is not written over");
    for (const Report &report : listing.reports)
        std::fprintf(stderr, "%s: %s\n", imagePlace.c_str(), report.text.c_str());
    problem = WriteOutput(listName, listing.text);
    return problem.empty() ? 0 : Fail(Lexilist, problem);
}

}  // namespace

int main(int argc, char **argv)
{
    return RunTool(Lexilist, Run, argc, argv);
}
