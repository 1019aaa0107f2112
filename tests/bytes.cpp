// bytes.cpp - bytes shown and written as hexadecimal pairs in the tests
#include "bytes.h"

#include <cstdio>
#include <sstream>

std::string Hex(const unsigned char *from, size_t count)
{
    std::string text;
    char pair[4];
    for (size_t i = 0; i < count; i++) {
        std::snprintf(pair, sizeof pair, i ? " %02X" : "%02X", from[i]);
        text += pair;
    }
    return text;
}

std::string Hex(const std::string &bytes)
{
    return Hex(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

std::string FromHex(const std::string &hex)
{
    std::istringstream in(hex);
    std::string bytes;
    unsigned value;
    while (in >> std::hex >> value)
        bytes += static_cast<char>(value);
    return bytes;
}
