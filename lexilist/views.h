// views.h - how the lister writes what it read: a line's text in the
// listing and with --tokens, and with --records the rows of the records and
// of the bytes after them
#ifndef LEXILIST_VIEWS_H
#define LEXILIST_VIEWS_H
#include <cstddef>
#include <string>
#include <vector>

#include "lexilist/stretches.h"
#include "lexilist/records.h"

namespace lexilist {

// The text of stretches as a listing holds it, escapes grouped; with marked,
// as --tokens shows it: each token in braces, and every byte that isn't
// plainly visible (a brace, DEL, a space at the end) as an escape too.
// Unless characters is null, (*characters)[k] gets where the text writes
// byte k of the record's text where a stretch writes that byte as a
// character alone, and the text as it stands; the others are left as they are.
std::string LineText(const std::vector<Stretch> &stretches, bool marked,
                     std::vector<size_t> *characters = nullptr);

// "offset 0: link 8009, line 10: 80 20 31 00": the record, every byte of it.
std::string RecordRow(const Record &record);

// "offset 6: " and row.
std::string RowAt(size_t offset, const std::string &row);

}  // namespace lexilist
#endif
