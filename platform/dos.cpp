/* dos.cpp - files, memory and messages on 16-bit DOS, through DOS itself */
#include "platform/platform.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The library's open() rewrites names and its read() answers a signed count,
   so every file operation here is a DOS call of its own. */
#ifdef __BCC__
#include <bios.h>
#include <dos.h>
void *calloc(size_t count, size_t size);
void  free(void *block);
void  exit(int status);
#else
/* The width check compiles this file on the host, which has no DOS headers. */
union REGS {
    struct { unsigned int ax, bx, cx, dx, si, di, cflag, flags; } x;
    struct { unsigned char al, ah, bl, bh, cl, ch, dl, dh; } h;
};
struct SREGS { unsigned int es, cs, ss, ds; };
extern unsigned int __envseg;
unsigned int __get_ds(void);
void         __set_es(unsigned int segment);
int          __peek_es(unsigned int offset);
#endif
int  int86x(int vector, union REGS *in, union REGS *out, struct SREGS *segments);
void segread(struct SREGS *segments);

#define DosFunctions     0x21
#define DosOpen          0x3D00U  /* AL 0: read only */
#define DosCreate        0x3C00U  /* creates, or empties an existing file */
#define DosClose         0x3E00U
#define DosRead          0x3F00U
#define DosWrite         0x4000U
#define DosSeekFromStart 0x4200U
#define DosSeekFromEnd   0x4202U
#define DosGetAttributes 0x4300U
#define DosSetAttributes 0x4301U
#define DosDeviceInfo    0x4400U  /* IOCTL: what a handle is open on */
#define IsDevice         0x80U    /* in DosDeviceInfo's DX: a device, not a file */
#define IsConsoleOutput  0x02U    /* and the console's output device */
#define DosCanonicalName 0x6000U  /* the full name DOS itself uses for a name */
#define Archived         0x20U    /* the only attribute left: not read-only, hidden or system */
#define PathMax          128U     /* the longest path DOS passes, NUL included */
#define StandardInput    0
#define StandardOutput   1
#define StandardError    2
#define LineTextMax      128U     /* a message's format with its number */

#define Offset(pointer) ((unsigned int)(size_t)(pointer))  /* near pointers: DS:offset */

static char StartedAs[PathMax];
static char Variable[PathMax];       /* the value EnvironmentValue answers */
static int  MessagesToStandardError;
static unsigned int FileError;       /* DOS's error code of the last file call that failed */
static char FaultText[16];           /* "DOS error 65535" */

static int CallDos(union REGS *registers)
/* Nonzero when DOS reports success (carry clear). DS is ours already, and
   ES is made the same, so names and buffers are passed as offsets. */
{
    struct SREGS segments;

    segread(&segments);
    segments.es = segments.ds;
    int86x(DosFunctions, registers, registers, &segments);
    return registers->x.cflag == 0;
}

static int CallOnFile(union REGS *registers)
/* CallDos, keeping the error code of a file call that fails for FileFault. */
{
    if (CallDos(registers))
        return 1;
    FileError = registers->x.ax;
    return 0;
}

static int CallOnName(unsigned int function, unsigned int attributes, const char *name)
{
    union REGS registers;

    registers.x.ax = function;
    registers.x.cx = attributes;
    registers.x.dx = Offset(name);
    return CallDos(&registers);
}

static int Canonicalize(const char *name, char *into)
/* into: PathMax bytes */
{
    union REGS registers;

    registers.x.ax = DosCanonicalName;
    registers.x.si = Offset(name);
    registers.x.di = Offset(into);
    return CallDos(&registers);
}

static Handle OpenName(unsigned int function, const char *name)
{
    union REGS registers;

    registers.x.ax = function;
    registers.x.cx = 0;                 /* attributes of a created file: none */
    registers.x.dx = Offset(name);
    return CallOnFile(&registers) ? (Handle)registers.x.ax : NoHandle;
}

static int Seek(Handle file, unsigned int function, DWord *position)
{
    union REGS registers;

    registers.x.ax = function;
    registers.x.bx = (unsigned int)file;
    registers.x.cx = 0;
    registers.x.dx = 0;
    if (!CallOnFile(&registers))
        return 0;
    *position = (DWord)registers.x.dx << 16 | (DWord)registers.x.ax;
    return 1;
}

