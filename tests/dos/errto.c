/* errto.c - ERRTO.COM FILE PROGRAM [ARGUMENTS...] runs PROGRAM with the
   rest of its own command line, standard error (handle 2) written to FILE
   and standard output left where it goes, and ends with PROGRAM's exit
   status. The DOS test runs programs through it, since the DOSBox shell
   redirects standard output alone. Where the helper itself fails, it says
   why on standard output and ends with a status of 250 or above:
       250  FILE or PROGRAM missing from the command line
       251  FILE can't be created
       252  handle 2 can't be made to point at FILE
       253  the memory block can't be cut down for PROGRAM
       254  PROGRAM can't be started (DOS's error code is printed)
       255  PROGRAM did not end by itself (Ctrl-C, a critical error, or it
            stayed resident)
   It is a test tool, not part of the converter, but keeps the converter's
   16-bit rules: declarations first, every argument as wide as its
   parameter. */
#include <stdio.h>
#include <stdlib.h>
#include <bios.h>
#include <dos.h>
#include "tests/dos/psptail.h"

int  int86x(int vector, union REGS *in, union REGS *out, struct SREGS *segments);
void exit(int status);

#define DosFunctions    0x21
#define CreateFile      0x3C00U    /* creates, or empties an existing file */
#define CloseHandle     0x3E00U
#define ForceDuplicate  0x4600U    /* handle CX becomes another name for BX */
#define ResizeBlock     0x4A00U
#define LoadAndRun      0x4B00U
#define ChildStatus     0x4D00U    /* AL the exit code, AH how the child ended */
#define StandardError   2U
#define SegmentParagraphs 0x1000U  /* 64 KiB */

#define Offset(pointer) ((unsigned int)(pointer))

static char tail[TailMax + 1];     /* ours, then the child's: length byte first */
static char fileName[TailMax];
static char programName[TailMax];

/* The FCBs that the shell would have filled from the first two arguments;
   left blank, since neither program run reads them. */
static char blankFcb[16] = { 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ' };

/* LoadAndRun's parameter block: environment segment (0: a copy of ours),
   then far pointers (offset, segment) to the command tail and both FCBs. */
static unsigned int parameters[7];

static int CallDos(union REGS *registers, unsigned int es)
/* Nonzero when DOS reports success (carry clear). DS is ours already. */
{
    struct SREGS segments;

    segread(&segments);
    segments.es = es;
    int86x(DosFunctions, registers, registers, &segments);
    return registers->x.cflag == 0;
}

static void Quit(int status, const char *what, const char *name)
{
    printf("ERRTO: %s%s\n", what, name);
    exit(status);
}

static int Separator(int c)
{
    return c == ' ' || c == '\t';
}

static unsigned int TakeWord(unsigned int at, unsigned int end, char *into)
/* Copies the word at tail[at] or after into into, NUL-terminated; answers
   the place just past it. */
{
    unsigned int length;

    while (at < end && Separator((int)tail[at]))
        at++;
    length = 0;
    while (at < end && !Separator((int)tail[at]))
        into[length++] = tail[at++];
    into[length] = 0;
    return at;
}

int main(void)
{
    union REGS   registers;
    struct SREGS segments;
    unsigned int at, end, length, file;

    end = CopyCommandTail(tail);
    segread(&segments);
    at = TakeWord(1U, end + 1, fileName);
    at = TakeWord(at, end + 1, programName);
    if (fileName[0] == 0 || programName[0] == 0)
        Quit(250, "usage: ERRTO FILE PROGRAM [ARGUMENTS...]", "");

    /* The child's tail is the rest of ours, from the separator after
       PROGRAM on, as the shell would have passed it. */
    length = end + 1 - at;
    for (end = 0; end < length; end++)
        tail[end + 1] = tail[at + end];
    tail[0] = (char)length;
    tail[length + 1] = '\r';

    registers.x.ax = CreateFile;
    registers.x.cx = 0;
    registers.x.dx = Offset(fileName);
    if (!CallDos(&registers, segments.ds))
        Quit(251, "can't create ", fileName);
    file = registers.x.ax;
    registers.x.ax = ForceDuplicate;
    registers.x.bx = file;
    registers.x.cx = StandardError;
    if (!CallDos(&registers, segments.ds))
        Quit(252, "can't point handle 2 at ", fileName);
    registers.x.ax = CloseHandle;       /* handle 2 keeps the file open */
    registers.x.bx = file;
    CallDos(&registers, segments.ds);

    /* bcc's start-up has cut the block to the code and a 64 KiB data
       segment already, the stack at its top; asked again here, so that
       the room for the child does not rest on that. */
    registers.x.ax = ResizeBlock;
    registers.x.bx = segments.ss + SegmentParagraphs - __psp;
    if (!CallDos(&registers, __psp))
        Quit(253, "can't cut down the memory block for ", programName);

    parameters[0] = 0;
    parameters[1] = Offset(tail);
    parameters[2] = segments.ds;
    parameters[3] = Offset(blankFcb);
    parameters[4] = segments.ds;
    parameters[5] = Offset(blankFcb);
    parameters[6] = segments.ds;
    /* DOS 3 and later, and DOSBox, give back SS:SP, on which int86x finds
       its way back; BX and DX are lost, and int86x reloads them. */
    registers.x.ax = LoadAndRun;
    registers.x.bx = Offset(parameters);
    registers.x.dx = Offset(programName);
    if (!CallDos(&registers, segments.ds)) {
        printf("ERRTO: can't run %s (DOS error %u)\n", programName, registers.x.ax);
        exit(254);
    }

    registers.x.ax = ChildStatus;
    CallDos(&registers, segments.ds);
    if (registers.h.ah != 0)
        Quit(255, "did not end by itself: ", programName);
    return (int)registers.h.al;
}
