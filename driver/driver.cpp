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
    DefaultKeywordsHelp \
    "Options, anywhere among the names:\n" \
    "  -e, --escapes  {#hh hh} in the listing stands for the bytes hh hh\n" \
    "  -q, --quiet    no banner, no \"Done.\" and no warnings but a missing keyword\n" \
    "                 file's; errors still show\n" \
    "  -h, --help     this text\n" \
    "  --version      the program's name and version\n" \
    "  --             the end of the options: every argument after it is a name\n" \
    "intxtfile - reads standard input; outbafile - writes standard output.\n"
#define VersionText     "lexicrunch 0.2.0\n"
#define InputName       "<stdin>"  /* standard input in the places of messages */
#define OutputName      "<stdout>"

/* Where the keyword file's name came from. */
#define NamedFile    0            /* the command line, so it must exist */
#define DefaultFile  1            /* DefaultKeywords, which may be missing */
#define VariableFile 2            /* KeywordsVariable, so it must exist */

/* The listing's bytes as read; the reading rules are applied as they are
   handed over. */
static Byte         ReadBuffer[ReadBufferSize];
static unsigned int BytesRead;
static unsigned int ReadPos;
static Handle       FileHandle;   /* the one open file */

/* How the reading of the listing stands between two blocks. */
typedef struct {
    const Byte *Memory;           /* null, or the listing's bytes still to read, held in memory */
    DWord       MemoryLeft;
    int         FileEnded;        /* the last read found the end of the file */
    int         ReturnPending;    /* a carriage return was the last byte read */
    int         CtrlZClosed;      /* a Ctrl-Z closed the last block */
} IntakeState;

/* What the run was asked to do. */
typedef struct {
    int           Quiet;          /* -q: no banner, no "Done.", no warning but MissingKeywords' */
    void        (*TakeByte)(unsigned int c);   /* ProcessChar, or with -e ProcessEscapedChar */
    unsigned int (*TakeRun)(const Byte *from, unsigned int count);   /* and their runs */
} RunSettings;

/* The files of the run. */
typedef struct {
    const char *Listing;          /* as messages show it: InputName for standard input */
    const char *Output;           /* as named; null for none */
    const char *Keywords;         /* the keyword file opened, or looked for */
    int         KeywordsFrom;     /* NamedFile, DefaultFile or VariableFile */
} RunFiles;

static IntakeState Intake;
static RunSettings Settings;
static RunFiles    Files;
static IntakeState FreshIntake = {(const Byte *)0, 0, 0, 0, 0};
static RunSettings PlainSettings = {0, ProcessChar, ProcessChars};
static RunFiles    NoFiles = {"", (const char *)0, DefaultKeywords, DefaultFile};
static char        ProgramName[NameMax + 1];

static int Answer(int status, const char *message)
/* Prints the message; answers status, for the run to end with. */
{
    PrintText(message);
    return status;
}

static void ExplainStart(const char *file)
{
    PrintError("lexicrunch: ");
    PrintError(file);
    PrintError(": ");
}

static int Explained(int status, const char *message, const char *file, const char *reason)
/* The message, then on standard error why, as "lexicrunch: FILE: REASON". */
{
    PrintText(message);
    ExplainStart(file);
    PrintError(reason);
    PrintError("\n");
    return status;
}

static int ExplainedByNumber(int status, const char *message, const char *file,
                             const char *reason, DWord number)
/* The same with a reason whose one %lu shows number. */
{
    PrintText(message);
    ExplainStart(file);
    PrintErrorNumber(reason, number);
    PrintError("\n");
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
    BytesRead = 0;
    ReadPos = 0;
    Intake = FreshIntake;
    Settings = PlainSettings;
    Files = NoFiles;
}

