// text.h - what the companion tools (lexikeys, lexilist, lexinum) do with
// texts: numbers and bytes printed, the characters that a listing line keeps,
// and a text cut into its lines
#ifndef COMPANION_TEXT_H
#define COMPANION_TEXT_H
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// format with up to three numbers, whatever its length.
std::string Printed(const char *format, unsigned long a, unsigned long b = 0, unsigned long c = 0);

// The byte at of bytes, 0 to 255.
unsigned ByteAt(std::string_view bytes, size_t at);

// "41 42": bytes in hexadecimal, in capitals.
std::string Hex(std::string_view bytes);

// The escape that stands for bytes, as lexicrunch --escapes reads it:
// {#41 42}, {#} for none.
std::string Escape(std::string_view bytes);

// Whether c is a character that a listing line keeps: 0x20 to 0x7F.
bool IsCharacter(unsigned c);

// The lines of text, each without its line feed and a carriage return in
// front of it; a last line feed ends the last line.
std::vector<std::string> SplitLines(const std::string &text);
#endif
