/*
 * Answers a lone --version argument with one line on standard output and leaves exiting to the
 * caller.
 */
#include "platform/VersionOption.h"

#include <cstdio>
#include <cstring>

bool printVersionIfAsked(int argc, char* argv[], const char* programName, const char* version)
{
    if (argc != 2 || std::strcmp(argv[1], "--version") != 0)
        return false;
    std::printf("%s %s\n", programName, version);
    std::fflush(stdout);
    return true;
}
