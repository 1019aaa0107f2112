/* assembler.cpp - intake, line kinds, placement and crunching of listing lines */
#include "assembler/assembler.h"
#include "image/image.h"
#include "keywords/keywords.h"

#define DigitsMax   5U
#define HighestLine 0xFFFFUL       /* a record holds 16 bits, and 0 marks the end */
#define TwoByteMark 0xFFU          /* in front of a token value below 0x80 */

char         LineBuffer[LineMax + 1];
unsigned int LineLength;
DWord        LineNumber;
DWord        PrevLineNumber;
Byte         LastChar;
Byte         CrunchBuffer[CrunchMax + 1];

unsigned int CrunchLength;
unsigned int Remark;
unsigned int Apostrophe;

static int IsDigit(unsigned int c)
{
    return c >= 0x30U && c <= 0x39U;
}

static unsigned int CharAt(unsigned int pos)
{
    return (unsigned int)(Byte)LineBuffer[pos];
}

static int IsBlankFrom(unsigned int pos)
/* True when nothing but spaces stands from pos to the line's end. */
{
    for (; pos < LineLength; pos++)
        if (CharAt(pos) != 0x20U)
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
    while (pos < length && (unsigned int)(Byte)text[pos] != 0x22U)
        Append((unsigned int)(Byte)text[pos++]);
    Append(0x22U);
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
    Remark = (unsigned int)GetKeyword("REM");
    Apostrophe = (unsigned int)GetKeyword("'");
}

unsigned int CrunchItem(const char *text, unsigned int length, unsigned int pos)
{
    unsigned int c, token;

    c = (unsigned int)(Byte)text[pos];
    token = c == 0x20U || IsDigit(c) ? 0 : (unsigned int)GetKeyword(text + pos);
    if (token == 0) {
        Append(c);
        return c == 0x22U ? AppendString(text, length, pos + 1) : pos + 1;
    }
    if (c == 0x27U && Remark != 0) {   /* a comment after an apostrophe */
        Append(0x3AU);
        Append(Remark);
    }
    AppendToken(token);
    pos += GetKeywordSize(token);
    if (token == Remark || token == Apostrophe)
        while (pos < length)
            Append((unsigned int)(Byte)text[pos++]);
    return pos;
}

unsigned int CrunchText(const char *text, unsigned int length)
{
    unsigned int pos;

    FindCommentKeywords();
    CrunchLength = 0;
    pos = 0;
    while (pos < length && CrunchLength <= CrunchMax)   /* a keyword of size 0 never moves on */
        pos = CrunchItem(text, length, pos);
    if (CrunchLength <= CrunchMax)
        CrunchBuffer[CrunchLength] = 0;
    return CrunchLength;
}

static void PlaceLine(void)
/* Sets InsertPos for the program line numbered LineNumber. */
{
    DWord at, found;

    if (PrevLineNumber < LineNumber) {
        while (GetLineNumber() < LineNumber)
            NextLine();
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
    DeleteLine(LineNumber);
    if (CharAt(digits) == 0x20U)
        digits++;                  /* only a space separates */
    if (CrunchText(LineBuffer + digits, LineLength - digits) > CrunchMax)
        Fail(15, "Line %lu exceeds size limit.\n", LineNumber);
    if (!LineFits((DWord)CrunchLength + 1))
        Fail(17, "Line %lu exceeds program memory.\n", LineNumber);
    InsertLineHeader(LineNumber);
    InsertLineText(CrunchBuffer, (DWord)CrunchLength + 1);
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
        number = number * 10 + (CharAt(digits) - 0x30U);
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
    if (c == 0x0AU) {
        EndLine();
        return;
    }
    if (c < 0x20U || c > 0x7FU)
        return;
    if (LineLength == LineMax)   /* the 513th character */
        Fail(14, "Line %lu exceeds temp buffer size.\n", LineNumber);
    LineBuffer[LineLength++] = (char)c;
}
