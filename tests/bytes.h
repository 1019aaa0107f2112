// bytes.h - bytes shown and written as hexadecimal pairs in the tests
#ifndef BYTES_H
#define BYTES_H
#include <cstddef>
#include <string>

// "0C 80 0A" <-> bytes.
std::string Hex(const unsigned char *from, size_t count);
std::string Hex(const std::string &bytes);
std::string FromHex(const std::string &hex);
#endif
