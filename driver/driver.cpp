/* driver.cpp - the run from the command line to the image file */
#include "driver/driver.h"
#include "assembler/assembler.h"
#include "image/image.h"
#include "keywords/keywords.h"
#include "platform/chars.h"

#define NameMax        255U       /* characters of the program name in the usage text */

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
    ResetAssembler();
    InstallKeywords((Byte *)0, 0U);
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
        ProgramName[length] = (char)UpperCase((unsigned int)(Byte)name[length]);
    ProgramName[length] = 0;
    return ProgramName;
}

static int LoadKeywords(const char *name, int named)
/* Installs the keyword file as the table; answers 0, or the status that
   ends the run. */
{
    DWord        size;
    Byte        *table;
    unsigned int got;
    int          done;

    FileHandle = OpenForReading(name);
    if (FileHandle == NoHandle)
        return named ? Stop(20, "Can't open the keyword file.\n") : 0;
    if (!QueryFileSize(FileHandle, &size))
        return Stop(3, "Can't query the size of the keyword file.\n");
    table = (Byte *)0;
    if ((unsigned int)size != 0)   /* only the low 16 bits on DOS */
        table = AllocateZeroed((unsigned int)size);
    if (table == 0)
        return Stop(7, "Can't allocate the memory for keyword file.\n");
    got = 0;
    done = ReadFile(FileHandle, table, (unsigned int)size, &got);
    InstallKeywords(table, got);   /* read whole or not; the block lives until the process ends */
    if (!done || got != size)
        return Stop(6, "Failed to read keyword file into memory.\n");
    CloseFile(FileHandle);
    if (CountKeywordEntries() > EntriesMax)
        return Stop(19, "The keyword file holds more than 255 keywords.\n");
    return 0;
}

static int GatherBlock(void)
/* Fills ReadBuffer with the next block, carriage returns left out; answers 0
   when a read failed. A Ctrl-Z closes the block and is dropped, so it ends
   the listing only as a block's first byte (an empty block); anywhere else
   the next block goes on after it. */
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

static int OpenListing(const char *name, const char *output, const char *keywords)
/* Answers 0, or the status that ends the run: an output file that is the
   listing or the keyword file that was loaded, by any name, would lose it. */
{
    FileHandle = OpenForReading(name);
    if (FileHandle == NoHandle)
        return Stop(1, "Can't open the input file.\n");
    if (SameExistingFile(output, name))
        return Stop(21, "The output file is the input file.\n");
    if (Keywordbuffer != 0 && SameExistingFile(output, keywords))
        return Stop(22, "The output file is the keyword file.\n");
    return 0;
}

static int ReadListing(void)
/* Hands every byte of the open listing to the line assembler; answers 0, or
   the status that ends the run. */
{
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
    const char *keywords;
    int         status;

    PrintText(Banner);
    Reset();
    if (argumentCount != 3 && argumentCount != 4) {
        PrintText(NameForUsage(ProgramPath(argumentCount > 0 ? arguments[0] : "")));
        return Stop(2, UsageTail);
    }
    keywords = argumentCount == 4 ? arguments[3] : "keywords.bin";
    status = LoadKeywords(keywords, argumentCount == 4);
    if (status == 0)
        status = OpenListing(arguments[1], arguments[2], keywords);
    if (status == 0)
        status = ReadListing();
    if (status != 0)
        return status;
    LinkLines(BaseAddress);
    return WriteImage(arguments[2]);
}
