// text.cpp - the companion tools' texts
#include "companion/text.h"

#include <cstdio>

#include "platform/chars.h"

// Turns numbers and bytes into printable text and cuts texts into lines, each function working on
// its arguments alone; Hex, and Escape through it, read their bytes by way of ByteAt.
std::string Printed(const char *format, unsigned long a, unsigned long b, unsigned long c)
{
    char room[256];
    size_t length = static_cast<size_t>(std::snprintf(room, sizeof room, format, a, b, c));
    // snprintf's count leaves out the closing zero, so 255 characters are the most that fit here.
    if (length < sizeof room)
        return std::string(room, length);
    std::string text(length, '\0');
    std::snprintf(&text[0], length + 1, format, a, b, c);
    return text;
}

unsigned ByteAt(std::string_view bytes, size_t at)
{
    // Without the cast 0xFF could come out negative. at is not checked, so it must be below the
    // size.
    return static_cast<unsigned char>(bytes[at]);
}

std::string Hex(std::string_view bytes)
{
    static const char Digits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t k = 0; k < bytes.size(); k++) {
        if (k != 0)
            hex += ' ';
        hex += Digits[ByteAt(bytes, k) >> 4];
        hex += Digits[ByteAt(bytes, k) & 0xFU];
    }
    return hex;
}

std::string Escape(std::string_view bytes)
{
    return "{#" + Hex(bytes) + "}";
}

bool IsCharacter(unsigned c)
{
    return c >= Space && c <= Delete;
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A line feed at the very end opens no further line: "a\n" gives one line, "\n\n" two empty
    // ones.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
