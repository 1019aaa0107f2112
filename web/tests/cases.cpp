// cases.cpp - writes the whole-program cases, which every build must pass
// alike, as JSON on standard output, for the page's tests to run in the page:
// each case's name, arguments, the files it is laid out with (a folder as
// null), the variables of its environment, and what lexicrunch must answer: status, standard output and error,
// and the image written as the output file. Bytes are in hexadecimal.
#include <cstdio>
#include <filesystem>
#include <string>

#include "program_cases.h"
#include "run_program.h"

namespace {

std::string Quoted(const std::string &text)
{
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c < 0x20 || c > 0x7E) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::string HexOf(const std::string &bytes)
{
    return Quoted(Hex(bytes));
}

std::string CaseJson(const ProgramCase &test)
{
    TempDir dir;
    std::vector<std::string> args = LayOut(test, dir.Path());
    std::string json = "{\"name\": " + Quoted(test.name) + ", \"args\": [";
    for (size_t k = 0; k < args.size(); k++)
        json += (k ? ", " : "") + Quoted(args[k]);
    json += "], \"files\": {";
    const char *separator = "";
    for (const auto &entry : std::filesystem::directory_iterator(dir.Path())) {
        json += separator + Quoted(entry.path().filename().string()) + ": ";
        json += entry.is_directory() ? "null" : HexOf(ReadBytes(entry.path().string()));
        separator = ", ";
    }
    json += "}, \"status\": " + std::to_string(test.status);
    json += ", \"stdout\": " + HexOf((ShowsBanner(test) ? BannerText : "") + test.message);
    json += ", \"stderr\": " + HexOf(test.errors);
    json += ", \"env\": {";
    separator = "";
    for (const std::string &variable : EnvironmentOf(test)) {
        size_t equals = variable.find('=');
        json += separator + Quoted(variable.substr(0, equals)) + ": " + Quoted(variable.substr(equals + 1));
        separator = ", ";
    }
    json += "}";
    if (test.setup != UsageOnly)
        json += ", \"output\": " + Quoted(OutputName(test, args));
    return json + ", \"image\": " + HexOf(test.image) + "}";
}

}  // namespace

int main()
{
    std::string json = "[\n";
    const char *separator = "";
    for (const ProgramCase &test : ProgramCases()) {
        json += separator + CaseJson(test);
        separator = ",\n";
    }
    std::fputs((json + "\n]\n").c_str(), stdout);
    return 0;
}
