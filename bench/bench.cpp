/* bench.cpp - the benchmark: generates the listings, times lexicrunch on them
 * beside cat and zmakebas and prints the table, then the instructions that
 * lexicrunch takes, lexilist takes to list the images back and lexinum
 * --unnumber takes to turn the listings into sources; bench/run.sh builds and
 * runs it.
 *
 *   bench BUILD WORKDIR ROUNDS   writes the listings into WORKDIR, checks that
 *                                each converts, and prints the table
 *   bench --listing KIND         writes one listing on standard output
 *
 * KIND is one of
 *   rising     about 40 KB of short typical statements for the example keyword
 *              file: keywords, strings, comments and numbers, lines 10, 20,
 *              30, ...; an image of about 31.5 KB
 *   patched    rising without its last tenth, then as many corrections in no
 *              order: lines retyped with new text or put between others
 *   shuffled   the rising lines in a shuffled order
 *   retyped    the rising listing, then every line again with new text
 *   final      the lines of retyped as they end up (its second half alone)
 *   peer       a listing in the dialect of the peer converter, zmakebas: line
 *              numbers 1 to 9999, its keyword spellings (GO TO with its space)
 *   peer-keywords
 *              the peer dialect's keywords as a keyword list for lexikeys,
 *              longer keywords before the shorter ones they begin with
 *
 * Every listing is the same on every run and every machine: the random choices
 * come from a small generator of our own with fixed seeds.
 *
 * Every command runs ROUNDS times, the commands taking turns within each round
 * (in an order that turns too), so that all of them see the machine alike; a
 * figure is the median of its runs. Instruction counts come from callgrind.
 */
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::size_t Target = 41500;     // bytes of the rising listing: an image of about 31.6 KB
const std::size_t PeerTarget = 30000; // bytes of the peer listing

[[noreturn]] void Fail(const std::string &message)
{
    std::fprintf(stderr, "bench: %s\n", message.c_str());
    std::exit(1);
}

std::string Format(const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    int size = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (size < 0 || static_cast<std::size_t>(size) >= sizeof buffer)
        Fail("a formatted text is too long");
    return std::string(buffer, static_cast<std::size_t>(size));
}

/* --- The listings -------------------------------------------------------- */

/* SplitMix64: small, and the same sequence everywhere. */
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /* A whole number from low to high, both included. */
    int Between(int low, int high)
    {
        std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<int>(Next() % span);
    }
    /* A fraction from 0 up to 1. */
    double Fraction() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    std::size_t Index(std::size_t size) { return static_cast<std::size_t>(Next() % size); }
    char Of(const char *letters) { return letters[Index(std::strlen(letters))]; }
    template <typename T> const T &Of(const std::vector<T> &items) { return items[Index(items.size())]; }

private:
    std::uint64_t state_;
};

const std::vector<std::string> Words = {
    "THE", "QUICK", "SCORE", "IS", "YOUR", "MOVE", "AGAIN", "PLAYER", "LEFT", "RIGHT",
    "WINS", "LOSES", "HIGH", "LOW", "TRY", "GUESS", "NUMBER", "SHIP", "FUEL", "GOLD",
    "SHOT", "RANGE", "TURN", "ROUND", "BOARD", "CARD", "DEAL", "BANK", "MONEY", "HOUSE",
    "FIELD", "WATER", "NORTH", "SOUTH", "EAST", "WEST", "SPEED", "ANGLE"};

std::string Phrase(Random &rng, int low, int high)
{
    int count = rng.Between(low, high);
    std::string text;
    for (int i = 0; i < count; i++) {
        if (i > 0)
            text += ' ';
        text += rng.Of(Words);
    }
    return text;
}

/* Every random value is drawn in a statement of its own, so that the order of
   the draws does not depend on the compiler. */

/* One short statement in a generic BASIC that the example keyword file knows,
   the kind that most lines of a typical program hold. */
