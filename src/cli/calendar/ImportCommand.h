#pragma once

#include "cli/CliProgram.h"

// orvenda-cli import FILE.ics: the window's iCalendar import from the shell. While the
// organiser runs, the import is handed to it and runs there as if started in its window;
// otherwise it runs here, under the organiser's lock. It needs libical, so it runs in
// orvenda-cli-calendar, which orvenda-cli starts for it.
namespace ImportCommand {

int import(CliProgram& program, const CliOptions& options);

} // namespace ImportCommand
