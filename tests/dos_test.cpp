// dos_test.cpp - LEXIC16.COM under DOSBox on the whole-program cases, held to
// each row's expectation and to what the console lexicrunch does with the
// same files. One DOSBox start runs every case, each in a folder of its own.
// ERRTO.COM catches a run's standard error, which the DOSBox shell can't
// redirect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>

#include "emulated.h"

namespace {

namespace fs = std::filesystem;

const char *const DosProgram = "C:\\TOOLS\\LEXIC16.COM";
const char *const ErrorsTo = "C:\\TOOLS\\ERRTO.COM";      // ERRTO FILE PROGRAM [ARGUMENTS...]
const char *const TwoOutputs = "C:\\TOOLS\\TWOOUT.COM";   // a line to each output, status 7
const char *const Primitives = "C:\\TOOLS\\PRIMS16.COM";  // the byte primitives' checks
const unsigned TimeLimit = 240;   // seconds for the whole DOSBox run

// The benchmarks' DOSBox configuration at cycles=fixed 100000, which runs
// short jobs faster than max, with AUX attached to nothing, so that writes to
// it fail; "" when the script gives none.
std::string DosboxConfig()
{
    RunResult sections = RunProgram("/bin/sh", SOURCE_ROOT, {SOURCE_ROOT "/bench/dosbox16.sh", "fixed 100000"});
    if (sections.status != 0 || sections.output.empty())
        return "";
    return sections.output + "[serial]\nserial1=dummy\n[autoexec]\n";
}

// "C007": a name for the folder or file of the nth run of its kind.
std::string RunName(char kind, size_t n)
{
    return kind + Numbered("%03u", static_cast<unsigned>(n));
}

// Runs of the DOS programs, all made by one DOSBox start: each is typed in a
// folder of drive C:, and its standard output, exit status and, where asked
// for, standard error are kept in C:\RES. A batch file recovers the status,
// since DOSBox's own says nothing about it.
class DosSession {
public:
    DosSession()
    {
        fs::create_directory(drive_.File("RES"));
        fs::create_directory(drive_.File("TOOLS"));
        fs::copy_file(LEXIC16_PATH, drive_.File("TOOLS/LEXIC16.COM"));
        fs::copy_file(ERRTO_PATH, drive_.File("TOOLS/ERRTO.COM"));
        fs::copy_file(TWOOUT_PATH, drive_.File("TOOLS/TWOOUT.COM"));
        fs::copy_file(PRIMS16_PATH, drive_.File("TOOLS/PRIMS16.COM"));
        std::string chain = "@echo off\r\nset RC=0\r\n";
        for (int n = 1; n <= 255; n++)
            chain += "if errorlevel " + std::to_string(n) + " set RC=" + std::to_string(n) + "\r\n";
        WriteBytes(drive_.File("RC.BAT"), chain + "echo %RC%>%1\r\n");
    }

    // A fresh folder C:\name (8.3, and / between folders); answers its host path.
    std::string MakeFolder(const std::string &name)
    {
        fs::create_directories(drive_.File(name));
        return drive_.File(name);
    }

    std::string HostPath(const std::string &name) const { return drive_.File(name); }

    // Queues command, typed in C:\folder with the variables NAME=VALUE set
    // (and unset after it); answers the run's number. With captureErrors,
    // ERRTO.COM runs it and writes its standard error to C:\RES\Ennn.TXT;
    // its status and standard output are the command's. Standard output goes
    // to C:\RES\Snnn.TXT, or with outputToScreen to the console.
    size_t Queue(const std::string &folder, const std::string &command,
                 bool captureErrors = false, bool outputToScreen = false,
                 const std::vector<std::string> &variables = {})
    {
        size_t run = batch_.size();
        std::string typed = command, set, unset;
        if (captureErrors)
            typed = std::string(ErrorsTo) + " C:\\RES\\" + RunName('E', run) + ".TXT " + command;
        if (!outputToScreen)
            typed += " >C:\\RES\\" + RunName('S', run) + ".TXT";
        for (const std::string &variable : variables) {
            set += "set " + variable + "\r\n";
            unset += "set " + variable.substr(0, variable.find('=') + 1) + "\r\n";
        }
        batch_.push_back("cd \\" + DosPath(folder) + "\r\n" + set + typed + "\r\ncall C:\\RC.BAT C:\\RES\\" +
                         RunName('R', run) + ".TXT\r\n" + unset);
        return run;
    }

