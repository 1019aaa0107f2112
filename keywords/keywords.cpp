/* keywords.cpp - keyword lookups by walking the table from its first byte */
#include "keywords/keywords.h"
#include "platform/chars.h"

// Keeps the keyword table as a borrowed pointer and a size, and answers each question by scanning
// those bytes again, with no index beside them. InstallKeywords sets both together, and the
// lookups and checks read them from there. KeywordTableFault classifies what is wrong with the
// table, KeywordTableStatus turns that into a status number, and FindLineBreak gives the place of
// a line break.
Byte        *Keywordbuffer;
unsigned int KeywordbufferSize;

unsigned int UpperCase(unsigned int c)
{
    return c >= SmallA && c <= SmallZ ? c - CaseBit : c;
}

unsigned int EntryOfToken(unsigned int token)
{
    // The mask wraps tokens below 0x80 round to the later entries: 0x80 gives 1, 0xFF gives 128, 0
    // gives 129.
    return ((token - 0x80U) & 0xFFU) + 1U;
}

unsigned int FindKeyword(unsigned int token)
{
    if (token > 0xFFU || token == 0x7FU)
        return KeywordbufferSize;     /* entry 256, which no table of 255 keywords has */
    return FindHighByte(Keywordbuffer, KeywordbufferSize, EntryOfToken(token));
}

void InstallKeywords(Byte *table, unsigned int size)
{
    Keywordbuffer = table;
    KeywordbufferSize = size;
}

unsigned int CountKeywordEntries(void)
{
    return CountHighBytes(Keywordbuffer, KeywordbufferSize);
}

static unsigned int TextEnd(void)
/* The offset past the last byte that is no line break. */
{
    unsigned int end, c;

    for (end = KeywordbufferSize; end != 0; end--) {
        c = (unsigned int)Keywordbuffer[end - 1];
        if (c != LineFeed && c != CarriageReturn)
            break;
    }
    return end;
}

static int HoldsLineBreak(unsigned int from, unsigned int end)
{
    // FindByte answers the length searched when the byte is absent, so any other result is a hit.
    return FindByte(Keywordbuffer + from, end - from, LineFeed) != end - from
        || FindByte(Keywordbuffer + from, end - from, CarriageReturn) != end - from;
}

unsigned int KeywordTableFault(void)
{
    unsigned int first, last, entries;

    first = FindHighByte(Keywordbuffer, KeywordbufferSize, 1U);
    if (first == KeywordbufferSize)
        return NoStartByte;
    entries = CountKeywordEntries();
    // Bytes after the last start byte stay out of this zero check; with a single start byte the
    // range is empty.
    last = FindHighByte(Keywordbuffer, KeywordbufferSize, entries);
    if (FindByte(Keywordbuffer + first, last - first, 0U) != last - first)
        return ZeroInEntries;
    if (HoldsLineBreak(first, TextEnd()))   /* a zero byte after them: an image of one start byte */
        return FindByte(Keywordbuffer + first, KeywordbufferSize - first, 0U)
               == KeywordbufferSize - first ? TextLines : ZeroInEntries;
    return entries > EntriesMax ? TooManyEntries : TableSound;
}

int KeywordTableStatus(void)
{
    unsigned int fault;

    fault = KeywordTableFault();
    if (fault == TableSound)
        return 0;
    return fault == TooManyEntries ? 19 : 23;
}

unsigned int FindLineBreak(DWord *line, DWord *column)
{
    unsigned int first, rest, feed, back, at, start, next;

    first = FindHighByte(Keywordbuffer, KeywordbufferSize, 1U);
    rest = KeywordbufferSize - first;
    feed = FindByte(Keywordbuffer + first, rest, LineFeed);
    back = FindByte(Keywordbuffer + first, rest, CarriageReturn);
    // A break that is absent counts as rest, so the smaller is the earlier break, or the table's
    // end when both are absent.
    at = first + (feed < back ? feed : back);
    if (at == KeywordbufferSize)
        return at;
    *line = 1;
    for (start = 0; (next = start + FindByte(Keywordbuffer + start, at - start, LineFeed)) < at;
         start = next + 1)
        (*line)++;
    *column = (DWord)(at - start + 1);
    return at;
}
