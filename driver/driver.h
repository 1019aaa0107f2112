/* driver.h - the run: command line, keyword file, listing, image file */
#ifndef DRIVER_H
#define DRIVER_H
#include "platform/platform.h"

#define ReadBufferSize 512U        /* bytes of a block, and of one read */

int Convert(int argumentCount, char **arguments);
/* Runs the whole conversion; answers the exit status, unless the listing
   ends the process itself. */
#endif
