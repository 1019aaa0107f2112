/* driver.cpp - the run from the command line to the image file */
#include "driver/driver.h"
#include "assembler/assembler.h"
#include "image/image.h"
#include "keywords/keywords.h"
#include "platform/chars.h"

#define NameMax     255U          /* characters of the program name in the usage text */
#define BlockFailed (ReadBufferSize + 1U)   /* no block: a read failed */

#define Banner "Lexicrunch v0.2\nTurns BASIC listings into tokenized program images.\n\n"
#define UsageTail " intxtfile outbafile keywordfile\n" \
                  "keywordfile defaults to KEYWORDS.bin if not specified.\n"
#define OptionsText \
    "Options, before the names:\n" \
    "  -e, --escapes  {#hh hh} in the listing stands for the bytes hh hh\n" \
    "  -q, --quiet    no banner, no \"Done.\" and no warnings; errors still show\n" \
    "  -h, --help     this text\n" \
    "  --version      the program's name and version\n" \
    "  --             the end of the options, before a name that begins with -\n" \
    "intxtfile - reads standard input; outbafile - writes standard output.\n"
#define VersionText     "lexicrunch 0.2.0\n"
#define InputName       "<stdin>"  /* standard input in the places of messages */

/* The listing's bytes as read; the reading rules are applied as they are
   handed over. */
static Byte         ReadBuffer[ReadBufferSize];
static unsigned int BytesRead;
static unsigned int ReadPos;
static Handle       FileHandle;   /* the one open file */
static const Byte  *Memory;       /* or the listing's bytes still to read, held in memory */
static DWord        MemoryLeft;
static int          FileEnded;    /* the last read found the end of the file */
static int          ReturnPending;   /* a carriage return was the last byte read */
static int          CtrlZClosed;  /* a Ctrl-Z closed the last block */

static int          Quiet;        /* -q: no banner, no "Done." and no warnings */
static void       (*Take)(unsigned int c);   /* ProcessChar, or with -e ProcessEscapedChar */
static unsigned int (*TakeChars)(const Byte *from, unsigned int count);   /* and their runs */
static int          OptionsEnded; /* -- came before the names */
static char         ProgramName[NameMax + 1];

static int Answer(int status, const char *message)
/* Prints the message; answers status, for the run to end with. */
{
    PrintText(message);
    return status;
}

static void CloseOpenFile(void)
{
    if (FileHandle != NoHandle)
        CloseFile(FileHandle);
    FileHandle = NoHandle;
}

static void Reset(void)
{
    ClearImage();
    ResetAssembler();
    CrunchWith((Byte *)0, 0U);
    FileHandle = NoHandle;
    Memory = (const Byte *)0;
    BytesRead = 0;
    ReadPos = 0;
    FileEnded = 0;
    ReturnPending = 0;
    CtrlZClosed = 0;
    Quiet = 0;
    Take = ProcessChar;
    TakeChars = ProcessChars;
    OptionsEnded = 0;
}

/* Has the listing's {#hh} read as the bytes they stand for. */
static void TakeEscapes(void)
{
    Take = ProcessEscapedChar;
    TakeChars = ProcessEscapedChars;
}

static int Same(const char *one, const char *other)
{
    while (*one != 0 && *one == *other) {
        one++;
        other++;
    }
    return *one == *other;
}

static int IsOption(const char *argument)
{
    return argument[0] == '-' && !IsStreamName(argument);
}

static char *NameForUsage(const char *path)
/* The program's name without drive, directory and extension, in upper case. */
{
    const char  *name, *end, *scan;
    unsigned int length;

    if (path[0] != 0 && path[1] == ':')
        path += 2;
    name = path;
    for (scan = path; *scan != 0; scan++)
        if (*scan == '/' || *scan == '\\')
            name = scan + 1;
    end = scan;
    for (scan = name; *scan != 0; scan++)
        if (*scan == '.')
            end = scan;
    for (length = 0; name + length < end && length < NameMax; length++)
        ProgramName[length] = (char)UpperCase((unsigned int)(Byte)name[length]);
    ProgramName[length] = 0;
    return ProgramName;
}

