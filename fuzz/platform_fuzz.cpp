// platform_fuzz.cpp - the platform interface over files held in memory; the
// exit path jumps back into RunConversion instead of ending the process
#include "fuzz/platform_fuzz.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/driver.h"
#include "platform/platform.h"

namespace {

// A handle is an index into Files plus this offset, not a pointer, so it stays good when
// CreateForWriting adds a file and the vector moves its elements.
const Handle FirstHandle = 3;   // file i of Files is handle FirstHandle + i

// Points at the caller's FuzzRun, which must therefore live as long as the conversion; the
// functions below read fault and readLimit through it.
const FuzzRun *Run;
std::vector<FuzzFile> Files;
std::string ListingName;
Handle OpenHandle;              // the one open file, or NoHandle
bool OpenForWriting;
size_t ReadAt;                  // next byte of the open file to read
// Counts reads of the listing alone, so that FirstReadFails and LaterReadFails hit read 1 or read
// 2 however the keyword file is read.
int ListingReads;
int Allocations;
Byte *Block;                    // the keyword block, released after the run
bool MessagesOnErrors;          // standard output carries the image
FuzzOutcome Outcome;
std::jmp_buf FailJump;
void (*RunEnd)(int status);     // CatchRunEnd's, for a tool that converts in its own run

// Aborting, rather than returning a status, keeps a broken rule apart from an ordinary refusal and
// makes libFuzzer keep the input.
[[noreturn]] void Broken(const char *rule)
{
    std::fprintf(stderr, "platform rule broken: %s\n", rule);
    std::abort();
}

// Every use of a handle passes through here, so one that was closed or never opened aborts. The
// pointer returned is good only until Files grows.
FuzzFile *OpenFile(Handle file)
{
    if (file == NoHandle || file != OpenHandle)
        Broken("a handle that is not the open file");
    return &Files[static_cast<size_t>(file - FirstHandle)];
}

Handle Open(const std::string &name, bool writing)
{
    if (OpenHandle != NoHandle)
        Broken("a second file opened while one is open");
    for (size_t i = 0; i < Files.size(); i++) {
        if (Files[i].name == name) {
            OpenHandle = FirstHandle + static_cast<Handle>(i);
            OpenForWriting = writing;
            ReadAt = 0;
            return OpenHandle;
        }
    }
    return NoHandle;
}

// The format takes the number through its one %lu, or takes none.
void CheckFormat(const char *format)
{
    int conversions = 0;
    // The search resumes one character after each %, so "%%" is rejected as well: its first %
    // isn't followed by lu.
    for (const char *at = std::strchr(format, '%'); at != nullptr; at = std::strchr(at + 1, '%')) {
        if (std::strncmp(at, "%lu", 3) != 0)
            Broken("a message format with a conversion other than %lu");
        conversions++;
    }
    if (conversions > 1)
        Broken("a message format with more than one conversion");
}

std::string Formatted(const char *format, DWord number)
{
    char text[256];

    // Must come before snprintf, which trusts the format to match the single unsigned long passed
    // to it.
    CheckFormat(format);
    std::snprintf(text, sizeof text, format, static_cast<unsigned long>(number));
    return text;
}

}  // namespace

Handle OpenForReading(const char *name)
{
    return Open(name, false);   // a file named "-" stands for standard input
}

Handle CreateForWriting(const char *name)
{
    if (OpenHandle != NoHandle)
        Broken("a second file opened while one is open");
    if (Run->fault == CreateFails)
        return NoHandle;
    // A name not yet in Files is added empty and opened again; a file that existed keeps its place
    // and loses its bytes below, as when a file is truncated on creation.
    if (Open(name, true) == NoHandle) {
        Files.push_back({name, ""});
        Open(name, true);
    }
    OpenFile(OpenHandle)->bytes.clear();
    Outcome.created = true;
    return OpenHandle;
}

