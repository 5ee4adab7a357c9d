#pragma once

// The life of the organiser's process: settings read before any window, the single-instance
// guard, the access password, the main window, the message loop. Returns the exit code.
int runOrganiser(int argc, char* argv[]);
