// run_program.h - running the built programs on files in a temporary folder
#ifndef RUN_PROGRAM_H
#define RUN_PROGRAM_H
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bytes.h"

struct RunResult {
    int status;          // exit status, or -1 when the program did not exit
    std::string output;  // everything it printed on standard output
    std::string errors;  // and on standard error
};

// A fresh folder, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &Path() const { return path_; }
    std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Everything under folder by its path there: a file's bytes, or what the
// entry is instead (a folder, a symbolic link and its target, a device).
std::map<std::string, std::string> FilesIn(const std::string &folder);

// What a run gets besides its arguments.
struct RunSetup {
    std::string input;                     // standard input's bytes, through a pipe
    std::string inputFrom;                 // or this file, opened as <NAME does
    std::vector<std::string> environment;  // NAME=VALUE, added to the test's own
    long long fileSizeLimit = -1;          // bytes a file may grow to (ulimit -f); -1 none
    bool outputToTerminal = false;         // standard output a pseudo-terminal, read as output
    std::string outputOn;                  // standard output this file, opened as 1<>NAME does,
    bool outputAppends = false;            // or as >>NAME does
};

// Runs program with args in dir (a relative program path is taken from
// there); argv[0] is the path as given.
RunResult RunProgram(const std::string &program, const std::string &dir,
                     const std::vector<std::string> &args, const RunSetup &setup = {});
RunResult RunLexicrunch(const std::string &dir, const std::vector<std::string> &args,
                        const RunSetup &setup = {});

// The setups of one kind each: standard input's bytes, standard input the
// file name, standard output the file name (its close failing with
// failingClose) or appended to it, variables NAME=VALUE, a file-size limit,
// the close of every regular file opened for writing failing with EIO as a
// full disk or a lost server can make it, and standard output a terminal.
// LEXICRUNCH_KEYWORDS is never set but by a setup.
RunSetup Input(const std::string &bytes);
RunSetup InputFrom(const std::string &name);
RunSetup OutputOn(const std::string &name, bool failingClose = false);
RunSetup AppendTo(const std::string &name);
RunSetup Environment(const std::vector<std::string> &variables);
RunSetup FileSizeLimit(long long bytes, const std::string &outputOn = "");
RunSetup FailingCloses();
RunSetup ToTerminal();

extern const char *const BannerText;

// The shared corpus of real listings beside the source tree, and the names
// of its .bas files in order; none when the folder is missing.
extern const std::string CorpusFolder;
std::vector<std::string> CorpusListings();
#endif
