/* failing_close.c - LD_PRELOAD=it makes every close of a regular file that
   is open for writing fail with EIO once the file is closed, as a full disk
   or a lost file server can: the bytes may be lost, and only the close says so. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

static int Written(int descriptor)
{
    struct stat status;
    int flags = fcntl(descriptor, F_GETFL);

    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY && fstat(descriptor, &status) == 0
           && S_ISREG(status.st_mode);
}

int close(int descriptor)
{
    static int (*real)(int);
    int failing = Written(descriptor), closed;

    if (real == NULL)
        real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    closed = real(descriptor);
    if (closed != 0 || !failing)
        return closed;
    errno = EIO;
    return -1;
}

int fclose(FILE *file)
{
    static int (*real)(FILE *);
    int failing = Written(fileno(file)), closed;

    if (real == NULL)
        real = (int (*)(FILE *))dlsym(RTLD_NEXT, "fclose");
    closed = real(file);
    if (closed != 0 || !failing)
        return closed;
    errno = EIO;
    return EOF;
}