    // Starts DOSBox once for every queued run; answers what went wrong, or "".
    std::string Run()
    {
        std::string batch = "@echo off\r\n";
        for (const std::string &run : batch_)
            batch += run;
        WriteBytes(drive_.File("RUN.BAT"), batch + "cd \\\r\nexit\r\n");
        std::string config = DosboxConfig();
        if (config.empty())
            return "bench/dosbox16.sh gave no DOSBox configuration";
        WriteBytes(host_.File("dosbox.conf"), config);
        // HOME: DOSBox writes its own settings there.
        std::string command = "cd " + host_.Path() + " && HOME=" + host_.Path() +
                              " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout " +
                              std::to_string(TimeLimit) + " dosbox -conf dosbox.conf -c \"mount c " +
                              drive_.Path() + "\" -c c: -c \"call RUN.BAT\" >dosbox.log 2>&1";
        int status = std::system(command.c_str());
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code == 127)
            return "dosbox is not installed (scripts/install-missing.sh dosbox)";
        if (code == 124)
            return "DOSBox did not finish within " + std::to_string(TimeLimit) + " s";
        if (code != 0)
            return "DOSBox ended with status " + std::to_string(code) + ":\n" +
                   ReadBytes(host_.File("dosbox.log"));
        return "";
    }

    // Exit status, standard output and standard error of a run, line ends as
    // on the console; status -1 when the run left no status behind, and no
    // errors unless it was queued to catch them.
    RunResult Result(size_t run) const
    {
        RunResult result;
        std::string status = ReadBytes(drive_.File("RES/" + RunName('R', run) + ".TXT"));
        result.status = status.empty() ? -1 : std::atoi(status.c_str());
        result.output =
            WithoutCarriageReturns(ReadBytes(drive_.File("RES/" + RunName('S', run) + ".TXT")));
        result.errors =
            WithoutCarriageReturns(ReadBytes(drive_.File("RES/" + RunName('E', run) + ".TXT")));
        return result;
    }

private:
    TempDir drive_;   // mounted as C:
    TempDir host_;    // DOSBox's settings and log
    std::vector<std::string> batch_;
};

// A program started under another name or from elsewhere; its usage text
// names it with drive, folders and extension dropped.
struct StartCase {
    const char *folder;   // where it is typed
    const char *copy;     // the copy of LEXIC16.COM to start, or null
    const char *typed;
    const char *shown;
};

const StartCase StartCases[] = {
    {"TOOLS", nullptr, "lexic16", "LEXIC16"},                    // lower case, no extension
    {"TOOLS", nullptr, "LEXIC16.COM", "LEXIC16"},
    {"S1", "TOOLS/CONV.COM", "..\\TOOLS\\CONV", "CONV"},
    {"S2", "OLD.DIR/X.COM", "C:\\OLD.DIR\\X.COM", "X"},          // the only dot is the folder's
    {"S3", "TOOLS/LONGNAME.COM", "\\TOOLS\\LONGNAME.COM", "LONGNAME"},
};

// Names that DOS takes but the C library's open() would rewrite on the way.
struct NameCase {
    const char *folder;
    const char *listing;
    const char *output;
    const char *keywords;
};

const NameCase NameCases[] = {
    {"N1", "A#B.BAS", "O$1.IMG", "K@W.BIN"},
    {"N2", "V1.0/IN.BAS", "V1.0/OUT.IMG", "V1.0/KW.BIN"},   // a second dot in the path
    {"N3", "IN", "OUT", "KW"},
};

// Faults that DOS devices produce, beside the console's way to the same
// status, or its run on the same arguments.
const OutputCase FaultCases[] = {
    {"write fails", "AUX", "/dev/full", 9, "Failed to write output file.\n"},
    {"output is a folder", ".", ".", 8, "Can't write output file.\n"},
};

// Names that DOS alone takes for the listing or the keyword file, and
// devices as the output; nothing in any folder changes. The console has
// other names and devices, so its own table is in program_test.cpp.
struct DosNameCase {
    const char *name;
    const char *listing;
    const char *output;
    const char *keywords;        // null: two arguments, keywords.bin beside the listing
    int status;
    const char *message;
};

const char *const IsListing = "The output file is the input file.\n";
const char *const IsKeywords = "The output file is the keyword file.\n";

