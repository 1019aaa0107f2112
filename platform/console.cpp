/* console.cpp - files, memory and messages on a POSIX console */
#define _POSIX_C_SOURCE 200809L   /* fchmod, for the width check's plain C too */
#include "platform/platform.h"
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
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

int SameExistingFile(const char *existing, const char *other)
{
    struct stat first, second;

    return stat(existing, &first) == 0 && stat(other, &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void CloseOutputFile(Handle file, const char *name)
/* Through the handle, so the file written gets the permission, whatever
   link led to it; a device keeps its own. */
{
    struct stat status;

    (void)name;
    if (fstat((int)file, &status) == 0 && S_ISREG(status.st_mode))
        fchmod((int)file, OwnerReadWrite);
    close((int)file);
}

Byte *AllocateZeroed(unsigned int size)
{
    return (Byte *)calloc(size, 1);
}

void MoveBytes(Byte *to, const Byte *from, unsigned int count)
{
    memmove(to, from, count);
}

unsigned int LeadingNonZero(const Byte *from, unsigned int count)
{
    const void *zero;

    zero = memchr(from, 0, count);
    return zero == NULL ? count : (unsigned int)((const Byte *)zero - from);
}

const char *ProgramPath(const char *argument0)
{
    return argument0;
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
