// round_trip.cpp - an image listed by lexilist and its listing converted back
#include "round_trip.h"

#include <gtest/gtest.h>

namespace {

const char *const HoldsEscapes = " holds escapes ({#..}): convert it back with lexicrunch --escapes\n";

// The lines of errors that say something else than that lines are out of
// order, that there is no default keyword file, or that the keyword file
// (an image serving as its own, say) holds a line break.
std::string OtherReports(const std::string &errors)
{
    std::string other;
    size_t at = 0;
    for (size_t end; (end = errors.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = errors.substr(at, end - at);
        if (line.find("; the deletion line 0 in front of it keeps it there: nothing to do") == std::string::npos
            && line.find(" lines stored after a higher number; ") == std::string::npos
            && line.find(": warning: a line break in the keyword file: ") == std::string::npos
            && line + "\n" != NoKeywordsWarning("lexilist", "listed"))
            other += line + "\n";
    }
    return other + errors.substr(at);
}

std::vector<std::string> WithKeywords(std::vector<std::string> args, const std::vector<std::string> &keywordArgs)
{
    args.insert(args.end(), keywordArgs.begin(), keywordArgs.end());
    return args;
}

}  // namespace

RunResult RunLexilist(const TempDir &dir, const std::vector<std::string> &args)
{
    return RunProgram(LEXILIST_PATH, dir.Path(), args);
}

std::string ExpectRoundTrip(const TempDir &dir, const std::string &image,
                            const std::vector<std::string> &keywordArgs, bool mayEscape)
{
    RunResult listed = RunLexilist(dir, WithKeywords({"--strict", image, "LIST.BAS"}, keywordArgs));
    EXPECT_EQ(listed.status, 0) << listed.errors;
    bool escaped = listed.errors.find(std::string("lexilist: LIST.BAS") + HoldsEscapes) != std::string::npos;
    if (!mayEscape) {
        EXPECT_EQ(OtherReports(listed.errors), "");
    }
    std::vector<std::string> back = {"LIST.BAS", "BACK.IMG"};
    if (escaped)
        back.insert(back.begin(), "--escapes");
    RunResult converted = RunLexicrunch(dir.Path(), WithKeywords(back, keywordArgs));
    EXPECT_EQ(converted.output, BannerText + std::string("Done.\n"));
    EXPECT_EQ(Hex(ReadBytes(dir.File("BACK.IMG"))), Hex(ReadBytes(dir.File(image))));
    EXPECT_EQ(RunLexilist(dir, WithKeywords({"BACK.IMG", "AGAIN.BAS"}, keywordArgs)).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("AGAIN.BAS")), ReadBytes(dir.File("LIST.BAS")));
    return ReadBytes(dir.File("LIST.BAS"));
}
