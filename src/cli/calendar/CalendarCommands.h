#pragma once

#include "cli/CliProgram.h"

// The commands of orvenda-cli that need the calendar libraries (libical for iCalendar, Qt
// Network and the keychain for the sync). They run in orvenda-cli-calendar, which orvenda-cli
// starts for them, so that its other commands start on Qt Core and the store alone. A new
// such command goes here and into CliProgram::calendarCommandNames().
namespace CalendarCommands {

// By the names of CliProgram::calendarCommandNames().
CliProgram::Commands all();

int exportIcs(CliProgram& program, const CliOptions& options);
int sync(CliProgram& program, const CliOptions& options);

} // namespace CalendarCommands
