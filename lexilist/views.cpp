// views.cpp - what the lister writes in each view
#include "lexilist/views.h"

#include "companion/text.h"
#include "platform/chars.h"

namespace lexilist {

std::string LineText(const std::vector<Piece> &pieces, bool marked)
{
    size_t total = 0, visibleEnd = 0;   // marked: the characters up to the last visible one
    for (const Piece &piece : pieces) {
        for (size_t k = 0; marked && k < piece.text.size(); k++)
            if (piece.text[k] != ' ' || piece.escaped[k] || k < piece.tokenChars)
                visibleEnd = total + k + 1;
        total += piece.text.size();
    }
    if (total == 0)
        return Escape("");
    std::string written, hex;
    written.reserve(total);
    size_t at = 0;
    for (const Piece &piece : pieces) {
        size_t k = 0;
        if (!marked && piece.escapes == 0 && hex.empty()) {
            written += piece.text;   // as it stands
            continue;
        }
        if (marked && piece.tokenChars != 0) {
            written += hex.empty() ? "" : Escape(hex);
            hex.clear();
            if (piece.remark != nullptr)
                written += ":{" + *piece.remark + "}";
            written += "{" + piece.text.substr(0, piece.tokenChars) + "}";
            k = piece.tokenChars;
            at += k;
        }
        for (; k < piece.text.size(); k++, at++) {
            char c = piece.text[k];
            bool asHex = piece.escaped[k]
                         || (marked && (c == OpenBrace || c == CloseBrace || ByteAt(piece.text, k) == Delete
                                        || at >= visibleEnd));
            if (asHex) {
                hex += c;
                continue;
            }
            if (!hex.empty())
                written += Escape(hex);
            hex.clear();
            written += c;
        }
    }
    return written + (hex.empty() ? "" : Escape(hex));
}

std::string RecordRow(const Record &record)
{
    return RowAt(record.offset, Printed("link %04lX, line %lu: ", record.link, record.number)
                                    + Hex(std::string(record.text) + '\0'));
}

std::string RowAt(size_t offset, const std::string &row)
{
    return Printed("offset %lu: ", offset) + row;
}

}  // namespace lexilist
