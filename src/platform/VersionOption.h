#pragma once

// "--version" as the one argument of a program: prints "name version" on standard output and
// returns true; false for any other command line. The programs pass ORVENDA_VERSION, the
// version declared once in the build.
bool printVersionIfAsked(int argc, char* argv[], const char* programName, const char* version);