const DosNameCase DosNameCases[] = {
    {"output in upper case", "in.bas", "IN.BAS", "KW.BIN", 21, IsListing},
    {"output in lower case", "IN.BAS", "in.bas", "KW.BIN", 21, IsListing},
    {"output after .\\", "IN.BAS", ".\\IN.BAS", "KW.BIN", 21, IsListing},
    {"keyword file as output in lower case", "IN.BAS", "kw.bin", "KW.BIN", 22, IsKeywords},
    {"keyword file as output after .\\", "IN.BAS", ".\\KW.BIN", "kw.bin", 22, IsKeywords},
    {"default keyword file as output in upper case", "IN.BAS", "KEYWORDS.BIN", nullptr, 22,
     IsKeywords},
    // all three open the NUL device, which keeps its attributes
    {"NUL as output", "IN.BAS", "NUL", "KW.BIN", 0, "Done.\n"},
    {"nul.txt as output", "IN.BAS", "nul.txt", "KW.BIN", 0, "Done.\n"},
    {"SUB\\NUL as output", "IN.BAS", "SUB\\NUL", "KW.BIN", 0, "Done.\n"},
};

struct TableRun {
    size_t run;
    LaidOutCase laidOut;
};

// - for the listing (typed with <IN.BAS) and for the image; the messages
// then go to standard error, and an image never goes to the console.
struct StreamCase {
    const char *name;
    const char *arguments;
    bool fromListing;          // standard input is IN.BAS
    bool outputToScreen;       // standard output is the console
    int status;
    std::string output;
    std::string errors;
    const char *image;         // OUT.IMG afterwards, hexadecimal; null: unchanged
};

const StreamCase StreamCases[] = {
    {"listing from standard input", "- OUT.IMG KW.BIN", true, false, 0,
     BannerText + std::string("Done.\n"), "", "09 80 0A 00 80 20 31 00"},
    {"image to standard output", "IN.BAS - KW.BIN", false, false, 0, PrintOneImage(),
     BannerText + std::string("Done.\n"), nullptr},
    {"both", "-q - - KW.BIN", true, false, 0, PrintOneImage(), "", nullptr},
    {"image to the console", "IN.BAS - KW.BIN", false, true, 8, "",
     BannerText + std::string("Can't write output file.\n"
                              "lexicrunch: standard output is a terminal, and an image is no "
                              "text: redirect it to a file\n"),
     nullptr},
};

// Every row of the shared table runs through ERRTO.COM, so that standard
// error is caught; these run again without it, to show that it changes
// nothing else: a conversion, a listing error, and the usage text, which
// names the program from the path that EXEC leaves after the environment.
const char *const AloneRows[] = {"placed and replaced lines", "missing line number",
                                  "no arguments"};

struct AloneRun {
    size_t row;            // index into ProgramCases(), or its size for a name not there
    size_t run;
    LaidOutCase laidOut;
};

// TWOOUT.COM, through ERRTO.COM and alone: the line it writes to handle 2
// goes to the file, or to the screen, and its command tail comes back
// between brackets on standard output.
struct TwoOutCase {
    const char *arguments;   // as typed after the program
    bool captureErrors;
    const char *output;
    const char *errors;
};

const TwoOutCase TwoOutCases[] = {
    {" a  b\tc", true, "[ a  b\tc]\n", "written to handle 2\n"},
    {"", true, "[]\n", "written to handle 2\n"},
    {" a  b\tc", false, "[ a  b\tc]\n", ""},   // the tail as the shell itself passes it
};

// ERRTO.COM's own failures, told apart from any program's status.
struct HelperFault {
    const char *name;
    const char *arguments;
    int status;
    const char *output;
};

const HelperFault HelperFaults[] = {
    {"no program", " C:\\RES\\X1.TXT", 250, "ERRTO: usage: ERRTO FILE PROGRAM [ARGUMENTS...]\n"},
    {"file in a missing folder", " C:\\NODIR\\X2.TXT C:\\TOOLS\\TWOOUT.COM", 251,
     "ERRTO: can't create C:\\NODIR\\X2.TXT\n"},
    {"program missing", " C:\\RES\\X3.TXT C:\\TOOLS\\NONE.COM a", 254,
     "ERRTO: can't run C:\\TOOLS\\NONE.COM (DOS error 2)\n"},
};

std::string TableCommand(const LaidOutCase &laidOut)
{
    std::string command = DosProgram;
    for (const std::string &arg : laidOut.args)
        command += " " + DosPath(arg);
    return command;
}

struct CorpusRun {
    size_t run;
    std::string listing;   // the corpus file
    std::string folder;
};

