/* assembler.cpp - intake, line kinds, placement and crunching of listing lines */
#include "assembler/assembler.h"
#include "image/image.h"
#include "keywords/keywords.h"
#include "platform/chars.h"

#define ShownMax    80U            /* characters of a line shown after its place */
#define ByteWidth   5U             /* {#hh}: a byte shown by its value */
#define FirstColumn ((DWord)1)

static char         LineBuffer[LineMax + 1];   /* the line being gathered */
static unsigned int LineLength;                /* its number of characters */
DWord        LineNumber;
DWord        PrevLineNumber;
Byte         LastChar;
Byte         CrunchBuffer[CrunchMax + 1];
unsigned int RemarkToken;
unsigned int ApostropheToken;

/* Each concern of the assembler's own keeps its state in one structure,
   reset in one statement from a fresh value of it. */

/* What crunching has appended to CrunchBuffer. */
typedef struct {
    unsigned int Length;           /* bytes in CrunchBuffer, CrunchMax + 1 at most */
    DWord        Overflow;         /* bytes crunched past those, for the message */
} CrunchCount;

/* Where the listing stands, for warnings and the places of errors. */
typedef struct {
    const char *Name;
    int         Warnings;          /* nonzero: warnings are printed */
    DWord       Line;              /* the line being gathered, from 1 */
    int         JoinReported;      /* a carriage return has joined two lines */
} ListingPlace;

/* The bytes dropped from the line, for its one warning. */
typedef struct {
    DWord        Count, Tabs, Controls, High;
    DWord        Column;           /* of the first one */
    unsigned int FirstControl;
    unsigned int Utf8Owed;         /* continuation bytes still due */
    int          Utf8Broken;
    DWord        HighColumn;       /* of the last byte above 0x7F */
} DroppedBytes;

/* The bytes of the line being gathered that LineBuffer doesn't hold as they
   stand in the file, which its columns count. Only such a byte, rare in a
   listing, costs anything here. */
typedef struct {
    DWord        Count;            /* bytes of the line not in LineBuffer so far */
    DWord        BeforeSixth;      /* of those, the ones in front of its sixth character */
    unsigned int Shown;            /* of those, the ones within its first ShownMax columns */
    DroppedBytes Dropped;          /* of those, the ones dropped */
} LeftOutBytes;

/* The first fault inside the line, reported at its end. */
typedef struct {
    int   Status;                  /* 0 for none */
    DWord Column;
} LineFault;

/* Escapes: {#hh hh ...} in a line stands for those bytes, taken as they
   are; Marks.Of marks each byte of LineBuffer that one gave, with the case
   of its two digits, so that an escape that turns out not to be one can be
   given back as the characters it was. */
#define EscapedByte 0x04U          /* in Marks.Of: the byte came from an escape */
#define FirstLower  0x01U          /* its digits were small letters */
#define SecondLower 0x02U
enum { NoEscape, Brace, Open, Digit, Pair };   /* what the escape has read: {, {# or a space, a digit, a pair */
typedef struct {
    int          State;
    DWord        Column;           /* of its { */
    unsigned int First;            /* where its bytes start in LineBuffer */
    unsigned int Bytes;            /* bytes it has read, kept or not */
    unsigned int Digit;            /* a pair's first digit, as it came */
    DWord        Zero;             /* column of its first zero byte, or 0 */
    DWord        Overflow;         /* of its first byte past LineMax, or 0 */
} EscapeRead;
typedef struct {
    int  Any;                      /* the line holds an escape, {#} too */
    Byte Of[LineMax + 1];          /* cleared as far as the line went when it ends */
} EscapeMarks;

/* For the tools; ResetAssembler leaves them. */
typedef struct {
    void (*Stored)(DWord number, DWord line);       /* told of every line stored */
    void (*Translate)(DWord *line, DWord *column);  /* may move a place shown */
} ToolHooks;

static CrunchCount  Crunch;
static ListingPlace Place;
static LeftOutBytes Left;
static LineFault    Fault;
static EscapeRead   Escape;        /* the escape being read */
static EscapeMarks  Marks;
static ToolHooks    Hooks;
static CrunchCount  NothingCrunched;
static ListingPlace NoListing = {"", 0, 1, 0};
static LeftOutBytes NothingLeftOut;
static LineFault    NoFault;
static EscapeRead   NoEscapeRead;