static int Transfer(unsigned int function, Handle file, const Byte *buffer,
                    unsigned int count, unsigned int *done)
{
    union REGS registers;

    registers.x.ax = function;
    registers.x.bx = (unsigned int)file;
    registers.x.cx = count;
    registers.x.dx = Offset(buffer);
    if (!CallOnFile(&registers))
        return 0;
    *done = registers.x.ax;             /* unsigned: counts above 32767 stay whole */
    return 1;
}

Handle OpenForReading(const char *name)
{
    if (IsStreamName(name))
        return (Handle)StandardInput;
    return OpenName(DosOpen, name);
}

Handle CreateForWriting(const char *name)
{
    if (IsStreamName(name))
        return (Handle)StandardOutput;
    return OpenName(DosCreate, name);
}

static unsigned int DeviceBits(Handle file)
/* DosDeviceInfo's answer for the handle; 0, a file, when DOS gives none. */
{
    union REGS registers;

    registers.x.ax = DosDeviceInfo;
    registers.x.bx = (unsigned int)file;
    return CallDos(&registers) ? registers.x.dx : 0;
}

int OutputIsTerminal(void)
{
    return (DeviceBits((Handle)StandardOutput) & (IsDevice | IsConsoleOutput))
           == (IsDevice | IsConsoleOutput);
}

int QueryFileSize(Handle file, DWord *size)
{
    DWord start;

    return Seek(file, DosSeekFromEnd, size) && Seek(file, DosSeekFromStart, &start);
}

int ReadFromFile(Handle file, Byte *into, unsigned int count, unsigned int *got)
{
    return Transfer(DosRead, file, into, count, got);
}

int WriteToFile(Handle file, const Byte *from, unsigned int count, unsigned int *put)
{
    *put = 0;
    if (count == 0)                     /* a write of 0 bytes would cut the file off there */
        return 1;
    return Transfer(DosWrite, file, from, count, put);
}

static int CloseHandleOf(Handle file)
{
    union REGS registers;

    registers.x.ax = DosClose;
    registers.x.bx = (unsigned int)file;
    return CallOnFile(&registers);
}

void CloseFile(Handle file)
{
    CloseHandleOf(file);
}

int SameFile(const char *output, const char *input)
/* Function 60h answers for names that don't exist too, so the existence is
   asked on its own. Its names are in upper case. Which file a standard
   stream is on, DOS doesn't tell. */
{
    char first[PathMax], second[PathMax];

    if (IsStreamName(output) || IsStreamName(input))
        return 0;
    return CallOnName(DosGetAttributes, 0, output) && Canonicalize(output, first)
           && Canonicalize(input, second) && strcmp(first, second) == 0;
}

int CloseOutputFile(Handle file, const char *name)
/* NUL, nul.txt and SUB\NUL all open the NUL device: only the handle tells.
   A full disk may show only here, as the last bytes are written. */
{
    int onFile, closed;

    onFile = !IsStreamName(name) && (DeviceBits(file) & IsDevice) == 0;
    closed = CloseHandleOf(file);
    if (onFile)
        CallOnName(DosSetAttributes, Archived, name);
    return closed;
}

const char *FileFault(void)
/* In the words the console's C library gives the same faults. */
{
    switch (FileError) {
    case 2:
    case 3:
        return "No such file or directory";   /* of the file, or of a folder on its path */
    case 4:
        return "Too many open files";
    case 5:
        return "Permission denied";
    case 6:
        return "Bad file descriptor";
    case 15:
        return "No such device";              /* an invalid drive */
    case 19:
        return "Read-only file system";       /* a write-protected disk */
    case 39:
        return "No space left on device";
    }
    if (FileError >= 20 && FileError <= 31)
        return "Input/output error";          /* a device's fault */
    sprintf(FaultText, "DOS error %u", FileError);
    return FaultText;
}

Byte *AllocateZeroed(unsigned int size)
{
    return (Byte *)calloc(size, 1);
}

static unsigned int EnvironmentByte(unsigned int at)
{
    return (unsigned int)__peek_es(at) & 0xFFU;
}

