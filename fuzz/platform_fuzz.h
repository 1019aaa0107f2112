// platform_fuzz.h - the platform interface over files held in memory, so that
// one process can run the whole conversion again and again
#ifndef PLATFORM_FUZZ_H
#define PLATFORM_FUZZ_H
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fuzz input holds the keyword file, this, then the listing (fuzz_convert.cpp).
#define InputSeparator "\n--LISTING--\n"

// What follows the two leading bytes of a fuzz input of size 2 or more: the
// keyword file's bytes and the rest, split at the first InputSeparator;
// without one, no keyword bytes and all of it the rest.
struct InputParts {
    std::string keywords;
    std::string rest;
};
InputParts SplitInput(const uint8_t *data, size_t size);

// What goes wrong on purpose during one run.
enum Fault {
    NoFault,
    ListingMissing,        // IN.BAS is not there
    SizeQueryFails,        // of the keyword file
    AllocationFails,       // the keyword block
    KeywordReadShort,      // one byte less than asked for
    FirstReadFails,        // the listing's first read
    LaterReadFails,        // the listing's second read
    CreateFails,           // the output file
    WriteShort,            // one byte less than asked for
    WriteFails,            // the write reports an error
    WrongArguments,        // the usage path
    CloseFails,            // closing the output file reports an error
    FaultCount
};

struct FuzzFile {
    std::string name;
    std::string bytes;
};

struct FuzzRun {
    std::vector<FuzzFile> files;      // what exists before the run; "-" is standard input
    std::vector<std::string> args;    // argv, the program's name first
    std::string listing = "IN.BAS";   // its listing's name, and its output's ("-" for the streams)
    std::string output = "OUT.IMG";
    Fault fault = NoFault;
    unsigned readLimit = 0;           // most bytes one read delivers; 0: as asked
};

struct FuzzOutcome {
    int status = -1;
    bool ended = false;               // through Fail rather than a return
    std::string printed;              // the messages
    std::string errors;               // standard error: warnings and places
    bool created = false;             // the output file was opened for writing
    std::string written;              // what it holds afterwards (standard output for "-")
};

// A fault in the listing, statuses 10 to 17, which ends the run from inside.
inline bool IsListingError(int status)
{
    return status >= 10 && status <= 17;
}

// Runs Convert on the files and arguments of run. Aborts when the program
// breaks a rule of the platform: a second file open at once, a second heap
// block, a handle used after closing, a message format that doesn't take
// exactly the one line number it is given. The keyword block is released
// before it returns.
FuzzOutcome RunConversion(const FuzzRun &run);
#endif