int QueryFileSize(Handle file, DWord *size)
{
    FuzzFile *open = OpenFile(file);
    if (Run->fault == SizeQueryFails)
        return 0;
    *size = static_cast<DWord>(open->bytes.size());
    return 1;
}

int ReadFromFile(Handle file, Byte *into, unsigned int count, unsigned int *got)
{
    FuzzFile *open = OpenFile(file);
    size_t n = open->bytes.size() - ReadAt;
    bool listing = open->name == ListingName;

    if (OpenForWriting)
        Broken("a read from the output file");
    if (listing) {
        ListingReads++;
        if ((Run->fault == FirstReadFails && ListingReads == 1)
            || (Run->fault == LaterReadFails && ListingReads == 2))
            return 0;
        // Makes the listing arrive in pieces: with 10 bytes left, a limit of 4 and a large count,
        // successive reads deliver 4, 4, 2 and then 0. The end of the file is a successful read of
        // 0 bytes.
        if (Run->readLimit != 0 && n > Run->readLimit)
            n = Run->readLimit;
    } else if (Run->fault == KeywordReadShort && n > 0) {
        // Taken off what is left before the cap by count: with 10 bytes left and 10 asked for, 9
        // are delivered.
        n--;
    }
    if (n > count)
        n = count;
    std::memcpy(into, open->bytes.data() + ReadAt, n);
    ReadAt += n;
    *got = static_cast<unsigned int>(n);
    return 1;
}

int WriteToFile(Handle file, const Byte *from, unsigned int count, unsigned int *put)
{
    FuzzFile *open = OpenFile(file);
    if (!OpenForWriting)
        Broken("a write to a file opened for reading");
    if (Run->fault == WriteFails)
        return 0;
    // A short write still returns 1; the caller can tell only by comparing put with the count it
    // asked for.
    if (Run->fault == WriteShort && count > 0)
        count--;
    open->bytes.append(reinterpret_cast<const char *>(from), count);
    *put = count;
    return 1;
}

void CloseFile(Handle file)
{
    OpenFile(file);
    OpenHandle = NoHandle;
}

int OutputIsTerminal(void)
{
    return 0;
}

// Standard output is no file of the run's, standard input the file "-".
int SameFile(const char *output, const char *input)
{
    if (std::strcmp(output, StreamName) == 0)
        return 0;
    // Names are compared exactly, and only an output that already exists among the run's files can
    // be the input; a name not found there gives 0.
    for (const FuzzFile &file : Files)
        if (file.name == output)
            return file.name == input;
    return 0;
}

int CloseOutputFile(Handle file, const char *)
{
    // The handle is given up even when CloseFails makes the result 0, so it must not be closed a
    // second time.
    CloseFile(file);
    return Run->fault != CloseFails;
}

Byte *AllocateZeroed(unsigned int size)
{
    // Counted before the fault is looked at, so asking again after a failed allocation also breaks
    // the rule.
    if (++Allocations > 1)
        Broken("a second heap block");
    if (Run->fault == AllocationFails)
        return nullptr;
    Block = static_cast<Byte *>(std::calloc(size, 1));
    return Block;
}

// The walks' byte work, a byte at a time.
void MoveBytes(Byte *to, const Byte *from, unsigned int count)
{
    if (count != 0)
        std::memmove(to, from, count);
}

void ClearBytes(Byte *to, unsigned int count)
{
    for (unsigned int at = 0; at < count; at++)
        to[at] = 0;
}

unsigned int FindByte(const Byte *from, unsigned int count, unsigned int value)
{
    // Returns count when value is absent; the record walks below take that as a text without its
    // end.
    unsigned int at = 0;
    while (at < count && from[at] != value)
        at++;
    return at;
}

unsigned int CountHighBytes(const Byte *from, unsigned int count)
{
    unsigned int high = 0;
    for (unsigned int at = 0; at < count; at++)
        high += from[at] >= 0x80 ? 1 : 0;
    return high;
}

