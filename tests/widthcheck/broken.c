/* A header that isn't there, and a call that passes an int for an unsigned long. */
#include "platform/no_such_header.h"

void Take(unsigned long value);

void Give(void)
{
    Take(1);
}