// Everything this test runs under DOSBox, laid out and run once.
struct DosRuns {
    DosSession session;
    std::vector<TableRun> table;   // by index into ProgramCases()
    std::vector<size_t> starts;    // by index into StartCases
    std::vector<size_t> names;     // by index into NameCases
    std::vector<size_t> faults;    // by index into FaultCases
    std::vector<size_t> dosNames;  // by index into DosNameCases
    std::vector<AloneRun> alone;  // by index into AloneRows
    std::vector<size_t> twoOuts;   // by index into TwoOutCases
    std::vector<size_t> helperFaults;  // by index into HelperFaults
    std::vector<size_t> streams;   // by index into StreamCases
    size_t primitives;             // PRIMS16.COM
    std::string problem;           // why DOSBox did not finish

    DosRuns()
    {
        for (size_t i = 0; i < ProgramCases().size(); i++) {
            const std::string folder = RunName('C', i);
            TableRun run;
            run.laidOut = LayOutIn(ProgramCases()[i], session.MakeFolder(folder));
            run.run = session.Queue(folder, TableCommand(run.laidOut), true, false,
                                    EnvironmentOf(ProgramCases()[i]));
            table.push_back(run);
        }
        for (const char *name : AloneRows) {
            const std::string folder = RunName('H', alone.size());
            AloneRun run{};
            for (run.row = 0; run.row < ProgramCases().size(); run.row++)
                if (ProgramCases()[run.row].name == name)
                    break;
            if (run.row < ProgramCases().size()) {
                run.laidOut = LayOutIn(ProgramCases()[run.row], session.MakeFolder(folder));
                run.run = session.Queue(folder, TableCommand(run.laidOut));
            }
            alone.push_back(run);
        }
        for (const TwoOutCase &test : TwoOutCases)
            twoOuts.push_back(session.Queue("TOOLS", TwoOutputs + std::string(test.arguments),
                                            test.captureErrors));
        for (const HelperFault &fault : HelperFaults)
            helperFaults.push_back(session.Queue("TOOLS", ErrorsTo + std::string(fault.arguments)));
        for (const StartCase &start : StartCases) {
            session.MakeFolder(start.folder);
            if (start.copy != nullptr) {
                fs::create_directories(fs::path(session.HostPath(start.copy)).parent_path());
                fs::copy_file(LEXIC16_PATH, session.HostPath(start.copy));
            }
            starts.push_back(session.Queue(start.folder, start.typed));
        }
        for (const NameCase &name : NameCases) {
            std::string at = session.MakeFolder(name.folder);
            fs::create_directories(fs::path(at + "/" + name.listing).parent_path());
            WriteBytes(at + "/" + name.listing, "10 PRINT 1\n");
            WriteBytes(at + "/" + name.keywords, SmallTable());
            names.push_back(session.Queue(name.folder, std::string(DosProgram) + " " +
                                                           DosPath(name.listing) + " " +
                                                           DosPath(name.output) + " " +
                                                           DosPath(name.keywords)));
        }
        for (size_t i = 0; i < std::size(FaultCases); i++) {
            const std::string folder = RunName('F', i), at = session.MakeFolder(folder);
            WritePrintOne(at);
            faults.push_back(session.Queue(folder, std::string(DosProgram) + " IN.BAS " +
                                                       FaultCases[i].output + " KW.BIN"));
        }
        for (size_t i = 0; i < std::size(DosNameCases); i++)
            dosNames.push_back(QueueDosName(DosNameCases[i], RunName('D', i)));
        for (size_t i = 0; i < std::size(StreamCases); i++) {
            const StreamCase &test = StreamCases[i];
            const std::string folder = RunName('T', i), at = session.MakeFolder(folder);
            WritePrintOne(at);
            WriteBytes(at + "/OUT.IMG", OldImage);
            streams.push_back(session.Queue(folder,
                                            std::string(DosProgram) + " " + test.arguments +
                                                (test.fromListing ? " <IN.BAS" : ""),
                                            true, test.outputToScreen));
        }
        primitives = session.Queue("TOOLS", Primitives);
        problem = session.Run();
    }

    // IN.BAS, the keyword file, OUT.IMG and an empty folder SUB.
    size_t QueueDosName(const DosNameCase &test, const std::string &folder)
    {
        std::string at = session.MakeFolder(folder);
        WriteBytes(at + "/IN.BAS", "10 PRINT 1\n");
        WriteBytes(at + (test.keywords ? "/KW.BIN" : "/keywords.bin"), SmallTable());
        WriteBytes(at + "/OUT.IMG", OldImage);
        fs::create_directory(at + "/SUB");
        std::string command = std::string(DosProgram) + " " + test.listing + " " + test.output;
        if (test.keywords != nullptr)
            command += std::string(" ") + test.keywords;
        return session.Queue(folder, command);
    }
};