static Byte         ShownByte[ShownMax];        /* the Left.Shown bytes shown, */
static unsigned int ShownAfter[ShownMax];       /* each after this many characters of LineBuffer */
static char         Shown[ShownMax + 1];        /* the line as a message shows it */
static Byte         GivenBack[LineMax + 1];     /* the characters of an escape that is none */

#define CharAt(pos) ((unsigned int)(Byte)LineBuffer[pos])

static int OnlySpacesAfter(unsigned int pos)
/* True when nothing but spaces stands after pos up to the NUL after the
   line, which holds no other NUL unless escapes gave the line bytes. */
{
    const char *at;

    for (at = LineBuffer + pos + 1; (unsigned int)(Byte)*at == Space; at++)
        ;
    return *at == 0;
}

/* The same from pos on, with a call only for a space at pos. pos is read
   up to three times. */
#define IsBlankFrom(pos) (CharAt(pos) == 0 || (CharAt(pos) == Space && OnlySpacesAfter(pos)))

/* Whether an escape gave the byte of LineBuffer at pos. */
#define IsEscaped(pos) (Marks.Any && Marks.Of[pos] != 0)

static DWord NextColumn(void)
/* The column of the line's next byte. */
{
    return (DWord)LineLength + Left.Count + 1;
}

static void PrintPlace(DWord column)
{
    DWord line;

    line = Place.Line;
    if (Hooks.Translate != 0)
        (*Hooks.Translate)(&line, &column);
    PrintError(Place.Name);
    PrintErrorNumber(":%lu", line);
    PrintErrorNumber(":%lu: ", column);
}

static void WriteHex(unsigned int c, char *into)
/* The byte c as two hexadecimal digits, in capitals. */
{
    static const char Digits[] = "0123456789ABCDEF";

    into[0] = Digits[c >> 4 & 0xFU];
    into[1] = Digits[c & 0xFU];
}

static unsigned int ShowByte(unsigned int c, int asValue, unsigned int at)
/* Writes c into Shown at at, as itself or, asValue or when it is no
   character 0x20 to 0x7E, as {#hh}; answers the position after it,
   ShownMax + 1 when it doesn't fit. */
{
    if (c >= Space && c < Delete && !asValue) {
        if (at == ShownMax)
            return ShownMax + 1;
        Shown[at] = (char)c;
        return at + 1;
    }
    if (at + ByteWidth > ShownMax)
        return ShownMax + 1;
    Shown[at] = '{';
    Shown[at + 1] = '#';
    WriteHex(c, Shown + at + 2);
    Shown[at + 4] = '}';
    return at + ByteWidth;
}

static void ShowPlace(DWord column)
/* FILE:LINE:COL: and the line as it stands in the file, every byte but the
   characters 0x20 to 0x7E as {#hh}, up to ShownMax characters. */
{
    unsigned int kept, left, at, next;

    kept = 0;
    left = 0;
    for (at = 0;; at = next) {
        if (left < Left.Shown && ShownAfter[left] == kept)
            next = ShowByte((unsigned int)ShownByte[left++], 0, at);
        else if (kept < LineLength) {
            next = ShowByte(CharAt(kept), IsEscaped(kept), at);
            kept++;
        } else
            break;
        if (next > ShownMax)
            break;
    }
    Shown[at] = 0;
    PrintPlace(column);
    PrintError(Shown);
    PrintError("\n");
}

static unsigned int FirstMarked(const Byte *marks, unsigned int pos, unsigned int length)
/* The first position from pos on, below length, that marks marks; else length. */
{
    while (pos < length && marks[pos] == 0)
        pos++;
    return pos;
}

/* The number of the decimal digits that begin the line being gathered, up
   to a byte that an escape gave, and in *number the number they write. */
#define ReadLeadingDigits(number) \
    ReadDecimal((const Byte *)LineBuffer, Marks.Any ? FirstMarked(Marks.Of, 0U, LineLength) \
                                                    : LineLength, number)

static int ReadOwnNumber(DWord *number)
/* The number that the line being gathered begins with, which a line too
   long for LineBuffer has not had read; 0 when it begins with none. */
{
    unsigned int digits;

    digits = ReadLeadingDigits(number);
    return digits != 0 && digits <= DigitsMax;
}

