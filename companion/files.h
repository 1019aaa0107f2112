// files.h - the file work that the companion tools (lexikeys, lexilist,
// lexinum) share: a file read whole up to a bound, a file written whole with
// every fault said, and StreamName (-) for the standard streams, as the
// converter takes it
#ifndef COMPANION_FILES_H
#define COMPANION_FILES_H
#include <cstddef>
#include <string>

// name as the place of a message: <stdin> or <stdout> for StreamName.
std::string InputPlace(const std::string &name);
std::string OutputPlace(const std::string &name);

// name in a sentence: standard input or standard output for StreamName.
std::string InputName(const std::string &name);
std::string OutputName(const std::string &name);

// The largest file that a name may hold, and which file that is, as in "more
// than any keyword file (255 entries ...)".
struct Bound {
    size_t bytes;
    const char *largest;
};

// Reads the whole of name, standard input for StreamName, as raw bytes into
// bytes. Answers "", or what went wrong, naming the file as role followed by
// its name ("the keyword file " or ""): it can't be read, or it holds more
// than bound.bytes, so that an endless input stops after one byte more.
std::string ReadInput(const std::string &role, const std::string &name, const Bound &bound,
                      std::string &bytes);

// Writes bytes as the whole of name, standard output for StreamName, as raw
// bytes, and closes it; past a file-size limit the write comes up short
// rather than ending the process. Answers "", or why not every byte may have
// reached it: the file is left as far as it was written.
std::string WriteOutput(const std::string &name, const std::string &bytes);

#endif
