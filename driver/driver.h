/* driver.h - the run: command line, keyword file, listing, image file */
#ifndef DRIVER_H
#define DRIVER_H
#include "platform/platform.h"

#define ReadBufferSize  512U       /* bytes of a block, and of one read */
#define DefaultKeywords "keywords.bin"   /* the keyword file when none is named */
#define KeywordsVariable "LEXICRUNCH_KEYWORDS"   /* names it when there is no default */

/* Texts that every program that reads a keyword file gives. */
#define DefaultKeywordsHelp \
    "The keyword file, unless named: " DefaultKeywords " in the current folder, or else\n" \
    "the file that the variable " KeywordsVariable " names.\n"
#define NoDefaultKeywords "no " DefaultKeywords " here, and " KeywordsVariable " is not set"
#define FindingKeywords   "name a keyword file, set " KeywordsVariable " to one, or compile " \
                          "a keyword list with lexikeys"
#define LooksLikeText     "it looks like a text: a keyword list to compile with lexikeys, " \
                          "or a listing (then the names may be in the wrong order)"

int Convert(int argumentCount, char **arguments);
/* Runs the whole conversion; answers the exit status, unless the listing
   ends the process itself. */

const char *TableFaultReason(unsigned int fault);
/* Why a keyword file with that KeywordTableFault is refused: what it holds,
   what it looks like and what to do. */

int ConvertBytes(const Byte *listing, DWord count, Byte *table, unsigned int tableSize,
                 const char *shownAs, int warnings, int escapes);
/* For the tools: the conversion of the count bytes at listing, read as the
   listing's file would be, up to the linked image in ProgramBuffer
   (GetProgramSize bytes), with the tableSize bytes at table installed as
   the keyword table (a null table with size 0 for none), which stays the
   caller's and installed. shownAs names the listing in the places of
   messages; warnings: the listing's warnings are printed; escapes: its
   escapes are read, as -e reads them. Answers 0, or the converter's status
   after its message; a fault in the listing ends the run from inside,
   through EndRun. No file is opened. */
#endif