static void ExplainFault(int status)
/* Why a listing error ends the run, and what to do, as the line after its
   place: "lexicrunch: FILE: REASON". */
{
    DWord number;

    PrintError("lexicrunch: ");
    PrintError(Place.Name);
    PrintError(": ");
    if (status == 10)
        PrintError("a line begins with its number, with nothing in front of it: number this "
                   "line, or delete it\n");
    else if (status == 11)
        PrintErrorNumber("a line number has %lu digits at most\n", (DWord)DigitsMax);
    else if (status == 13)
        PrintError("a listing holds no zero byte; a file that does may be a program image "
                   "(then the names may be in the wrong order)\n");
    else if (status == 14) {
        if (ReadOwnNumber(&number))
            PrintErrorNumber("line %lu", number);
        else
            PrintError("the line");
        PrintErrorNumber(" has more than %lu characters, the most a line holds: split it\n",
                         (DWord)LineMax);
    } else if (status == 15) {
        PrintErrorNumber("line %lu", LineNumber);
        PrintErrorNumber(" crunches to %lu bytes", (DWord)Crunch.Length + Crunch.Overflow);
        PrintErrorNumber(", where %lu fit: split it\n", (DWord)CrunchMax);
    } else if (status == 16)
        PrintErrorNumber("a program line's number is 1 to %lu: renumber it\n", (DWord)HighestLine);
    else {
        PrintErrorNumber("line %lu", LineNumber);
        PrintErrorNumber(" would take the program past %lu bytes, all that the image holds: "
                         "make the program shorter\n", (DWord)ProgramLimit);
    }
}

static void FailAt(int status, const char *format, DWord column)
/* The message with LineNumber, then where the fault is and why. */
{
    PrintNumber(format, LineNumber);
    ShowPlace(column);
    ExplainFault(status);
    EndRun(status);
}

static void WarnDropped(void);

static void EndWithFault(void)
/* The line's dropped bytes, then its fault, which ends the run. */
{
    LineBuffer[LineLength] = 0;
    if (Left.Dropped.Count != 0 && Place.Warnings)
        WarnDropped();
    if (Fault.Status == 13)
        FailAt(13, "Null byte found after line:%lu\n", Fault.Column);
    FailAt(14, "Line %lu exceeds temp buffer size.\n", Fault.Column);
}

static void NoteFault(int status)
/* The first fault inside the line, at its next column. */
{
    if (Fault.Status != 0)
        return;
    Fault.Status = status;
    Fault.Column = NextColumn();
}

static void NoteLeftOut(unsigned int c)
/* c stands at NextColumn but not in LineBuffer. A fault inside the line is
   reported at its end, or as soon as all that its message shows is in. */
{
    if (NextColumn() <= ShownMax) {
        ShownByte[Left.Shown] = (Byte)c;
        ShownAfter[Left.Shown++] = LineLength;
    }
    if (LineLength <= DigitsMax)
        Left.BeforeSixth++;
    Left.Count++;
    if (Fault.Status != 0 && NextColumn() > ShownMax)
        EndWithFault();
}

static void NoteHigh(unsigned int c, DWord column)
/* UTF-8 is a lead byte C2 to F4 right in front of as many bytes 80 to BF
   as it asks for. */
{
    Left.Dropped.High++;
    if (Left.Dropped.Utf8Owed != 0) {
        if ((c & 0xC0U) == 0x80U && column == Left.Dropped.HighColumn + 1)
            Left.Dropped.Utf8Owed--;
        else
            Left.Dropped.Utf8Broken = 1;
    } else if (c >= 0xC2U && c <= 0xF4U) {
        Left.Dropped.Utf8Owed = c < 0xE0U ? 1 : c < 0xF0U ? 2 : 3;
    } else {
        Left.Dropped.Utf8Broken = 1;
    }
    Left.Dropped.HighColumn = column;
}

static void NoteDropped(unsigned int c)
{
    DWord column;

    column = NextColumn();
    if (Left.Dropped.Count++ == 0)
        Left.Dropped.Column = column;
    if (c == Tab)
        Left.Dropped.Tabs++;
    else if (c < Space) {
        if (Left.Dropped.Controls++ == 0)
            Left.Dropped.FirstControl = c;
    } else
        NoteHigh(c, column);
    NoteLeftOut(c);
}

static void PrintPart(DWord count, const char *one, const char *many, int *first)
/* A part of the dropped bytes' warning: one, or many with count. */
{
    if (count == 0)
        return;
    if (!*first)
        PrintError(", ");
    *first = 0;
    if (count == 1)
        PrintError(one);
    else
        PrintErrorNumber(many, count);
}