std::string Statement(Random &rng, const std::vector<int> &lines)
{
    const char v = rng.Of("ABCDNXYZ");
    const char w = rng.Of("IJKT");
    const char *s = rng.Of(std::vector<const char *>{"A$", "N$", "Q$", "W$"});
    const int n = rng.Between(1, 999);
    const int target = rng.Of(lines);
    switch (rng.Index(16)) {
    case 0: {
        std::string text = Phrase(rng, 1, 3);
        return Format("PRINT \"%s\"", text.c_str());
    }
    case 1:
        return Format("%c=%c+%d", v, v, n);
    case 2:
        return Format("IF %c>%d THEN %d", v, n, target);
    case 3:
        return Format("FOR %c=1 TO %d", w, n);
    case 4:
        return Format("NEXT %c", w);
    case 5:
        return Format("GOSUB %d", target);
    case 6:
        return "RETURN";
    case 7:
        return Format("GOTO %d", target);
    case 8: {
        char other = rng.Of("ABCXY");
        return Format("PRINT %c;%c", v, other);
    }
    case 9:
        return Format("INPUT %s", s);
    case 10:
        return Format("%c=INT(RND(1)*%d)", v, n);
    case 11: {
        int a = rng.Between(0, 255);
        return Format("DATA %d,%d", a, n);
    }
    case 12:
        return Format("READ %c", v);
    case 13:
        return Format("PRINT %s", s);
    case 14:
        return Format("%s=%s+\"%c\"", s, s, v);
    default:
        return "CLS";
    }
}

std::string Comment(Random &rng)
{
    std::string start = rng.Index(2) == 0 ? "REM " : "' ";
    return start + Phrase(rng, 2, 4);
}

/* One statement of the peer dialect; it needs a space or a bracket after a
   function such as CHR$. */
std::string PeerStatement(Random &rng, const std::vector<int> &lines)
{
    const char v = rng.Of("abcdnxyz");
    const char w = rng.Of("ijkt");
    const char *s = rng.Of(std::vector<const char *>{"a$", "n$", "q$", "w$"});
    const int n = rng.Between(1, 255);
    const int target = rng.Of(lines);
    switch (rng.Index(24)) {
    case 0: {
        std::string text = Phrase(rng, 2, 6);
        return Format("PRINT \"%s\";%c", text.c_str(), v);
    }
    case 1: {
        char other = rng.Of("abcxy");
        return Format("LET %c=%c*%d+%c", v, v, n, other);
    }
    case 2:
        return Format("IF %c>%d THEN GO TO %d", v, n, target);
    case 3: {
        int step = rng.Between(1, 9);
        return Format("FOR %c=1 TO %d STEP %d", w, n, step);
    }
    case 4:
        return Format("NEXT %c", w);
    case 5:
        return Format("GO SUB %d", target);
    case 6:
        return "RETURN";
    case 7: {
        int a = rng.Between(0, 9999);
        int b = rng.Between(0, 9999);
        int c = rng.Between(0, 9999);
        int d = rng.Between(0, 9999);
        return Format("DATA %d,%d,%d,%d", a, b, c, d);
    }
    case 8: {
        char other = rng.Of("abcxy");
        return Format("READ %c,%c", v, other);
    }
    case 9: {
        std::string text = Phrase(rng, 1, 4);
        return Format("INPUT \"%s\";%s", text.c_str(), s);
    }
    case 10: {
        int row = rng.Between(0, 21);
        int column = rng.Between(0, 31);
        std::string text = Phrase(rng, 1, 3);
        return Format("PRINT AT %d,%d;\"%s\"", row, column, text.c_str());
    }
    case 11:
        return Format("LET %c=INT (RND*%d)+1", v, n);
    case 12: {
        int size = rng.Between(5, 99);
        return Format("DIM %c(%d)", v, size);
    }
    case 13: {
        int border = rng.Between(0, 7);
        int paper = rng.Between(0, 7);
        int ink = rng.Between(0, 7);
        return Format("BORDER %d: PAPER %d: INK %d", border, paper, ink);
    }
    case 14: {
        int pitch = rng.Between(0, 24);
        return Format("BEEP .5,%d", pitch);
    }
    case 15: {
        int x = rng.Between(0, 255);
        int y = rng.Between(0, 175);
        int dx = rng.Between(-50, 50);
        int dy = rng.Between(-50, 50);
        return Format("PLOT %d,%d: DRAW %d,%d", x, y, dx, dy);
    }
    case 16: {
        int x = rng.Between(40, 200);
        int y = rng.Between(40, 130);
        int radius = rng.Between(5, 40);
        return Format("CIRCLE %d,%d,%d", x, y, radius);
    }
    case 17:
        return Format("LET %c=SQR ABS (%c-%d)+SIN %c*COS %c", v, v, n, v, w);
    case 18: {
        int code = rng.Between(32, 90);
        return Format("PRINT %s;CHR$ %d;STR$ %c;LEN %s", s, code, v, s);
    }
    case 19:
        return Format("IF %c<>%d AND %c<=%d THEN LET %c=%c+1", v, n, w, n, v, v);
    case 20:
        return Format("RANDOMIZE %d", n);
    case 21:
        return Format("PAUSE %d", n);
    case 22: {
        int poke = 23606 + rng.Between(0, 9);
        int peek = 23560 + rng.Between(0, 9);
        return Format("POKE %d,%d: LET %c=PEEK %d", poke, n, v, peek);
    }
    default:
        return "CLS";
    }
}

