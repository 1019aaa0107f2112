// run_program.cpp - running the built programs on files in a temporary folder
#include "run_program.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts a built program as a child process in a given folder and collects its exit status and
// both outputs. Small functions such as Input and OutputOn fill in a RunSetup, which RunProgram
// applies in the child between fork and execv. Meanwhile the parent feeds standard input from a
// thread and drains the outputs in ReadBoth, and waits for the child only after that. TempDir
// gives a run its folder, and FilesIn turns a folder into a map that tests can compare.
const char *const BannerText =
    "Lexicrunch v0.2\nTurns BASIC listings into tokenized program images.\n\n";

const std::string CorpusFolder = SOURCE_ROOT "/../shared/corpus";

namespace {

// The library that makes the close fail, preloaded, also into a sanitizer
// build.
std::vector<std::string> FailingCloseEnvironment()
{
    // AddressSanitizer stops a program whose library list doesn't begin with its own runtime, as
    // happens with a preloaded library; the option turns that check off.
    return {"LD_PRELOAD=" FAILING_CLOSE_PATH, "ASAN_OPTIONS=verify_asan_link_order=0"};
}

}  // namespace

RunSetup Input(const std::string &bytes)
{
    RunSetup setup;
    setup.input = bytes;
    return setup;
}

RunSetup InputFrom(const std::string &name)
{
    RunSetup setup;
    setup.inputFrom = name;
    return setup;
}

// The file must exist in the run's folder: it is opened without being created or emptied, and
// writing starts at its first byte.
RunSetup OutputOn(const std::string &name, bool failingClose)
{
    RunSetup setup;
    setup.outputOn = name;
    if (failingClose)
        setup.environment = FailingCloseEnvironment();
    return setup;
}

RunSetup AppendTo(const std::string &name)
{
    RunSetup setup;
    setup.outputOn = name;
    setup.outputAppends = true;
    return setup;
}

RunSetup Environment(const std::vector<std::string> &variables)
{
    RunSetup setup;
    setup.environment = variables;
    return setup;
}

RunSetup FileSizeLimit(long long bytes, const std::string &outputOn)
{
    RunSetup setup;
    setup.fileSizeLimit = bytes;
    setup.outputOn = outputOn;
    return setup;
}

RunSetup FailingCloses()
{
    RunSetup setup;
    setup.environment = FailingCloseEnvironment();
    return setup;
}

RunSetup ToTerminal()
{
    RunSetup setup;
    setup.outputToTerminal = true;
    return setup;
}

std::vector<std::string> CorpusListings()
{
    std::vector<std::string> names;
    std::error_code absent;
    // With the error code a missing folder gives an empty list instead of an exception.
    for (const auto &entry : std::filesystem::directory_iterator(CorpusFolder, absent))
        if (entry.path().extension() == ".bas")
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes it the same on each run.
    std::sort(names.begin(), names.end());
    return names;
}

TempDir::TempDir()
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/lexicrunch-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("can't make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // A test may have taken its folder's permissions away, and remove_all couldn't empty it then.
    // Errors are dropped, since an exception leaving a destructor ends the whole test program.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::map<std::string, std::string> FilesIn(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string name = std::filesystem::relative(entry.path(), folder).string();
        // Links come first because the checks below follow them and would take a link for its
        // target.
        if (entry.is_symlink())
            files[name] = "(symbolic link to " + std::filesystem::read_symlink(entry).string() + ")";
        else if (entry.is_directory())
            files[name] = "(folder)";
        else if (!entry.is_regular_file())
            files[name] = "(device)";
        else
            files[name] = ReadBytes(entry.path().string());
    }
    return files;
}