// The realistic listings, converted with the example keyword file, in a
// DOSBox start of their own: CTest runs them as a test of their own, which
// it reports skipped where the corpus is missing.
struct CorpusRuns {
    DosSession session;
    std::vector<CorpusRun> runs;
    std::string absent;            // why the runs are left out
    std::string problem;           // why DOSBox did not finish

    CorpusRuns()
    {
        if (!fs::is_directory(CorpusFolder))
            absent = CorpusFolder + " is absent";
        else if (!FileExists(EXAMPLE_KEYWORDS))
            absent = std::string(EXAMPLE_KEYWORDS) + " is absent";
        if (!absent.empty())
            return;
        for (const std::string &name : CorpusListings()) {
            const std::string folder = RunName('P', runs.size()), listing = CorpusFolder + "/" + name;
            std::string at = session.MakeFolder(folder);
            WriteBytes(at + "/IN.BAS", ReadBytes(listing));
            WriteBytes(at + "/KW.BIN", ReadBytes(EXAMPLE_KEYWORDS));
            WriteBytes(at + "/OUT.IMG", OldImage);
            runs.push_back({session.Queue(folder, std::string(DosProgram) +
                                                      " IN.BAS OUT.IMG KW.BIN", true),
                            listing, at});
        }
        problem = session.Run();
    }
};

// Random keyword tables, each with a random listing that uses its keywords
// in every letter case, in a DOSBox start of their own; the same inputs on
// every run (DifferentialSeed), so that a failing case can be made again by
// its number.
const unsigned DifferentialCases = 300;
const unsigned DifferentialSeed = 2316;

class Draws {
public:
    explicit Draws(unsigned seed) : engine_(seed) {}
    unsigned Below(unsigned bound) { return std::uniform_int_distribution<unsigned>(0, bound - 1)(engine_); }
    char Of(const std::string &choices) { return choices[Below(static_cast<unsigned>(choices.size()))]; }

private:
    std::mt19937 engine_;
};

const std::string Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const std::string Signs = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\x7F";

// A keyword's characters: letters of either case and signs first, then
// digits too, and now and then a byte below 0x20 that no line of a listing
// holds (never a line break, which no keyword file holds).
std::string RandomKeyword(Draws &draws, unsigned length)
{
    std::string keyword;
    for (unsigned k = 0; k < length; k++) {
        unsigned kind = draws.Below(100);
        if (kind == 0 && k > 0)
            keyword += static_cast<char>(draws.Of("\x01\x09\x1A\x1B\x1F"));
        else if (kind < 20)
            keyword += draws.Of(Signs);
        else if (kind < 30 && k > 0)
            keyword += static_cast<char>('0' + draws.Below(10));
        else
            keyword += draws.Of(Letters);
    }
    return keyword;
}

// Up to 255 keywords, most of a few characters, some of dozens and a few of
// hundreds, in some tables one too long to have a size (255 characters or
// more), now and then an unused slot, bytes before the first keyword and any
// end mark: a table that LEXIC16.COM takes.
struct RandomTable {
    std::string bytes;
    std::vector<std::string> keywords;
};

RandomTable MakeRandomTable(Draws &draws)
{
    RandomTable table;
    if (draws.Below(8) == 0)
        table.bytes = RandomKeyword(draws, 1 + draws.Below(5));
    unsigned count = draws.Below(3) == 0 ? 1 + draws.Below(20) : 1 + draws.Below(255);
    unsigned sizeless = draws.Below(20) == 0 ? draws.Below(count) : count;
    for (unsigned n = 0; n < count; n++) {
        if (draws.Below(40) == 0) {
            table.bytes += '\x80';
            continue;
        }
        unsigned kind = draws.Below(60);
        std::string keyword = RandomKeyword(draws, n == sizeless ? 255 + draws.Below(40)
                                                   : kind == 0   ? 61 + draws.Below(194)
                                                   : kind < 4    ? 9 + draws.Below(52)
                                                                 : 1 + draws.Below(8));
        table.keywords.push_back(keyword);
        table.bytes += static_cast<char>(keyword[0] | 0x80);
        table.bytes += keyword.substr(1);
    }
    table.bytes += static_cast<char>(0x80 + draws.Below(0x80));
    return table;
}

