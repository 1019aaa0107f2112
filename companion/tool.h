// tool.h - what the companion tools (lexikeys, lexilist, lexinum) share
// around their work: the command line, the messages, and a run that no
// exception ends
#ifndef COMPANION_TOOL_H
#define COMPANION_TOOL_H
#include <string>
#include <vector>

struct Tool {
    const char *name;      // as in its messages and --version
    const char *usage;     // the usage lines, each ending in a line feed
    const char *options;   // what --help adds to them
};

struct Option {
    std::string name;
    std::string value;                  // the argument after it, for an option that takes one
};

struct CommandLine {
    std::vector<Option> options;        // the tool's own options, as given
    std::vector<std::string> names;     // the other arguments, in their order
};

// Takes the options wherever they stand among the names: -h and --help (the
// usage and the options on standard output), --version, -- (the end of the
// options, after which every argument is a name, so that a name may begin
// with -), those in own and those in withValue, each followed by its value,
// which may begin with -. Answers -1 to go on, or the status that ends the
// run: 0 after --help or --version, 2 after an unknown option or one without
// its value (WrongCommandLine). - is a name.
int ReadCommandLine(const Tool &tool, int argc, char **argv, const std::vector<std::string> &own,
                    const std::vector<std::string> &withValue, CommandLine &line);

// Says problem, when there is one, and the usage on standard error: status 2.
int WrongCommandLine(const Tool &tool, const std::string &problem);

// WrongCommandLine for a count of names other than the tool takes: given,
// where wanted ("2 or 3") are.
int WrongNameCount(const Tool &tool, size_t given, const std::string &wanted);

// Says "NAME: message" on standard error: status 1.
int Fail(const Tool &tool, const std::string &message);

// Says "NAME: warning: message" on standard error, or "PLACE: warning: ..."
// with the place of what it is about.
void Warn(const std::string &place, const std::string &message);

// run(argc, argv), as the tool's main: an exception that ends it, running
// out of memory above all, is said (status 1) rather than left to abort.
int RunTool(const Tool &tool, int (*run)(int, char **), int argc, char **argv);
#endif