const char *ProgramPath(const char *argument0)
/* The path as started follows the environment's strings, their closing NUL
   and a count word (DOS 3 and later); the library's argv[0] is not it. */
{
    unsigned int at, length;

    if (__envseg == 0)
        return argument0;
    __set_es(__envseg);
    for (at = 0; EnvironmentByte(at) != 0; at++)
        while (EnvironmentByte(at) != 0)
            at++;
    at++;
    length = 0;
    if (EnvironmentByte(at) != 0 || EnvironmentByte(at + 1) != 0)   /* the count word */
        for (at += 2; length < PathMax - 1 && EnvironmentByte(at) != 0; at++)
            StartedAs[length++] = (char)EnvironmentByte(at);
    StartedAs[length] = 0;
    __set_es(__get_ds());               /* the library's string routines may take ES for DS */
    return length == 0 ? argument0 : StartedAs;
}

const char *EnvironmentValue(const char *name)
/* The environment's strings are NAME=VALUE, up to an empty one. A value
   longer than a path is cut to one. */
{
    unsigned int at, k, length;
    int          found;

    if (__envseg == 0)
        return (const char *)0;
    __set_es(__envseg);
    found = 0;
    for (at = 0; !found && EnvironmentByte(at) != 0; at++) {
        for (k = 0; name[k] != 0 && EnvironmentByte(at + k) == (unsigned int)(Byte)name[k]; k++)
            ;
        found = name[k] == 0 && EnvironmentByte(at + k) == '=';
        if (found)
            at += k + 1;
        for (length = 0; EnvironmentByte(at) != 0; at++)
            if (found && length < PathMax - 1)
                Variable[length++] = (char)EnvironmentByte(at);
    }
    __set_es(__get_ds());
    if (!found)
        return (const char *)0;
    Variable[length] = 0;
    return Variable;
}

/* Byte work of the walks in the 8086's string instructions. Each function is
   its own assembly, with no frame from the compiler: the arguments lie at
   bp+4, bp+6 and bp+8 once bp is pushed (or at bx+2 and up with bx set to
   sp before any push), the answer goes in ax, and bp, si, di and es are
   given back as they were. The string instructions address es, which each
   sets to ds (near pointers) and leaves so: nothing else takes es for a
   segment that it doesn't set itself. They count upwards unless told. A number is an
   immediate only after # (as86 takes a bare 4 for the word at ds:4), and a
   jump is a short one unless written jmp near: a conditional jump reaches
   127 bytes, so the loops over unrolled blocks go back with jmp near. The
   width check sees only the declarations; PRIMS16.COM (tests/dos) holds them
   to plain loops. */

#ifdef __BCC__
/* The frame of most: frame_in saves bp, after setting it to the arguments,
   si and di; strings_in also sets es to ds and takes the first argument
   into di, for es:di. */
#asm
    MACRO frame_in
    push bp
    mov  bp,sp
    push si
    push di
    MEND
    MACRO frame_out
    pop  di
    pop  si
    pop  bp
    MEND
    MACRO strings_in
    frame_in
    push ds
    pop  es
    mov  di,[bp+4]
    MEND
    MACRO strings_out
    frame_out
    MEND
#endasm
/* count_pair counts the high bytes of the word at si, si moving past it:
   its two bits 7, masked and rotated, are bits 0 and 8, added into the
   lanes bl and bh. It is 8 bytes of code, which CountHighBytes's entry into
   a block part way takes. */
#asm
    MACRO count_pair
    lodsw
    and  ax,#0x8080
    rol  ax,1
    add  bx,ax
    MEND
    MACRO count_eight
    count_pair
    count_pair
    count_pair
    count_pair
    count_pair
    count_pair
    count_pair
    count_pair
    MEND
#endasm
#endif

void MoveBytes(Byte *to, const Byte *from, unsigned int count)
/* Upwards when the copy goes down, else downwards from the last byte, so
   that overlapping ranges come out whole; two bytes a step. */
{
#ifdef __BCC__
#asm
    strings_in
    mov  si,[bp+6]
    mov  cx,[bp+8]
    jcxz move_done
    cmp  di,si
    ja   move_down
    cld
    shr  cx,1
    rep
    movsw
    jnc  move_done
    movsb
    jmp  move_done
move_down:
    add  si,cx
    dec  si
    add  di,cx
    dec  di
    std
    shr  cx,1
    jnc  move_words
    movsb
move_words:
    dec  si
    dec  di
    rep
    movsw
    cld
move_done:
    strings_out
#endasm
#endif
}

