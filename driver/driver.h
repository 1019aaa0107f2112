/* driver.h - the run: command line, keyword file, listing, image file */
#ifndef DRIVER_H
#define DRIVER_H
#include "platform/platform.h"

#define ReadBufferSize  512U       /* bytes of a block, and of one read */
#define DefaultKeywords "keywords.bin"   /* the keyword file when none is named */

int Convert(int argumentCount, char **arguments);
/* Runs the whole conversion; answers the exit status, unless the listing
   ends the process itself. */

int ConvertToImage(const char *listing, const char *shownAs, const char *keywords, int named,
                   int warnings, int escapes);
/* For the tools: the conversion up to the linked image in ProgramBuffer
   (GetProgramSize bytes), the listing named shownAs in the places of
   messages, with keywords as the keyword file (named: given, so that it
   must exist), with warnings the listing's warnings, and with
   escapes the listing's escapes read (as -e reads them). Answers
   0, or the converter's status after its message; a fault in the listing
   ends the run from inside, through EndRun. The keyword file's block stays
   the installed table, until FinishConversion. */

int ConvertBytes(const Byte *listing, DWord count, Byte *table, unsigned int tableSize,
                 const char *shownAs, int warnings, int escapes);
/* As ConvertToImage, with the count bytes at listing read as the listing's
   file would be and the tableSize bytes at table installed as the keyword
   table (a null table with size 0 for none), which stays the caller's and
   installed: no file is opened and nothing is left to FinishConversion. */

void FinishConversion(void);
/* After ConvertToImage, however it ended: closes the file it left open and
   gives back the keyword file's block, leaving no table installed. */
#endif