static void WarnDropped(void)
/* As "12:7: warning: 3 bytes dropped: a tab, 2 above 0x7F (UTF-8)". */
{
    char value[5];
    int  first;

    value[0] = '0';
    value[1] = 'x';
    value[4] = 0;
    PrintPlace(Left.Dropped.Column);
    PrintErrorNumber("warning: %lu ", Left.Dropped.Count);
    PrintError(Left.Dropped.Count == 1 ? "byte dropped: " : "bytes dropped: ");
    first = 1;
    PrintPart(Left.Dropped.Tabs, "a tab", "%lu tabs", &first);
    PrintPart(Left.Dropped.Controls, "a control byte ", "%lu control bytes, the first ", &first);
    if (Left.Dropped.Controls != 0) {
        WriteHex(Left.Dropped.FirstControl, value + 2);
        PrintError(value);
    }
    PrintPart(Left.Dropped.High, "a byte above 0x7F", "%lu above 0x7F", &first);
    if (Left.Dropped.High > 1 && !Left.Dropped.Utf8Broken && Left.Dropped.Utf8Owed == 0)
        PrintError(" (UTF-8)");
    PrintError("\n");
}

static void ForgetLeftOut(void)
/* The next line starts with nothing left out. */
{
    Left = NothingLeftOut;
}

/* Appends the byte b at into, which points into CrunchBuffer, up to one
   byte past CrunchMax, which tells that the text doesn't fit; the bytes after
   it are only counted. A macro, as crunching appends most bytes one by one,
   on a pointer, which the 16-bit compiler keeps in a register where it is
   declared InRegister. b is read once. */
#define Append(into, b) do {                             \
        if ((into) <= CrunchBuffer + CrunchMax)          \
            *(into)++ = (Byte)(b);                       \
        else                                             \
            Crunch.Overflow++;                           \
    } while (0)

/* The length of CrunchBuffer up to into, which points into it. */
#define LengthTo(into) ((unsigned int)((into) - CrunchBuffer))

static void AppendText(const char *text, unsigned int count)
/* Append of each of the count bytes at text in turn. */
{
    unsigned int room;

    room = CrunchMax + 1 - Crunch.Length;
    if (count > room) {
        Crunch.Overflow += (DWord)(count - room);
        count = room;
    }
    MoveBytes(CrunchBuffer + Crunch.Length, (const Byte *)text, count);
    Crunch.Length += count;
}

/* Whether escaped marks the byte at pos: escaped and pos are read twice. */
#define Marked(escaped, pos) ((escaped) != 0 && (escaped)[pos] != 0)
/* Whether crunching looks for a keyword at a byte c, an unsigned value, that
   no escape gave: not at a space or a digit. c is read twice; a digit is the
   one c that takes less than 10 from DigitZero. */
#define LookedUpByte(c) ((c) != Space && (c) - DigitZero > 9U)
/* The same at pos, whose byte is c, but never at a byte that escaped marks. */
#define LookedUp(c, escaped, pos) (LookedUpByte(c) && !Marked(escaped, pos))

static unsigned int AppendString(const char *text, const Byte *escaped, unsigned int length,
                                 unsigned int pos)
/* Copies the string whose opening quote is at pos - 1 and closes it; answers
   the position past its closing quote, which no escape gives. */
{
    InRegister Byte *into;
    unsigned int     end;

    for (end = pos;; end++) {
        end += FindByte((const Byte *)text + end, length - end, Quote);
        if (end == length || !Marked(escaped, end))
            break;
    }
    AppendText(text + pos, end - pos);
    into = CrunchBuffer + Crunch.Length;
    Append(into, Quote);
    Crunch.Length = LengthTo(into);
    return end + 1;
}

static Byte KeywordBefore(char *text, const Byte *escaped, unsigned int length, unsigned int pos)
/* GetKeyword on the text from pos up to the first byte that escaped marks,
   as if the line ended there: no keyword takes in such a byte. */
{
    unsigned int end;
    char         kept;
    Byte         token;

    end = FirstMarked(escaped, pos, length);
    kept = text[end];
    text[end] = 0;
    token = GetKeyword(text + pos);
    text[end] = kept;
    return token;
}