void ClearBytes(Byte *to, unsigned int count)
/* Two bytes a step, and the odd one. */
{
#ifdef __BCC__
#asm
    strings_in
    mov  cx,[bp+6]
    xor  ax,ax
    cld
    shr  cx,1
    rep
    stosw
    jnc  clear_done
    stosb
clear_done:
    strings_out
#endasm
#endif
}

unsigned int FindByte(const Byte *from, unsigned int count, unsigned int value)
{
#ifdef __BCC__
#asm
    push bp
    mov  bp,sp
    push di
    push ds
    pop  es
    mov  di,[bp+4]
    mov  cx,[bp+6]
    mov  ax,[bp+8]
    jcxz find_none
    cld
    repne
    scasb
    jne  find_none
    mov  ax,di
    sub  ax,[bp+4]
    dec  ax
    jmp  find_done
find_none:
    mov  ax,[bp+6]
find_done:
    pop  di
    pop  bp
#endasm
#endif
}

unsigned int CountHighBytes(const Byte *from, unsigned int count)
/* Blocks of 64 words, the first entered part way for the words that fill no
   whole one, after the odd byte; cx holds the end of the words. The lanes
   are added into dx at the end of each block. EntryNumber comes in at
   count_from, with the count in cx, the bytes in si, what it has counted
   already in dx, its caller's si on the stack and the direction up. */
{
#ifdef __BCC__
#asm
    mov  bx,sp
    push si
    mov  si,[bx+2]
    mov  cx,[bx+4]
    xor  dx,dx
    cld
    jmp  count_from
count_none:
    jmp  near count_done
count_from:
    test cl,#1
    jz   count_words
    lodsb
    shl  al,1
    adc  dx,#0
    dec  cx
count_words:
    jcxz count_none
    mov  ax,cx
    add  cx,si
    neg  ax
    and  ax,#126
    shl  ax,1
    shl  ax,1
    add  ax,#count_block
    xor  bx,bx
    jmp  ax
count_block:
    count_eight
    count_eight
    count_eight
    count_eight
    count_eight
    count_eight
    count_eight
    count_eight
    add  bl,bh
    xor  bh,bh
    add  dx,bx
    xor  bx,bx
    cmp  si,cx
    jae  count_done
    jmp  near count_block
count_done:
    mov  ax,dx
    pop  si
#endasm
#endif
}

unsigned int HighByteRun(const Byte *from, unsigned int count, unsigned int nth,
                         unsigned int limit)
/* Blocks of 64 bytes are passed over by their count while more than 16 high
   bytes are left to pass before the one sought, about what a block holds in
   a keyword table; the rest is walked a word a step, each word with a high
   byte counted in high_pair, one, then a second when both are high, so that
   no block is counted and walked. Only a block that holds more than all
   that are left is walked again, from its start. dx holds the high bytes
   left to pass, less 16 while blocks are counted; cx the bytes left up to
   count, or the words once halved, so that the bytes after the high byte
   found come from cx alone. After a word with one high byte loopne goes on
   to the next; it falls through when cx runs out or the word has two. From
   the byte found, high_byte walks on while cx counts down the bytes after
   it, up to the next high byte or the end: bx takes their number, and the
   run is bx less what cx has left, and one more for the byte found unless
   loopz stopped at a high byte, which it counted down too. nth 0, -1 in
   dx, starts the run at from, as after a high byte just before it. dx is
   left pointing after the high byte found, or one past count when there is
   none, which FindHighByte answers from. */
{
#ifdef __BCC__
#asm
    mov  bx,sp
    push si
    mov  si,[bx+2]
    mov  cx,[bx+4]
    mov  dx,[bx+6]
    cld
    sub  dx,#17
    jae  high_blocks
    add  dx,#16
    js   high_before
    jmp  near high_walk
high_before:
    jmp  near high_run
high_blocks:
    sub  cx,#64
    jae  high_block
    jmp  near high_tail
high_block:
    xor  bx,bx
    count_eight
    count_eight
    count_eight
    count_eight
    add  bl,bh
    xor  bh,bh
    sub  dx,bx
    jb   high_near
    sub  cx,#64
    jb   high_tail
    jmp  near high_block
high_near:
    add  dx,#16
    jns  high_walk
    add  dx,bx
    sub  si,#64
    add  cx,#64
    jmp  high_walk
high_tail:
    add  cx,#64
    add  dx,#16
high_walk:
    shr  cx,1
    jnc  high_words
    lodsb
    test al,al
    jns  high_words
    sub  dx,#1
    jb   high_odd
high_words:
    jcxz high_none
high_word:
    lodsw
    and  ax,#0x8080
    jnz  high_pair
high_next:
    loop high_word
high_none:
    mov  bx,sp
    mov  dx,[bx+4]
    add  dx,[bx+6]
    inc  dx
    xor  ax,ax
    pop  si
    ret
high_pair:
    sub  dx,#1
    jb   high_first
    cmp  ax,#0x8080
    loopne high_word
    jne  high_none
    sub  dx,#1
    jb   high_both
    jcxz high_none
    jmp  high_word
high_both:
    inc  cx
    jmp  high_second
high_first:
    test al,al
    jz   high_second
    dec  si
    dec  cx
    shl  cx,1
    inc  cx
    jmp  high_run
high_second:
    dec  cx
high_odd:
    shl  cx,1
high_run:
    mov  dx,si
    mov  bx,cx
    jcxz high_last
high_byte:
    lodsb
    and  al,#0x80
    loopz high_byte
    jnz  high_end
high_last:
    inc  bx
high_end:
    sub  bx,cx
    mov  ax,bx
    mov  bx,sp
    cmp  ax,[bx+10]
    jb   high_done
    xor  ax,ax
high_done:
    pop  si
#endasm
#endif
}