/* Has the listing's {#hh} read as the bytes they stand for. */
static void TakeEscapes(void)
{
    Settings.TakeByte = ProcessEscapedChar;
    Settings.TakeRun = ProcessEscapedChars;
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

static int ShowUsage(const char *argument0)
/* The usage: status 2. */
{
    PrintText(NameForUsage(ProgramPath(argument0)));
    return Answer(2, UsageTail);
}

static int RefuseCommandLine(const char *argument0, const char *problem, const char *argument)
/* The banner, the problem on standard error with the argument that has it,
   and the usage: status 2. */
{
    if (!Settings.Quiet)
        PrintText(Banner);
    PrintError("lexicrunch: ");
    PrintError(problem);
    PrintError(argument);
    PrintError("\n");
    return ShowUsage(argument0);
}

static int RefuseNameCount(const char *argument0, int count)
{
    if (!Settings.Quiet)
        PrintText(Banner);
    PrintErrorNumber(count == 1 ? "lexicrunch: %lu name given" : "lexicrunch: %lu names given",
                     (DWord)count);
    PrintError(", where 2 or 3 are: the listing, the image and, unless it is the default, "
               "the keyword file\n");
    return ShowUsage(argument0);
}

static int TakeOption(const char *argument0, const char *option)
/* Answers the status that ends the run at once, or -1 to go on. */
{
    if (Same(option, "-q") || Same(option, "--quiet")) {
        Settings.Quiet = 1;
    } else if (Same(option, "-e") || Same(option, "--escapes")) {
        TakeEscapes();
    } else if (Same(option, "-h") || Same(option, "--help")) {
        PrintText(NameForUsage(ProgramPath(argument0)));
        PrintText(UsageTail);
        return Answer(0, OptionsText);
    } else if (Same(option, "--version")) {
        return Answer(0, VersionText);
    } else {
        return RefuseCommandLine(argument0, "unknown option: ", option);
    }
    return -1;
}

static int ReadCommandLine(int argumentCount, char **arguments, int *count)
/* Takes the options wherever they stand among the names, up to --, after
   which every argument is a name, and moves the names, in their order, to
   arguments[1] on: *count of them. Answers the status that ends the run at
   once, or -1 to go on. */
{
    int at, status, ended;

    *count = 0;
    ended = 0;
    for (at = 1; at < argumentCount; at++) {
        if (ended || !IsOption(arguments[at])) {
            arguments[++*count] = arguments[at];
        } else if (Same(arguments[at], "--")) {
            ended = 1;
        } else if ((status = TakeOption(arguments[0], arguments[at])) >= 0) {
            return status;
        }
    }
    return -1;
}

const char *TableFaultReason(unsigned int fault)
{
    if (fault == NoStartByte)
        return "no byte with bit 7 set, which begins every keyword: " LooksLikeText;
    if (fault == ZeroInEntries)
        return "a zero byte among its entries, which no keyword holds: it looks like a "
               "program image (then the names may be in the wrong order)";
    if (fault == TextLines)
        return "a line break with more after it among its entries, which no keyword holds: "
               LooksLikeText;
    return "more than 256 bytes with bit 7 set, where a table holds 255 keywords and its "
           "end mark";             /* TooManyEntries */
}

static void WarnOfLineBreak(void)
/* A line break after the last entry, as an editor ends a text. */
{
    DWord line, column;

    if (Settings.Quiet || FindLineBreak(&line, &column) == KeywordbufferSize)
        return;
    PrintError(Files.Keywords);
    PrintErrorNumber(":%lu", line);
    PrintErrorNumber(":%lu: warning: a line break in the keyword file: it looks like a keyword "
                     "list, which lexikeys compiles into a keyword file\n", column);
}

static void OpenKeywords(const char *name, int from)
/* Opens the keyword file name, from NamedFile or DefaultFile; when the
   default can't be opened, the file that KeywordsVariable names, if it
   names one. */
{
    const char *variable;

    Files.Keywords = name;
    Files.KeywordsFrom = from;
    FileHandle = OpenForReading(name);
    if (FileHandle != NoHandle || from != DefaultFile)
        return;
    variable = EnvironmentValue(KeywordsVariable);
    if (variable != 0 && variable[0] != 0) {
        Files.Keywords = variable;
        Files.KeywordsFrom = VariableFile;
        FileHandle = OpenForReading(variable);
    }
}

static int MissingKeywords(void)
/* The keyword file that OpenKeywords could not open: an error, unless it
   is the default, whose absence leaves the run without keywords. */
{
    if (Files.KeywordsFrom == VariableFile) {
        PrintText("Can't open the keyword file.\n");
        ExplainStart(Files.Keywords);
        PrintError(FileFault());
        PrintError(" (the file that " KeywordsVariable " names)\n");
        return 20;
    }
    if (Files.KeywordsFrom == NamedFile)
        return Explained(20, "Can't open the keyword file.\n", Files.Keywords, FileFault());
    PrintError("lexicrunch: warning: " NoDefaultKeywords ": converted without keywords; "
               FindingKeywords "\n");
    return 0;
}

static int RefuseKeywordSize(int status, const char *message, DWord size)
/* The keyword file's size is the reason: none, more than the natural
   width counts, or more than memory holds. */
{
    if (size == 0)
        return Explained(status, message, Files.Keywords, "the file is empty");
    if ((DWord)(unsigned int)size != size)
        return ExplainedByNumber(status, message, Files.Keywords,
                                 "it has %lu bytes, more than this build's keyword table holds",
                                 size);
    return ExplainedByNumber(status, message, Files.Keywords,
                             "there is not enough memory for its %lu bytes", size);
}

static int CheckTable(void)
/* Answers 0 for a table to crunch with, or the status that refuses it. */
{
    unsigned int fault;

    fault = KeywordTableFault();
    if (fault == TableSound) {
        WarnOfLineBreak();
        return 0;
    }
    if (fault == TooManyEntries)
        return Explained(19, "The keyword file holds more than 255 keywords.\n", Files.Keywords,
                         TableFaultReason(fault));
    return Explained(23, "The keyword file holds no keyword table.\n", Files.Keywords,
                     TableFaultReason(fault));
}

static int LoadKeywords(void)
/* Installs the keyword file that OpenKeywords opened as the table; answers
   0, or the status that ends the run. */
{
    DWord        size;
    Byte        *table;
    unsigned int got;
    int          done;

    if (FileHandle == NoHandle)
        return MissingKeywords();
    if (!QueryFileSize(FileHandle, &size))
        return Explained(3, "Can't query the size of the keyword file.\n", Files.Keywords,
                         FileFault());
    table = (Byte *)0;
    if ((unsigned int)size != 0)   /* only the low 16 bits on DOS */
        table = AllocateZeroed((unsigned int)size);
    if (table == 0)
        return RefuseKeywordSize(7, "Can't allocate the memory for keyword file.\n", size);
    got = 0;
    done = ReadFromFile(FileHandle, table, (unsigned int)size, &got);
    CrunchWith(table, got);        /* read whole or not; the block lives until the process ends */
    if (!done)
        return Explained(6, "Failed to read keyword file into memory.\n", Files.Keywords,
                         FileFault());
    if ((DWord)(unsigned int)size != size)
        return RefuseKeywordSize(6, "Failed to read keyword file into memory.\n", size);
    if (got != size) {
        PrintText("Failed to read keyword file into memory.\n");
        ExplainStart(Files.Keywords);
        PrintErrorNumber("only %lu", (DWord)got);
        PrintErrorNumber(" of its %lu bytes could be read\n", size);
        return 6;
    }
    CloseOpenFile();
    return CheckTable();
}

static void ReadFromMemory(void)
/* The next block of the listing held in memory, as a read of the file gives it. */
{
    BytesRead = Intake.MemoryLeft < (DWord)ReadBufferSize ? (unsigned int)Intake.MemoryLeft
                                                          : ReadBufferSize;
    MoveBytes(ReadBuffer, Intake.Memory, BytesRead);
    Intake.Memory += BytesRead;
    Intake.MemoryLeft -= (DWord)BytesRead;
}

static int Refill(void)
/* Reads the listing's next bytes into ReadBuffer; 0 when the read failed. */
{
    ReadPos = 0;
    BytesRead = 0;
    if (Intake.Memory != 0)
        ReadFromMemory();
    else if (!ReadFromFile(FileHandle, ReadBuffer, ReadBufferSize, &BytesRead))
        return 0;
    Intake.FileEnded = BytesRead == 0;
    if (Intake.ReturnPending && BytesRead != 0) {
        Intake.ReturnPending = 0;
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
        Intake.ReturnPending = 1;   /* the next read tells */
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
   byte; BlockFailed when a read failed. A run of characters and line feeds
   goes over in one call, the byte after it on its own. */
{
    unsigned int handed, c, run;

    for (handed = 0; handed < ReadBufferSize;) {
        if (ReadPos == BytesRead) {
            if (Intake.FileEnded)
                break;
            if (!Refill())
                return BlockFailed;
            if (Intake.FileEnded)
                break;
        }
        if (handed != 0 || !Intake.CtrlZClosed) {
            run = BytesRead - ReadPos;
            if (run > ReadBufferSize - handed)
                run = ReadBufferSize - handed;
            run = (*Settings.TakeRun)(ReadBuffer + ReadPos, run);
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
            Intake.CtrlZClosed = handed != 0;
            break;
        }
        if (handed == 0 && Intake.CtrlZClosed) {   /* the Ctrl-Z before this block ended nothing */
            Intake.CtrlZClosed = 0;
            LeaveOut(CtrlZ, 0);
        }
        (*Settings.TakeByte)(c);
        handed++;
    }
    return handed;
}

static const char *ShownOutput(void)
{
    return IsStreamName(Files.Output) ? OutputName : Files.Output;
}

static int OpenListing(const char *name)
/* Answers 0, or the status that ends the run: an output file that is the
   listing or the keyword file that was loaded, by any name, would lose it. */
{
    FileHandle = OpenForReading(name);
    if (FileHandle == NoHandle)
        return Explained(1, "Can't open the input file.\n", Files.Listing, FileFault());
    if (Files.Output == 0)
        return 0;
    if (SameFile(Files.Output, name))
        return Explained(21, "The output file is the input file.\n", ShownOutput(),
                         "it is the listing that the image is made from: name another file");
    if (Keywordbuffer != 0 && SameFile(Files.Output, Files.Keywords))
        return Explained(22, "The output file is the keyword file.\n", ShownOutput(),
                         "it is the keyword file that the run reads: name another file");
    return 0;
}

static int ReadFailed(void)
{
    ReportFault();
    return Explained(18, "Can't read the input file.\n", Files.Listing, FileFault());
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
        return Explained(4, "The input file is contains no data.\n", Files.Listing,
                         "no line to convert: nothing but carriage returns comes before its "
                         "end, or before a Ctrl-Z that ends it");
    while (handed != 0)
        if ((handed = HandBlock()) == BlockFailed)
            return ReadFailed();
    CloseOpenFile();
    if (LastChar != LineFeed)
        (*Settings.TakeByte)(LineFeed);
    return 0;
}

static int ReadIntoImage(const char *listing)
/* The keyword file that OpenKeywords opened loaded, the listing read into
   the image and the image linked; answers 0, or the status that ends the
   run. */
{
    int status;

    NameListing(Files.Listing, !Settings.Quiet);
    status = LoadKeywords();
    if (status == 0)
        status = OpenListing(listing);
    if (status == 0)
        status = ReadListing();
    CloseOpenFile();               /* whichever a failure left open */
    if (status == 0)
        LinkLines(BaseAddress);
    return status;
}

#define WriteFailedText "Failed to write output file.\n"

static int WriteCutShort(unsigned int written, DWord size)
{
    PrintText(WriteFailedText);
    ExplainStart(ShownOutput());
    PrintErrorNumber("only %lu", (DWord)written);
    PrintErrorNumber(" of its %lu bytes were written: the disk may be full, or the file "
                     "at its size limit\n", size);
    return 9;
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
        return Explained(8, "Can't write output file.\n", ShownOutput(), FileFault());
    size = GetProgramSize();
    if (!WriteToFile(FileHandle, ProgramBuffer, (unsigned int)size, &written))
        return Explained(9, WriteFailedText, ShownOutput(), FileFault());
    if (written != size)
        return WriteCutShort(written, size);
    closed = CloseOutputFile(FileHandle, name);
    FileHandle = NoHandle;
    if (!closed)
        return Explained(9, WriteFailedText, ShownOutput(), FileFault());
    if (!Settings.Quiet)
        PrintText("Done.\n");
    return 0;
}

static int OutputReachesInput(const char *listing)
/* Standard output is a file that the run reads, the listing or the keyword
   file open now: a message there would change it. A terminal is none. */
{
    if (OutputIsTerminal())
        return 0;
    return SameFile(StreamName, listing)
        || (FileHandle != NoHandle && SameFile(StreamName, Files.Keywords));
}

static int Run(const char *argument0, int count, char **names)
/* The conversion, from the names on the command line. */
{
    const char *output;
    int         status;

    if (count != 2 && count != 3)
        return RefuseNameCount(argument0, count);
    if (count == 3 && IsStreamName(names[2]))
        return RefuseCommandLine(argument0, "the keyword file can't be standard input: ", names[2]);
    output = names[1];
    Files.Listing = IsStreamName(names[0]) ? InputName : names[0];
    Files.Output = output;
    if (count == 3)
        OpenKeywords(names[2], NamedFile);
    else
        OpenKeywords(DefaultKeywords, DefaultFile);
    if (IsStreamName(output) || SameFile(StreamName, output) || OutputReachesInput(names[0]))
        MessagesToErrors();        /* standard output carries the image, or is read */
    if (!Settings.Quiet)
        PrintText(Banner);
    status = ReadIntoImage(names[0]);
    if (status == 0)
        status = WriteImage(output);
    CloseOpenFile();               /* the output, when writing it failed */
    return status;
}

int ConvertBytes(const Byte *listing, DWord count, Byte *table, unsigned int tableSize,
                 const char *shownAs, int warnings, int escapes)
{
    int status;

    Reset();
    if (escapes)
        TakeEscapes();
    Files.Listing = shownAs;
    NameListing(shownAs, warnings);
    CrunchWith(table, tableSize);
    Intake.Memory = listing;
    Intake.MemoryLeft = count;
    status = ReadListing();
    if (status == 0)
        LinkLines(BaseAddress);
    return status;
}

int Convert(int argumentCount, char **arguments)
{
    int count, status;

    Reset();
    if (argumentCount == 0)
        return RefuseNameCount("", 0);
    status = ReadCommandLine(argumentCount, arguments, &count);
    if (status >= 0)
        return status;
    return Run(arguments[0], count, arguments + 1);
}
