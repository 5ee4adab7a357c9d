/*
 * Answers a version request with exit code 0, otherwise runs the countdown.
 */
#include "countdown/ui/CountdownProgram.h"
#include "platform/VersionOption.h"

int main(int argc, char* argv[])
{
    if (printVersionIfAsked(argc, argv, "countdown", ORVENDA_VERSION))
        return 0;
    return runCountdown(argc, argv);
}