unsigned int FindHighByte(const Byte *from, unsigned int count, unsigned int nth)
/* HighByteRun's walk, which leaves dx pointing after the byte found, or one
   past count when there is none, whatever the limit (count here) is; count
   for nth 0. */
{
#ifdef __BCC__
#asm
    mov  bx,sp
    mov  ax,[bx+4]
    cmp  word ptr [bx+6],#0
    je   find_high_done
    push ax
    push [bx+6]
    push [bx+4]
    push [bx+2]
    call _HighByteRun
    add  sp,#8
    mov  bx,sp
    mov  ax,dx
    dec  ax
    sub  ax,[bx+2]
find_high_done:
#endasm
#endif
}

unsigned int EntryNumber(const Byte *from, unsigned int count, const char *text,
                         unsigned int base)
/* repne scasb finds each entry that begins with the byte sought, kept in ah,
   among the bytes but the last, as an entry that begins there is never
   complete: so the byte after the one found is always there to look at,
   and cx counts the bytes from di but the last. Most entries differ from
   the text at that next byte, which entry_check takes first: a start byte
   there completes the entry, and else it is compared with the text's second
   character, made a capital in bl once the first such entry is found; a
   character from 80h on equals no byte below 80h, and a NUL there leaves
   the first such entry alone to decide. From the third character on scasb
   compares the text, from dx, with the entry, cx now counting every byte
   from di, and di and cx walk on from the byte where they differ. A
   character from 01h to 60h is compared as it is: it is no small letter,
   and it equals no start byte, so the byte that differs tells whether the
   entry is complete. The others go through entry_other: a small letter is
   turned to a capital, and the NUL and the bytes from 80h on, which equal
   no character of an entry, first look for the start byte that completes
   it. The entry found is numbered by CountHighBytes's count of the bytes in
   front of it, from base. */
{
#ifdef __BCC__
#asm
    mov  bx,sp
    push si
    push di
    push ds
    pop  es
    mov  di,[bx+2]
    mov  cx,[bx+4]
    mov  si,[bx+6]
    cld
    lodsb
    cmp  al,#0x61
    jae  entry_capital
    test al,al
    jz   entry_none
entry_first:
    or   al,#0x80
    sub  cx,#1
    jbe  entry_none
    repne
    scasb
    jne  entry_none
    mov  ah,al
    mov  dx,si
    mov  bl,[si]
    cmp  bl,#0x61
    jb   entry_second
    cmp  bl,#0x7A
    ja   entry_second
    sub  bl,#0x20
entry_second:
    test bl,bl
    jnz  entry_check
    test byte ptr [di],#0x80
    jz   entry_none
entry_one:
    mov  cx,di
entry_count:
    dec  cx
    pop  di
    mov  bx,sp
    mov  si,[bx+4]
    sub  cx,si
    mov  dx,[bx+10]
    jmp  near count_from
entry_capital:
    cmp  al,#0x7A
    ja   entry_above
    sub  al,#0x20
    jmp  entry_first
entry_above:
    test al,al
    jns  entry_first
entry_none:
    xor  ax,ax
    pop  di
    pop  si
    ret
entry_search:
    repne
    scasb
    jne  entry_none
entry_check:
    test byte ptr [di],#0x80
    jnz  entry_one
    cmp  bl,[di]
    jne  entry_search
    inc  di
    mov  si,dx
    inc  si
    jcxz entry_none
entry_next:
    lodsb
    dec  al
    cmp  al,#0x60
    jae  entry_other
    inc  al
entry_compare:
    scasb
    jne  entry_differs
    loop entry_next
    jmp  entry_none
entry_other:
    inc  al
    cmp  al,#0x7A
    ja   entry_sign
    test al,al
    jz   entry_unlike
    sub  al,#0x20
    jmp  entry_compare
entry_sign:
    test al,al
    jns  entry_compare
entry_unlike:
    test byte ptr [di],#0x80
    jnz  entry_complete
    test al,al
    jz   entry_none
    inc  di
    jmp  entry_restart
entry_differs:
    test byte ptr [di-1],#0x80
    jnz  entry_found
entry_restart:
    mov  al,ah
    sub  cx,#2
    ja   entry_search
    jmp  entry_none
entry_complete:
    inc  di
entry_found:
    mov  cx,di
    sub  cx,si
    add  cx,dx
    jmp  entry_count
#endasm
#endif
}

