/*
 * Runs the countdown program and returns its result as exit code.
 */
#include "countdown/ui/CountdownProgram.h"

int main(int argc, char* argv[])
{
    return runCountdown(argc, argv);
}
