// files.cpp - the companion tools' files: bounded reads, checked writes
#include "companion/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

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

std::string CantRead(const std::string &file, int error)
{
    return "can't read " + file + ": " + std::strerror(error);
}

// Writes bytes as the whole of the open file, named as named, and closes it.
std::string WriteWhole(std::FILE *file, const std::string &named, const std::string &bytes)
{
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()
                   && std::fflush(file) == 0;
    int error = errno;   // the write's, before fclose sets its own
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
    while (bytes.size() <= limit
           && (got = std::fread(block, 1, std::min(sizeof block, limit + 1 - bytes.size()), file)) > 0)
        bytes.append(block, got);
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
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::FILE *file = IsStreamName(name.c_str()) ? Raw(stdout) : std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        return "can't write " + OutputName(name) + ": " + std::strerror(errno);
    return WriteWhole(file, OutputName(name), bytes);
}
