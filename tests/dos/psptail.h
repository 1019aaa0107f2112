/* psptail.h - the command tail that DOS leaves in a program's PSP, for the
   test programs that need it whole, as the library's argv does not give it.
   Include after <dos.h>. */
#define TailAt   0x80U      /* in the PSP: length byte, text, carriage return */
#define TailMax  127U       /* text and carriage return */

void segread(struct SREGS *segments);

/* Copies the tail's text, at most TailMax - 1 bytes, to into[1] on;
   answers its length. */
static unsigned int CopyCommandTail(char *into)
{
    struct SREGS segments;
    unsigned int at, length;

    __set_es(__psp);
    length = (unsigned int)__peek_es(TailAt) & 0xFFU;
    if (length > TailMax - 1)
        length = TailMax - 1;
    for (at = 0; at < length; at++)
        into[at + 1] = (char)__peek_es(TailAt + 1 + at);
    segread(&segments);
    __set_es(segments.ds);              /* the library may take ES for DS */
    return length;
}
