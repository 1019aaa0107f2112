/* chars.h - the characters of a listing that the converter looks at, by name:
   ASCII on every target, so they sit beside platform.h, below every module */
#ifndef CHARS_H
#define CHARS_H

#define Tab            0x09U
#define LineFeed       0x0AU
#define CarriageReturn 0x0DU
#define CtrlZ          0x1AU      /* the end of a text file */
#define Space          0x20U      /* also the first character kept in a line */
#define Quote          0x22U
#define Hash           0x23U
#define Apostrophe     0x27U
#define DigitZero      0x30U
#define DigitNine      0x39U
#define Colon          0x3AU
#define CapitalA       0x41U
#define SmallA         0x61U
#define SmallF         0x66U
#define SmallZ         0x7AU
#define OpenBrace      0x7BU
#define CloseBrace     0x7DU
#define CaseBit        0x20U      /* set in a small letter, clear in its capital */
#define Delete         0x7FU      /* the last character kept in a line */

#define IsDecimalDigit(c) ((c) >= DigitZero && (c) <= DigitNine)   /* c: a value, read twice */
#endif