// keyword as it is stored, in capitals, in small letters, or each letter in
// either case at random.
std::string InSomeCase(Draws &draws, std::string keyword)
{
    unsigned how = draws.Below(4);
    for (char &c : keyword)
        if (std::isalpha(static_cast<unsigned char>(c)) && how != 0)
            c = static_cast<char>(how == 1 || (how == 3 && draws.Below(2)) ? std::toupper(c)
                                                                          : std::tolower(c));
    return keyword;
}

// Lines in rising order with some placed lower and some deletion lines, their
// text the table's keywords in every case among spaces, numbers, strings and
// other characters: at most 240 characters, which crunch to no more than a
// line holds, or now and then up to 490.
std::string RandomListing(Draws &draws, const std::vector<std::string> &keywords)
{
    std::string listing;
    unsigned number = 0, lines = 1 + draws.Below(60);
    for (unsigned line = 0; line < lines; line++) {
        number += 1 + draws.Below(20);
        unsigned placed = draws.Below(8) == 0 ? 1 + draws.Below(number) : number;
        unsigned longest = draws.Below(30) == 0 ? 490 : 240;
        std::string text;
        for (unsigned length = draws.Below(20) == 0 ? 0 : draws.Below(150); text.size() < length;) {
            unsigned kind = draws.Below(10);
            std::string item;
            if (kind < 5 && !keywords.empty())
                item = InSomeCase(draws, keywords[draws.Below(static_cast<unsigned>(keywords.size()))]);
            else if (kind == 5)
                item = std::to_string(draws.Below(100000));
            else if (kind == 6) {
                item = "\"";
                for (unsigned k = draws.Below(12); k != 0; k--)
                    item += draws.Of(Letters + "0123456789 $,;:");
                item += "\"";
            } else
                item = std::string(1 + draws.Below(3), kind == 7 ? ' ' : draws.Of(Letters + Signs));
            if (text.size() + item.size() > longest)
                break;
            text += item;
        }
        listing += std::to_string(placed) + (text.empty() ? "" : " " + text) + "\n";
    }
    return listing;
}

struct DifferentialRun {
    size_t run;
    std::string folder;
    std::string listing;
    std::string table;
};

struct DifferentialRuns {
    DosSession session;
    std::vector<DifferentialRun> runs;
    std::string problem;   // why DOSBox did not finish

    DifferentialRuns()
    {
        Draws draws(DifferentialSeed);
        for (unsigned n = 0; n < DifferentialCases; n++) {
            RandomTable table = MakeRandomTable(draws);
            DifferentialRun run{0, session.MakeFolder(RunName('K', n)),
                                RandomListing(draws, table.keywords), table.bytes};
            WriteBytes(run.folder + "/IN.BAS", run.listing);
            WriteBytes(run.folder + "/KW.BIN", run.table);
            WriteBytes(run.folder + "/OUT.IMG", OldImage);
            run.run = session.Queue(RunName('K', n), std::string(DosProgram) + " IN.BAS OUT.IMG KW.BIN",
                                    true);
            runs.push_back(run);
        }
        problem = session.Run();
    }
};

const DosRuns &Dos()
{
    static const DosRuns runs;
    return runs;
}

// A run ended with status, message printed after the banner.
void ExpectEnd(const RunResult &got, int status, const std::string &message)
{
    EXPECT_EQ(got.status, status);
    EXPECT_EQ(got.output, BannerText + message);
}

// got, the run of LEXIC16.COM IN.BAS OUT.IMG KW.BIN in folder, is the
// console's run on the same listing and keyword file: its status, messages
// and image.
void ExpectAsOnTheConsole(const RunResult &got, const std::string &folder, const std::string &listing,
                          const std::string &table)
{
    TempDir dir;
    WriteBytes(dir.File("IN.BAS"), listing);
    WriteBytes(dir.File("KW.BIN"), table);
    WriteBytes(dir.File("OUT.IMG"), OldImage);
    RunResult console = RunLexicrunch(dir.Path(), {"IN.BAS", "OUT.IMG", "KW.BIN"});
    EXPECT_EQ(got.status, console.status);
    EXPECT_EQ(got.output, console.output);
    EXPECT_EQ(got.errors, console.errors);
    EXPECT_EQ(Hex(ReadBytes(folder + "/OUT.IMG")), Hex(ReadBytes(dir.File("OUT.IMG"))));
}

