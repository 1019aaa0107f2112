// programs.cpp - the page's one module holds the four programs; each is
// compiled with its main renamed (web/CMakeLists.txt), and this main starts
// the one that the run names as argv[0], as a shell starts a program by its
// name.
#include <cstdio>
#include <cstring>

int LexicrunchMain(int argc, char **argv);
int LexikeysMain(int argc, char **argv);
int LexilistMain(int argc, char **argv);
int LexinumMain(int argc, char **argv);

namespace {

struct Program {
    const char *name;
    int (*main)(int argc, char **argv);
};

const Program Programs[] = {
    {"lexicrunch", LexicrunchMain},
    {"lexikeys", LexikeysMain},
    {"lexilist", LexilistMain},
    {"lexinum", LexinumMain},
};

}  // namespace

int main(int argc, char **argv)
{
    for (const Program &program : Programs)
        if (argc > 0 && std::strcmp(argv[0], program.name) == 0)
            return program.main(argc, argv);
    std::fputs("programs: start lexicrunch, lexikeys, lexilist or lexinum by its name\n", stderr);
    return 2;
}