unsigned int CopyTextBytes(Byte *to, const Byte *from, unsigned int count)
/* A word a step, each of its bytes compared as a signed one: both those
   below 20h and those from 80h on are less; the odd byte last. */
{
#ifdef __BCC__
#asm
    strings_in
    mov  si,[bp+6]
    mov  cx,[bp+8]
    mov  dx,cx
    cld
    shr  cx,1
    jcxz text_byte
text_next:
    lodsw
    cmp  al,#0x20
    jl   text_low
    cmp  ah,#0x20
    jl   text_high
    stosw
    loop text_next
text_byte:
    test dl,#1
    jz   text_done
    lodsb
    cmp  al,#0x20
    jl   text_back
    stosb
    jmp  text_done
text_high:
    stosb
text_back:
    dec  si
    jmp  text_done
text_low:
    dec  si
    dec  si
text_done:
    mov  ax,si
    sub  ax,[bp+6]
    strings_out
#endasm
#endif
}

unsigned int SkipRecordsBelow(const Byte *from, unsigned int count, unsigned int key,
                              unsigned int *last)
/* di walks the records and cx counts the bytes left from it, which the
   search of each text with repne scasb leaves for the next record; bx holds
   key - 1, so that one unsigned comparison of a record's key less 1 stops at
   key 0 and at key or more. The loop takes two records a turn, the one that
   a step passes kept in si and in bp by turns, so that the other still holds
   the record in front of it; 0FFFFh, where no record starts, for none. Only
   the end writes *last. */
{
#ifdef __BCC__
#asm
    strings_in
    mov  cx,[bp+6]
    mov  bx,[bp+8]
    push bp
    mov  bp,#0xFFFF
    xor  ax,ax
    cld
    sub  bx,#1
    jb   skip_stop
skip_first:
    mov  dx,[di+2]
    dec  dx
    cmp  dx,bx
    jae  skip_stop
    sub  cx,#4
    jbe  skip_stop
    mov  si,di
    add  di,#4
    repne
    scasb
    jne  skip_first_open
    mov  dx,[di+2]
    dec  dx
    cmp  dx,bx
    jae  skip_stop_si
    sub  cx,#4
    jbe  skip_stop_si
    mov  bp,di
    add  di,#4
    repne
    scasb
    je   skip_first
    mov  di,bp
skip_stop_si:
    mov  bp,si
    jmp  skip_stop
skip_first_open:
    mov  di,si
skip_stop:
    mov  ax,di
    mov  dx,bp
    pop  bp
    sub  ax,[bp+4]
    cmp  dx,#0xFFFF
    je   skip_done
    sub  dx,[bp+4]
    mov  bx,[bp+10]
    mov  [bx],dx
skip_done:
    strings_out
#endasm
#endif
}

