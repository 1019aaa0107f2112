/* assembler.cpp - intake, line kinds, placement and crunching of listing lines */
#include "assembler/assembler.h"
#include "image/image.h"
#include "keywords/keywords.h"
#include "platform/chars.h"

#define DigitsMax   5U
#define HighestLine 0xFFFFUL       /* a record holds 16 bits, and 0 marks the end */

char         LineBuffer[LineMax + 1];
unsigned int LineLength;
DWord        LineNumber;
DWord        PrevLineNumber;
Byte         LastChar;
Byte         CrunchBuffer[CrunchMax + 1];

unsigned int CrunchLength;
unsigned int RemarkToken;
unsigned int ApostropheToken;

static int IsDigit(unsigned int c)
{
    return c >= DigitZero && c <= DigitNine;
}

static unsigned int CharAt(unsigned int pos)
{
    return (unsigned int)(Byte)LineBuffer[pos];
}

static int IsBlankFrom(unsigned int pos)
/* True when nothing but spaces stands from pos to the line's end. */
{
    for (; pos < LineLength; pos++)
        if (CharAt(pos) != Space)
            return 0;
    return 1;
}

static void Append(unsigned int b)
/* Stops one byte past CrunchMax: the text doesn't fit then. */
{
    if (CrunchLength <= CrunchMax)
        CrunchBuffer[CrunchLength++] = (Byte)b;
}

static unsigned int AppendString(const char *text, unsigned int length, unsigned int pos)
/* Copies the string whose opening quote is at pos - 1 and closes it; answers
   the position past its closing quote. */
{
    while (pos < length && (unsigned int)(Byte)text[pos] != Quote)
        Append((unsigned int)(Byte)text[pos++]);
    Append(Quote);
    return pos + 1;
}

static void AppendToken(unsigned int token)
{
    if (token < 0x80U) {
        Append(TwoByteMark);
        token |= 0x80U;
    }
    Append(token);
}

void FindCommentKeywords(void)
{
    RemarkToken = (unsigned int)GetKeyword("REM");
    ApostropheToken = (unsigned int)GetKeyword("'");
}

void ClearCrunch(void)
{
    CrunchLength = 0;
}

unsigned int CrunchItem(const char *text, unsigned int length, unsigned int pos)
{
    unsigned int c, token;

    c = (unsigned int)(Byte)text[pos];
    token = c == Space || IsDigit(c) ? 0 : (unsigned int)GetKeyword(text + pos);
    if (token == 0) {
        Append(c);
        return c == Quote ? AppendString(text, length, pos + 1) : pos + 1;
    }
    if (c == Apostrophe && RemarkToken != 0) {   /* a comment after an apostrophe */
        Append(Colon);
        Append(RemarkToken);
    }
    AppendToken(token);
    pos += GetKeywordSize(token);
    if (token == RemarkToken || token == ApostropheToken)
        while (pos < length)
            Append((unsigned int)(Byte)text[pos++]);
    return pos;
}

unsigned int CrunchText(const char *text, unsigned int length)
{
    unsigned int pos;

    FindCommentKeywords();
    ClearCrunch();
    pos = 0;
    while (pos < length && CrunchLength <= CrunchMax)   /* a keyword of size 0 never moves on */
        pos = CrunchItem(text, length, pos);
    if (CrunchLength <= CrunchMax)
        CrunchBuffer[CrunchLength] = 0;
    return CrunchLength;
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
        Fail(16, "Line number %lu is out of range.\n", LineNumber);
    PlaceLine();
    if (CharAt(digits) == Space)
        digits++;                  /* only a space separates */
    if (CrunchText(LineBuffer + digits, LineLength - digits) > CrunchMax)
        Fail(15, "Line %lu exceeds size limit.\n", LineNumber);
    if (!PutLine(LineNumber, CrunchBuffer, (DWord)CrunchLength + 1))
        Fail(17, "Line %lu exceeds program memory.\n", LineNumber);
}

static unsigned int ReadLineNumber(void)
/* Sets LineNumber from the digits that begin the line; answers their count. */
{
    unsigned int digits;
    DWord        number;

    number = 0;
    for (digits = 0; digits < LineLength && IsDigit(CharAt(digits)); digits++) {
        if (digits == DigitsMax)
            Fail(11, "Line number has over 5 digits after line:%lu\n", LineNumber);
        number = number * 10 + (CharAt(digits) - DigitZero);
    }
    if (digits == 0)
        Fail(10, "Missing line number after line:%lu\n", LineNumber);
    PrevLineNumber = LineNumber;
    LineNumber = number;
    return digits;
}

static void EndLine(void)
{
    unsigned int digits;

    if (LineLength == 0)
        return;
    LineBuffer[LineLength] = 0;
    if (!IsBlankFrom(0)) {
        digits = ReadLineNumber();
        if (IsBlankFrom(digits))
            DeleteLine(LineNumber);
        else
            StoreLine(digits);
    }
    LineLength = 0;
}

void ProcessChar(unsigned int c)
{
    LastChar = (Byte)c;
    if (c == 0)
        Fail(13, "Null byte found after line:%lu\n", LineNumber);
    if (c == LineFeed) {
        EndLine();
        return;
    }
    if (c < Space || c > Delete)
        return;
    if (LineLength == LineMax)   /* the 513th character */
        Fail(14, "Line %lu exceeds temp buffer size.\n", LineNumber);
    LineBuffer[LineLength++] = (char)c;
}

void ResetAssembler(void)
{
    LineLength = 0;
    LineNumber = 0;
    PrevLineNumber = 0;
    LastChar = 0;
    CrunchLength = 0;
}
