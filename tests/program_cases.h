// program_cases.h - whole-program cases that every build must pass alike
#ifndef PROGRAM_CASES_H
#define PROGRAM_CASES_H
#include <ostream>
#include <string>
#include <vector>

#include "bytes.h"

enum KeywordFile {
    NoKeywordFile,        // two arguments and no keywords.bin
    DefaultKeywordFile,   // two arguments, keywords.bin beside the listing
    NamedKeywordFile,     // the third argument, KW.BIN
    MissingKeywordFile,   // the third argument names a file that isn't there
    ListingAsKeywordFile, // the third argument is the listing, IN.BAS
    SwappedNames,         // the last two names swapped: IN.BAS keywords.bin GAME.IMG, with
                          // keywords.bin holding keywords and GAME.IMG EarlierImage
    SwappedWithText,      // the last two names swapped: IN.BAS KW.BIN OTHER.BAS, with KW.BIN
                          // holding SmallTable() and OTHER.BAS the keywords' bytes, a text
    VariableKeywordFile,  // two arguments, KW.BIN named by LEXICRUNCH_KEYWORDS
    MissingVariableFile   // two arguments, LEXICRUNCH_KEYWORDS naming NONE.BIN, which isn't there
};

enum Setup {
    PlainFiles,           // IN.BAS, and OUT.IMG holding OldImage
    NoListing,            // IN.BAS is missing
    ListingIsFolder,      // IN.BAS is a folder
    UsageOnly             // argumentCount arguments, none of them a file
};

// The output file named on the command line; OUT.IMG is laid out anyway.
enum Output {
    PlainOutput,          // OUT.IMG
    OutputInMissingFolder,// NODIR/OUT.IMG
    OutputIsListing,      // IN.BAS
    OutputIsKeywordFile   // KW.BIN, or keywords.bin with two arguments
};

struct ProgramCase {
    std::string name;
    std::string listing;
    int status;
    std::string message;                 // printed after the banner
    std::string image;                   // the output file after status 0
    KeywordFile keywordFile = NamedKeywordFile;
    std::string keywords = {};           // the keyword file's bytes
    Setup setup = PlainFiles;
    Output output = PlainOutput;
    int argumentCount = 0;               // for UsageOnly
    // Set through the functions below, not in a row's braces:
    int dosStatus = -1;                  // where DOS differs by design (OnDos)
    std::string dosMessage = {};
    int windowsStatus = -1;              // where Windows differs by design (OnWindows)
    std::string windowsMessage = {};
    std::string errors = {};             // standard error: warnings and places (WithErrors)
    std::vector<std::string> options = {};   // in front of the names (WithOptions)
    std::vector<std::string> optionsAfter = {};   // behind them (WithOptionsAfter)
    std::vector<std::string> environment = {};   // NAME=VALUE for the run (WithEnvironment)
};

// row, whose run prints errors on standard error.
ProgramCase WithErrors(ProgramCase row, const std::string &errors);
// row, run with options in front of its names, or behind them.
ProgramCase WithOptions(ProgramCase row, const std::vector<std::string> &options);
ProgramCase WithOptionsAfter(ProgramCase row, const std::vector<std::string> &options);
// row, run with the variables NAME=VALUE set besides the layout's own.
ProgramCase WithEnvironment(ProgramCase row, const std::vector<std::string> &variables);
// row, with the status and message that the DOS or the Windows build gives.
ProgramCase OnDos(ProgramCase row, int status, const std::string &message);
ProgramCase OnWindows(ProgramCase row, int status, const std::string &message);

// The run prints the banner in front of the row's message: its options
// hold no -q, -h or --version.
bool ShowsBanner(const ProgramCase &test);

// The output file's name among the arguments that LayOut answered.
const std::string &OutputName(const ProgramCase &test, const std::vector<std::string> &args);

// Writes the case's files into folder; answers the arguments to run with.
std::vector<std::string> LayOut(const ProgramCase &test, const std::string &folder);

// The variables NAME=VALUE that the run takes: the row's own and the one
// that its keyword file's layout sets.
std::vector<std::string> EnvironmentOf(const ProgramCase &test);

// What the program prints, after the banner, when started as name with the
// wrong number of arguments; with its options, as -h prints it.
std::string UsageText(const std::string &name);
std::string HelpText(const std::string &name);

// The line of standard error after a refusal: "lexicrunch: FILE: REASON".
std::string Reason(const std::string &file, const std::string &reason);

// Names the case in test reports.
void PrintTo(const ProgramCase &test, std::ostream *out);

extern const char *const OldImage;       // what OUT.IMG holds before each run
extern const std::string EarlierImage;   // GAME.IMG, an image of SmallTable's keywords

const std::vector<ProgramCase> &ProgramCases();
#endif