/* The keywords that zmakebas turns into tokens, as its own output shows them. */
const std::vector<std::string> PeerKeywords = {
    "RND", "INKEY$", "PI", "FN", "POINT", "SCREEN$", "ATTR", "AT", "TAB", "CODE", "VAL",
    "LEN", "SIN", "COS", "TAN", "ASN", "ACS", "ATN", "LN", "EXP", "INT", "SQR", "SGN",
    "ABS", "PEEK", "IN", "USR", "STR$", "CHR$", "NOT", "BIN", "OR", "AND", "<=", ">=",
    "<>", "LINE", "THEN", "TO", "STEP", "CAT", "FORMAT", "MOVE", "ERASE", "MERGE",
    "VERIFY", "BEEP", "CIRCLE", "INK", "PAPER", "FLASH", "BRIGHT", "INVERSE", "OVER",
    "OUT", "LPRINT", "LLIST", "STOP", "READ", "DATA", "RESTORE", "NEW", "BORDER",
    "CONTINUE", "DIM", "REM", "FOR", "INPUT", "LOAD", "LIST", "LET", "PAUSE", "NEXT",
    "POKE", "PRINT", "PLOT", "RUN", "SAVE", "RANDOMIZE", "IF", "CLS", "DRAW", "CLEAR",
    "RETURN", "COPY", "PLAY", "DEF FN", "OPEN #", "CLOSE #", "GO TO", "GO SUB"};

enum class Dialect { Generic, Peer };

std::map<int, std::string> LinesOf(Dialect dialect, const std::vector<int> &numbers,
                                   std::uint64_t seed)
{
    Random rng(seed);
    std::map<int, std::string> text;
    for (int number : numbers) {
        if (dialect == Dialect::Generic) {
            double chance = rng.Fraction();
            text[number] = chance < 0.12 ? Comment(rng) : Statement(rng, numbers);
            continue;
        }
        int count = rng.Between(1, 3);
        std::string line;
        for (int i = 0; i < count; i++) {
            if (i > 0)
                line += ": ";
            line += PeerStatement(rng, numbers);
        }
        if (rng.Fraction() < 0.1)
            line += ": REM " + Phrase(rng, 2, 7);
        text[number] = line;
    }
    return text;
}

std::string LineOf(int number, const std::string &text)
{
    return std::to_string(number) + " " + text + "\n";
}

std::string ListingOf(const std::vector<int> &numbers, const std::map<int, std::string> &text)
{
    std::string out;
    for (int number : numbers)
        out += LineOf(number, text.at(number));
    return out;
}

std::vector<int> Range(int start, int stop, int step)
{
    std::vector<int> numbers;
    for (int number = start; number < stop; number += step)
        numbers.push_back(number);
    return numbers;
}

