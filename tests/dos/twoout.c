/* twoout.c - TWOOUT.COM [ARGUMENTS...] writes a line to standard error
   (handle 2), then its command tail between brackets to standard output
   (handle 1), and ends with status 7: something for the DOS test to catch
   through ERRTO.COM. Each write is one DOS call, past the library's
   buffers. */
#include <bios.h>
#include <dos.h>
#include "tests/dos/psptail.h"

int  int86x(int vector, union REGS *in, union REGS *out, struct SREGS *segments);

#define DosFunctions    0x21
#define WriteHandle     0x4000U
#define StandardOutput  1U
#define StandardError   2U

static char errorLine[] = "written to handle 2\r\n";
static char outputLine[TailMax + 4] = "[";

static void Write(unsigned int handle, const char *text, unsigned int count)
{
    union REGS   registers;
    struct SREGS segments;

    segread(&segments);
    segments.es = segments.ds;
    registers.x.ax = WriteHandle;
    registers.x.bx = handle;
    registers.x.cx = count;
    registers.x.dx = (unsigned int)text;
    int86x(DosFunctions, &registers, &registers, &segments);
}

int main(void)
{
    unsigned int length;

    length = CopyCommandTail(outputLine);
    outputLine[length + 1] = ']';
    outputLine[length + 2] = '\r';
    outputLine[length + 3] = '\n';
    Write(StandardError, errorLine, (unsigned int)(sizeof errorLine - 1));
    Write(StandardOutput, outputLine, length + 4);
    return 7;
}
