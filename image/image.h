/* image.h - the program image: line records back to back in one fixed buffer */
#ifndef IMAGE_H
#define IMAGE_H
#include "platform/platform.h"

#define ProgramBufferSize 32768U  /* U: 32768 does not fit a 16-bit int */
#define ProgramLimit      32764U  /* the end of the program keeps its four zero bytes inside */
#define NoLine            0xFFFFFFFFUL
#define BaseAddress       0x8001UL

extern Byte  ProgramBuffer[ProgramBufferSize];  /* line records, then zeros */
extern DWord InsertPos;                          /* where the next line goes */

void  ClearImage(void);
/* Empties the image: all zeros, InsertPos 0. */

void  InsertLineHeader(DWord number);
/* Inserts an empty link and the low 16 bits of number at InsertPos. */
void  InsertLineText(const Byte *text, DWord count);
/* Inserts count bytes, the zero byte that ends the record included. */
int   LineFits(DWord count);
/* Nonzero when a record with count bytes after its header still leaves the
   program within ProgramLimit. */

DWord GetLineNumber(void);
/* Number of the record at InsertPos; NoLine at the end of the program. */
void  NextLine(void);
/* Moves InsertPos past the record it designates. */
void  SkipLower(DWord number);
/* NextLine while the record at InsertPos holds a number below number. */
DWord FindLine(DWord number);
/* Offset of the first record holding number, or NoLine. */
DWord FindNearestLine(DWord number, DWord *found);
/* Offset of the first record holding the highest number from number down to
   1 that is held, which goes into *found; NoLine when none is. */
void  DeleteLine(DWord number);
/* Removes the first record holding number; InsertPos keeps designating the
   same record. */
int   PutLine(DWord number, const Byte *text, DWord count);
/* DeleteLine(number), then a record of number and the count bytes of text
   (its zero byte included) inserted at InsertPos, which ends up past it.
   0, with nothing changed, when the program would then pass ProgramLimit. */

void  LinkLines(DWord base);
/* Sets every link to base + the offset of the following record. */
DWord GetProgramSize(void);
/* Bytes of the output file: up to the last line's zero byte, 1 for no lines,
   0 when the records run past the buffer. */
#endif
