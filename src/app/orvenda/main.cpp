#include "main/ui/ProgramStart.h"
#include "platform/SecretMemory.h"
#include "platform/VersionOption.h"

#include <csignal>

int main(int argc, char* argv[])
{
    if (printVersionIfAsked(argc, argv, "orvenda", ORVENDA_VERSION))
        return 0;
    // The organiser holds the password list and its key: no core dump, and no other program
    // of the user reading its memory.
    SecretMemory::forbidCoreDumps();
    // A write past the file size limit (ulimit -f) then fails with EFBIG and is reported as a
    // failed save, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    return runOrganiser(argc, argv);
}
