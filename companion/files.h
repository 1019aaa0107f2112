// files.h - the file work that the companion tools (lexikeys, lexilist) share
#ifndef COMPANION_FILES_H
#define COMPANION_FILES_H
#include <cerrno>
#include <cstdio>
#include <string>

// Appends the whole file to bytes; false, with errno set, when it can't be read.
inline bool ReadWhole(const std::string &name, std::string &bytes)
{
    std::FILE *file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, got);
    int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    errno = error;
    return error == 0;
}
#endif