static int RefuseCommandLine(const char *argument0, const char *problem, const char *argument)
/* The banner, the problem with the argument that has it, if any, and the
   usage: status 2. */
{
    if (!Quiet)
        PrintText(Banner);
    if (problem != 0) {
        PrintText(problem);
        PrintText(argument);
        PrintText("\n");
    }
    PrintText(NameForUsage(ProgramPath(argument0)));
    return Answer(2, UsageTail);
}

static int ReadOptions(int argumentCount, char **arguments, int *first)
/* Takes the options in front of the names, the first of which *first gets;
   answers the status that ends the run at once, or -1 to go on. */
{
    const char *option;
    int         at;

    for (at = 1; at < argumentCount && IsOption(arguments[at]); at++) {
        option = arguments[at];
        if (Same(option, "--")) {
            OptionsEnded = 1;
            at++;
            break;
        }
        if (Same(option, "-q") || Same(option, "--quiet")) {
            Quiet = 1;
        } else if (Same(option, "-e") || Same(option, "--escapes")) {
            TakeEscapes();
        } else if (Same(option, "-h") || Same(option, "--help")) {
            PrintText(NameForUsage(ProgramPath(arguments[0])));
            PrintText(UsageTail);
            return Answer(0, OptionsText);
        } else if (Same(option, "--version")) {
            return Answer(0, VersionText);
        } else {
            return RefuseCommandLine(arguments[0], "Unknown option: ", option);
        }
    }
    *first = at;
    return -1;
}

static void WarnOfLineBreak(const char *name)
/* A keyword list given as the keyword file: a line break after the first
   start byte shows it, at its place. */
{
    DWord line, column;

    if (Quiet || FindLineBreak(&line, &column) == KeywordbufferSize)
        return;
    PrintError(name);
    PrintErrorNumber(":%lu", line);
    PrintErrorNumber(":%lu: warning: a line break in the keyword file: it looks like a keyword "
                     "list, which lexikeys compiles into a keyword file\n", column);
}

static int LoadKeywords(const char *name, int named)
/* Installs the keyword file as the table; answers 0, or the status that
   ends the run. */
{
    DWord        size;
    Byte        *table;
    unsigned int got;
    int          done, status;

    FileHandle = OpenForReading(name);
    if (FileHandle == NoHandle) {
        if (named)
            return Answer(20, "Can't open the keyword file.\n");
        if (!Quiet)
            PrintError("lexicrunch: warning: no " DefaultKeywords " here: converted without keywords\n");
        return 0;
    }
    if (!QueryFileSize(FileHandle, &size))
        return Answer(3, "Can't query the size of the keyword file.\n");
    table = (Byte *)0;
    if ((unsigned int)size != 0)   /* only the low 16 bits on DOS */
        table = AllocateZeroed((unsigned int)size);
    if (table == 0)
        return Answer(7, "Can't allocate the memory for keyword file.\n");
    got = 0;
    done = ReadFromFile(FileHandle, table, (unsigned int)size, &got);
    CrunchWith(table, got);        /* read whole or not; the block lives until the process ends */
    if (!done || got != size)
        return Answer(6, "Failed to read keyword file into memory.\n");
    CloseOpenFile();
    status = KeywordTableStatus();
    if (status == 23)
        return Answer(23, "The keyword file holds no keyword table.\n");
    if (status == 19)
        return Answer(19, "The keyword file holds more than 255 keywords.\n");
    WarnOfLineBreak(name);
    return 0;
}

static void ReadFromMemory(void)
/* The next block of the listing held in memory, as a read of the file gives it. */
{
    BytesRead = MemoryLeft < (DWord)ReadBufferSize ? (unsigned int)MemoryLeft : ReadBufferSize;
    MoveBytes(ReadBuffer, Memory, BytesRead);
    Memory += BytesRead;
    MemoryLeft -= (DWord)BytesRead;
}