unsigned int FindHighByte(const Byte *from, unsigned int count, unsigned int nth)
{
    // nth counts from 1. Fewer than nth high bytes give count, which is never a valid position.
    unsigned int seen = 0;
    for (unsigned int at = 0; at < count; at++)
        if (from[at] >= 0x80 && ++seen == nth)
            return at;
    return count;
}

unsigned int HighByteRun(const Byte *from, unsigned int count, unsigned int nth,
                         unsigned int limit)
{
    // The length of the nth entry, from its high byte up to the next one. For C1 42 43 C4 and nth
    // 1 it is 3, which is returned for a limit of 4 but becomes 0 for a limit of 3.
    unsigned int run;
    if (nth == 0) {
        // With nth 0 the entry's high byte lies before from, hence the 1 added: 41 42 C3 gives
        // position 2 and a length of 3.
        run = FindHighByte(from, count, 1) + 1;   // a high byte taken before from
    } else {
        unsigned int at = FindHighByte(from, count, nth);
        if (at == count)
            return 0;
        unsigned int end = at + 1;
        while (end < count && from[end] < 0x80)
            end++;
        run = end - at;
    }
    return run >= limit ? 0 : run;
}

unsigned int EntryNumber(const Byte *from, unsigned int count, const char *text,
                         unsigned int base)
{
    // Folds only a to z, so text matches in either case against entries held in capitals.
    auto capital = [](unsigned int c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; };
    unsigned int first = static_cast<unsigned char>(text[0]);
    if (first == 0 || first >= 0x80)
        return 0;
    // Entries are marked by the high bit of their first byte, so the first letter is compared with
    // that bit set.
    first = capital(first) | 0x80;
    for (unsigned int at = 0; at < count; at++) {
        if (from[at] != first)
            continue;
        for (unsigned int k = 1;; k++) {
            // The next high byte ends the entry, so everything before it has matched. This is
            // tested before the end of text, so text may run on past the entry. For C1 42 C3 44
            // 80, "cd" and base 5, the match is at 2 with one high byte before it, giving 6.
            if (at + k < count && from[at + k] >= 0x80)
                return CountHighBytes(from, at) + base;
            if (text[k] == 0 || at + k >= count)
                return 0;
            if (from[at + k] != capital(static_cast<unsigned char>(text[k])))
                break;
        }
    }
    return 0;
}

unsigned int CopyTextBytes(Byte *to, const Byte *from, unsigned int count)
{
    unsigned int at = 0;
    // Stops at the first control byte or high byte, without copying it, and returns how many bytes
    // were copied; to gets no terminator.
    while (at < count && from[at] >= 0x20 && from[at] < 0x80) {
        to[at] = from[at];
        at++;
    }
    return at;
}

unsigned int SkipRecordsBelow(const Byte *from, unsigned int count, unsigned int key,
                              unsigned int *last)
{
    // A record is two link bytes, a number with its low byte first, text and a zero byte. The walk
    // passes records numbered below key and returns the offset of the first that isn't: with 10,
    // 20, 30 and key 20, that of 20. When none is passed, last is left unwritten, so the caller
    // must set it beforehand.
    unsigned int at = 0;
    // Leaves at least one byte of text to search. The subtraction can't wrap, since at moves only
    // past a zero byte found within count.
    while (count - at > 4) {
        unsigned int stored = from[at + 2] | from[at + 3] << 8;
        unsigned int text = at + 4, length = FindByte(from + text, count - text, 0);
        if (stored == 0 || stored >= key || length == count - text)
            break;
        *last = at;
        at = text + length + 1;
    }
    return at;
}

unsigned int LinkRecords(Byte *from, unsigned int count, unsigned int base)
{
    unsigned int at = 0;
    while (count - at > 4 && (from[at + 2] != 0 || from[at + 3] != 0)) {
        unsigned int text = at + 4, length = FindByte(from + text, count - text, 0);
        if (length == count - text)
            break;
        // The link is the address of the following record, base being that of from. With base
        // 0x8001 and 5 bytes of text in the first record, the next starts at offset 10, so the
        // link is 0x800B, stored as 0B 80.
        unsigned int link = base + text + length + 1;
        from[at] = static_cast<Byte>(link & 0xFF);
        from[at + 1] = static_cast<Byte>(link >> 8 & 0xFF);
        at = text + length + 1;
    }
    return at;
}

