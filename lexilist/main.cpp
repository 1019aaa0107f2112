// main.cpp - lexilist [--tokens] IMAGEFILE LISTFILE [KEYWORDFILE]: the
// files and messages around ListImage
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "companion/files.h"
#include "lexilist/listing.h"
#include "platform/platform.h"

namespace {

const char *const DefaultKeywords = "keywords.bin";
const char *const ToStandardOutput = "-";

const char *const Usage =
    "usage: lexilist [--tokens] IMAGEFILE LISTFILE [KEYWORDFILE]\n"
    "Lists a program image as the listing that lexicrunch converts back to it.\n"
    "LISTFILE - writes to standard output; KEYWORDFILE defaults to keywords.bin.\n"
    "--tokens shows every token in braces, a listing for reading only.\n";

int Fail(const std::string &message)
{
    std::fprintf(stderr, "lexilist: %s\n", message.c_str());
    return 1;
}

bool WriteWhole(std::FILE *file, const std::string &bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + (argc > 0), argv + argc);
    bool markTokens = !args.empty() && args[0] == "--tokens";
    if (markTokens)
        args.erase(args.begin());
    if (args.size() < 2 || args.size() > 3 || (args[0].size() > 2 && args[0].compare(0, 2, "--") == 0)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::string &imageName = args[0], &listName = args[1];
    std::string keywordName = args.size() == 3 ? args[2] : DefaultKeywords;

    std::string image, keywords;
    if (!ReadWhole(imageName, image))
        return Fail("can't read " + imageName + ": " + std::strerror(errno));
    bool haveKeywords = true;
    std::error_code unknown;   // a name that can't be looked at is read, and fails as unreadable
    if (args.size() == 2 && !std::filesystem::exists(keywordName, unknown) && !unknown) {
        std::fprintf(stderr, "lexilist: no %s here: listed without keywords\n", DefaultKeywords);
        haveKeywords = false;
    } else if (!ReadWhole(keywordName, keywords)) {
        return Fail("can't read the keyword file " + keywordName + ": " + std::strerror(errno));
    }

    Listing listing = ListImage(image, keywords, markTokens);
    if (listing.refusal == Refusal::NotAnImage)
        return Fail(imageName + " is not a program image: " + listing.why);
    if (listing.refusal == Refusal::TooManyKeywords)
        return Fail("the keyword file " + keywordName + " is not one: " + listing.why);
    bool toOutput = listName == ToStandardOutput;
    if (!toOutput && SameFile(listName.c_str(), imageName.c_str()))
        return Fail(listName + " is the image file: it is not written over");
    if (!toOutput && haveKeywords && SameFile(listName.c_str(), keywordName.c_str()))
        return Fail(listName + " is the keyword file: it is not written over");
    for (const Report &report : listing.reports)
        std::fprintf(stderr, "%s: %s\n", imageName.c_str(), report.text.c_str());

    if (toOutput)
        return WriteWhole(stdout, listing.text) ? 0 : Fail("can't write the listing to standard output");
    std::FILE *file = std::fopen(listName.c_str(), "wb");
    if (file == nullptr)
        return Fail("can't write " + listName + ": " + std::strerror(errno));
    bool written = WriteWhole(file, listing.text);
    int error = errno;         // the write's, before fclose sets its own
    if (std::fclose(file) != 0 || !written)
        return Fail("can't write " + listName + ": " + std::strerror(written ? errno : error));
    return 0;
}
