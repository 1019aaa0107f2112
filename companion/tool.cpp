// tool.cpp - the command line, the messages and the run of a companion tool
#include "companion/tool.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include "platform/platform.h"

namespace {

// Sorts a tool's arguments into options and names, words its messages, and turns exceptions into
// an exit status. RunTool calls the tool's run, which can hand its arguments to ReadCommandLine
// and goes on when that answers -1. Faults and warnings go to standard error, help and version to
// standard output; Fail answers 1 and WrongCommandLine 2, for the run to end with.
bool IsOption(const std::string &argument)
{
    // An empty argument is a name: its [0] is the string's closing zero.
    return argument[0] == '-' && !IsStreamName(argument.c_str());
}

}  // namespace

int ReadCommandLine(const Tool &tool, int argc, char **argv, const std::vector<std::string> &own,
                    const std::vector<std::string> &withValue, CommandLine &line)
{
    // Skips the program's name; with argc 0 there is none to skip and the list is empty.
    std::vector<std::string> arguments(argv + (argc > 0), argv + argc);
    bool ended = false;
    for (size_t at = 0; at < arguments.size(); at++) {
        const std::string &argument = arguments[at];
        if (ended || !IsOption(argument)) {
            line.names.push_back(argument);
        } else if (argument == "--") {
            ended = true;
        } else if (argument == "-h" || argument == "--help") {
            std::fputs(tool.usage, stdout);
            std::fputs(tool.options, stdout);
            return 0;
        } else if (argument == "--version") {
            std::printf("%s %s\n", tool.name, PACKAGE_VERSION);
            return 0;
        } else {
            bool valued = std::find(withValue.begin(), withValue.end(), argument) != withValue.end();
            if (!valued && std::find(own.begin(), own.end(), argument) == own.end())
                return WrongCommandLine(tool, "unknown option: " + argument);
            // Steps onto the value, so that the loop takes it for neither an option nor a name; an
            // option in last place has none to step onto.
            if (valued && ++at == arguments.size())
                return WrongCommandLine(tool, argument + " needs a value");
            // argument still refers to the option, while at has moved on to its value.
            line.options.push_back({argument, valued ? arguments[at] : ""});
        }
    }
    return -1;
}

int WrongNameCount(const Tool &tool, size_t given, const std::string &wanted)
{
    return WrongCommandLine(tool, std::to_string(given) + (given == 1 ? " name" : " names") +
                                      " given, where " + wanted + " are");
}

int WrongCommandLine(const Tool &tool, const std::string &problem)
{
    if (!problem.empty())
        std::fprintf(stderr, "%s: %s\n", tool.name, problem.c_str());
    std::fputs(tool.usage, stderr);
    return 2;
}

int Fail(const Tool &tool, const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", tool.name, message.c_str());
    return 1;
}

void Warn(const std::string &place, const std::string &message)
{
    std::fprintf(stderr, "%s: warning: %s\n", place.c_str(), message.c_str());
}

int RunTool(const Tool &tool, int (*run)(int, char **), int argc, char **argv)
{
    // bad_alloc is caught ahead of std::exception, its base, so that running out of memory gets
    // its own message.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        return Fail(tool, "out of memory");
    } catch (const std::exception &error) {
        return Fail(tool, std::string("stopped: ") + error.what());
    } catch (...) {
        return Fail(tool, "stopped by an unknown exception");
    }
}
