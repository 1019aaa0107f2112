// samefile_probe.cpp - prints what the platform layer answers for two names:
// 1 when the first exists and is the same file as the second, else 0.
#include <cstdio>

#include "platform/platform.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: samefile_probe EXISTING OTHER\n", stderr);
        return 2;
    }
    std::printf("%d\n", SameExistingFile(argv[1], argv[2]) != 0);
    return 0;
}
