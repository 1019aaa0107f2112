// conversion.cpp - the converter's run on bytes in memory, inside lexinum
#include "lexinum/conversion.h"

#include <csetjmp>
#include <vector>

#include "assembler/assembler.h"
#include "driver/driver.h"
#include "image/image.h"
#include "platform/platform.h"

namespace {

std::jmp_buf Ended;
int EndStatus;
Conversion *Running;
const std::function<Place(size_t, size_t)> *PlaceOf;

// In place of the end of the process: back into Caught.
void EndConversion(int status)
{
    EndStatus = status;
    std::longjmp(Ended, 1);
}

void NoteStored(DWord number, DWord line)
{
    std::vector<uint32_t> &storedBy = Running->storedBy;
    if (number >= storedBy.size())
        storedBy.resize(number + 1);
    storedBy[number] = static_cast<uint32_t>(line);
}

void MovePlace(DWord *line, DWord *column)
{
    Place place = (*PlaceOf)(*line, *column);
    *line = static_cast<DWord>(place.line);
    *column = static_cast<DWord>(place.column);
}

// The conversion's status, whether it ends by returning or through EndRun.
// Nothing between the setjmp and the longjmp has a destructor to run.
int Caught(const std::string &listing, std::vector<Byte> &table, const char *shownAs, bool escapes)
{
    if (setjmp(Ended) != 0)
        return EndStatus;
    return ConvertBytes(reinterpret_cast<const Byte *>(listing.data()), static_cast<DWord>(listing.size()),
                        table.empty() ? nullptr : table.data(), static_cast<unsigned>(table.size()), shownAs, 1,
                        escapes ? 1 : 0);
}

}  // namespace

Conversion ConvertListing(const std::string &listing, const std::string &shownAs, const std::string &keywords,
                          bool escapes, const std::function<Place(size_t, size_t)> &placeOf)
{
    Conversion conversion;
    std::vector<Byte> table(keywords.begin(), keywords.end());
    Running = &conversion;
    PlaceOf = &placeOf;
    CatchRunEnd(EndConversion);
    WatchStoredLines(NoteStored);
    TranslatePlaces(placeOf ? MovePlace : nullptr);
    conversion.status = Caught(listing, table, shownAs.c_str(), escapes);
    CatchRunEnd(nullptr);
    WatchStoredLines(nullptr);
    TranslatePlaces(nullptr);
    CrunchWith(nullptr, 0);        // the table was this run's
    if (conversion.status == 0)
        conversion.image.assign(reinterpret_cast<const char *>(ProgramBuffer), GetProgramSize());
    return conversion;
}