unsigned int LinkRecords(Byte *from, unsigned int count, unsigned int base)
/* di walks the records and cx counts the bytes left from it, less the five
   that a record takes at least while it is walked; the search of each text
   with repne scasb leaves cx for the next record. dx holds base less from,
   so that di past a record, plus dx, is the link of the record in si; ax
   stays 0, the byte sought and the key that ends the walk. */
{
#ifdef __BCC__
#asm
    strings_in
    mov  cx,[bp+6]
    mov  dx,[bp+8]
    sub  dx,di
    xor  ax,ax
    cld
link_record:
    sub  cx,#5
    jb   link_stop
    cmp  [di+2],ax
    je   link_stop
    mov  si,di
    add  di,#4
    inc  cx
    repne
    scasb
    jne  link_open
    mov  bx,di
    add  bx,dx
    mov  [si],bx
    jmp  link_record
link_open:
    mov  di,si
link_stop:
    mov  ax,di
    sub  ax,[bp+4]
    strings_out
#endasm
#endif
}

unsigned int ReadDecimal(const Byte *from, unsigned int count, DWord *value)
/* Two digits a step: lodsw takes them and aad makes them a number below
   100, which is added to *value, at bx, multiplied by di, 100; a last digit
   alone, by 10, at decimal_ten. A high word of 0, as up to four digits leave
   it, only takes the carry out of the low one. cx counts the bytes left,
   less 2 (0 after the last digit alone, so that decimal_wide ends there),
   and si ends past the last digit. */
{
#ifdef __BCC__
#asm
    mov  bx,sp
    push si
    push di
    mov  si,[bx+2]
    mov  cx,[bx+4]
    mov  bx,[bx+6]
    xor  ax,ax
    mov  [bx],ax
    mov  [bx+2],ax
    mov  di,#100
    cld
    sub  cx,#2
    jb   decimal_last
decimal_pair:
    lodsw
    sub  ax,#0x3030
    cmp  al,#9
    ja   decimal_none
    cmp  ah,#9
    ja   decimal_one
    xchg al,ah
    aad
decimal_add:
    xchg ax,[bx]
    mul  di
    add  [bx],ax
    adc  dx,#0
    cmp  word ptr [bx+2],#0
    jne  decimal_wide
    mov  [bx+2],dx
decimal_more:
    sub  cx,#2
    jae  decimal_pair
decimal_last:
    cmp  cx,#-1
    jne  decimal_end
    lodsb
    sub  al,#0x30
    cmp  al,#9
    jbe  decimal_ten
    dec  si
    jmp  decimal_end
decimal_one:
    dec  si
decimal_ten:
    xor  ah,ah
    mov  di,#10
    xchg ax,[bx]
    mul  di
    add  [bx],ax
    adc  dx,#0
    xor  cx,cx
    cmp  word ptr [bx+2],cx
    jne  decimal_wide
    mov  [bx+2],dx
    jmp  decimal_end
decimal_wide:
    mov  ax,[bx+2]
    mov  [bx+2],dx
    mul  di
    add  [bx+2],ax
    jmp  decimal_more
decimal_none:
    sub  si,#2
decimal_end:
    mov  ax,si
    mov  bx,sp
    sub  ax,[bx+6]
    pop  di
    pop  si
#endasm
#endif
}

static void WriteError(const char *text)
/* After the messages before it, when both reach one screen or file. */
{
    unsigned int done;

    fflush(stdout);
    Transfer(DosWrite, (Handle)StandardError, (const Byte *)text,
             (unsigned int)strlen(text), &done);
}

void PrintText(const char *text)
{
    if (MessagesToStandardError)
        WriteError(text);
    else
        fputs(text, stdout);
}

void MessagesToErrors(void)
{
    MessagesToStandardError = 1;
}

void PrintNumber(const char *format, DWord number)
{
    if (MessagesToStandardError)
        PrintErrorNumber(format, number);
    else
        printf(format, (unsigned long)number);
}

void EndRun(int status)
{
    exit(status);
}

void PrintError(const char *text)
{
    WriteError(text);
}

void PrintErrorNumber(const char *format, DWord number)
/* The formats are the program's own, each shorter than a line. */
{
    char text[LineTextMax];

    sprintf(text, format, (unsigned long)number);
    WriteError(text);
}
