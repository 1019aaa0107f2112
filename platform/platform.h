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
#define InRegister register   /* a pointer kept in si or di, not on the stack */
#else
#define InRegister            /* C++17 has no register storage */
#endif

#define NoHandle (-1L)         /* what the open calls answer on failure */

/* Files: raw bytes both ways, one handle at a time. StreamName stands for
   standard input where a file is read and for standard output where one is
   written, raw bytes too. */
#define StreamName "-"
#define IsStreamName(name) ((name)[0] == '-' && (name)[1] == 0)
Handle OpenForReading(const char *name);
Handle CreateForWriting(const char *name);
/* Opens name for writing, creating it read and write for the owner only,
   emptying it if it exists. */
int   OutputIsTerminal(void);
/* Nonzero when standard output is a terminal, which takes no image. */
int   QueryFileSize(Handle file, DWord *size);
/* Nonzero when *size now holds the file's size. */
int   ReadFromFile(Handle file, Byte *into, unsigned int count, unsigned int *got);
/* Nonzero unless the read failed; *got is 0 at the end of the file. */
int   WriteToFile(Handle file, const Byte *from, unsigned int count, unsigned int *put);
/* Nonzero unless the write failed; a file that may grow no more is a short
   write, never the end of the process. */
void  CloseFile(Handle file);
int   SameFile(const char *output, const char *input);
/* Nonzero when writing output would write the file that reading input
   reads: both exist and are one file, by whatever names. */
int   CloseOutputFile(Handle file, const char *name);
/* Closes the output file; nonzero when every byte written has reached it.
   A regular file named name, never a device or standard output, is then
   left readable and writable by its owner only; that step may fail. */
const char *FileFault(void);
/* The system's reason, as a short text, why the last of these calls that
   failed did: an open, a size query, a read, a write or a close. */

Byte *AllocateZeroed(unsigned int size);
/* One zero-filled heap block, or null. */

const char *ProgramPath(const char *argument0);
/* The program's name as it was started. */
const char *EnvironmentValue(const char *name);
/* The value of the environment variable name; null when it is not set. */

/* Byte work of the keyword and record walks, each written the fastest way its
   target has. A count of 0 is allowed everywhere and touches no byte. */
void  MoveBytes(Byte *to, const Byte *from, unsigned int count);
/* Copies count bytes; the two ranges may overlap. */
void  ClearBytes(Byte *to, unsigned int count);
/* Sets the count bytes at to to 0. */
unsigned int FindByte(const Byte *from, unsigned int count, unsigned int value);
/* Offset of the first of the count bytes at from that equals value (0 to
   255); count when none does. */
unsigned int CountHighBytes(const Byte *from, unsigned int count);
/* How many of the count bytes at from have bit 7 set. */
unsigned int FindHighByte(const Byte *from, unsigned int count, unsigned int nth);
/* Offset of the nth of the count bytes at from that have bit 7 set, the
   first being nth 1; count when fewer than nth have it, and for nth 0. */
unsigned int HighByteRun(const Byte *from, unsigned int count, unsigned int nth,
                         unsigned int limit);
/* Number of bytes from the nth of the count bytes at from that have bit 7
   set, as FindHighByte counts them, up to the next such byte or to count:
   that byte and the bytes below 0x80 after it. 0 when fewer than nth have
   bit 7 set, and when the run has limit bytes or more. nth 0 stands for
   such a byte just before from, whose run is it and the bytes in front of
   the first, all count of them without one. */
unsigned int EntryNumber(const Byte *from, unsigned int count, const char *text,
                         unsigned int base);
/* An entry is a byte from 0x80 and the bytes below 0x80 after it. The
   number, counting the bytes from 0x80 from base (1 or more), of the first
   entry among the count bytes at from whose byte from 0x80 is text's first
   character with bit 7 set, whose other bytes are text's next characters,
   and which a byte from 0x80 follows within count; 0 when there is none,
   when text's first character is 0 or from 0x80 on, and as soon as an
   entry agrees with text up to text's NUL or up to count. Each character of
   text is taken with a to z as A to Z, each byte of an entry as it is: a to
   z in an entry agree with nothing. */
unsigned int CopyTextBytes(Byte *to, const Byte *from, unsigned int count);
/* Copies the bytes 0x20 to 0x7F that begin the count bytes at from, up to
   the first other byte, to to; answers their number. The two ranges don't
   overlap. */
unsigned int SkipRecordsBelow(const Byte *from, unsigned int count, unsigned int key,
                              unsigned int *last);
/* Records stand back to back from from: two bytes, a key of two bytes (low
   byte first), and bytes up to and including a zero byte. Offset of the
   first record whose key is 0, or key or more, or that does not end within
   the count bytes; *last gets the offset of the record in front of it, and
   keeps its value when that record is the first. */
unsigned int LinkRecords(Byte *from, unsigned int count, unsigned int base);
/* Records as for SkipRecordsBelow. Sets the first two bytes of every record
   in front of the first whose key is 0 or that does not end within the
   count bytes to base + the offset of the record after it, low byte first
   (the low 16 bits of the sum); answers the offset of that first record. */
unsigned int ReadDecimal(const Byte *from, unsigned int count, DWord *value);
/* The number of decimal digits, 0x30 to 0x39, that begin the count bytes at
   from; *value gets the number they write, modulo 2 to the 32nd (0 for
   none). */

/* Messages: standard output, or standard error once MessagesToErrors has
   been called, when standard output carries the image. */
void  PrintText(const char *text);
void  PrintNumber(const char *format, DWord number);
/* format takes number through its one %lu, if it has one. */
void  MessagesToErrors(void);
void  EndRun(int status);
/* Ends the process with status, or calls the function that CatchRunEnd
   gave, which must not return. */
void  CatchRunEnd(void (*end)(int status));
/* For a console tool that converts inside its own process: end instead of
   ending the process; a null end for none. */

/* Warnings and the places of errors: standard error, always. */
void  PrintError(const char *text);
void  PrintErrorNumber(const char *format, DWord number);
/* format takes number through its one %lu. */
#endif
