#pragma once

#include "cli/CliProgram.h"

// The whole of an orvenda-cli program: the application object, the organiser's time format,
// one CliProgram run and its output. A calendar command that the program does not have is
// handed to orvenda-cli-calendar (beside it) by exec, with the same arguments.
namespace CliMain {

int run(int argc, char* argv[], CliProgram::Commands calendar);

} // namespace CliMain