static void FindCommentKeywords(void)
{
    RemarkToken = (unsigned int)GetKeyword("REM");
    ApostropheToken = (unsigned int)GetKeyword("'");
}

void CrunchWith(Byte *table, unsigned int size)
{
    InstallKeywords(table, size);
    FindCommentKeywords();
}

void ClearCrunch(void)
{
    Crunch = NothingCrunched;
}

const Byte *CrunchedText(unsigned int *length)
{
    *length = Crunch.Length;
    return CrunchBuffer;
}

/* The token value of the keyword at pos, where crunching looks for one, or
   0. Every argument but length is read twice. */
#define KeywordAt(text, escaped, length, pos) \
    ((escaped) == 0 ? (unsigned int)GetKeyword((text) + (pos)) \
                    : (unsigned int)KeywordBefore(text, escaped, length, pos))

/* Whether the keyword token opens a comment, which takes the rest of the
   text as it stands. token is read twice. */
#define OpensComment(token) ((token) == RemarkToken || (token) == ApostropheToken)

/* Appends at into the bytes of the keyword token, nonzero, found at the byte
   c. Every argument is read more than once. */
#define AppendKeyword(into, c, token) do {                                  \
        if ((c) == Apostrophe && RemarkToken != 0) {   /* a comment after an apostrophe */ \
            Append(into, Colon);                                            \
            Append(into, RemarkToken);                                      \
        }                                                                   \
        if ((token) < 0x80U) {                                              \
            Append(into, TwoByteMark);                                      \
            Append(into, (token) | 0x80U);                                  \
        } else                                                              \
            Append(into, token);                                            \
    } while (0)

static unsigned int AppendItem(char *text, const Byte *escaped, unsigned int length,
                               unsigned int pos, unsigned int token)
/* CrunchItem once the lookup at pos has answered token. */
{
    InRegister Byte *into;
    unsigned int     c;

    c = (unsigned int)(Byte)text[pos];
    into = CrunchBuffer + Crunch.Length;
    if (token == 0) {
        Append(into, c);
        Crunch.Length = LengthTo(into);
        return c == Quote && !Marked(escaped, pos) ? AppendString(text, escaped, length, pos + 1)
                                                   : pos + 1;
    }
    AppendKeyword(into, c, token);
    Crunch.Length = LengthTo(into);
    pos += (unsigned int)GetKeywordSize(token);
    if (OpensComment(token) && pos < length) {
        AppendText(text + pos, length - pos);
        pos = length;
    }
    return pos;
}

unsigned int CrunchItem(char *text, const Byte *escaped, unsigned int length, unsigned int pos)
{
    unsigned int c;

    c = (unsigned int)(Byte)text[pos];
    return AppendItem(text, escaped, length, pos,
                      LookedUp(c, escaped, pos) ? KeywordAt(text, escaped, length, pos) : 0U);
}

unsigned int CrunchText(char *text, const Byte *escaped, unsigned int length)
/* The loop crunches a text that no escape gave up to its end or up to an
   item that fills CrunchBuffer: a byte that is no keyword's and no string's
   quote is only copied, and a keyword that opens no comment only appended,
   with no call but the lookups, from at to into. CrunchItem takes the rest,
   and a text with marks from its start. A text that doesn't fit is crunched
   on only to count its bytes into Crunch.Overflow. */
{
    InRegister char *at;
    InRegister Byte *into;
    char            *end;
    unsigned int     token, pos, next;

    ClearCrunch();
    end = text + (escaped == 0 ? length : 0U);
    into = CrunchBuffer;
    for (at = text; at < end && into <= CrunchBuffer + CrunchMax;) {
        if (LookedUpByte((unsigned int)(Byte)*at)) {
            token = (unsigned int)GetKeyword(at);
            if (token != 0 && !OpensComment(token)) {
                AppendKeyword(into, (unsigned int)(Byte)*at, token);
                at += (unsigned int)GetKeywordSize(token);
                continue;
            }
            if (token != 0 || (unsigned int)(Byte)*at == Quote) {
                Crunch.Length = LengthTo(into);
                at = text + AppendItem(text, (Byte *)0, length, (unsigned int)(at - text), token);
                into = CrunchBuffer + Crunch.Length;
                continue;
            }
        }
        *into++ = (Byte)*at++;
    }
    Crunch.Length = LengthTo(into);
    pos = (unsigned int)(at - text);
    while (pos < length && Crunch.Length <= CrunchMax)   /* a keyword of size 0 never moves on */
        pos = CrunchItem(text, escaped, length, pos);
    if (Crunch.Length <= CrunchMax)
        CrunchBuffer[Crunch.Length] = 0;
    else
        while (pos < length && (next = CrunchItem(text, escaped, length, pos)) != pos)
            pos = next;
    return Crunch.Length;
}

