// files.cpp - the companion tools' files: bounded reads, checked writes, no
// input written over, the keyword file
#include "companion/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "companion/table.h"
#include "driver/driver.h"
#include "keywords/keywords.h"
#include "platform/platform.h"

namespace {

// The standard stream file, for raw bytes: Windows' C library would
// translate line ends.
std::FILE *Raw(std::FILE *file)
{
#ifdef _WIN32
    _setmode(_fileno(file), _O_BINARY);
#endif
    return file;
}

// The error number comes as an argument because later library calls, such as the fclose in
// ReadInput, may change errno before the message is built.
std::string CantRead(const std::string &file, int error)
{
    return "can't read " + file + ": " + std::strerror(error);
}

// Writes bytes as the whole of the open file, named as named, and closes it.
std::string WriteWhole(std::FILE *file, const std::string &named, const std::string &bytes)
{
    // fwrite may only fill the stream's buffer, so the flush brings a full disk to light here.
    // When fwrite itself falls short, the flush is skipped and errno stays the write's.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()
                   && std::fflush(file) == 0;
    int error = errno;   // the write's, before fclose sets its own
    // Closed even after a failed write, so that the file is released either way; the close can
    // also fail on its own.
    bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return "can't write " + named + ": " + std::strerror(written ? errno : error);
    return "";
}

}  // namespace

std::string InputPlace(const std::string &name)
{
    return IsStreamName(name.c_str()) ? "<stdin>" : name;
}

std::string OutputPlace(const std::string &name)
{
    return IsStreamName(name.c_str()) ? "<stdout>" : name;
}

std::string InputName(const std::string &name)
{
    return IsStreamName(name.c_str()) ? "standard input" : name;
}

std::string OutputName(const std::string &name)
{
    return IsStreamName(name.c_str()) ? "standard output" : name;
}

std::string ReadInput(const std::string &role, const std::string &name, const Bound &bound,
                      std::string &bytes)
{
    const std::string named = role + InputName(name);
    const size_t limit = bound.bytes;
    bool stream = IsStreamName(name.c_str());
    std::FILE *file = stream ? Raw(stdin) : std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        return CantRead(named, errno);
    bytes.clear();
    char block[65536];
    size_t got;
    // Asks for at most one byte beyond the limit, which tells a file of just that size from a
    // longer one: with a limit of 10 and 10 bytes held, the next read asks for 1, and getting it
    // makes 11 and ends the loop. limit + 1 must not wrap, so bound.bytes has to stay below the
    // largest size_t.
    while (bytes.size() <= limit
           && (got = std::fread(block, 1, std::min(sizeof block, limit + 1 - bytes.size()), file)) > 0)
        bytes.append(block, got);
    // A fault and the end of the file both stop the loop; errno is taken before fclose can change
    // it.
    int error = std::ferror(file) ? errno : 0;
    if (!stream)
        std::fclose(file);
    if (error != 0)
        return CantRead(named, error);
    if (bytes.size() > limit)
        return named + " holds more than " + std::to_string(limit) + " bytes, more than " +
               bound.largest + ": it is not read";
    return "";
}

std::string WriteOutput(const std::string &name, const std::string &bytes)
{
#ifdef SIGXFSZ
    // The signal's default action would end the process; ignored, it leaves the write to fail with
    // an error that WriteWhole reports.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Opening with "wb" empties an existing file at once, so RefusedOverwrite has to be asked
    // before this function is called.
    std::FILE *file = IsStreamName(name.c_str()) ? Raw(stdout) : std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        return "can't write " + OutputName(name) + ": " + std::strerror(errno);
    return WriteWhole(file, OutputName(name), bytes);
}

std::string RefusedOverwrite(const std::string &output, const std::string &input)
{
    if (!SameFile(output.c_str(), input.c_str()))
        return "";
    return OutputName(output) + " is the same file as " + InputName(input) + "; refusing to overwrite it";
}

std::string RefusedKeywordFile(const std::string &name, const std::string &keywords)
{
    if (keywords.empty())
        return "the keyword file " + name + " is empty: it holds no keyword table, and lexicrunch "
               "refuses it with status 7";
    // KeywordTableFault, KeywordTableStatus and FindLineBreak are given no keywords and judge the
    // installed table, so this object must outlive those calls.
    CrunchingTable table(keywords);
    unsigned fault = KeywordTableFault();
    if (fault != TableSound)
        return "the keyword file " + name + " holds " +
               (fault == TooManyEntries ? "more than 255 keywords" : "no keyword table") + ": " +
               TableFaultReason(fault) + "; lexicrunch refuses it with status " +
               std::to_string(KeywordTableStatus());
    DWord line, column;
    if (FindLineBreak(&line, &column) < keywords.size())
        Warn(name + ":" + std::to_string(line) + ":" + std::to_string(column),
             "a line break in the keyword file: it looks like a keyword list, which lexikeys compiles "
             "into a keyword file");
    return "";
}

std::string ReadKeywordFile(const Tool &tool, const char *named, const char *done, KeywordInput &file)
{
    file.name = named != nullptr ? named : DefaultKeywords;
    std::error_code unknown;   // a name that can't be looked at is read, and fails as unreadable
    std::string role = "the keyword file ";
    // Only a default known to be missing gives way to the variable: when the look itself fails,
    // unknown is set, the default's name stays and ReadInput says why.
    if (named == nullptr && !std::filesystem::exists(file.name, unknown) && !unknown) {
        const char *variable = EnvironmentValue(KeywordsVariable);
        if (variable == nullptr || *variable == 0) {
            Warn(tool.name, NoDefaultKeywords ": " + std::string(done) + " without keywords; "
                            FindingKeywords);
            // No problem, yet no keywords: found and bytes stay as the caller passed them, so file
            // should come in fresh, with found false.
            return "";
        }
        file.name = variable;
        role = "the keyword file that " KeywordsVariable " names, ";
    }
    // Kept in a named string because Bound holds just a pointer, which ReadInput uses in its
    // refusal.
    const std::string largest = std::string("any keyword file that ") + tool.name + " reads (16 MiB)";
    std::string problem = ReadInput(role, file.name, {16 * 1024 * 1024, largest.c_str()}, file.bytes);
    if (problem.empty())
        problem = RefusedKeywordFile(file.name, file.bytes);
    file.found = problem.empty();
    return problem;
}
