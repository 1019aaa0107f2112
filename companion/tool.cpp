// tool.cpp - the command line, the messages and the run of a companion tool
#include "companion/tool.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include "platform/platform.h"

namespace {

// Turns a companion tool's arguments into options and names, and its failures into messages and
// exit statuses. ReadCommandLine fills the CommandLine or answers a status to end with;
// WrongCommandLine and Fail print to standard error and answer 2 and 1, so that a caller can
// return their result directly. RunTool wraps the tool's run function and sends what it throws
// through Fail.
bool IsOption(const std::string &argument)
{
    return argument[0] == '-' && !IsStreamName(argument.c_str());
}

}  // namespace

int ReadCommandLine(const Tool &tool, int argc, char **argv, const std::vector<std::string> &own,
                    const std::vector<std::string> &withValue, CommandLine &line)
{
    // Skips the program's name; with argc 0 there is none to skip, and the range is empty.
    std::vector<std::string> arguments(argv + (argc > 0), argv + argc);
    size_t at = 0;
    bool ended = false;
    for (; at < arguments.size() && IsOption(arguments[at]); at++) {
        const std::string &option = arguments[at];
        if (option == "--") {
            ended = true;
            at++;
            break;
        }
        if (option == "-h" || option == "--help") {
            std::fputs(tool.usage, stdout);
            std::fputs(tool.options, stdout);
            return 0;
        }
        if (option == "--version") {
            std::printf("%s %s\n", tool.name, PACKAGE_VERSION);
            return 0;
        }
        bool valued = std::find(withValue.begin(), withValue.end(), option) != withValue.end();
        if (!valued && std::find(own.begin(), own.end(), option) == own.end())
            return WrongCommandLine(tool, "unknown option: " + option);
        // Steps onto the value, which the loop's own at++ then passes: for -o -x in, with -o in
        // withValue, -x becomes the value unexamined and in the first name.
        if (valued && ++at == arguments.size())
            return WrongCommandLine(tool, option + " needs a value");
        line.options.push_back({option, valued ? arguments[at] : ""});
    }
    line.names.assign(arguments.begin() + static_cast<long>(at), arguments.end());
    // The loop above stopped at the first name, so a later option would pass as a name; after --
    // that is wanted.
    for (const std::string &name : line.names)
        if (!ended && IsOption(name))
            return WrongCommandLine(tool, "options come before the names: " + name);
    return -1;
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
    // bad_alloc derives from std::exception, so its handler has to come first to be reached.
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
