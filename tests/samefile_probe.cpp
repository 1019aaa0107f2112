// samefile_probe.cpp - prints what the platform layer answers for two names:
// 1 when writing the first would write the file that reading the second
// reads, else 0.
#include <cstdio>

#include "platform/platform.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: samefile_probe OUTPUT INPUT\n", stderr);
        return 2;
    }
    std::printf("%d\n", SameFile(argv[1], argv[2]) != 0);
    return 0;
}
