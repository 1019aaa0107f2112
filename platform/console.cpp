/* console.cpp - files, memory and messages on a POSIX console, and on
   Windows through MinGW's C library */
#ifdef _WIN32
#include <windows.h>
#include <io.h>
#elif !defined(_POSIX_C_SOURCE)
#define _POSIX_C_SOURCE 200809L    /* fchmod, also when checked as C99 */
#endif
#include "platform/platform.h"
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define OwnerReadWrite 0600

#ifndef O_BINARY
#define O_BINARY 0                 /* POSIX files are raw bytes already */
#endif

#define StandardInput  0
#define StandardOutput 1

static int  MessagesToStandardError;
static void (*RunEnd)(int status);
static int  LastFault;             /* errno of the last file call that failed */

static int Failed(void)
/* Keeps errno for FileFault; answers 0. */
{
    LastFault = errno;
    return 0;
}

static Handle Opened(int descriptor)
{
    if (descriptor < 0)
        Failed();
    return (Handle)descriptor;
}

static Handle StreamInBinary(int descriptor)
/* Windows' C library opens the standard streams to translate line ends. */
{
#ifdef _WIN32
    _setmode(descriptor, O_BINARY);
#endif
    return (Handle)descriptor;
}

Handle OpenForReading(const char *name)
{
    if (IsStreamName(name))
        return StreamInBinary(StandardInput);
    return Opened(open(name, O_RDONLY | O_BINARY));
}

Handle CreateForWriting(const char *name)
{
#ifdef SIGXFSZ
    signal(SIGXFSZ, SIG_IGN);      /* past a file-size limit, the write comes up short */
#endif
    if (IsStreamName(name))
        return StreamInBinary(StandardOutput);
    return Opened(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, OwnerReadWrite));
}

int OutputIsTerminal(void)
/* On Windows a console answers to GetConsoleMode; isatty there takes NUL
   for one too. */
{
#ifdef _WIN32
    DWORD mode;

    return GetConsoleMode((HANDLE)_get_osfhandle(StandardOutput), &mode) != 0;
#else
    return isatty(StandardOutput);
#endif
}

int QueryFileSize(Handle file, DWord *size)
{
    struct stat status;

    if (fstat((int)file, &status) != 0)
        return Failed();
    if (status.st_size < 0 || (unsigned long long)status.st_size > 0xFFFFFFFFULL) {
        errno = EFBIG;
        return Failed();
    }
    *size = (DWord)status.st_size;
    return 1;
}

int ReadFromFile(Handle file, Byte *into, unsigned int count, unsigned int *got)
{
    ssize_t n;

    n = read((int)file, into, count);
    if (n < 0)
        return Failed();
    *got = (unsigned int)n;
    return 1;
}

int WriteToFile(Handle file, const Byte *from, unsigned int count, unsigned int *put)
{
    ssize_t n;

    n = write((int)file, from, count);
    if (n < 0)
        return Failed();
    *put = (unsigned int)n;
    return 1;
}

void CloseFile(Handle file)
{
    close((int)file);
}

#ifdef _WIN32
/* MinGW's stat gives every file the inode 0, so a file is known by its
   volume and file index; its one permission is the read-only attribute. */
static int IdentifyHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION *information)
{
    return GetFileInformationByHandle(file, information) != 0;
}

static int Identify(const char *name, int stream, BY_HANDLE_FILE_INFORMATION *information)
{
    HANDLE file;
    int    known;

    if (IsStreamName(name))
        return IdentifyHandle((HANDLE)_get_osfhandle(stream), information);
    file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    known = IdentifyHandle(file, information);
    CloseHandle(file);
    return known;
}

int SameFile(const char *output, const char *input)
{
    BY_HANDLE_FILE_INFORMATION one, two;

    return Identify(output, StandardOutput, &one) && Identify(input, StandardInput, &two)
        && one.dwVolumeSerialNumber == two.dwVolumeSerialNumber
        && one.nFileIndexHigh == two.nFileIndexHigh
        && one.nFileIndexLow == two.nFileIndexLow;
}