/* The leading lines of numbers whose listing is about target bytes. */
std::pair<std::vector<int>, std::map<int, std::string>>
Fitted(Dialect dialect, const std::vector<int> &numbers, std::uint64_t seed, std::size_t target)
{
    std::map<int, std::string> text = LinesOf(dialect, numbers, seed);
    std::size_t total = 0;
    std::vector<int> kept;
    for (int number : numbers) {
        std::size_t size = LineOf(number, text[number]).size();
        if (total + size > target)
            break;
        total += size;
        kept.push_back(number);
    }
    return {kept, text};
}

/* The rising lines without their last tenth, then as many corrections typed
   at the end in no order: half of them retype a line anywhere in the program
   with new text, half put a new line between two others. */
std::string Patched(const std::vector<int> &numbers, const std::map<int, std::string> &text)
{
    std::size_t corrections = numbers.size() / 10;
    std::vector<int> kept(numbers.begin(), numbers.end() - static_cast<std::ptrdiff_t>(corrections));
    std::string out = ListingOf(kept, text);
    Random rng(5);
    for (std::size_t i = 0; i < corrections; i++) {
        int number = rng.Of(kept);
        if (rng.Index(2) == 0)
            number += 5;              /* the lines are 10 apart */
        std::string statement = Statement(rng, numbers);
        out += LineOf(number, statement);
    }
    return out;
}

