#pragma once

#include <QByteArray>
#include <QStringList>

// orvenda-cli import FILE.ics: the window's iCalendar import from the shell. While the
// organiser runs, the import is handed to it and runs there as if started in its window;
// otherwise it runs here, under the organiser's lock.
namespace ImportCommand {

inline constexpr char Help[] = R"(Usage: orvenda-cli import FILE.ics [OPTION]...
Import the events and to-dos of an iCalendar file as File > Import from Outlook imports
one: an event becomes a dated task (a whole-day event a task without a time, one a day
when it lasts several days), a repeating event its dated tasks for up to 20 years, a
to-do a to-do task (its due day on its second line). Each task stays linked to its
event, so importing the same file again updates the tasks in place instead of adding
them twice. Prints what was added and updated; what could not be read goes to the
standard error.

  --category NAME   the category of every imported task (default: each event's own)
  --after DATE      leave out events before DATE (default today, as in the window)
  -h, --help        show this help

Exit status: 0 imported, 1 nothing to import, 2 usage or data error (the task files
are left as they were).
Example: orvenda-cli import ~/Downloads/classes.ics --category Sport
)";

// The command with its positional arguments and option values; output and errors appended
// to out and err. The exit status.
int run(const QStringList& positional, const QString& category, const QString& after,
        QByteArray& out, QByteArray& err);

} // namespace ImportCommand
