/* assembler.h - the line assembler: gathers the listing's bytes into lines
   and stores each numbered line in the program image */
#ifndef ASSEMBLER_H
#define ASSEMBLER_H
#include "platform/platform.h"

#define LineMax   512U             /* characters; the buffer has one more for the NUL */
#define CrunchMax 248U             /* bytes of crunched text; the buffer has one more for the zero */
#define TwoByteMark 0xFFU          /* in front of a token value below 0x80 */
#define DigitsMax   5U             /* of a line number */
#define HighestLine 0xFFFFUL       /* a record holds 16 bits, and 0 marks the end */

extern DWord        LineNumber;                 /* number of the last numbered line; 0 before one */
extern DWord        PrevLineNumber;             /* LineNumber before that line */
extern Byte         LastChar;                   /* the last byte handed to ProcessChar */
extern Byte         CrunchBuffer[CrunchMax + 1];
extern unsigned int RemarkToken;                /* token value of REM; 0 without one */
extern unsigned int ApostropheToken;            /* of the lone apostrophe */

void ProcessChar(unsigned int c);
/* Takes one byte of the listing; a line feed completes the line. Ends the
   process on a fault in the listing: at the line feed, also for a NUL or a
   513th character, so that the message can show the whole line. */

void ProcessEscapedChar(unsigned int c);
/* As ProcessChar, reading escapes: {# and hexadecimal pairs (either case)
   with single spaces between them, then }, stand for those bytes ({#} for
   none), taken as they are: never part of a keyword, a string's quote or
   the line's number or separator, and a line with an escape is never a
   deletion line. A {# that is no whole escape stays as it stands, with a
   warning. */

unsigned int ProcessChars(const Byte *from, unsigned int count);
/* Takes the count bytes at from, or the first of them, as ProcessChar would
   take each in turn, for as long as it would only keep them in the line or
   end the line: 0x20 to 0x7F while the line has room, and line feeds.
   Answers how many it took; a byte after them is ProcessChar's to take. */
unsigned int ProcessEscapedChars(const Byte *from, unsigned int count);
/* The same for ProcessEscapedChar: none inside an escape, and no character
   from an opening brace on. */

void LeaveOut(unsigned int c, int joinsLines);
/* The byte c of the listing was not handed over, but stands in the line
   that goes on after it: a carriage return that ends no line, which
   joinsLines when neither a line feed, another carriage return nor a
   Ctrl-Z follows it; or a Ctrl-Z that closed a block. */

void ReportFault(void);
/* Ends the process if the line being gathered holds a fault, as its line
   feed would: the listing stops before it. */

void NameListing(const char *name, int warnings);
/* The listing's name in warnings and in the places of errors, and whether
   warnings are printed. */

void WatchStoredLines(void (*stored)(DWord number, DWord line));
/* For the tools: after this, stored is told the number of every line stored
   and the listing's line that stored it, counted from 1; null for none.
   ResetAssembler leaves it. */

void TranslatePlaces(void (*translate)(DWord *line, DWord *column));
/* For the tools: after this, every place that a warning or an error names
   is first given to translate, which may move it, as from a listing to the
   file that it was written from; null for none. ResetAssembler leaves it. */

void ResetAssembler(void);
/* Forgets every line and number seen: the state before a listing's first
   byte, with no name and no warnings. */

void CrunchWith(Byte *table, unsigned int size);
/* Installs the size bytes at table as the keyword table, a null table with
   size 0 for none, and finds its comment keywords, RemarkToken and
   ApostropheToken: what crunching takes from the table. */
void ClearCrunch(void);
/* Empties CrunchBuffer, so that the next CrunchItem appends from its start. */
const Byte *CrunchedText(unsigned int *length);
/* The bytes crunched since ClearCrunch, *length of them (CrunchMax + 1 at
   most, when they don't fit). */
unsigned int CrunchItem(char *text, const Byte *escaped, unsigned int length, unsigned int pos);
/* Appends to CrunchBuffer the crunched form of the item at pos of the length
   characters at text, which a NUL follows: a character, a string, or a
   keyword with the comment it opens. Answers the position after it, past
   length for a string left open, with the table of CrunchWith. No keyword
   is looked for at a space or a digit. escaped is null, or holds a nonzero
   byte for every byte of text that an escape gave: one is copied as it is,
   and a keyword is looked for in the text before it only, which a NUL ends
   there for the moment. */
unsigned int CrunchText(char *text, const Byte *escaped, unsigned int length);
/* Crunches the whole text into CrunchBuffer and ends it with a zero byte;
   answers its length, CrunchMax + 1 when it doesn't fit. */
#endif