int CloseOutputFile(Handle file, const char *name)
{
    DWORD attributes;
    int   onDisk, closed;

    onDisk = !IsStreamName(name)
             && GetFileType((HANDLE)_get_osfhandle((int)file)) == FILE_TYPE_DISK;
    closed = close((int)file) == 0 || Failed();
    attributes = GetFileAttributesA(name);
    if (onDisk && attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesA(name, attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY);
    return closed;
}
#else
static int Identify(const char *name, int stream, struct stat *status)
{
    return IsStreamName(name) ? fstat(stream, status) == 0 : stat(name, status) == 0;
}

int SameFile(const char *output, const char *input)
{
    struct stat one, two;

    return Identify(output, StandardOutput, &one) && Identify(input, StandardInput, &two)
        && one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

int CloseOutputFile(Handle file, const char *name)
/* Through the handle: the file written gets the permission, never a device. */
{
    struct stat status;

    if (!IsStreamName(name) && fstat((int)file, &status) == 0 && S_ISREG(status.st_mode))
        fchmod((int)file, OwnerReadWrite);
    return close((int)file) == 0 || Failed();
}
#endif

const char *FileFault(void)
{
    return strerror(LastFault);
}

Byte *AllocateZeroed(unsigned int size)
{
    return (Byte *)calloc(size, 1);
}

const char *ProgramPath(const char *argument0)
{
    return argument0;
}

const char *EnvironmentValue(const char *name)
{
    return getenv(name);
}

/* Byte work of the walks: the C library where it has the operation, else
   loops that the compiler widens. */

void MoveBytes(Byte *to, const Byte *from, unsigned int count)
{
    memmove(to, from, count);
}

void ClearBytes(Byte *to, unsigned int count)
{
    memset(to, 0, count);
}

#if defined(__SSE2__)
#include <emmintrin.h>
#define Lanes  16U  /* bytes compared at once */
#define Window 64U  /* bytes whose zeros a record walk finds at once */

static unsigned int EqualBits(const Byte *from, __m128i pattern)
/* Bit k set when byte k of the Lanes at from equals byte k of pattern. */
{
    return (unsigned int)_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i *)from), pattern));
}

unsigned int FindByte(const Byte *from, unsigned int count, unsigned int value)
/* A record ends within a few bytes, too soon for memchr's start to pay, so
   the bytes go sixteen at a time from the first one. */
{
    __m128i      pattern;
    unsigned int k, equal;

    pattern = _mm_set1_epi32((int)(value * 0x01010101U));   /* value in every byte */
    for (k = 0; count - k >= Lanes; k += Lanes) {
        equal = EqualBits(from + k, pattern);
        if (equal != 0)
            return k + (unsigned int)__builtin_ctz(equal);
    }
    for (; k < count; k++)
        if (from[k] == value)
            return k;
    return count;
}

typedef struct {
    unsigned int       base;   /* offset of the window's first byte */
    unsigned long long zeros;  /* bit k set when byte base + k is zero */
} ZeroWindow;

static unsigned int TextLength(const Byte *from, unsigned int count, unsigned int text,
                               ZeroWindow *window)
/* Offset from text of the first zero byte in front of count, or count - text.
   Short records share a window, so most steps only count bits, and no step
   waits for a search of the record before it. */
{
    unsigned long long ahead;
    unsigned int       k;

    ahead = text - window->base < Window ? window->zeros >> (text - window->base) : 0;
    if (ahead == 0 && count - text >= Window) {
        window->base = text;
        window->zeros = 0;
        for (k = 0; k < Window; k += Lanes)
            window->zeros |= (unsigned long long)EqualBits(from + text + k, _mm_setzero_si128()) << k;
        ahead = window->zeros;
    }
    if (ahead == 0)
        return FindByte(from + text, count - text, 0U);
    return (unsigned int)__builtin_ctzll(ahead);
}
#else
typedef int ZeroWindow;

unsigned int FindByte(const Byte *from, unsigned int count, unsigned int value)
{
    const void *found;

    found = memchr(from, (int)value, count);
    return found == NULL ? count : (unsigned int)((const Byte *)found - from);
}

static unsigned int TextLength(const Byte *from, unsigned int count, unsigned int text,
                               ZeroWindow *window)
{
    (void)window;
    return FindByte(from + text, count - text, 0U);
}
#endif

unsigned int CopyTextBytes(Byte *to, const Byte *from, unsigned int count)
/* With SSE2 sixteen bytes at a time while all of them are text: as signed
   bytes, both those below 0x20 and those from 0x80 on are less than 0x20. */
{
    unsigned int k;
#if defined(__SSE2__)
    __m128i      bytes;
    unsigned int other;

    for (k = 0; count - k >= Lanes; k += Lanes) {
        bytes = _mm_loadu_si128((const __m128i *)(from + k));
        other = (unsigned int)_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi32(0x20202020)));
        if (other != 0) {
            other = (unsigned int)__builtin_ctz(other);
            memcpy(to + k, from + k, other);
            return k + other;
        }
        _mm_storeu_si128((__m128i *)(to + k), bytes);
    }
#else
    k = 0;
#endif
    for (; k < count && from[k] >= 0x20U && from[k] < 0x80U; k++)
        to[k] = from[k];
    return k;
}

unsigned int CountHighBytes(const Byte *from, unsigned int count)
{
    unsigned int k, high;

    high = 0;
    for (k = 0; k < count; k++)
        high += (unsigned int)(from[k] >> 7);
    return high;
}

#define Block 32U   /* bytes counted together, which the compiler widens */

