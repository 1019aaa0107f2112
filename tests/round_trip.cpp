// round_trip.cpp - an image listed by lexilist and its listing converted back
#include "round_trip.h"

#include <gtest/gtest.h>

namespace {

// The lines of errors that say something else than that lines are out of
// order, that there is no default keyword file, or that the keyword file
// (an image serving as its own, say) holds a line break.
std::string OtherReports(const std::string &errors)
{
    std::string other;
    size_t at = 0;
    for (size_t end; (end = errors.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = errors.substr(at, end - at);
        if (line.find(": a deletion line 0 before it keeps it there") == std::string::npos
            && line.find(": warning: a line break in the keyword file: ") == std::string::npos
            && line != "lexilist: warning: no keywords.bin here: listed without keywords")
            other += line + "\n";
    }
    return other + errors.substr(at);
}

}  // namespace

RunResult RunLexilist(const TempDir &dir, const std::vector<std::string> &args)
{
    return RunProgram(LEXILIST_PATH, dir.Path(), args);
}

std::string ExpectRoundTrip(const TempDir &dir, const std::string &image,
                            const std::vector<std::string> &keywordArgs)
{
    std::vector<std::string> list = {image, "LIST.BAS"}, back = {"LIST.BAS", "BACK.IMG"},
                             again = {"BACK.IMG", "AGAIN.BAS"};
    for (const std::string &arg : keywordArgs)
        for (std::vector<std::string> *args : {&list, &back, &again})
            args->push_back(arg);
    RunResult listed = RunLexilist(dir, list);
    EXPECT_EQ(listed.status, 0) << listed.errors;
    EXPECT_EQ(OtherReports(listed.errors), "");
    RunResult converted = RunLexicrunch(dir.Path(), back);
    EXPECT_EQ(converted.output, BannerText + std::string("Done.\n"));
    EXPECT_EQ(Hex(ReadBytes(dir.File("BACK.IMG"))), Hex(ReadBytes(dir.File(image))));
    EXPECT_EQ(RunLexilist(dir, again).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("AGAIN.BAS")), ReadBytes(dir.File("LIST.BAS")));
    return ReadBytes(dir.File("LIST.BAS"));
}

