/* keywords.h - the keyword table: the keyword file's bytes, walked on every lookup */
#ifndef KEYWORDS_H
#define KEYWORDS_H
#include "platform/platform.h"

#define EntriesMax 256U            /* start bytes: 255 keywords and the end mark */

extern Byte        *Keywordbuffer;      /* the keyword file as read; null without one */
extern unsigned int KeywordbufferSize;  /* its number of bytes */

Byte GetKeyword(const char *text);
/* Token value of the first entry that text begins with, or 0. The text ends
   at its NUL; the last entry of the table is never complete. */

Byte GetKeywordSize(unsigned int token);
/* Number of characters of the entry with that token value; 0 when it has 255
   or more. */

void InstallKeywords(Byte *table, unsigned int size);
/* Makes the size bytes at table the keyword table; a null table with size 0
   for none. The bytes stay the caller's. */

unsigned int CountKeywordEntries(void);
/* Number of start bytes in the table: its entries and its end mark. */

unsigned int UpperCase(unsigned int c);
/* The character c in upper case, as keywords are compared. */

unsigned int FindKeyword(unsigned int token);
/* Offset of the start byte of the entry with that token value;
   KeywordbufferSize when the table has no such entry, and for 0x7F. */
#endif