static void ForgetEscapes(void)
{
    ClearBytes(Marks.Of, LineLength);
    Marks.Any = 0;
}

/* Whether the DWord below is less than stored, a DWord from 1 to
   HighestLine, which fits the natural width: by the halves, with no 32-bit
   comparison. below is read twice. */
#define IsBelowStorable(below, stored) \
    ((unsigned int)((below) >> 16) == 0 && (unsigned int)(below) < (unsigned int)(stored))

static void PlaceLine(void)
/* Sets InsertPos for the program line numbered LineNumber, which is not
   above the last line's: where it is held, else behind the highest number
   below it, else first. */
{
    DWord at, found;

    at = FindNearestLine(LineNumber, &found);
    if (at == NoLine) {
        InsertPos = 0;
        return;
    }
    InsertPos = at;
    if (found != LineNumber)
        NextLine();
}

/* Whether a record holds the line number: 1 to HighestLine. As that is
   0xFFFF, the halves tell, with no 32-bit comparison. number is read twice. */
#define IsStorable(number) ((unsigned int)((number) >> 16) == 0 && (unsigned int)(number) != 0)

static void StoreLine(unsigned int text)
/* The program line whose statement text starts at text. A number above the
   last line's, a deletion line's included, is looked for forward from where
   InsertPos stands, which a deletion line does not move: after 10, 30 and
   the deletion line 5, line 20 goes behind 30. */
{
    if (!IsStorable(LineNumber))
        FailAt(16, "Line number %lu is out of range.\n", FirstColumn);
    if (IsBelowStorable(PrevLineNumber, LineNumber))
        SkipLower(LineNumber);
    else
        PlaceLine();
    if (CrunchText(LineBuffer + text, Marks.Any ? Marks.Of + text : (Byte *)0,
                   LineLength - text) > CrunchMax)
        FailAt(15, "Line %lu exceeds size limit.\n", FirstColumn);
    if (!PutLine(LineNumber, CrunchBuffer, (DWord)(Crunch.Length + 1)))
        FailAt(17, "Line %lu exceeds program memory.\n", FirstColumn);
    if (Hooks.Stored != 0)
        (*Hooks.Stored)(LineNumber, Place.Line);
}

static void FailNumber(unsigned int digits)
/* The line begins with no digit, or with more than a line number has. */
{
    if (digits == 0)
        FailAt(10, "Missing line number after line:%lu\n", FirstColumn);
    FailAt(11, "Line number has over 5 digits after line:%lu\n",
           (DWord)DigitsMax + 1 + Left.BeforeSixth);
}

static void EndLine(void)
/* The line's dropped bytes are reported first, then its fault. Only a line
   with bytes left out, rare in a listing, asks of the bytes dropped. A line
   that is not blank begins with its number, which sets LineNumber. */
{
    unsigned int text, leftOut;
    DWord        number;

    LineBuffer[LineLength] = 0;
    if (Fault.Status != 0)
        EndWithFault();
    /* nonzero when any, by the halves, with no 32-bit comparison; where
       unsigned int has 32 bits, the first is the whole */
    leftOut = (unsigned int)Left.Count | (unsigned int)(Left.Count >> 16);
    if (leftOut && Left.Dropped.Count != 0 && Place.Warnings)
        WarnDropped();
    if (Marks.Any || !IsBlankFrom(0)) {
        text = ReadLeadingDigits(&number);   /* where the digits end */
        if (text - 1 >= DigitsMax)     /* none, as 0 - 1 wraps, or too many */
            FailNumber(text);
        PrevLineNumber = LineNumber;
        LineNumber = number;
        if (CharAt(text) == Space && !IsEscaped(text))
            text++;                    /* only a space separates */
        if (!Marks.Any && IsBlankFrom(text))
            DeleteLine(LineNumber);
        else
            StoreLine(text);
    }
    if (Marks.Any)
        ForgetEscapes();
    LineLength = 0;
    Place.Line++;
    if (leftOut)
        ForgetLeftOut();
}

