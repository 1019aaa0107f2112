// bytes.cpp - the fixtures that every test shares: hexadecimal pairs,
// keyword tables, program images, numbered names and files
#include "bytes.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

// Builds and reads back the byte strings that tests compare: hexadecimal text, keyword tables and
// program images. SmallTable() and PrintOneImage() spell their bytes through FromHex(),
// WorkedTable() goes through Join(), NumberedKeywords() and KeywordTable(), and ImageOf() writes
// the record layout that Records() turns back into text. No function keeps state between calls, so
// they can be called in any order.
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
    // Reading stops at the first word that isn't hexadecimal: the bytes before it are kept and the
    // rest is dropped.
    while (in >> std::hex >> value)
        bytes += static_cast<char>(value);
    return bytes;
}

std::string KeywordTable(const std::vector<std::string> &keywords)
{
    std::string table;
    for (const std::string &keyword : keywords) {
        if (keyword.empty()) {
            table += '\x80';
            continue;
        }
        // Bit 7 marks where a keyword starts, so GO becomes C7 4F; a later character with that bit
        // set would read as another start.
        table += static_cast<char>(static_cast<unsigned char>(keyword[0]) | 0x80);
        table += keyword.substr(1);
    }
    return table + '\x80';
}

std::string Numbered(const char *format, unsigned number)
{
    char line[64];
    std::snprintf(line, sizeof line, format, number);
    return line;
}

std::vector<std::string> NumberedKeywords(const char *prefix, unsigned from, unsigned to)
{
    std::vector<std::string> keywords;
    for (unsigned n = from; n <= to; n++)
        keywords.push_back(prefix + Numbered("%03u", n));
    return keywords;
}

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string SmallTable()
{
    return FromHex("D0 52 49 4E 54 C7 4F 54 4F C7 4F D2 45 4D 80");
}

std::string SmallList()
{
    return "PRINT\nGOTO\nGO\nREM\n";
}

std::string WorkedTable()
{
    // Z005 to Z139 are 135 keywords, so SQR follows 139 entries: 0x80 + 139 = 0x10B, whose low
    // byte is 0B.
    return KeywordTable(Join(Join({"PRINT", "GOTO", "REM", "'"}, NumberedKeywords("Z", 5, 139)),
                             {"SQR"}));
}

std::string ImageOf(const Lines &lines, uint32_t base)
{
    std::string image;
    for (const auto &line : lines) {
        // The 5 counts two link bytes, two number bytes and the closing zero: for PRINT 1, 0x8001
        // + 0 + 3 + 5 = 0x8009, stored as 09 80.
        uint32_t next = base + static_cast<uint32_t>(image.size() + line.second.size() + 5);
        image += static_cast<char>(next & 0xFF);
        image += static_cast<char>(next >> 8 & 0xFF);
        image += static_cast<char>(line.first & 0xFF);
        image += static_cast<char>(line.first >> 8 & 0xFF);
        image += line.second;
        image += '\0';
    }
    // Nothing follows the last record, whose link points just past the image; only a program
    // without lines gets a lone zero.
    return image.empty() ? std::string(1, '\0') : image;
}

std::string Records(const unsigned char *image)
{
    std::string text;
    size_t at = 0;
    // A line number of 0 ends the walk, so zeros must stand at offsets 2 and 3 behind the last
    // record; links are shown but not followed.
    while (image[at + 2] != 0 || image[at + 3] != 0) {
        if (at)
            text += "|";
        if (image[at] || image[at + 1])
            text += "(link) ";
        text += std::to_string(image[at + 2] | image[at + 3] << 8) + " ";
        for (at += 4; image[at] != 0; at++)
            text += static_cast<char>(image[at]);
        at++;
    }
    return text;
}

std::string TestName(const std::string &text)
{
    std::string name;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    if (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

bool FileExists(const std::string &path)
{
    struct stat status;
    // lstat doesn't follow a symbolic link, so a link to nothing counts as existing.
    return lstat(path.c_str(), &status) == 0;
}

std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened reads as an empty string, not as a failure.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("can't write " + path);
}

void WritePrintOne(const std::string &folder)
{
    WriteBytes(folder + "/IN.BAS", "10 PRINT 1\n");
    WriteBytes(folder + "/KW.BIN", SmallTable());
}

std::string PrintOneImage()
{
    return ImageOf({{10, FromHex("80 20 31")}});
}

std::string NoKeywordsWarning(const std::string &program, const std::string &done)
{
    return program + ": warning: no keywords.bin here, and LEXICRUNCH_KEYWORDS is not set: " + done +
           " without keywords; name a keyword file, set LEXICRUNCH_KEYWORDS to one, or compile a "
           "keyword list with lexikeys\n";
}
