/* keywords.cpp - keyword lookups by walking the table from its first byte */
#include "keywords/keywords.h"

Byte        *Keywordbuffer;
unsigned int KeywordbufferSize;

static unsigned int UpperCase(unsigned int c)
{
    return c >= 0x61U && c <= 0x7AU ? c - 0x20U : c;
}

Byte GetKeyword(const char *text)
{
    const Byte  *table;
    unsigned int size, at, matched;
    Byte         token;

    table = Keywordbuffer;
    size = KeywordbufferSize;
    token = 0x7F;
    at = 0;
    while (at < size) {
        if (!(table[at] & StartBit)) {
            at++;
            continue;
        }
        token = (Byte)(token + 1);
        matched = 0;
        for (;;) {
            if ((unsigned int)(table[at] & 0x7FU) != UpperCase((unsigned int)(Byte)text[matched])) {
                at++;                    /* the rest of the entry is passed over */
                break;
            }
            at++;
            matched++;
            if (at < size && (table[at] & StartBit))
                return token;            /* complete; 0 for entry 129 */
            if (text[matched] == 0 || at >= size)
                return 0;
        }
    }
    return 0;
}

Byte GetKeywordSize(unsigned int token)
{
    const Byte  *table;
    unsigned int size, at, count;
    Byte         counter;

    table = Keywordbuffer;
    size = KeywordbufferSize;
    counter = 0x7F;
    at = 0;
    while (counter != token) {
        if (at >= size)
            return 0;
        if (table[at] & StartBit)
            counter = (Byte)(counter + 1);
        at++;
    }
    count = 1;                           /* the start byte, just passed */
    while (at < size && !(table[at] & StartBit)) {
        count++;
        at++;
        if (count >= 255U)
            return 0;
    }
    return (Byte)count;
}
