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

int ConvertToImage(const char *listing, const char *shownAs, const char *keywords, int named,
                   int warnings, int escapes);
/* For the tools: the conversion up to the linked image in ProgramBuffer
   (GetProgramSize bytes), the listing named shownAs in the places of
   messages, with keywords as the keyword file (named: given, so that it
   must exist; the default gives way to KeywordsVariable's file as in a
   run), with warnings the listing's warnings, and with
   escapes the listing's escapes read (as -e reads them). Answers
   0, or the converter's status after its message; a fault in the listing
   ends the run from inside, through EndRun. The keyword file's block stays
   the installed table, until FinishConversion. */

const char *TableFaultReason(unsigned int fault);
/* Why a keyword file with that KeywordTableFault is refused: what it holds,
   what it looks like and what to do. */

void FinishConversion(void);
/* After ConvertToImage, however it ended: closes the file it left open and
   gives back the keyword file's block, leaving no table installed. */
#endif
