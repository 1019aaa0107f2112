/* console.cpp - files, memory and messages on a POSIX console, and on
   Windows through MinGW's C library */
#ifdef _WIN32
#define ReadFile  Win32ReadFile    /* two names the platform layer has its own use for */
#define WriteFile Win32WriteFile
#include <windows.h>
#include <io.h>
#undef ReadFile
#undef WriteFile
#elif !defined(_POSIX_C_SOURCE)
#define _POSIX_C_SOURCE 200809L    /* fchmod, also when checked as C99 */
#endif
#include "platform/platform.h"
#include <fcntl.h>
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

Handle OpenForReading(const char *name)
{
    return (Handle)open(name, O_RDONLY | O_BINARY);
}

Handle CreateForWriting(const char *name)
{
    return (Handle)open(name, O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, OwnerReadWrite);
}

int QueryFileSize(Handle file, DWord *size)
{
    struct stat status;

    if (fstat((int)file, &status) != 0 || status.st_size < 0
        || (unsigned long long)status.st_size > 0xFFFFFFFFULL)
        return 0;
    *size = (DWord)status.st_size;
    return 1;
}

int ReadFile(Handle file, Byte *into, unsigned int count, unsigned int *got)
{
    ssize_t n;

    n = read((int)file, into, count);
    if (n < 0)
        return 0;
    *got = (unsigned int)n;
    return 1;
}

int WriteFile(Handle file, const Byte *from, unsigned int count, unsigned int *put)
{
    ssize_t n;

    n = write((int)file, from, count);
    if (n < 0)
        return 0;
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
static int IdentifyFile(const char *name, BY_HANDLE_FILE_INFORMATION *information)
{
    HANDLE file;
    BOOL   known;

    file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    known = GetFileInformationByHandle(file, information);
    CloseHandle(file);
    return known != 0;
}

int SameExistingFile(const char *existing, const char *other)
{
    BY_HANDLE_FILE_INFORMATION one, two;

    return IdentifyFile(existing, &one) && IdentifyFile(other, &two)
        && one.dwVolumeSerialNumber == two.dwVolumeSerialNumber
        && one.nFileIndexHigh == two.nFileIndexHigh
        && one.nFileIndexLow == two.nFileIndexLow;
}

void CloseOutputFile(Handle file, const char *name)
{
    DWORD attributes;
    int   onDisk;

    onDisk = GetFileType((HANDLE)_get_osfhandle((int)file)) == FILE_TYPE_DISK;
    close((int)file);
    attributes = GetFileAttributesA(name);
    if (onDisk && attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesA(name, attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY);
}
#else
int SameExistingFile(const char *existing, const char *other)
{
    struct stat one, two;

    return stat(existing, &one) == 0 && stat(other, &two) == 0
        && one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

void CloseOutputFile(Handle file, const char *name)
/* Through the handle: the file written gets the permission, never a device. */
{
    struct stat status;

    (void)name;
    if (fstat((int)file, &status) == 0 && S_ISREG(status.st_mode))
        fchmod((int)file, OwnerReadWrite);
    close((int)file);
}
#endif

Byte *AllocateZeroed(unsigned int size)
{
    return (Byte *)calloc(size, 1);
}

const char *ProgramPath(const char *argument0)
{
    return argument0;
}

/* Byte work of the walks: the C library where it has the operation, else
   loops that the compiler widens. */

void MoveBytes(Byte *to, const Byte *from, unsigned int count)
{
    memmove(to, from, count);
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

void PrintText(const char *text)
{
    fputs(text, stdout);
}

void Fail(int status, const char *format, DWord lineNumber)
{
    printf(format, (unsigned long)lineNumber);
    exit(status);
}
