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

static unsigned int CrunchLength;      /* bytes in CrunchBuffer, CrunchMax + 1 at most */
static DWord        CrunchOverflow;    /* bytes crunched past those, for the message */
unsigned int RemarkToken;
unsigned int ApostropheToken;

/* Where the listing stands, for warnings and the places of errors. Only a
   byte left out of LineBuffer, rare in a listing, costs anything here. A
   column counts the bytes of its line as they stand in the file. */
static const char  *ListingName;
static int          Warnings;          /* nonzero: warnings are printed */
static DWord        ListingLine;       /* the line being gathered, from 1 */
static DWord        LeftOut;           /* bytes of it not in LineBuffer so far */
static DWord        LeftBeforeSixth;   /* of those, the ones in front of its sixth character */
static unsigned int ShownCount;        /* of those, the ones within its first ShownMax columns, */
static Byte         ShownByte[ShownMax];
static unsigned int ShownAfter[ShownMax];   /* each after this many characters of LineBuffer */
static int          FaultStatus;       /* of a fault inside the line, reported at its end */
static DWord        FaultColumn;
static int          JoinReported;      /* a carriage return has joined two lines */
static void       (*LineStored)(DWord number, DWord line);   /* told of every line stored */
static void       (*PlaceShown)(DWord *line, DWord *column);   /* may move a place shown */
static char         Shown[ShownMax + 1];

/* Escapes: {#hh hh ...} in a line stands for those bytes, taken as they
   are; Escaped marks each byte of LineBuffer that one gave, with the case
   of its two digits, so that an escape that turns out not to be one can be
   given back as the characters it was. */
#define EscapedByte 0x04U          /* in Escaped: the byte came from an escape */
#define FirstLower  0x01U          /* its digits were small letters */
#define SecondLower 0x02U
enum { NoEscape, Brace, Open, Digit, Pair };   /* what the escape has read: {, {# or a space, a digit, a pair */
static Byte         Escaped[LineMax + 1];
static int          LineEscaped;       /* the line holds an escape, {#} too */
static int          EscapeState;
static DWord        EscapeColumn;      /* of its { */
static unsigned int EscapeFirst;       /* where its bytes start in LineBuffer */
static unsigned int EscapeBytes;       /* bytes it has read, kept or not */
static unsigned int EscapeDigit;       /* a pair's first digit, as it came */
static Byte         GivenBack[LineMax + 1];   /* the characters of an escape that is none */
static DWord        EscapeZero;        /* column of its first zero byte, or 0 */
static DWord        EscapeOverflow;    /* of its first byte past LineMax, or 0 */

/* The bytes dropped from the line, for its one warning. */
static DWord        Dropped, Tabs, Controls, High;
static DWord        DroppedColumn;     /* of the first one */
static unsigned int FirstControl;
static unsigned int Utf8Owed;          /* continuation bytes still due */
static int          Utf8Broken;
static DWord        HighColumn;        /* of the last byte above 0x7F */

static unsigned int CharAt(unsigned int pos)
{
    return (unsigned int)(Byte)LineBuffer[pos];
}

static int IsBlankFrom(unsigned int pos)
/* True when nothing but spaces stands from pos to the line's end. */
{
    const char *at, *end;

    end = LineBuffer + LineLength;
    for (at = LineBuffer + pos; at < end; at++)
        if ((unsigned int)(Byte)*at != Space)
            return 0;
    return 1;
}

/* Whether an escape gave the byte of LineBuffer at pos. */
#define IsEscaped(pos) (LineEscaped && Escaped[pos] != 0)

static DWord NextColumn(void)
/* The column of the line's next byte. */
{
    return (DWord)LineLength + LeftOut + 1;
}