unsigned int ReadDecimal(const Byte *from, unsigned int count, DWord *value)
{
    // Returns the number of digits read; 0 tells "no digits" from a written 0, as value is 0 in
    // both cases.
    unsigned int at = 0;
    DWord number = 0;
    for (; at < count && from[at] >= '0' && from[at] <= '9'; at++)
        number = number * 10 + static_cast<DWord>(from[at] - '0');
    *value = number;
    return at;
}

const char *ProgramPath(const char *argument0)
{
    return argument0;
}

const char *EnvironmentValue(const char *)
{
    // No variable is ever set, so an outcome can't depend on the environment that the fuzzer runs
    // in.
    return nullptr;
}

const char *FileFault(void)
{
    return "a fault of the fuzz target's own";
}

void PrintText(const char *text)
{
    (MessagesOnErrors ? Outcome.errors : Outcome.printed) += text;
}

void PrintNumber(const char *format, DWord number)
{
    PrintText(Formatted(format, number).c_str());
}

void MessagesToErrors(void)
{
    // Affects only text printed from now on; what is already in printed stays there.
    MessagesOnErrors = true;
}

void EndRun(int status)
{
    // If the callback returns, the run still ends by the jump below, so a tool that wants control
    // must leave from inside it.
    if (RunEnd != nullptr)
        RunEnd(status);
    // Stored before the jump because longjmp carries only the fixed 1. The jump is valid only
    // while RunConversion is still active.
    Outcome.status = status;
    Outcome.ended = true;
    std::longjmp(FailJump, 1);
}

void CatchRunEnd(void (*end)(int status))
{
    // RunConversion doesn't reset this, so it holds across runs until another call replaces it; a
    // null pointer turns it off.
    RunEnd = end;
}

void PrintError(const char *text)
{
    Outcome.errors += text;
}

void PrintErrorNumber(const char *format, DWord number)
{
    Outcome.errors += Formatted(format, number);
}

InputParts SplitInput(const uint8_t *data, size_t size)
{
    const std::string separator = InputSeparator;
    InputParts parts;
    parts.rest.assign(reinterpret_cast<const char *>(data) + 2, size - 2);
    size_t split = parts.rest.find(separator);
    if (split != std::string::npos) {
        parts.keywords = parts.rest.substr(0, split);
        // Only the first separator is removed; a later one stays in the rest as ordinary bytes.
        parts.rest.erase(0, split + separator.size());
    }
    return parts;
}

FuzzOutcome RunConversion(const FuzzRun &run)
{
    // A copy, because argv needs writable strings; argv points into it, so args must not change
    // size afterwards.
    std::vector<std::string> args = run.args;
    std::vector<char *> argv;

    // All state that one run could pass to the next is set afresh here; ReadAt and OpenForWriting
    // are left out because Open sets them.
    Run = &run;
    Files = run.files;
    ListingName = run.listing;
    OpenHandle = NoHandle;
    ListingReads = 0;
    Allocations = 0;
    Block = nullptr;
    MessagesOnErrors = false;
    Outcome = FuzzOutcome();
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    // Convert either returns its status here, or EndRun jumps back with a nonzero value and the
    // status already in Outcome. Both ways go on to the release and the copy below.
    if (setjmp(FailJump) == 0)
        Outcome.status = Convert(static_cast<int>(args.size()), argv.data());
    std::free(Block);
    // Without this test, a run that ended before creating its output would report the bytes of a
    // file of that name that was there before.
    if (Outcome.created)
        for (const FuzzFile &file : Files)
            if (file.name == run.output)
                Outcome.written = file.bytes;
    return Outcome;
}
