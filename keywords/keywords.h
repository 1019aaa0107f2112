/* keywords.h - the keyword table: the keyword file's bytes, walked on every lookup */
#ifndef KEYWORDS_H
#define KEYWORDS_H
#include "platform/platform.h"

#define EntriesMax     256U        /* start bytes: 255 keywords and the end mark */
#define StartBit       0x80U       /* a byte with it set begins an entry */
#define KeywordSizeMax 254U        /* characters of the longest keyword that has a size */

extern Byte        *Keywordbuffer;      /* the keyword file as read; null without one */
extern unsigned int KeywordbufferSize;  /* its number of bytes */

/* Byte GetKeyword(const char *text): token value of the first entry that
   text begins with, or 0. The text ends at its NUL; the last entry of the
   table is never complete. A macro, one call of the platform's walk a
   lookup: EntryNumber walks to the first complete entry, as UpperCase
   compares, and numbers only that one, from the token value of entry 1, so
   that its low byte is the token value, 0 for none. A first character of
   0, the NUL, or from StartBit on equals no keyword character, and begins
   none. */
#define GetKeyword(text) \
    ((Byte)EntryNumber(Keywordbuffer, KeywordbufferSize, (text), TokenOfEntry(1U)))

/* Byte GetKeywordSize(unsigned int token): number of characters of the
   entry with that token value; 0 when it has 255 or more, and for a token
   above 0xFF, which no entry has. A macro, which reads token twice: the
   entry is the one whose start byte brings the count of start bytes to the
   token's distance from 0x7F, and HighByteRun walks to it and on to the
   next start byte; 0x7F is reached before the first byte, HighByteRun's
   0th. */
#define GetKeywordSize(token) \
    ((token) > 0xFFU ? (Byte)0 \
                     : (Byte)HighByteRun(Keywordbuffer, KeywordbufferSize, \
                                         ((token) - 0x7FU) & 0xFFU, KeywordSizeMax + 1U))

void InstallKeywords(Byte *table, unsigned int size);
/* Makes the size bytes at table the keyword table; a null table with size 0
   for none. The bytes stay the caller's. */

unsigned int CountKeywordEntries(void);
/* Number of start bytes in the table: its entries and its end mark. */

/* What keeps the table from being one to crunch with. No keyword holds a
   NUL or a line break, since no line of a listing does: a zero byte among
   the entries is the sign of a program image, and a line break with more
   after it the sign of a text, as a text in plain ASCII has no start byte. */
#define TableSound     0U          /* none */
#define NoStartByte    1U          /* no byte from 0x80 */
#define ZeroInEntries  2U          /* a zero byte between the first start byte and the last,
                                      or after a line break among the entries */
#define TextLines      3U          /* after the first start byte, a line feed or carriage
                                      return that more than line breaks follow */
#define TooManyEntries 4U          /* more than 255 keywords */
unsigned int KeywordTableFault(void);
/* The first of these that the table has. */
int KeywordTableStatus(void);
/* 0 when the table is one to crunch with; else the status that refuses it:
   23 when it holds no keyword table, 19 when it holds more than 255
   keywords. */

unsigned int FindLineBreak(DWord *line, DWord *column);
/* Offset of the first line feed or carriage return after the first start
   byte, which a table that is sound has only at its end, as an editor's
   last line break; KeywordbufferSize when there is none. When there is one,
   *line and *column get its place: its line counted in line feeds from 1,
   and its column in the bytes of that line from 1. */

unsigned int UpperCase(unsigned int c);
/* The character c in upper case, as keywords are compared. */

/* The token value of entry entry, counted from 1: (0x7F + entry) mod 256;
   0, which no lookup answers, for entry 129. A macro, since every keyword
   found asks it. */
#define TokenOfEntry(entry) ((0x7FU + (entry)) & 0xFFU)
unsigned int EntryOfToken(unsigned int token);
/* The first entry, 1 to 256, that has the token value token (0 to 255). */

unsigned int FindKeyword(unsigned int token);
/* Offset of the start byte of the entry with that token value;
   KeywordbufferSize when the table has no such entry, and for 0x7F. */
#endif