unsigned int FindHighByte(const Byte *from, unsigned int count, unsigned int nth)
/* A block with too few is passed over by its count alone. */
{
    unsigned int k, high;

    for (k = 0; count - k >= Block; k += Block) {
        high = CountHighBytes(from + k, Block);
        if (high >= nth)
            break;
        nth -= high;
    }
    for (; k < count; k++)
        if ((from[k] & 0x80U) && --nth == 0)
            return k;
    return count;
}

static unsigned int RunFrom(const Byte *from, unsigned int count, unsigned int nth)
{
    unsigned int at, end;

    if (nth == 0)
        return FindHighByte(from, count, 1U) + 1U;   /* from a high byte taken before from */
    at = FindHighByte(from, count, nth);
    if (at == count)
        return 0;
    for (end = at + 1; end < count && from[end] < 0x80U; end++)
        ;
    return end - at;
}

unsigned int HighByteRun(const Byte *from, unsigned int count, unsigned int nth,
                         unsigned int limit)
{
    unsigned int run;

    run = RunFrom(from, count, nth);
    return run >= limit ? 0 : run;
}

static unsigned int Capital(unsigned int c)
{
    return c >= 0x61U && c <= 0x7AU ? c - 0x20U : c;
}

static unsigned int FindEntry(const Byte *from, unsigned int count, const char *text)
/* The offset of the entry that EntryNumber numbers, or count. Only the byte
   that stands for text's first character is looked for; an entry that
   differs is passed over from the byte where it does. */
{
    unsigned int first, at, scan, matched;

    first = Capital((unsigned int)(Byte)text[0]) | 0x80U;
    for (at = FindByte(from, count, first); at < count;
         at = scan + FindByte(from + scan, count - scan, first)) {
        for (scan = at + 1, matched = 1;; scan++, matched++) {
            if (scan < count && from[scan] >= 0x80U)
                return at;
            if (text[matched] == 0 || scan >= count)
                return count;
            if ((unsigned int)from[scan] != Capital((unsigned int)(Byte)text[matched]))
                break;
        }
    }
    return count;
}

unsigned int EntryNumber(const Byte *from, unsigned int count, const char *text,
                         unsigned int base)
{
    unsigned int at;

    if ((unsigned int)(Byte)text[0] - 1U >= 0x7FU)
        return 0;                  /* the NUL, or a byte from 0x80 on */
    at = FindEntry(from, count, text);
    return at == count ? 0 : CountHighBytes(from, at) + base;
}

unsigned int SkipRecordsBelow(const Byte *from, unsigned int count, unsigned int key,
                              unsigned int *last)
{
    unsigned int at, passed, stored, text, length;
    ZeroWindow   window;

    memset(&window, 0, sizeof window);
    passed = *last;
    for (at = 0; count - at > 4U; at = text + length + 1U) {
        stored = (unsigned int)from[at + 2] | (unsigned int)from[at + 3] << 8;
        if (stored == 0 || stored >= key)
            break;
        text = at + 4U;
        length = TextLength(from, count, text, &window);
        if (length == count - text)
            break;
        passed = at;
    }
    *last = passed;
    return at;
}

unsigned int LinkRecords(Byte *from, unsigned int count, unsigned int base)
{
    unsigned int at, text, length, link;

    for (at = 0; count - at >= 5U && (from[at + 2] | from[at + 3]) != 0; at = text + length + 1U) {
        text = at + 4U;
        length = FindByte(from + text, count - text, 0U);
        if (length == count - text)
            break;
        link = base + text + length + 1U;
        from[at] = (Byte)(link & 0xFFU);
        from[at + 1] = (Byte)(link >> 8 & 0xFFU);
    }
    return at;
}

unsigned int ReadDecimal(const Byte *from, unsigned int count, DWord *value)
{
    unsigned int k;
    DWord        number;

    number = 0;
    for (k = 0; k < count && from[k] - 0x30U <= 9U; k++)
        number = number * 10U + (DWord)(from[k] - 0x30U);
    *value = number;
    return k;
}

static FILE *Messages(void)
{
    return MessagesToStandardError ? stderr : stdout;
}

void PrintText(const char *text)
{
    fputs(text, Messages());
}

void MessagesToErrors(void)
{
    MessagesToStandardError = 1;
}

void PrintNumber(const char *format, DWord number)
{
    fprintf(Messages(), format, (unsigned long)number);
}

void EndRun(int status)
{
    if (RunEnd != NULL)
        RunEnd(status);
    exit(status);
}

void CatchRunEnd(void (*end)(int status))
{
    RunEnd = end;
}

void PrintError(const char *text)
/* After the messages before it, when both reach one screen or file. */
{
    fflush(stdout);
    fputs(text, stderr);
}

void PrintErrorNumber(const char *format, DWord number)
{
    fflush(stdout);
    fprintf(stderr, format, (unsigned long)number);
}
