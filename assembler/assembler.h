/* assembler.h - the line assembler: gathers the listing's bytes into lines
   and stores each numbered line in the program image */
#ifndef ASSEMBLER_H
#define ASSEMBLER_H
#include "platform/platform.h"

#define LineMax   512U             /* characters; the buffer has one more for the NUL */
#define CrunchMax 248U             /* bytes of crunched text; the buffer has one more for the zero */

extern char         LineBuffer[LineMax + 1];    /* the line being gathered */
extern unsigned int LineLength;                 /* its number of characters */
extern DWord        LineNumber;                 /* number of the last numbered line; 0 before one */
extern DWord        PrevLineNumber;             /* LineNumber before that line */
extern Byte         LastChar;                   /* the last byte handed to ProcessChar */
extern Byte         CrunchBuffer[CrunchMax + 1];

void ProcessChar(unsigned int c);
/* Takes one byte of the listing; a line feed completes the line. Ends the
   process on a fault in the listing. */

void ResetAssembler(void);
/* Forgets every line and number seen: the state before a listing's first byte. */
#endif