class DosTable : public ::testing::TestWithParam<size_t> {};

TEST_P(DosTable, MatchesTheRowAndTheConsole)
{
    const ProgramCase &test = ProgramCases()[GetParam()];
    const DosRuns &dos = Dos();
    ASSERT_EQ(dos.problem, "");
    const TableRun &run = dos.table[GetParam()];
    RunResult got = dos.session.Result(run.run);
    for (const std::string &arg : run.laidOut.args)   // named as typed, with backslashes
        for (size_t at; (at = got.errors.find(DosPath(arg))) != std::string::npos && DosPath(arg) != arg;)
            got.errors.replace(at, arg.size(), arg);
    ExpectLikeConsole(test, run.laidOut, got,
                      {test.dosStatus >= 0 ? test.dosStatus : test.status,
                       test.dosStatus >= 0 ? test.dosMessage : test.message, test.dosStatus >= 0});
}

INSTANTIATE_TEST_SUITE_P(Cases, DosTable, ::testing::Range(size_t(0), ProgramCases().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             return CaseName(info.param);
                         });

TEST(DosStart, UsageNamesTheProgramAsStarted)
{
    const DosRuns &dos = Dos();
    ASSERT_EQ(dos.problem, "");
    for (size_t i = 0; i < std::size(StartCases); i++) {
        SCOPED_TRACE(StartCases[i].typed);
        RunResult got = dos.session.Result(dos.starts[i]);
        ExpectEnd(got, 2, UsageText(StartCases[i].shown));
    }
}

TEST(DosFiles, NamesReachDosUnchanged)
{
    const DosRuns &dos = Dos();
    ASSERT_EQ(dos.problem, "");
    for (size_t i = 0; i < std::size(NameCases); i++) {
        const NameCase &name = NameCases[i];
        SCOPED_TRACE(name.listing);
        RunResult got = dos.session.Result(dos.names[i]);
        ExpectEnd(got, 0, "Done.\n");

        TempDir dir;
        fs::create_directories(fs::path(dir.File(name.listing)).parent_path());
        WriteBytes(dir.File(name.listing), "10 PRINT 1\n");
        WriteBytes(dir.File(name.keywords), SmallTable());
        RunResult console = RunLexicrunch(dir.Path(), {name.listing, name.output, name.keywords});
        EXPECT_EQ(console.status, 0);
        std::string image = ReadBytes(dos.session.HostPath(std::string(name.folder) + "/" +
                                                           name.output));
        EXPECT_EQ(Hex(image), "09 80 0A 00 80 20 31 00");
        EXPECT_EQ(Hex(image), Hex(ReadBytes(dir.File(name.output))));
    }
}

TEST(DosFaults, DevicesFailAsFilesDo)
{
    const DosRuns &dos = Dos();
    ASSERT_EQ(dos.problem, "");
    for (size_t i = 0; i < std::size(FaultCases); i++) {
        const OutputCase &fault = FaultCases[i];
        SCOPED_TRACE(fault.name);
        RunResult got = dos.session.Result(dos.faults[i]);
        ExpectEnd(got, fault.status, fault.message);
        EXPECT_EQ(NamesIn(dos.session.HostPath(RunName('F', i))),
                  (std::set<std::string>{"IN.BAS", "KW.BIN"}));

        TempDir dir;
        WritePrintOne(dir.Path());
        RunResult console = RunLexicrunch(dir.Path(), {"IN.BAS", fault.consoleOutput, "KW.BIN"});
        EXPECT_EQ(got.status, console.status);
        EXPECT_EQ(got.output, console.output);
    }
}

TEST(DosFiles, OwnFilesByOtherNamesAndDevicesAsOutput)
{
    const DosRuns &dos = Dos();
    ASSERT_EQ(dos.problem, "");
    for (size_t i = 0; i < std::size(DosNameCases); i++) {
        const DosNameCase &test = DosNameCases[i];
        SCOPED_TRACE(test.name);
        RunResult got = dos.session.Result(dos.dosNames[i]);
        ExpectEnd(got, test.status, test.message);
        const std::map<std::string, std::string> files = {
            {"IN.BAS", "10 PRINT 1\n"},
            {test.keywords ? "KW.BIN" : "KEYWORDS.BIN", SmallTable()},
            {"OUT.IMG", OldImage},
            {"SUB", "(folder)"}};
        EXPECT_EQ(FilesByUpperName(dos.session.HostPath(RunName('D', i))), files);
    }
}