void ProcessChar(unsigned int c)
{
    LastChar = (Byte)c;
    if (c == 0) {
        NoteFault(13);
        NoteLeftOut(c);
        return;
    }
    if (c == LineFeed) {
        EndLine();
        return;
    }
    if (c < Space || c > Delete) {
        NoteDropped(c);
        return;
    }
    if (LineLength == LineMax) {   /* the 513th character */
        NoteFault(14);
        NoteLeftOut(c);
        return;
    }
    LineBuffer[LineLength++] = (char)c;
}

static unsigned int TakeChars(const Byte *from, unsigned int count, int escapes)
/* Each turn copies the characters as far as the line has room, with
   escapes only those in front of a brace, and a line feed after them ends
   the line. at walks from from to end. */
{
    InRegister const Byte *at;
    const Byte            *end;
    unsigned int           run;

    end = from + count;
    for (at = from;; at++) {
        run = (unsigned int)(end - at);
        if (run > LineMax - LineLength)
            run = LineMax - LineLength;
        run = CopyTextBytes((Byte *)LineBuffer + LineLength, at, run);
        if (escapes)
            run = FindByte(at, run, OpenBrace);
        LineLength += run;
        at += run;
        if (at == end || *at != LineFeed)
            break;
        LastChar = LineFeed;
        EndLine();
    }
    if (at != from)
        LastChar = at[-1];
    return (unsigned int)(at - from);
}

unsigned int ProcessChars(const Byte *from, unsigned int count)
{
    return TakeChars(from, count, 0);
}

static unsigned int HexValue(unsigned int c)
/* 0 to 15 for a hexadecimal digit in either case; 16 for anything else. */
{
    if (IsDecimalDigit(c))
        return c - DigitZero;
    c |= CaseBit;
    return c >= SmallA && c <= SmallF ? c - SmallA + 10 : 16;
}

static unsigned int DigitOf(unsigned int value, unsigned int lower)
{
    return value < 10 ? DigitZero + value : (lower ? SmallA : CapitalA) + value - 10;
}

static void ConsumeEscapeCharacter(void)
/* A character of an escape, not in LineBuffer as such; a fault noted
   before it ends the run once all that its message shows is in. */
{
    Left.Count++;
    if (Fault.Status != 0 && NextColumn() > ShownMax)
        EndWithFault();
}

static void TakeEscapedByte(unsigned int value, unsigned int caseBits)
/* A pair read: its byte goes into LineBuffer, marked. A zero byte and a
   byte past LineMax are faults once the escape is whole. */
{
    DWord column;

    column = NextColumn() - 2;        /* of its first digit */
    Escape.Bytes++;
    if (value == 0 && Escape.Zero == 0)
        Escape.Zero = column;
    if (LineLength == LineMax) {
        if (Escape.Overflow == 0)
            Escape.Overflow = column;
        return;
    }
    LineBuffer[LineLength] = (char)value;
    Marks.Of[LineLength++] = (Byte)(EscapedByte | caseBits);
    Left.Count--;                        /* its characters stand for one byte of the line */
    Marks.Any = 1;
}

static void EndEscape(void)
/* The closing brace: the bytes stand, and a fault among them is noted. */
{
    Marks.Any = 1;
    Escape.State = NoEscape;
    if (Escape.Zero != 0 && Fault.Status == 0) {
        Fault.Status = 13;
        Fault.Column = Escape.Zero;
    } else if (Escape.Overflow != 0 && Fault.Status == 0) {
        Fault.Status = 14;
        Fault.Column = Escape.Overflow;
    }
}

static unsigned int EscapeCharacters(void)
/* Writes the characters that the escape has taken so far into GivenBack,
   as they came, as far as a line can hold them; answers their count. */
{
    unsigned int count, pos, bits, room;

    room = LineMax + 1 - Escape.First;   /* one more ends the run */
    count = 0;
    GivenBack[count++] = '{';
    if (Escape.State != Brace)
        GivenBack[count++] = Hash;
    for (pos = Escape.First; pos < LineLength && count + 3 <= room; pos++) {
        bits = Marks.Of[pos];
        if (pos != Escape.First)
            GivenBack[count++] = Space;
        GivenBack[count++] = (Byte)DigitOf(CharAt(pos) >> 4, bits & FirstLower);
        GivenBack[count++] = (Byte)DigitOf(CharAt(pos) & 0xFU, bits & SecondLower);
    }
    if (Escape.Bytes != 0 && (Escape.State == Open || Escape.State == Digit))
        GivenBack[count++] = Space;
    if (Escape.State == Digit)
        GivenBack[count++] = (Byte)Escape.Digit;
    return count;
}

