// run_program.cpp - running the built programs on files in a temporary folder
#include "run_program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

const char *const BannerText =
    "Lexicrunch v0.2\nTurns BASIC listings into tokenized program images.\n\n";

const std::string CorpusFolder = SOURCE_ROOT "/../shared/corpus";

std::vector<std::string> CorpusListings()
{
    std::vector<std::string> names;
    std::error_code absent;
    for (const auto &entry : std::filesystem::directory_iterator(CorpusFolder, absent))
        if (entry.path().extension() == ".bas")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TempDir::TempDir()
{
    char pattern[] = "/tmp/lexicrunch-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("can't make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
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

static void ReadAll(int from, std::string &into)
{
    char chunk[4096];
    ssize_t got;
    while ((got = read(from, chunk, sizeof chunk)) > 0)
        into.append(chunk, static_cast<size_t>(got));
    close(from);
}

RunResult RunProgram(const std::string &program, const std::string &dir,
                     const std::vector<std::string> &args)
{
    int pipeEnds[2], errorEnds[2];
    if (pipe(pipeEnds) != 0 || pipe(errorEnds) != 0)
        throw std::runtime_error("can't make a pipe");
    pid_t child = fork();
    if (child == 0) {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(errorEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        close(errorEnds[0]);
        close(errorEnds[1]);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    close(errorEnds[1]);
    RunResult result{-1, "", ""};
    ReadAll(pipeEnds[0], result.output);   // the programs print little on stderr
    ReadAll(errorEnds[0], result.errors);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

RunResult RunLexicrunch(const std::string &dir, const std::vector<std::string> &args)
{
    return RunProgram(LEXICRUNCH_PATH, dir, args);
}
