// files.h - the file work that the companion tools (lexikeys, lexilist,
// lexinum) share: a file read whole up to a bound, a file written whole with
// every fault said, no output written over an input, StreamName (-) for the
// standard streams, as the converter takes it, and the keyword file of a run
#ifndef COMPANION_FILES_H
#define COMPANION_FILES_H
#include <cstddef>
#include <string>

#include "companion/tool.h"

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

// Why output may not be written: it is input (by any name, or the standard
// stream that is that file), which writing would destroy; "" when it is
// another file. Every tool refuses in these words.
std::string RefusedOverwrite(const std::string &output, const std::string &input);

// Why lexicrunch refuses the keyword file named name that holds keywords,
// with its status there, or "": empty (7), no table (23: a text, such as a
// keyword list or a listing given in its place, or a program image), more
// than 255 keywords (19). A line break at the end of a file it takes is
// warned of at its place, as lexicrunch does.
std::string RefusedKeywordFile(const std::string &name, const std::string &keywords);

// The keyword file of a tool's run: the one named, or else lexicrunch's
// default, which may be missing.
struct KeywordInput {
    std::string name;
    bool found = false;   // false: the default is missing, and there is none
    std::string bytes;
};

// Reads the keyword file named, or with null the default, or where that is
// missing the file that LEXICRUNCH_KEYWORDS names, as lexicrunch does, up to
// a bound far above any table lexicrunch takes (16 MiB); a missing default
// with the variable unset is warned of, as the input is then done ("listed",
// "read") without keywords. Answers "", or why the file can't be read or
// lexicrunch refuses it.
std::string ReadKeywordFile(const Tool &tool, const char *named, const char *done, KeywordInput &file);
#endif
