/* platform.h - the few things that differ between the console, Windows and DOS builds */
#ifndef PLATFORM_H
#define PLATFORM_H
#include <limits.h>

#if defined(WIDTH_CHECK)
typedef unsigned char Byte;   /* host C check: DWord wider than unsigned int, */
typedef unsigned long DWord;  /* so every call that mixes the two is flagged */
typedef long Handle;
#elif defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
#include <stdint.h>
typedef uint8_t  Byte;
typedef uint32_t DWord;       /* exactly 32 bits */
typedef int32_t  Handle;
#elif UINT_MAX == 0xFFFFU && ULONG_MAX == 0xFFFFFFFFUL
typedef unsigned char Byte;   /* the 16-bit DOS compiler */
typedef unsigned long DWord;
typedef long Handle;
#else
#error "unknown compiler: say what Byte, DWord and Handle are"
#endif

#ifdef __BCC__
#define const                 /* accepted there only after a library header */
#endif

#define NoHandle (-1L)         /* what the open calls answer on failure */

/* Files: raw bytes both ways, one handle at a time. */
Handle OpenForReading(const char *name);
Handle CreateForWriting(const char *name);
/* Opens name for writing, creating it read and write for the owner only,
   emptying it if it exists. */
int   QueryFileSize(Handle file, DWord *size);
/* Nonzero when *size now holds the file's size. */
int   ReadFile(Handle file, Byte *into, unsigned int count, unsigned int *got);
/* Nonzero unless the read failed; *got is 0 at the end of the file. */
int   WriteFile(Handle file, const Byte *from, unsigned int count, unsigned int *put);
void  CloseFile(Handle file);
int   SameExistingFile(const char *existing, const char *other);
/* Nonzero when a file named existing exists and is the same file as the
   one named other, by whatever names. */
void  CloseOutputFile(Handle file, const char *name);
/* Closes the output file; a regular file, never a device, is then left
   readable and writable by its owner only. Failures are ignored. */

Byte *AllocateZeroed(unsigned int size);
/* One zero-filled heap block, or null. */

const char *ProgramPath(const char *argument0);
/* The program's name as it was started. */

/* Byte work of the keyword and record walks, each written the fastest way its
   target has. A count of 0 is allowed everywhere and touches no byte. */
void  MoveBytes(Byte *to, const Byte *from, unsigned int count);
/* Copies count bytes; the two ranges may overlap. */
unsigned int FindByte(const Byte *from, unsigned int count, unsigned int value);
/* Offset of the first of the count bytes at from that equals value (0 to
   255); count when none does. */
unsigned int CountHighBytes(const Byte *from, unsigned int count);
/* How many of the count bytes at from have bit 7 set. */
unsigned int FindHighByte(const Byte *from, unsigned int count, unsigned int nth);
/* Offset of the nth of the count bytes at from that have bit 7 set, the
   first being nth 1; count when fewer than nth have it, and for nth 0. */
unsigned int SkipRecordsBelow(const Byte *from, unsigned int count, unsigned int key,
                              unsigned int *last);
/* Records stand back to back from from: two bytes, a key of two bytes (low
   byte first), and bytes up to and including a zero byte. Offset of the
   first record whose key is 0, or key or more, or that does not end within
   the count bytes; *last gets the offset of the record in front of it, and
   keeps its value when that record is the first. */

void  PrintText(const char *text);
void  Fail(int status, const char *format, DWord lineNumber);
/* Prints format with lineNumber for its one %lu, if it has one, and ends
   the process with status. */
#endif
