/* driver.h - the run: command line, keyword file, listing, image file */
#ifndef DRIVER_H
#define DRIVER_H
#include "platform/platform.h"

#define ReadBufferSize 512U

extern Byte         ReadBuffer[ReadBufferSize];  /* one block of the listing */
extern unsigned int BytesRead;                   /* bytes in ReadBuffer */
extern unsigned int ReadPos;                     /* next byte of ReadBuffer to hand over */
extern Handle       FileHandle;                  /* the one open file */

int Convert(int argumentCount, char **arguments);
/* Runs the whole conversion; answers the exit status, unless the listing
   ends the process itself. */
#endif