TEST(DosErrors, AloneRunsAreTheSameRuns)
{
    const DosRuns &dos = Dos();
    ASSERT_EQ(dos.problem, "");
    for (size_t i = 0; i < std::size(AloneRows); i++) {
        SCOPED_TRACE(AloneRows[i]);
        const AloneRun &alone = dos.alone[i];
        ASSERT_LT(alone.row, ProgramCases().size()) << "no such row in the table";
        const TableRun &caught = dos.table[alone.row];
        RunResult got = dos.session.Result(caught.run), uncaught = dos.session.Result(alone.run);
        EXPECT_EQ(got.status, uncaught.status);
        EXPECT_EQ(got.output, uncaught.output);
        EXPECT_EQ(got.errors, ProgramCases()[alone.row].errors);
        EXPECT_EQ(FilesByUpperName(caught.laidOut.folder), FilesByUpperName(alone.laidOut.folder));
    }
}

TEST(DosErrors, HandleTwoIsCaught)
{
    const DosRuns &dos = Dos();
    ASSERT_EQ(dos.problem, "");
    for (size_t i = 0; i < std::size(TwoOutCases); i++) {
        const TwoOutCase &test = TwoOutCases[i];
        SCOPED_TRACE(std::string(test.captureErrors ? "caught:" : "alone:") + test.arguments);
        RunResult got = dos.session.Result(dos.twoOuts[i]);
        EXPECT_EQ(got.status, 7);
        EXPECT_EQ(got.output, test.output);
        EXPECT_EQ(got.errors, test.errors);
    }
}

TEST(DosErrors, HelperFailuresStandApart)
{
    const DosRuns &dos = Dos();
    ASSERT_EQ(dos.problem, "");
    for (size_t i = 0; i < std::size(HelperFaults); i++) {
        SCOPED_TRACE(HelperFaults[i].name);
        RunResult got = dos.session.Result(dos.helperFaults[i]);
        EXPECT_EQ(got.status, HelperFaults[i].status);
        EXPECT_EQ(got.output, HelperFaults[i].output);
    }
}

TEST(DosStreams, StandardInputAndOutput)
{
    const DosRuns &dos = Dos();
    ASSERT_EQ(dos.problem, "");
    for (size_t i = 0; i < std::size(StreamCases); i++) {
        const StreamCase &test = StreamCases[i];
        SCOPED_TRACE(test.name);
        RunResult got = dos.session.Result(dos.streams[i]);
        EXPECT_EQ(got.status, test.status);
        EXPECT_EQ(Hex(got.output), Hex(test.output));
        EXPECT_EQ(got.errors, test.errors);
        std::map<std::string, std::string> files = {
            {"IN.BAS", "10 PRINT 1\n"}, {"KW.BIN", SmallTable()},
            {"OUT.IMG", test.image ? FromHex(test.image) : OldImage}};
        EXPECT_EQ(FilesByUpperName(dos.session.HostPath(RunName('T', i))), files);
    }
}

// The assembly of the byte primitives against plain loops, in PRIMS16.COM:
// its output names every failure.
TEST(DosPrimitives, HeldToPlainLoops)
{
    const DosRuns &dos = Dos();
    ASSERT_EQ(dos.problem, "");
    RunResult got = dos.session.Result(dos.primitives);
    EXPECT_EQ(got.status, 0);
    EXPECT_NE(got.output.find(" checks, 0 failed\n"), std::string::npos) << got.output;
}

TEST(DosDifferential, RandomTablesAsOnTheConsole)
{
    const DifferentialRuns differential;
    ASSERT_EQ(differential.problem, "");
    for (size_t n = 0; n < differential.runs.size(); n++) {
        const DifferentialRun &run = differential.runs[n];
        SCOPED_TRACE(testing::Message() << "case " << n << " of seed " << DifferentialSeed);
        ExpectAsOnTheConsole(differential.session.Result(run.run), run.folder, run.listing, run.table);
    }
}

TEST(DosCorpus, RealListingsAsOnTheConsole)
{
    const CorpusRuns corpus;
    if (!corpus.absent.empty())
        GTEST_SKIP() << corpus.absent;
    ASSERT_EQ(corpus.problem, "");
    for (const CorpusRun &run : corpus.runs) {
        SCOPED_TRACE(run.listing);
        ExpectAsOnTheConsole(corpus.session.Result(run.run), run.folder, ReadBytes(run.listing),
                             ReadBytes(EXAMPLE_KEYWORDS));
    }
}

}  // namespace