// Reads both ends until each is closed (a pseudo-terminal ends with EIO),
// whichever the program writes to first.
static void ReadBoth(int output, std::string &printed, int errors, std::string &complained)
{
    struct pollfd ends[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
    std::string *into[2] = {&printed, &complained};
    int open = 2;
    while (open > 0) {
        if (poll(ends, 2, -1) < 0)
            throw std::runtime_error("can't wait for the program's output");
        for (int k = 0; k < 2; k++) {
            if (ends[k].fd < 0 || ends[k].revents == 0)
                continue;
            char chunk[4096];
            ssize_t got = read(ends[k].fd, chunk, sizeof chunk);
            // Zero is the end of a pipe and -1 the end of a pseudo-terminal. Either closes this
            // end; its descriptor becomes -1, which poll skips.
            if (got > 0) {
                into[k]->append(chunk, static_cast<size_t>(got));
                continue;
            }
            close(ends[k].fd);
            ends[k].fd = -1;
            open--;
        }
    }
}

// Writes bytes into the pipe's end and closes it; a program that stops
// reading early only ends the writing.
static void Feed(int end, std::string bytes)
{
    // write may take fewer bytes than asked, so the rest goes into the next round. Empty input
    // skips the loop, and the close alone ends the program's input.
    for (size_t at = 0; at < bytes.size();) {
        ssize_t put = write(end, bytes.data() + at, bytes.size() - at);
        if (put <= 0)
            break;
        at += static_cast<size_t>(put);
    }
    close(end);
}

RunResult RunProgram(const std::string &program, const std::string &dir,
                     const std::vector<std::string> &args, const RunSetup &setup)
{
    // Without this, writing to a program that has stopped reading would kill the tests; now write
    // fails and Feed stops. The static runs it once.
    static const bool pipesMayBreak = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)pipesMayBreak;
    int inputEnds[2], outputEnds[2], errorEnds[2];
    if (pipe(inputEnds) != 0 || pipe(errorEnds) != 0)
        throw std::runtime_error("can't make a pipe");
    if (setup.outputToTerminal ? openpty(&outputEnds[0], &outputEnds[1], nullptr, nullptr, nullptr) != 0
                               : pipe(outputEnds) != 0)
        throw std::runtime_error("can't make the program's standard output");
    pid_t child = fork();
    if (child == 0) {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        // This comes before the opens and execv, so that relative names are found in dir. Statuses
        // 125 to 127 mean that the child never got as far as running the program.
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int input = inputEnds[0], output = outputEnds[1];
        if (!setup.inputFrom.empty() && (input = open(setup.inputFrom.c_str(), O_RDONLY)) < 0)
            _exit(125);
        if (!setup.outputOn.empty()
            && (output = open(setup.outputOn.c_str(), setup.outputAppends ? O_WRONLY | O_APPEND : O_RDWR)) < 0)
            _exit(125);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(errorEnds[1], STDERR_FILENO);
        // If the child kept its copy of the input pipe's writing end, its standard input would
        // never end.
        for (int end : {inputEnds[0], inputEnds[1], outputEnds[0], outputEnds[1], errorEnds[0],
                        errorEnds[1]})
            close(end);
        for (int opened : {input, output})
            if (opened > STDERR_FILENO && opened != inputEnds[0] && opened != outputEnds[1])
                close(opened);
        unsetenv("LEXICRUNCH_KEYWORDS");   // the tests' own, whatever the one running them set
        // putenv keeps the pointer, not a copy; setup's strings last until execv.
        for (const std::string &variable : setup.environment)
            putenv(const_cast<char *>(variable.c_str()));
        // A negative value means no limit, while 0 is a real one that lets no byte be written.
        if (setup.fileSizeLimit >= 0) {
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(setup.fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held these writing ends, ReadBoth would never see the outputs end.
    close(inputEnds[0]);
    close(outputEnds[1]);
    close(errorEnds[1]);
    // A program may fill its output pipe before it has read all its input; feeding it from this
    // thread could then leave both sides waiting.
    std::thread feeder(Feed, inputEnds[1], setup.input);
    RunResult result{-1, "", ""};
    ReadBoth(outputEnds[0], result.output, errorEnds[0], result.errors);
    feeder.join();
    int status = 0;
    waitpid(child, &status, 0);
    // A program ended by a signal keeps the -1 set above, which no exit status can equal.
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

RunResult RunLexicrunch(const std::string &dir, const std::vector<std::string> &args,
                        const RunSetup &setup)
{
    return RunProgram(LEXICRUNCH_PATH, dir, args, setup);
}
