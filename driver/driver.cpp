/* driver.cpp - the run from the command line to the image file */
#include "driver/driver.h"
#include "assembler/assembler.h"
#include "image/image.h"
#include "keywords/keywords.h"

#define NameMax        255U       /* characters of the program name in the usage text */
#define EntriesMax     256U       /* start bytes: 255 keywords and the end mark */
#define CarriageReturn 0x0DU
#define CtrlZ          0x1AU
#define LineFeed       0x0AU

#define Banner "Lexicrunch v0.2\nTurns BASIC listings into tokenized program images.\n\n"
#define UsageTail " intxtfile outbafile keywordfile\n" \
                  "keywordfile defaults to KEYWORDS.bin if not specified.\n"

Byte         ReadBuffer[ReadBufferSize];
unsigned int BytesRead;
unsigned int ReadPos;
Handle       FileHandle;

static Byte         FileBuffer[ReadBufferSize];  /* the listing's bytes as read */
static unsigned int FileLength, FilePos;
static char         ProgramName[NameMax + 1];

static int Stop(int status, const char *message)
{
    PrintText(message);
    return status;
}

static void Reset(void)
{
    ClearImage();
    PrevLineNumber = 0;
    LineLength = 0;
    LineNumber = 0;
    LastChar = 0;
    Keywordbuffer = 0;
    KeywordbufferSize = 0;
    BytesRead = 0;
    ReadPos = 0;
    FileLength = 0;
    FilePos = 0;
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
        ProgramName[length] = (char)(name[length] >= 'a' && name[length] <= 'z'
                                     ? name[length] - 0x20 : name[length]);
    ProgramName[length] = 0;
    return ProgramName;
}

static unsigned int CountEntries(void)
{
    unsigned int at, entries;

    entries = 0;
    for (at = 0; at < KeywordbufferSize; at++)
        if (Keywordbuffer[at] & StartBit)
            entries++;
    return entries;
}

static int LoadKeywords(const char *name, int named)
/* Answers 0, or the status that ends the run. */
{
    DWord size;

    FileHandle = OpenForReading(name);
    if (FileHandle == NoHandle)
        return named ? Stop(20, "Can't open the keyword file.\n") : 0;
    if (!QueryFileSize(FileHandle, &size))
        return Stop(3, "Can't query the size of the keyword file.\n");
    if ((unsigned int)size != 0)   /* only the low 16 bits on DOS */
        Keywordbuffer = AllocateZeroed((unsigned int)size);
    if (Keywordbuffer == 0)
        return Stop(7, "Can't allocate the memory for keyword file.\n");
    if (!ReadFile(FileHandle, Keywordbuffer, (unsigned int)size, &KeywordbufferSize)
        || KeywordbufferSize != size)
        return Stop(6, "Failed to read keyword file into memory.\n");
    CloseFile(FileHandle);
    if (CountEntries() > EntriesMax)
        return Stop(19, "The keyword file holds more than 255 keywords.\n");
    return 0;
}

static int GatherBlock(void)
/* Fills ReadBuffer with the next block; answers 0 when a read failed. */
{
    Byte c;

    BytesRead = 0;
    while (BytesRead < ReadBufferSize) {
        if (FilePos == FileLength) {
            FilePos = 0;
            FileLength = 0;
            if (!ReadFile(FileHandle, FileBuffer, ReadBufferSize, &FileLength))
                return 0;
            if (FileLength == 0)
                break;
        }
        c = FileBuffer[FilePos++];
        if (c == CtrlZ)
            break;
        if (c != CarriageReturn)
            ReadBuffer[BytesRead++] = c;
    }
    return 1;
}

static int ReadListing(const char *name)
/* Hands every byte of the listing to the line assembler; answers 0, or the
   status that ends the run. */
{
    FileHandle = OpenForReading(name);
    if (FileHandle == NoHandle)
        return Stop(1, "Can't open the input file.\n");
    if (!GatherBlock())
        return Stop(18, "Can't read the input file.\n");
    if (BytesRead == 0)
        return Stop(4, "The input file is contains no data.\n");
    while (BytesRead != 0) {
        for (ReadPos = 0; ReadPos < BytesRead; ReadPos++)
            ProcessChar((unsigned int)ReadBuffer[ReadPos]);
        if (!GatherBlock())
            return Stop(18, "Can't read the input file.\n");
    }
    CloseFile(FileHandle);
    if (LastChar != LineFeed)
        ProcessChar(LineFeed);
    return 0;
}

static int WriteImage(const char *name)
{
    DWord        size;
    unsigned int written;

    FileHandle = CreateForWriting(name);
    if (FileHandle == NoHandle)
        return Stop(8, "Can't write output file.\n");
    size = GetProgramSize();
    if (!WriteFile(FileHandle, ProgramBuffer, (unsigned int)size, &written)
        || written != size) {
        CloseFile(FileHandle);
        return Stop(9, "Failed to write output file.\n");
    }
    PrintText("Done.\n");
    CloseOutputFile(FileHandle, name);
    return 0;
}

int Convert(int argumentCount, char **arguments)
{
    int status;

    PrintText(Banner);
    Reset();
    if (argumentCount != 3 && argumentCount != 4) {
        PrintText(NameForUsage(ProgramPath(argumentCount > 0 ? arguments[0] : "")));
        return Stop(2, UsageTail);
    }
    status = LoadKeywords(argumentCount == 4 ? arguments[3] : "keywords.bin",
                          argumentCount == 4);
    if (status == 0)
        status = ReadListing(arguments[1]);
    if (status != 0)
        return status;
    LinkLines(BaseAddress);
    return WriteImage(arguments[2]);
}