/* The listing of one kind; false for an unknown kind. */
bool Listing(const std::string &kind, std::string &out)
{
    auto [numbers, text] = Fitted(Dialect::Generic, Range(10, 65530, 10), 1, Target);
    if (kind == "rising") {
        out = ListingOf(numbers, text);
    } else if (kind == "patched") {
        out = Patched(numbers, text);
    } else if (kind == "shuffled") {
        std::vector<int> order = numbers;
        Random rng(2);
        for (std::size_t i = order.size(); i > 1; i--)
            std::swap(order[i - 1], order[rng.Index(i)]);
        out = ListingOf(order, text);
    } else if (kind == "retyped" || kind == "final") {
        std::map<int, std::string> again = LinesOf(Dialect::Generic, numbers, 3);
        out = (kind == "retyped" ? ListingOf(numbers, text) : "") + ListingOf(numbers, again);
    } else if (kind == "peer") {
        auto [peer, peerText] = Fitted(Dialect::Peer, Range(1, 10000, 9), 4, PeerTarget);
        out = ListingOf(peer, peerText);
    } else if (kind == "peer-keywords") {
        // Longer first, so that no keyword hides a longer one it begins.
        std::vector<std::string> keywords = PeerKeywords;
        std::sort(keywords.begin(), keywords.end(), [](const std::string &a, const std::string &b) {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        out.clear();
        for (const std::string &keyword : keywords)
            out += keyword + "\n";
    } else {
        return false;
    }
    return true;
}

/* --- Running commands ---------------------------------------------------- */

using Command = std::vector<std::string>;

/* Seconds on the steady clock (CLOCK_MONOTONIC). */
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int ExitCode(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return -1;
}

std::vector<char *> ArgvOf(const Command &command)
{
    std::vector<char *> argv;
    for (const std::string &argument : command)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int DevNull()
{
    static int fd = -1;
    if (fd < 0 && (fd = open("/dev/null", O_WRONLY | O_CLOEXEC)) < 0)
        Fail("can't open /dev/null");
    return fd;
}

/* Wall time of one run in seconds, and its exit status; its standard output
   goes to /dev/null. The command's first word is a path. */
std::pair<double, int> RunOnce(const Command &command)
{
    std::vector<char *> argv = ArgvOf(command);
    int null = DevNull();
    double start = Now();
    pid_t pid = fork();
    if (pid < 0)
        Fail("fork failed");
    if (pid == 0) {
        dup2(null, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            Fail("waitpid failed");
    double elapsed = Now() - start;
    return {elapsed, ExitCode(status)};
}

/* Runs a command found on the PATH and returns its exit status; what it writes
   on the stream numbered captured (1 or 2) lands in text, its other output
   stream goes to /dev/null. */
int RunCaptured(const Command &command, int captured, std::string &text)
{
    std::vector<char *> argv = ArgvOf(command);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) < 0)
        Fail("pipe failed");
    int null = DevNull();
    pid_t pid = fork();
    if (pid < 0)
        Fail("fork failed");
    if (pid == 0) {
        dup2(pipeEnds[1], captured);
        dup2(null, captured == 1 ? 2 : 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            Fail("waitpid failed");
    return ExitCode(status);
}

std::string Joined(const Command &command)
{
    std::string text;
    for (const std::string &word : command)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

/* The path of a program on the PATH, as the shell's command -v finds it. */
std::string Found(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::stringstream directories(path ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        std::string candidate = (directory.empty() ? "." : directory) + "/" + program;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)
            && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    Fail(program + " is not on the PATH");
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("can't read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush())
        Fail("can't write " + path);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

/* The median time of every command, in seconds. */
std::map<std::string, double> Measure(const std::vector<std::pair<std::string, Command>> &commands,
                                      int rounds)
{
    std::map<std::string, std::vector<double>> times;
    std::size_t count = commands.size();
    for (int round = 0; round < rounds; round++) {
        for (std::size_t i = 0; i < count; i++) {
            const auto &[name, command] = commands[(static_cast<std::size_t>(round) + i) % count];
            auto [elapsed, status] = RunOnce(command);
            if (status != 0)
                Fail(Format("%s ended with status %d", name.c_str(), status));
            times[name].push_back(elapsed);
        }
    }
    std::map<std::string, double> median;
    for (const auto &[name, values] : times)
        median[name] = Median(values);
    return median;
}

/* Instructions of one run under callgrind, and the functions that took the
   most of them, as (share, name). */
std::pair<unsigned long long, std::vector<std::pair<double, std::string>>>
Instructions(const Command &command, const std::string &outFile)
{
    Command valgrind = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + outFile};
    valgrind.insert(valgrind.end(), command.begin(), command.end());
    std::string log;
    if (RunCaptured(valgrind, 2, log) != 0)
        Fail("callgrind failed on " + Joined(command));
    std::smatch found;
    static const std::regex collected("Collected : (\\d+)");
    if (!std::regex_search(log, found, collected))
        Fail("callgrind gave no instruction count for " + Joined(command));
    unsigned long long total = std::stoull(found[1].str());

    std::string report;
    if (RunCaptured({"callgrind_annotate", outFile}, 1, report) != 0)
        Fail("callgrind_annotate failed");
    static const std::regex entry("\\s*([\\d,]+) \\(\\s*([\\d.]+)%\\)\\s+\\S*?:(.*?)(?: \\[.*\\])?");
    std::vector<std::pair<double, std::string>> top;
    std::stringstream lines(report);
    std::string line;
    while (top.size() < 4 && std::getline(lines, line))
        if (std::regex_match(line, found, entry))
            top.emplace_back(std::stod(found[2].str()), found[3].str());
    return {total, top};
}

/* --- The benchmark ------------------------------------------------------- */

/* Converts a listing and checks that it ends with status 0 and "Done.". */
void Check(const Command &command)
{
    std::string output;
    int status = RunCaptured(command, 1, output);
    if (status != 0 || output.find("Done.") == std::string::npos)
        Fail(Format("%s ended with status %d and without \"Done.\"", Joined(command).c_str(),
                    status));
}

/* A figure beside its target: the ratio, the bound and whether it is met. */
struct Row {
    std::string name;
    double ms;
    double ratio;
    const char *against;
    double bound;
};

void PrintRows(const std::vector<Row> &rows)
{
    std::printf("| %-42s | %9s | %-16s | %-18s |\n", "case", "median ms", "ratio", "target");
    std::printf("|%s|%s|%s|%s|\n", std::string(44, '-').c_str(), std::string(11, '-').c_str(),
                std::string(18, '-').c_str(), std::string(20, '-').c_str());
    for (const Row &row : rows) {
        std::string ratio, target;
        if (row.bound > 0) {
            ratio = Format("%.2fx %s", row.ratio, row.against);
            target = Format("<= %.1fx: %s", row.bound, row.ratio <= row.bound ? "met" : "not met");
        }
        std::printf("| %-42s | %9.2f | %-16s | %-18s |\n", row.name.c_str(), row.ms,
                    ratio.c_str(), target.c_str());
    }
    std::printf("\n");
}

int Benchmark(const std::string &build, const std::string &work, int rounds)
{
    const std::string lexicrunch = build + "/lexicrunch";
    const std::string lexilist = build + "/lexilist/lexilist";
    const std::string lexinum = build + "/lexinum/lexinum";
    const std::string keywords = build + "/keywords.bin";
    mkdir(work.c_str(), 0777);
    if (chdir(work.c_str()) != 0)
        Fail("can't enter " + work);
    for (const char *kind : {"rising", "patched", "shuffled", "retyped", "final", "peer",
                             "peer-keywords"}) {
        std::string text;
        Listing(kind, text);
        WriteFile(std::string(kind) + ".txt", text);
    }
    std::string ignored;
    if (RunCaptured({build + "/lexikeys/lexikeys", "peer-keywords.txt", "peer.bin"}, 1, ignored)
        != 0)
        Fail("lexikeys failed on peer-keywords.txt");
    const std::string cat = Found("cat");
    const std::string zmakebas = Found("zmakebas");

    auto convert = [&](const std::string &listing, const std::string &table) -> Command {
        return {lexicrunch, listing + ".txt", listing + ".img", table};
    };
    // Each case of our dialect, with its bound as a ratio to cat of the same
    // listing.
    const std::vector<std::pair<std::string, double>> cases = {
        {"rising", 2.5}, {"patched", 3}, {"shuffled", 6}, {"retyped", 3}};
    std::vector<std::pair<std::string, Command>> commands;
    for (const auto &[name, bound] : cases) {
        commands.push_back({"cat " + name, {cat, name + ".txt"}});
        commands.push_back({name, convert(name, keywords)});
    }
    const Command peerCommand = {zmakebas, "-r", "-o", "peer.raw", "peer.txt"};
    commands.push_back({"zmakebas", peerCommand});
    commands.push_back({"peer", convert("peer", "peer.bin")});

    // Warm-up, and a check: every listing converts, the shuffled listing gives
    // the rising one's image and the retyped one that of its final lines.
    for (const char *name : {"rising", "patched", "shuffled", "retyped", "final"})
        Check(convert(name, keywords));
    Check(convert("peer", "peer.bin"));
    if (RunCaptured(peerCommand, 1, ignored) != 0)
        Fail("zmakebas failed on peer.txt");
    if (ReadFile("rising.img") != ReadFile("shuffled.img"))
        Fail("the shuffled listing gave another image");
    if (ReadFile("final.img") != ReadFile("retyped.img"))
        Fail("the retyped listing gave another image than its final lines");

    std::map<std::string, double> ms = Measure(commands, rounds);
    for (auto &[name, value] : ms)
        value *= 1000;

    const char *described[] = {"lexicrunch, rising", "lexicrunch, patched (last tenth corrected)",
                               "lexicrunch, shuffled", "lexicrunch, retyped (every line twice)"};
    std::vector<Row> rows;
    for (std::size_t i = 0; i < cases.size(); i++) {
        const std::string &name = cases[i].first;
        rows.push_back({"cat, " + name + " listing", ms["cat " + name], 0, "", 0});
        rows.push_back({described[i], ms[name], ms[name] / ms["cat " + name], "cat", cases[i].second});
    }
    rows.push_back({"zmakebas, peer listing", ms["zmakebas"], 0, "", 0});
    rows.push_back({"lexicrunch, peer listing, peer keywords", ms["peer"],
                    ms["peer"] / ms["zmakebas"], "zmakebas", 1});
    const std::string rising = ReadFile("rising.txt");
    std::printf("Listings: rising and shuffled %zu bytes, %zu lines (image %zu bytes); patched %zu\n",
                rising.size(), static_cast<std::size_t>(std::count(rising.begin(), rising.end(), '\n')),
                ReadFile("rising.img").size(), ReadFile("patched.txt").size());
    std::printf("bytes (image %zu); retyped %zu bytes; peer %zu bytes. Median of %d runs each, "
                "taking turns.\n\n",
                ReadFile("patched.img").size(), ReadFile("retyped.txt").size(),
                ReadFile("peer.txt").size(), rounds);
    PrintRows(rows);
    std::fflush(stdout);

    const std::string outFile = work + "/callgrind.out";
    auto [total, top] = Instructions(convert("rising", keywords), outFile);
    std::printf("Instructions (callgrind), lexicrunch rising: %llu\n", total);
    for (const auto &[share, name] : top)
        std::printf("  %5.1f%%  %s\n", share, name.c_str());
    std::map<std::string, unsigned long long> converted = {{"rising", total}};
    for (const char *name : {"patched", "shuffled", "retyped"}) {
        unsigned long long count = Instructions(convert(name, keywords), outFile).first;
        converted[name] = count;
        std::printf("Instructions, lexicrunch %s: %llu (%.2fx rising)\n", name, count,
                    static_cast<double>(count) / static_cast<double>(total));
    }
    std::printf("Instructions, lexicrunch peer: %llu\n",
                Instructions(convert("peer", "peer.bin"), outFile).first);
    std::printf("Instructions, cat rising: %llu\n", Instructions({cat, "rising.txt"}, outFile).first);
    // lexilist lists each image back: its instructions a listing line, beside lexicrunch's a line.
    auto lines = [](const std::string &text) {
        return static_cast<double>(std::count(text.begin(), text.end(), '\n'));
    };
    const double perLine = static_cast<double>(total) / lines(rising);
    std::printf("Instructions a line, lexicrunch rising: %.0f\n", perLine);
    for (const char *name : {"rising", "patched", "shuffled", "retyped"}) {
        const std::string image = std::string(name) + ".img", listing = std::string(name) + ".list";
        unsigned long long count = Instructions({lexilist, image, listing, keywords}, outFile).first;
        double listed = static_cast<double>(count) / lines(ReadFile(listing));
        std::printf("Instructions, lexilist %s image: %llu, %.0f a listing line (%.2fx lexicrunch's)\n", name, count,
                    listed, listed / perLine);
    }
    // lexinum --unnumber turns each listing back into a source, converting it first: its instructions a line of
    // the listing, beside lexicrunch's a line of the same listing.
    for (const char *name : {"rising", "patched", "shuffled", "retyped"}) {
        const std::string listing = std::string(name) + ".txt", source = std::string(name) + ".src";
        unsigned long long count = Instructions({lexinum, "--unnumber", listing, source, keywords}, outFile).first;
        double listingLines = lines(ReadFile(listing));
        double numbered = static_cast<double>(count) / listingLines;
        double convertedLine = static_cast<double>(converted[name]) / listingLines;
        std::printf("Instructions, lexinum --unnumber %s listing: %llu, %.0f a listing line (lexicrunch %.0f a line "
                    "of it, %.2fx)\n", name, count, numbered, convertedLine, numbered / convertedLine);
    }
    return 0;
}

const char Usage[] =
    "usage: bench BUILD WORKDIR ROUNDS\n"
    "       bench --listing rising|patched|shuffled|retyped|final|peer|peer-keywords\n";

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--listing") == 0) {
        std::string text;
        if (!Listing(argv[2], text)) {
            std::fputs(Usage, stderr);
            return 2;
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc != 4) {
        std::fputs(Usage, stderr);
        return 2;
    }
    char *end = nullptr;
    long rounds = std::strtol(argv[3], &end, 10);
    if (*argv[3] == '\0' || *end != '\0' || rounds < 1 || rounds > 100000) {
        std::fputs("bench: ROUNDS must be a whole number from 1 to 100000\n", stderr);
        return 2;
    }
    // The paths of BUILD and WORKDIR hold once the benchmark enters WORKDIR.
    auto absolute = [](const std::string &path) {
        if (!path.empty() && path[0] == '/')
            return path;
        char here[4096];
        if (!getcwd(here, sizeof here))
            Fail("can't find the current directory");
        return std::string(here) + "/" + path;
    };
    return Benchmark(absolute(argv[1]), absolute(argv[2]), static_cast<int>(rounds));
}
