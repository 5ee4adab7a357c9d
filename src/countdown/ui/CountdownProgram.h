#pragma once

// The countdown program: command line, start dialog, window, event loop. Returns the exit code.
int runCountdown(int argc, char* argv[]);
