/* console.cpp - files, memory and messages on a POSIX console */
#include "platform/platform.h"
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define OwnerReadWrite 0600

Handle OpenForReading(const char *name)
{
    return (Handle)open(name, O_RDONLY);
}

Handle CreateForWriting(const char *name)
{
    return (Handle)open(name, O_WRONLY | O_CREAT | O_TRUNC, OwnerReadWrite);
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

void SetOwnerPermission(const char *name)
{
    chmod(name, OwnerReadWrite);
}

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

#define Ones      0x0101010101010101ULL
#define Highs     0x8080808080808080ULL
#define FirstRun  16U   /* bytes looked at eight at a time before memchr takes over */

unsigned int FindByte(const Byte *from, unsigned int count, unsigned int value)
/* A record ends within a few bytes, too soon for memchr's start to pay, so
   the first bytes go eight at a time: the lowest byte of word ^ pattern that
   is zero is the lowest whose subtraction borrows into its bit 7 while the
   byte itself has it clear. */
{
    uint64_t     pattern, word, zeros;
    unsigned int k;
    const void  *found;

    pattern = Ones * (uint64_t)value;
    for (k = 0; count - k >= 8 && k < FirstRun; k += 8) {
        memcpy(&word, from + k, (size_t)8);
        word ^= pattern;
        zeros = (word - Ones) & ~word & Highs;
        if (zeros != 0)
            return k + (unsigned int)(__builtin_ctzll(zeros) >> 3);
    }
    if (count - k < 8) {
        for (; k < count; k++)
            if (from[k] == value)
                return k;
        return count;
    }
    found = memchr(from + k, (int)value, count - k);
    return found == NULL ? count : (unsigned int)((const Byte *)found - from);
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

void PrintText(const char *text)
{
    fputs(text, stdout);
}

void Fail(int status, const char *format, DWord lineNumber)
{
    printf(format, (unsigned long)lineNumber);
    exit(status);
}
