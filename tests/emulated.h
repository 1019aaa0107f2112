// emulated.h - a build run under an emulator, held to each whole-program
// case's expectation and to what the console lexicrunch does with the same
// files
#ifndef EMULATED_H
#define EMULATED_H
#include <map>
#include <set>
#include <string>
#include <vector>

#include "program_cases.h"
#include "run_program.h"

std::string WithoutCarriageReturns(std::string text);

// Every file and folder below folder, by relative path.
std::set<std::string> NamesIn(const std::string &folder);

// name in upper case, as DOS and Windows take a file name.
std::string UpperName(std::string name);

// path with backslashes for its slashes, as DOS and Windows write a path.
std::string DosPath(std::string path);

// FilesIn with the names in upper case: DOS and Windows names carry no case,
// and DOSBox makes a new file's name upper case on the host.
std::map<std::string, std::string> FilesByUpperName(const std::string &folder);

// A case laid out in a folder of its own, before the run.
struct LaidOutCase {
    std::string folder;
    std::vector<std::string> args;
    std::map<std::string, std::string> laidOut;   // FilesByUpperName
};
LaidOutCase LayOutIn(const ProgramCase &test, const std::string &folder);

// What a build that differs from the console by design expects of a row.
struct BuildExpectation {
    int status;
    std::string message;
    bool differs;   // false: the console's status, output and file must match
};

// Checks got (line ends normalized) of the run of test laid out as run,
// then runs the console lexicrunch on the same case and compares.
void ExpectLikeConsole(const ProgramCase &test, const LaidOutCase &run, const RunResult &got,
                       const BuildExpectation &expected);

// An output name that only the build under test has, beside the console's
// counterpart giving the same status.
struct OutputCase {
    const char *name;
    const char *output;          // for the build under test
    const char *consoleOutput;
    int status;
    const char *message;
};

// Test names made of the cases' names.
std::string CaseName(size_t index);
#endif