static int Refill(void)
/* Reads the listing's next bytes into ReadBuffer; 0 when the read failed. */
{
    ReadPos = 0;
    BytesRead = 0;
    if (Memory != 0)
        ReadFromMemory();
    else if (!ReadFromFile(FileHandle, ReadBuffer, ReadBufferSize, &BytesRead))
        return 0;
    FileEnded = BytesRead == 0;
    if (ReturnPending && BytesRead != 0) {
        ReturnPending = 0;
        if (ReadBuffer[0] != LineFeed)
            LeaveOut(CarriageReturn, ReadBuffer[0] != CarriageReturn && ReadBuffer[0] != CtrlZ);
    }
    return 1;
}

static void PassReturn(void)
/* A carriage return is no byte of a line, and in front of a line feed no
   byte of the file's that a place counts either. */
{
    unsigned int next;

    if (ReadPos == BytesRead) {
        ReturnPending = 1;   /* the next read tells */
        return;
    }
    next = (unsigned int)ReadBuffer[ReadPos];
    if (next != LineFeed)
        LeaveOut(CarriageReturn, next != CarriageReturn && next != CtrlZ);
}

static unsigned int HandBlock(void)
/* Hands the next block of the listing to the line assembler as it is read:
   up to ReadBufferSize bytes, carriage returns left out; a Ctrl-Z closes it
   early and is dropped, and so is the end of the file. Answers the count
   handed: 0 ends the listing, so a Ctrl-Z ends it only as a block's first
   byte; BlockFailed when a read failed. A run of characters goes over in
   one call, the byte after it on its own. */
{
    unsigned int handed, c, run;

    for (handed = 0; handed < ReadBufferSize;) {
        if (ReadPos == BytesRead) {
            if (FileEnded)
                break;
            if (!Refill())
                return BlockFailed;
            if (FileEnded)
                break;
        }
        if (handed != 0 || !CtrlZClosed) {
            run = BytesRead - ReadPos;
            if (run > ReadBufferSize - handed)
                run = ReadBufferSize - handed;
            run = (*TakeChars)(ReadBuffer + ReadPos, run);
            ReadPos += run;
            handed += run;
            if (ReadPos == BytesRead || handed == ReadBufferSize)
                continue;
        }
        c = (unsigned int)ReadBuffer[ReadPos++];
        if (c == CarriageReturn) {
            PassReturn();
            continue;
        }
        if (c == CtrlZ) {
            CtrlZClosed = handed != 0;
            break;
        }
        if (handed == 0 && CtrlZClosed) {   /* the Ctrl-Z before this block ended nothing */
            CtrlZClosed = 0;
            LeaveOut(CtrlZ, 0);
        }
        (*Take)(c);
        handed++;
    }
    return handed;
}

static int OpenListing(const char *name, const char *output, const char *keywords)
/* Answers 0, or the status that ends the run: an output file that is the
   listing or the keyword file that was loaded, by any name, would lose it;
   a null output is none. */
{
    FileHandle = OpenForReading(name);
    if (FileHandle == NoHandle)
        return Answer(1, "Can't open the input file.\n");
    if (output == 0)
        return 0;
    if (SameFile(output, name))
        return Answer(21, "The output file is the input file.\n");
    if (Keywordbuffer != 0 && SameFile(output, keywords))
        return Answer(22, "The output file is the keyword file.\n");
    return 0;
}

static int ReadFailed(void)
{
    ReportFault();
    return Answer(18, "Can't read the input file.\n");
}

static int ReadListing(void)
/* Hands every byte of the open listing to the line assembler; answers 0, or
   the status that ends the run. */
{
    unsigned int handed;

    handed = HandBlock();
    if (handed == BlockFailed)
        return ReadFailed();
    if (handed == 0)
        return Answer(4, "The input file is contains no data.\n");
    while (handed != 0)
        if ((handed = HandBlock()) == BlockFailed)
            return ReadFailed();
    CloseOpenFile();
    if (LastChar != LineFeed)
        (*Take)(LineFeed);
    return 0;
}

static int ReadIntoImage(const char *listing, const char *shownAs, const char *output,
                         const char *keywords, int named)
