// bytes.h - the fixtures that every test shares: hexadecimal pairs,
// keyword tables, program images, numbered names and files
#ifndef BYTES_H
#define BYTES_H
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "assembler/assembler.h"
#include "keywords/keywords.h"

// Installs table as the converter's keyword table for crunching, an empty
// one as none. The bytes are kept until the next call, with a start byte
// right behind them, so that a lookup that reads past the table's last byte
// finds a keyword end there. Defined here, since only the tests that link the
// converter call it.
inline void InstallTable(const std::string &table)
{
    static std::vector<Byte> block;
    block.assign(table.begin(), table.end());
    block.push_back(0x80);
    CrunchWith(table.empty() ? nullptr : block.data(), static_cast<unsigned int>(table.size()));
}

// "0C 80 0A" <-> bytes.
std::string Hex(const unsigned char *from, size_t count);
std::string Hex(const std::string &bytes);
std::string FromHex(const std::string &hex);

// A keyword file listing keywords in order, an empty one as an unused slot
// (a lone 0x80), followed by the end mark.
std::string KeywordTable(const std::vector<std::string> &keywords);

// format with its one %u.
std::string Numbered(const char *format, unsigned number);

// Keywords named prefix followed by the numbers from..to in three digits.
std::vector<std::string> NumberedKeywords(const char *prefix, unsigned from, unsigned to);
std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string> &second);

// The keyword tables the tests share.
std::string SmallTable();    // PRINT 80, GOTO 81, GO 82, REM 83, in bytes
std::string SmallList();     // the keyword list that compiles to SmallTable()
std::string WorkedTable();   // PRINT 80, GOTO 81, REM 82, ' 83, Z005 to Z139, SQR 0B

// A program's lines in the order of its records: number, crunched text.
typedef std::vector<std::pair<uint32_t, std::string>> Lines;

// The output file of a program holding these lines, linked for base.
std::string ImageOf(const Lines &lines, uint32_t base = 0x8001);

// The records of a program image as "number text|...", texts as characters;
// a nonzero link is shown as "(link) ".
std::string Records(const unsigned char *image);

// text as a test name: its letters and digits, one _ for whatever stands
// between them.
std::string TestName(const std::string &text);

bool FileExists(const std::string &path);
std::string ReadBytes(const std::string &path);
void WriteBytes(const std::string &path, const std::string &bytes);

// The warning for a missing keywords.bin with LEXICRUNCH_KEYWORDS unset,
// from the program named, which did what ("converted", "listed") without
// keywords.
std::string NoKeywordsWarning(const std::string &program, const std::string &done);

// IN.BAS holding "10 PRINT 1" and KW.BIN holding SmallTable() in folder: the
// smallest run that crunches a keyword, to PrintOneImage(),
// 09 80 0A 00 80 20 31 00.
void WritePrintOne(const std::string &folder);
std::string PrintOneImage();
#endif
