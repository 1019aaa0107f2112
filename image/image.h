/* image.h - the program image: line records back to back in one fixed buffer */
#ifndef IMAGE_H
#define IMAGE_H
#include "platform/platform.h"

#define ProgramBufferSize 32768U  /* U: 32768 does not fit a 16-bit int */
#define ProgramLimit      32764U  /* the end of the program keeps its four zero bytes inside */
#define NoLine            0xFFFFFFFFUL
#define BaseAddress       0x8001UL

/* Records are found only by walking them; the image keeps a few facts
   (the highest number, whether the numbers rise) that shorten the walks
   without changing an answer, so writing ProgramBuffer other than through
   these operations leaves them wrong. */
extern Byte  ProgramBuffer[ProgramBufferSize];  /* line records, then zeros */
extern DWord InsertPos;                          /* where the next line goes */

void  ClearImage(void);
/* Empties the image: all zeros, InsertPos 0. */

void  InsertLineHeader(DWord number);
/* Inserts an empty link and the low 16 bits of number at InsertPos. */
void  InsertLineText(const Byte *text, DWord count);
/* Inserts count bytes, the zero byte that ends the record included. */

DWord GetLineNumber(void);
/* Number of the record at InsertPos; NoLine at the end of the program. */
void  NextLine(void);
/* Moves InsertPos past the record it designates, which must hold a line: at
   the end of the program it would land in the zeros beyond, no place to
   insert. Where the buffer ends before the record does, at its last byte. */
void  SkipLower(DWord number);
/* NextLine while the record at InsertPos holds a number below number; stops
   at the end of the program. Walks forward only: a lower number in front of
   InsertPos is not looked at. */
DWord FindLine(DWord number);
/* Offset of the first record holding number, or NoLine. */
DWord FindNearestLine(DWord number, DWord *found);
/* Offset of the first record holding the highest number from number down to
   1 that is held, which goes into *found (a number above 65535 counts as
   65535); NoLine, with *found 0, when none is, as for number 0. */
void  DeleteLine(DWord number);
/* Removes the first record holding number; InsertPos keeps designating the
   same record. */
int   PutLine(DWord number, const Byte *text, DWord count);
/* DeleteLine(number), then a record of number and the count bytes of text
   (its zero byte included) inserted at InsertPos, which ends up past it. The
   record replaced may stand anywhere, in front of InsertPos too. 0, with
   nothing changed, when the program would then pass ProgramLimit; the
   replaced record counts as gone for that. */

#ifdef LEXICRUNCH_CHECKS
/* For the tests and the fuzz targets only. */
int   ShortcutsHold(void);
/* Nonzero when every fact that the walks take as known is true of the
   records, by walking them: the end of the program, Highest, Ascending,
   Bound and Behind. */
int   NumbersKnownToRise(void);
/* Ascending: the walks stop at the first number at or above the one sought. */
#endif

void  LinkLines(DWord base);
/* Sets every link to base + the offset of the following record. */
DWord GetProgramSize(void);
/* Bytes of the output file: up to the last line's zero byte, 1 for no lines,
   0 when the records run past the buffer. */
#endif