/* The keyword file loaded (named: given, so that it must exist), the listing
   read into the image, shownAs in the places of messages, and the image
   linked; answers 0, or the status that ends the run. */
{
    int status;

    NameListing(shownAs, !Quiet);
    status = LoadKeywords(keywords, named);
    if (status == 0)
        status = OpenListing(listing, output, keywords);
    if (status == 0)
        status = ReadListing();
    CloseOpenFile();               /* whichever a failure left open */
    if (status == 0)
        LinkLines(BaseAddress);
    return status;
}

static int WriteImage(const char *name)
/* "Done." only once the file is closed: a full disk may show only then. */
{
    DWord        size;
    unsigned int written;
    int          closed;

    if (IsStreamName(name) && OutputIsTerminal()) {
        PrintText("Can't write output file.\n");
        PrintError("lexicrunch: standard output is a terminal, and an image is no text: "
                   "redirect it to a file\n");
        return 8;
    }
    FileHandle = CreateForWriting(name);
    if (FileHandle == NoHandle)
        return Answer(8, "Can't write output file.\n");
    size = GetProgramSize();
    if (!WriteToFile(FileHandle, ProgramBuffer, (unsigned int)size, &written)
        || written != size)
        return Answer(9, "Failed to write output file.\n");
    closed = CloseOutputFile(FileHandle, name);
    FileHandle = NoHandle;
    if (!closed)
        return Answer(9, "Failed to write output file.\n");
    if (!Quiet)
        PrintText("Done.\n");
    return 0;
}

static int Run(const char *argument0, int count, char **names)
/* The conversion, from the names on the command line. */
{
    const char *output, *keywords;
    int         status, at;

    if (count != 2 && count != 3)
        return RefuseCommandLine(argument0, (const char *)0, "");
    for (at = 0; at < count && !OptionsEnded; at++)
        if (IsOption(names[at]))
            return RefuseCommandLine(argument0, "Options come before the names: ", names[at]);
    if (count == 3 && IsStreamName(names[2]))
        return RefuseCommandLine(argument0, "The keyword file can't be standard input: ", names[2]);
    output = names[1];
    keywords = count == 3 ? names[2] : DefaultKeywords;
    if (IsStreamName(output) || SameFile(StreamName, output))
        MessagesToErrors();        /* standard output carries the image */
    if (!Quiet)
        PrintText(Banner);
    status = ReadIntoImage(names[0], IsStreamName(names[0]) ? InputName : names[0], output,
                           keywords, count == 3);
    if (status == 0)
        status = WriteImage(output);
    CloseOpenFile();               /* the output, when writing it failed */
    return status;
}

void FinishConversion(void)
{
    CloseOpenFile();
    if (Keywordbuffer != 0)
        ReleaseBlock(Keywordbuffer);
    CrunchWith((Byte *)0, 0U);
}

int ConvertToImage(const char *listing, const char *shownAs, const char *keywords, int named,
                   int warnings, int escapes)
{
    Reset();
    Quiet = !warnings;
    if (escapes)
        TakeEscapes();
    return ReadIntoImage(listing, shownAs, (const char *)0, keywords, named);
}

int ConvertBytes(const Byte *listing, DWord count, Byte *table, unsigned int tableSize,
                 const char *shownAs, int warnings, int escapes)
{
    int status;

    Reset();
    Quiet = !warnings;
    if (escapes)
        TakeEscapes();
    NameListing(shownAs, warnings);
    CrunchWith(table, tableSize);
    Memory = listing;
    MemoryLeft = count;
    status = ReadListing();
    if (status == 0)
        LinkLines(BaseAddress);
    return status;
}

int Convert(int argumentCount, char **arguments)
{
    const char *argument0;
    int         first, status;

    Reset();
    argument0 = argumentCount > 0 ? arguments[0] : "";
    first = 1;
    status = ReadOptions(argumentCount, arguments, &first);
    if (status >= 0)
        return status;
    if (argumentCount == 0)
        first = 0;
    return Run(argument0, argumentCount - first, arguments + first);
}
