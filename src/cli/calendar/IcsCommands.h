#pragma once

#include "cli/CliProgram.h"

// The commands of orvenda-cli that need libical (iCalendar files). They run in
// orvenda-cli-calendar, which orvenda-cli starts for them, so that its other commands start
// on Qt Core and the store alone. A new such command goes here and into
// CliProgram::calendarPrograms().
namespace IcsCommands {

// By the names of CliProgram::calendarPrograms().
CliProgram::Commands all();

int exportIcs(CliProgram& program, const CliOptions& options);

} // namespace IcsCommands