static void PrintPlace(DWord column)
{
    DWord line;

    line = ListingLine;
    if (PlaceShown != 0)
        (*PlaceShown)(&line, &column);
    PrintError(ListingName);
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
        if (left < ShownCount && ShownAfter[left] == kept)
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

static int ReadOwnNumber(DWord *number)
/* The number that the line being gathered begins with, which a line too
   long for LineBuffer has not had read; 0 when it begins with none. */
{
    unsigned int digits, c;

    *number = 0;
    for (digits = 0; digits < LineLength && digits <= DigitsMax; digits++) {
        c = CharAt(digits);
        if (!IsDecimalDigit(c) || IsEscaped(digits))
            break;
        *number = *number * 10 + (DWord)(c - DigitZero);
    }
    return digits != 0 && digits <= DigitsMax;
}

static void ExplainFault(int status)
/* Why a listing error ends the run, and what to do, as the line after its
   place: "lexicrunch: FILE: REASON". */
{
    DWord number;

    PrintError("lexicrunch: ");
    PrintError(ListingName);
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
        PrintErrorNumber(" crunches to %lu bytes", (DWord)CrunchLength + CrunchOverflow);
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
    if (Dropped != 0 && Warnings)
        WarnDropped();
    if (FaultStatus == 13)
        FailAt(13, "Null byte found after line:%lu\n", FaultColumn);
    FailAt(14, "Line %lu exceeds temp buffer size.\n", FaultColumn);
}

static void NoteFault(int status)
/* The first fault inside the line, at its next column. */
{
    if (FaultStatus != 0)
        return;
    FaultStatus = status;
    FaultColumn = NextColumn();
}

static void NoteLeftOut(unsigned int c)
/* c stands at NextColumn but not in LineBuffer. A fault inside the line is
   reported at its end, or as soon as all that its message shows is in. */
{
    if (NextColumn() <= ShownMax) {
        ShownByte[ShownCount] = (Byte)c;
        ShownAfter[ShownCount++] = LineLength;
    }
    if (LineLength <= DigitsMax)
        LeftBeforeSixth++;
    LeftOut++;
    if (FaultStatus != 0 && NextColumn() > ShownMax)
        EndWithFault();
}

static void NoteHigh(unsigned int c, DWord column)
/* UTF-8 is a lead byte C2 to F4 right in front of as many bytes 80 to BF
   as it asks for. */
{
    High++;
    if (Utf8Owed != 0) {
        if ((c & 0xC0U) == 0x80U && column == HighColumn + 1)
            Utf8Owed--;
        else
            Utf8Broken = 1;
    } else if (c >= 0xC2U && c <= 0xF4U) {
        Utf8Owed = c < 0xE0U ? 1 : c < 0xF0U ? 2 : 3;
    } else {
        Utf8Broken = 1;
    }
    HighColumn = column;
}

static void NoteDropped(unsigned int c)
{
    DWord column;

    column = NextColumn();
    if (Dropped++ == 0)
        DroppedColumn = column;
    if (c == Tab)
        Tabs++;
    else if (c < Space) {
        if (Controls++ == 0)
            FirstControl = c;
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
    PrintPlace(DroppedColumn);
    PrintErrorNumber("warning: %lu ", Dropped);
    PrintError(Dropped == 1 ? "byte dropped: " : "bytes dropped: ");
    first = 1;
    PrintPart(Tabs, "a tab", "%lu tabs", &first);
    PrintPart(Controls, "a control byte ", "%lu control bytes, the first ", &first);
    if (Controls != 0) {
        WriteHex(FirstControl, value + 2);
        PrintError(value);
    }
    PrintPart(High, "a byte above 0x7F", "%lu above 0x7F", &first);
    if (High > 1 && !Utf8Broken && Utf8Owed == 0)
        PrintError(" (UTF-8)");
    PrintError("\n");
}

static void ForgetLeftOut(void)
/* The next line starts with nothing left out. */
{
    LeftOut = 0;
    LeftBeforeSixth = 0;
    ShownCount = 0;
    Dropped = 0;
    Tabs = 0;
    Controls = 0;
    High = 0;
    Utf8Owed = 0;
    Utf8Broken = 0;
}

static void Append(unsigned int b)
/* Stops one byte past CrunchMax: the text doesn't fit then. */
{
    if (CrunchLength <= CrunchMax)
        CrunchBuffer[CrunchLength++] = (Byte)b;
    else
        CrunchOverflow++;
}

static void AppendText(const char *text, unsigned int count)
/* Append of each of the count bytes at text in turn. */
{
    unsigned int room;

    room = CrunchMax + 1 - CrunchLength;
    if (count > room) {
        CrunchOverflow += (DWord)(count - room);
        count = room;
    }
    MoveBytes(CrunchBuffer + CrunchLength, (const Byte *)text, count);
    CrunchLength += count;
}

/* Whether escaped marks the byte at pos: escaped and pos are read twice. */
#define Marked(escaped, pos) ((escaped) != 0 && (escaped)[pos] != 0)
/* Whether crunching looks for a keyword at pos, whose byte is c: not at a
   space, a digit or a byte that escaped marks. c is read twice. */
#define LookedUp(c, escaped, pos) ((c) != Space && !IsDecimalDigit(c) && !Marked(escaped, pos))

static unsigned int AppendString(const char *text, const Byte *escaped, unsigned int length,
                                 unsigned int pos)
/* Copies the string whose opening quote is at pos - 1 and closes it; answers
   the position past its closing quote, which no escape gives. */
{
    unsigned int end;

    for (end = pos;; end++) {
        end += FindByte((const Byte *)text + end, length - end, Quote);
        if (end == length || !Marked(escaped, end))
            break;
    }
    AppendText(text + pos, end - pos);
    Append(Quote);
    return end + 1;
}

static void AppendToken(unsigned int token)
{
    if (token < 0x80U) {
        Append(TwoByteMark);
        token |= 0x80U;
    }
    Append(token);
}

static Byte KeywordBefore(char *text, const Byte *escaped, unsigned int length, unsigned int pos)
/* GetKeyword on the text from pos up to the first byte that escaped marks,
   as if the line ended there: no keyword takes in such a byte. */
{
    unsigned int end;
    char         kept;
    Byte         token;

    for (end = pos; end < length && escaped[end] == 0; end++)
        ;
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
    CrunchLength = 0;
    CrunchOverflow = 0;
}

const Byte *CrunchedText(unsigned int *length)
{
    *length = CrunchLength;
    return CrunchBuffer;
}

unsigned int ItemToken(char *text, const Byte *escaped, unsigned int length, unsigned int pos)
{
    unsigned int c;

    c = (unsigned int)(Byte)text[pos];
    if (!LookedUp(c, escaped, pos))
        return 0;
    if (escaped == 0)
        return (unsigned int)GetKeyword(text + pos);
    return (unsigned int)KeywordBefore(text, escaped, length, pos);
}

unsigned int CrunchItem(char *text, const Byte *escaped, unsigned int length, unsigned int pos)
{
    unsigned int c, token;

    c = (unsigned int)(Byte)text[pos];
    token = ItemToken(text, escaped, length, pos);
    if (token == 0) {
        Append(c);
        return c == Quote && !Marked(escaped, pos) ? AppendString(text, escaped, length, pos + 1)
                                                   : pos + 1;
    }
    if (c == Apostrophe && RemarkToken != 0) {   /* a comment after an apostrophe */
        Append(Colon);
        Append(RemarkToken);
    }
    AppendToken(token);
    pos += GetKeywordSize(token);
    if ((token == RemarkToken || token == ApostropheToken) && pos < length) {
        AppendText(text + pos, length - pos);
        pos = length;
    }
    return pos;
}

unsigned int CrunchText(char *text, const Byte *escaped, unsigned int length)
/* A byte where no keyword is looked for is an item that CrunchItem would
   only append, as a string's quote is never such a byte: it is appended
   here, with no call. A text that doesn't fit is crunched on only to count
   its bytes into CrunchOverflow. */
{
    unsigned int pos, c, next;

    ClearCrunch();
    pos = 0;
    while (pos < length && CrunchLength <= CrunchMax) {   /* a keyword of size 0 never moves on */
        c = (unsigned int)(Byte)text[pos];
        if (LookedUp(c, escaped, pos))
            pos = CrunchItem(text, escaped, length, pos);
        else
            CrunchBuffer[CrunchLength++] = (Byte)text[pos++];
    }
    if (CrunchLength <= CrunchMax)
        CrunchBuffer[CrunchLength] = 0;
    else
        while (pos < length && (next = CrunchItem(text, escaped, length, pos)) != pos)
            pos = next;
    return CrunchLength;
}

static void ForgetEscapes(void)
{
    ClearBytes(Escaped, LineLength);
    LineEscaped = 0;
}

static void PlaceLine(void)
/* Sets InsertPos for the program line numbered LineNumber. A number above
   the last line's, a deletion line's included, is looked for forward from
   where InsertPos stands, which a deletion line does not move: after 10, 30
   and the deletion line 5, line 20 goes behind 30. Any other number goes
   where it is held, else behind the highest number below it, else first. */
{
    DWord at, found;

    if (PrevLineNumber < LineNumber) {
        SkipLower(LineNumber);
        return;
    }
    at = FindNearestLine(LineNumber, &found);
    if (at == NoLine) {
        InsertPos = 0;
        return;
    }
    InsertPos = at;
    if (found != LineNumber)
        NextLine();
}

static void StoreLine(unsigned int digits)
{
    if (LineNumber == 0 || LineNumber > HighestLine)
        FailAt(16, "Line number %lu is out of range.\n", FirstColumn);
    PlaceLine();
    if (CharAt(digits) == Space && !IsEscaped(digits))
        digits++;                  /* only a space separates */
    if (CrunchText(LineBuffer + digits, LineEscaped ? Escaped + digits : (Byte *)0,
                   LineLength - digits) > CrunchMax)
        FailAt(15, "Line %lu exceeds size limit.\n", FirstColumn);
    if (!PutLine(LineNumber, CrunchBuffer, (DWord)CrunchLength + 1))
        FailAt(17, "Line %lu exceeds program memory.\n", FirstColumn);
    if (LineStored != 0)
        (*LineStored)(LineNumber, ListingLine);
}

static unsigned int ReadLineNumber(void)
/* Sets LineNumber from the digits that begin the line; answers their count.
   Four digits make 9999 at most, so they are summed in the natural width,
   and only a fifth makes the number a DWord. */
{
    unsigned int digits, c, number, fifth;

    number = 0;
    fifth = 10;                    /* none */
    for (digits = 0; digits < LineLength; digits++) {
        c = (unsigned int)(Byte)LineBuffer[digits] - DigitZero;   /* above 9 but for a digit */
        if (c > 9 || IsEscaped(digits))
            break;
        if (digits < DigitsMax - 1)
            number = number * 10 + c;
        else if (digits == DigitsMax - 1)
            fifth = c;
        else
            FailAt(11, "Line number has over 5 digits after line:%lu\n",
                   (DWord)DigitsMax + 1 + LeftBeforeSixth);
    }
    if (digits == 0)
        FailAt(10, "Missing line number after line:%lu\n", FirstColumn);
    PrevLineNumber = LineNumber;
    LineNumber = fifth < 10 ? (DWord)number * 10 + (DWord)fifth : (DWord)number;
    return digits;
}

static void EndLine(void)
/* Dropped bytes are reported first, then the line's fault. */
{
    unsigned int digits;

    LineBuffer[LineLength] = 0;
    if (FaultStatus != 0)
        EndWithFault();
    if (Dropped != 0 && Warnings)
        WarnDropped();
    if (LineEscaped || (LineLength != 0 && !IsBlankFrom(0))) {
        digits = ReadLineNumber();
        if (IsBlankFrom(digits) && !LineEscaped)
            DeleteLine(LineNumber);
        else
            StoreLine(digits);
    }
    if (LineEscaped)
        ForgetEscapes();
    LineLength = 0;
    ListingLine++;
    if (LeftOut != 0)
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
/* The bytes are copied as far as they are characters and the line has
   room; with escapes only those in front of a brace count as taken. */
{
    unsigned int room, taken;

    room = LineMax - LineLength;
    taken = CopyTextBytes((Byte *)LineBuffer + LineLength, from, count < room ? count : room);
    if (escapes)
        taken = FindByte(from, taken, OpenBrace);
    if (taken != 0) {
        LineLength += taken;
        LastChar = from[taken - 1];
    }
    return taken;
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
    LeftOut++;
    if (FaultStatus != 0 && NextColumn() > ShownMax)
        EndWithFault();
}

static void TakeEscapedByte(unsigned int value, unsigned int caseBits)
/* A pair read: its byte goes into LineBuffer, marked. A zero byte and a
   byte past LineMax are faults once the escape is whole. */
{
    DWord column;

    column = NextColumn() - 2;        /* of its first digit */
    EscapeBytes++;
    if (value == 0 && EscapeZero == 0)
        EscapeZero = column;
    if (LineLength == LineMax) {
        if (EscapeOverflow == 0)
            EscapeOverflow = column;
        return;
    }
    LineBuffer[LineLength] = (char)value;
    Escaped[LineLength++] = (Byte)(EscapedByte | caseBits);
    LeftOut--;                        /* its characters stand for one byte of the line */
    LineEscaped = 1;
}

static void EndEscape(void)
/* The closing brace: the bytes stand, and a fault among them is noted. */
{
    LineEscaped = 1;
    EscapeState = NoEscape;
    if (EscapeZero != 0 && FaultStatus == 0) {
        FaultStatus = 13;
        FaultColumn = EscapeZero;
    } else if (EscapeOverflow != 0 && FaultStatus == 0) {
        FaultStatus = 14;
        FaultColumn = EscapeOverflow;
    }
}

static unsigned int EscapeCharacters(void)
/* Writes the characters that the escape has taken so far into GivenBack,
   as they came, as far as a line can hold them; answers their count. */
{
    unsigned int count, pos, bits, room;

    room = LineMax + 1 - EscapeFirst;   /* one more ends the run */
    count = 0;
    GivenBack[count++] = '{';
    if (EscapeState != Brace)
        GivenBack[count++] = Hash;
    for (pos = EscapeFirst; pos < LineLength && count + 3 <= room; pos++) {
        bits = Escaped[pos];
        if (pos != EscapeFirst)
            GivenBack[count++] = Space;
        GivenBack[count++] = (Byte)DigitOf(CharAt(pos) >> 4, bits & FirstLower);
        GivenBack[count++] = (Byte)DigitOf(CharAt(pos) & 0xFU, bits & SecondLower);
    }
    if (EscapeBytes != 0 && (EscapeState == Open || EscapeState == Digit))
        GivenBack[count++] = Space;
    if (EscapeState == Digit)
        GivenBack[count++] = (Byte)EscapeDigit;
    return count;
}

static DWord EscapeTaken(void)
/* How many characters the escape has taken: {#, its pairs with a space
   between each two, a space after the last and a digit. */
{
    DWord taken;

    if (EscapeState == Brace)
        return 1;
    taken = 2 + (DWord)EscapeBytes * 3;   /* a space after every pair */
    if (EscapeBytes != 0 && EscapeState == Pair)
        taken--;
    if (EscapeState == Digit)
        taken++;
    return taken;
}

static void GiveBackEscape(void)
/* What began as an escape is none: after a warning at its brace, its
   characters go into the line as characters. */
{
    unsigned int count, pos, kept;

    if (Warnings) {
        PrintPlace(EscapeColumn);
        PrintError("warning: {# that is no escape stays as it stands: an escape is {#, "
                   "hexadecimal pairs with one space between each two, and }\n");
    }
    count = EscapeCharacters();
    kept = LineLength - EscapeFirst;
    LeftOut -= EscapeTaken() - (DWord)kept;   /* back to the column of the brace */
    ClearBytes(Escaped + EscapeFirst, kept);
    LineLength = EscapeFirst;
    EscapeState = NoEscape;
    for (pos = 0; pos < count; pos++)
        ProcessChar((unsigned int)GivenBack[pos]);
}

void ProcessEscapedChar(unsigned int c)
{
    unsigned int value;

    LastChar = (Byte)c;
    value = HexValue(c);
    if (EscapeState == NoEscape && c == OpenBrace) {
        EscapeState = Brace;
        EscapeColumn = NextColumn();
        EscapeFirst = LineLength;
        EscapeBytes = 0;
        EscapeZero = 0;
        EscapeOverflow = 0;
    } else if (EscapeState == NoEscape) {
        ProcessChar(c);
        return;
    } else if (EscapeState == Brace && c == Hash) {
        EscapeState = Open;
    } else if (EscapeState == Open && value < 16) {
        EscapeState = Digit;
        EscapeDigit = c;
    } else if (EscapeState == Digit && value < 16) {
        EscapeState = Pair;
        ConsumeEscapeCharacter();
        TakeEscapedByte(HexValue(EscapeDigit) << 4 | value,
                        (EscapeDigit >= SmallA ? FirstLower : 0) | (c >= SmallA ? SecondLower : 0));
        return;
    } else if (EscapeState == Pair && c == Space) {
        EscapeState = Open;
    } else if (c == CloseBrace && (EscapeState == Pair || (EscapeState == Open && EscapeBytes == 0))) {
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
    return EscapeState == NoEscape ? TakeChars(from, count, 1) : 0;
}

void LeaveOut(unsigned int c, int joinsLines)
{
    if (c != CarriageReturn) {
        NoteDropped(c);
        return;
    }
    if (joinsLines && !JoinReported) {
        JoinReported = 1;
        if (Warnings) {
            PrintPlace(NextColumn());
            PrintError("warning: a carriage return without a line feed joins two lines\n");
        }
    }
    NoteLeftOut(c);
}

void ReportFault(void)
{
    if (FaultStatus != 0)
        EndWithFault();
}

void WatchStoredLines(void (*stored)(DWord number, DWord line))
{
    LineStored = stored;
}

void TranslatePlaces(void (*translate)(DWord *line, DWord *column))
{
    PlaceShown = translate;
}

void NameListing(const char *name, int warnings)
{
    ListingName = name;
    Warnings = warnings;
}

void ResetAssembler(void)
{
    ClearBytes(Escaped, LineMax + 1U);
    LineEscaped = 0;
    EscapeState = NoEscape;
    LineLength = 0;
    LineNumber = 0;
    PrevLineNumber = 0;
    LastChar = 0;
    ClearCrunch();
    ListingName = "";
    Warnings = 0;
    ListingLine = 1;
    FaultStatus = 0;
    JoinReported = 0;
    ForgetLeftOut();
}