static DWord EscapeTaken(void)
/* How many characters the escape has taken: {#, its pairs with a space
   between each two, a space after the last and a digit. */
{
    DWord taken;

    if (Escape.State == Brace)
        return 1;
    taken = 2 + (DWord)Escape.Bytes * 3;   /* a space after every pair */
    if (Escape.Bytes != 0 && Escape.State == Pair)
        taken--;
    if (Escape.State == Digit)
        taken++;
    return taken;
}

static void GiveBackEscape(void)
/* What began as an escape is none: after a warning at its brace, its
   characters go into the line as characters. */
{
    unsigned int count, pos, kept;

    if (Place.Warnings) {
        PrintPlace(Escape.Column);
        PrintError("warning: {# that is no escape stays as it stands: an escape is {#, "
                   "hexadecimal pairs with one space between each two, and }\n");
    }
    count = EscapeCharacters();
    kept = LineLength - Escape.First;
    Left.Count -= EscapeTaken() - (DWord)kept;   /* back to the column of the brace */
    ClearBytes(Marks.Of + Escape.First, kept);
    LineLength = Escape.First;
    Escape.State = NoEscape;
    for (pos = 0; pos < count; pos++)
        ProcessChar((unsigned int)GivenBack[pos]);
}

void ProcessEscapedChar(unsigned int c)
{
    unsigned int value;

    LastChar = (Byte)c;
    value = HexValue(c);
    if (Escape.State == NoEscape && c == OpenBrace) {
        Escape = NoEscapeRead;
        Escape.State = Brace;
        Escape.Column = NextColumn();
        Escape.First = LineLength;
    } else if (Escape.State == NoEscape) {
        ProcessChar(c);
        return;
    } else if (Escape.State == Brace && c == Hash) {
        Escape.State = Open;
    } else if (Escape.State == Open && value < 16) {
        Escape.State = Digit;
        Escape.Digit = c;
    } else if (Escape.State == Digit && value < 16) {
        Escape.State = Pair;
        ConsumeEscapeCharacter();
        TakeEscapedByte(HexValue(Escape.Digit) << 4 | value,
                        (Escape.Digit >= SmallA ? FirstLower : 0) | (c >= SmallA ? SecondLower : 0));
        return;
    } else if (Escape.State == Pair && c == Space) {
        Escape.State = Open;
    } else if (c == CloseBrace && (Escape.State == Pair || (Escape.State == Open && Escape.Bytes == 0))) {
        EndEscape();
    } else {
        GiveBackEscape();
        ProcessEscapedChar(c);
        return;
    }
    ConsumeEscapeCharacter();
}

unsigned int ProcessEscapedChars(const Byte *from, unsigned int count)
{
    return Escape.State == NoEscape ? TakeChars(from, count, 1) : 0;
}

void LeaveOut(unsigned int c, int joinsLines)
{
    if (c != CarriageReturn) {
        NoteDropped(c);
        return;
    }
    if (joinsLines && !Place.JoinReported) {
        Place.JoinReported = 1;
        if (Place.Warnings) {
            PrintPlace(NextColumn());
            PrintError("warning: a carriage return without a line feed joins two lines\n");
        }
    }
    NoteLeftOut(c);
}

void ReportFault(void)
{
    if (Fault.Status != 0)
        EndWithFault();
}

void WatchStoredLines(void (*stored)(DWord number, DWord line))
{
    Hooks.Stored = stored;
}

void TranslatePlaces(void (*translate)(DWord *line, DWord *column))
{
    Hooks.Translate = translate;
}

void NameListing(const char *name, int warnings)
{
    Place.Name = name;
    Place.Warnings = warnings;
}

void ResetAssembler(void)
{
    LineLength = 0;
    LineNumber = 0;
    PrevLineNumber = 0;
    LastChar = 0;
    ClearCrunch();
    Place = NoListing;
    ForgetLeftOut();
    Fault = NoFault;
    Escape = NoEscapeRead;
    ClearBytes((Byte *)&Marks, (unsigned int)sizeof Marks);   /* all of it: no mark, and Any 0 */
}
