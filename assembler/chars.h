/* chars.h - the characters of a listing that the converter looks at, by name */
#ifndef CHARS_H
#define CHARS_H

#define LineFeed       0x0AU
#define CarriageReturn 0x0DU
#define CtrlZ          0x1AU      /* the end of a text file */
#define Space          0x20U      /* also the first character kept in a line */
#define Quote          0x22U
#define Apostrophe     0x27U
#define DigitZero      0x30U
#define DigitNine      0x39U
#define Colon          0x3AU
#define Delete         0x7FU      /* the last character kept in a line */
#endif
