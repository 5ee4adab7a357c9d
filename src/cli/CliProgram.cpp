/*
 * Reads the words of one orvenda-cli call, carries out the command they name and returns the exit
 * status. run() parses the options into a CliOptions and then passes control to one handler: a
 * query, a change, a check, an export, a series command or the calendar part. Output and messages
 * gather in m_out and m_err for the caller to write once run() has returned, except for noteNow()
 * and an export to the standard output, which write directly. A calendar command with no handler
 * in m_calendar is not run: its program's name is left in m_delegatedTo, which the caller has to
 * look at before it uses the status.
 */
#include "cli/CliProgram.h"

#include "cli/CliDates.h"
#include "cli/GridCheck.h"
#include "cli/RangeExport.h"
#include "cli/SeriesCli.h"
#include "cli/StoreAccess.h"
#include "cli/StoreScan.h"
#include "cli/TaskListing.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/CategoryFile.h"
#include "store/CategoryLists.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreCommand.h"
#include "store/TaskStore.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Printed as it stands. The text of a single command is in commandHelp(), so a new command has to
// be described in both places and given its entry in allowedOptions().
const char kUsage[] = R"(Usage: orvenda-cli COMMAND [OPTION]... [ARGUMENT]...
Show and change the tasks of Orvenda, the desktop organiser, from the shell.

Commands:
  day [DATE]              the tasks of one date (default today)
  range FROM TO           the tasks from one date to another, both included
  todo                    the to-do list
  add DATE [TIME] TEXT    add a dated task (without TIME: a task without a time); prints
                          its key
  todo-add TEXT           add a to-do task; prints its key
  done KEY                mark a task done
  delete KEY              delete a task
  move KEY DATE           move a task to another date; prints its new key
  export csv|html|ics FROM TO [-o FILE]
                          the tasks of a range as the window exports them
  sync                    sync the tasks with the CalDAV server once
  import FILE.ics         import an iCalendar file as the window does
  check FILE              report the shape and the problems of a grid data file

Dates: 2026-12-15, today, tomorrow, yesterday, +3, -3, or a weekday name (the next
such day, today included). Times: 9:30, 14:05, 2pm, 2:30pm, or now; a word shaped like
a time that is none (25:00, 9:75) is an error, not the start of the text.
Keys: a dated task's key is "date.sequence" as the organiser stores it (45641.101);
a to-do task's key is "todo.N". A task added between others takes the next sequence,
and the later tasks of its date move up one (told on the standard error), so that the
day stays in time order; a change in the organiser's window may renumber the tasks of
the date it changes. Ask again before reusing an old key.
done, delete and move take --series later or --series all for a task of a series (the
copies Repeat made, an imported series): the later tasks of its series, or all of them.

While the organiser runs, a change is handed to it and appears in its window at once;
while one of its dialogs is open, the change waits until it closes (--wait). Should the
organiser end before it answers, the task file tells whether the change was saved, and
so does this program. Otherwise the task files are changed here, under the organiser's
lock; a failed save (a full disk) changes nothing. The data folder is the one of the
organiser: ORVENDA_HOME, else $XDG_DATA_HOME/orvenda (~/.local/share/orvenda).

Exit status: 0 done, 1 nothing found, 2 usage or data error.
Run 'orvenda-cli COMMAND --help' for the options of a command.
)";

// The window writes the button face, window and window text colours of its palette into the
// HTML form; without a display these are those of the standard light palette.
constexpr TableExport::HtmlColors kStandardColors{0xEFEFEF, 0xFFFFFF, 0x000000};

// The longest wait a change may be given: a day.
constexpr int kMaxWaitSeconds = 24 * 60 * 60;

// The serial numbers are turned back into ISO dates, so that someone who typed "friday" or "+3"
// sees which dates were compared.
QString fromAfterTo(int from, int to)
{
    return QStringLiteral("FROM (%1) comes after TO (%2)")
        .arg(DateSerial::toDate(from).toString(Qt::ISODate),
             DateSerial::toDate(to).toString(Qt::ISODate));
}

// "Cannot Create <path>; ..." with why, when the text is a failed save.
QString withWriteProblem(const QString& error)
{
    const QString prefix = QStringLiteral("Cannot Create ");
    if (!error.startsWith(prefix))
        return error;
    // The path is what stands between the prefix and the first "; ". From "Cannot Create
    // /d/grid.grd; not saved" it is "/d/grid.grd", and the reason goes in right behind it: "Cannot
    // Create /d/grid.grd (reason); not saved". Without a "; " the whole rest counts as the path
    // and the reason ends the message.
    qsizetype end = error.indexOf(QLatin1String("; "));
    if (end < 0)
        end = error.size();
    const QString path = error.mid(prefix.size(), end - prefix.size());
    return error.left(end) + QStringLiteral(" (%1)").arg(StoreAccess::writeProblem(path)) +
           error.mid(end);
}

// Shared by the help of the commands that take --wait. The 60 is written out here, so it has to
// follow CliOptions::DefaultWaitSeconds when that changes.
const char kWaitOption[] =
    R"(  --wait SECONDS    while the organiser has a dialog open, wait this long for it to
                    take the change (default 60; 0: do not wait)
)";

// The keys are also the list of known commands: run() refuses a command that has no entry here.
// The map is built at the first call and kept until the program ends.
const std::map<QString, QByteArray>& commandHelp()
{
    static const std::map<QString, QByteArray> help{
        {QStringLiteral("day"), R"(Usage: orvenda-cli day [DATE] [OPTION]...
Print the tasks of DATE (default today) that pass the organiser's saved filter, one a
line: key, date, time, marks (x done, ! alarm), category, first line of the text.

  --format FORMAT   text (default), json or csv; json and csv give the whole text
  --category NAME   only tasks of this category (may be given more than once)
  --done            only done tasks
  --not-done        only tasks not done
  --all             ignore the saved filter
  -h, --help        show this help

Exit status: 0 tasks found, 1 none, 2 usage or data error.
Example: orvenda-cli day tomorrow --format json
)"},
        {QStringLiteral("range"), R"(Usage: orvenda-cli range FROM TO [OPTION]...
Print the tasks from date FROM to date TO, both included, that pass the saved filter.

  --format FORMAT   text (default), json or csv
  --category NAME   only tasks of this category (may be given more than once)
  --done            only done tasks
  --not-done        only tasks not done
  --all             ignore the saved filter
  -h, --help        show this help

Exit status: 0 tasks found, 1 none, 2 usage or data error.
Example: orvenda-cli range today +7 --category Work
)"},
        {QStringLiteral("todo"), R"(Usage: orvenda-cli todo [OPTION]...
Print the to-do list (the saved filter does not apply to it, as in the window).

  --format FORMAT   text (default), json or csv
  --category NAME   only tasks of this category (may be given more than once)
  --done            only done tasks
  --not-done        only tasks not done
  -h, --help        show this help

Exit status: 0 tasks found, 1 none, 2 usage or data error.
)"},
        {QStringLiteral("add"), QByteArray(R"(Usage: orvenda-cli add DATE [TIME] TEXT... [OPTION]...
Add a task on DATE and print its key. TIME is 9:30, 14:05, 2pm, 2:30pm or now (the
current time); without it the task has no time, as a whole-day task. A second word
shaped like a time that is none (25:00, 9:75) is an error. The words of TEXT are joined
by blanks; a text given in one argument may hold line breaks.
The task goes into its date in time order (a task without a time before the timed
ones); the later tasks of the date that move up to make room are told on the standard
error, as is a category that is not in the organiser's category list yet.

  --category NAME   the task's category (at most 20 characters)
  --alarm           turn the task's alarm on (a task with a time only)
)") + kWaitOption + R"(  -h, --help        show this help

Exit status: 0 added, 2 usage or data error (nothing is written).
Example: orvenda-cli add friday 2pm "Dentist" --category Health --alarm
)"},
        {QStringLiteral("todo-add"), QByteArray(R"(Usage: orvenda-cli todo-add TEXT... [OPTION]...
Add a task to the to-do list and print its key.

  --category NAME   the task's category (at most 20 characters)
)") + kWaitOption + R"(  -h, --help        show this help

Exit status: 0 added, 2 usage or data error (nothing is written).
)"},
        {QStringLiteral("done"), QByteArray(R"(Usage: orvenda-cli done KEY [OPTION]...
Mark the task with KEY done (KEY as printed by day, range, todo or add: 46371.101 or
todo.1).

)") + SeriesCli::SeriesOption + kWaitOption +
                                     R"(
Exit status: 0 marked, 1 no task has the key (or, with --series, it has no series),
2 usage or data error.
)"},
        {QStringLiteral("delete"), QByteArray(R"(Usage: orvenda-cli delete KEY [OPTION]...
Delete the task with KEY (only that task, not its repeats on other dates).

)") + SeriesCli::SeriesOption + kWaitOption +
                                       R"(
Exit status: 0 deleted, 1 no task has the key (or, with --series, it has no series),
2 usage or data error.
)"},
        {QStringLiteral("move"), QByteArray(SeriesCli::MoveHelp) + kWaitOption + R"(
Exit status: 0 moved, 1 no task has the key (or, with --series, it has no series),
2 usage or data error.
Example: orvenda-cli move 46398.101 +7 --series later
)"},
        {QStringLiteral("export"), R"(Usage: orvenda-cli export csv|html|ics FROM TO [OPTION]...
Write the dated tasks from FROM to TO, both included, that pass the saved filter, as the
organiser's window exports them: csv and html as File > Export > Daily Tasks writes them
(the columns Date, Time, Category, What, Done, Alarm), ics as File > Export to iCalendar
(one VEVENT per task). Without -o the export goes to the standard output.

  -o, --output FILE  write FILE instead, whole or not at all (a failure leaves an old
                     FILE as it was)
  --category NAME    only tasks of this category (may be given more than once)
  --done             only done tasks
  --not-done         only tasks not done
  --all              ignore the saved filter
  --todo             ics only: the to-do tasks too, as VTODOs
  -h, --help         show this help

The HTML form carries the colours of the standard light look (headings #EFEFEF, cells
white, text black); the window writes those of its desktop's colour scheme.
Exit status: 0 written (an empty range too), 2 usage or data error.
Example: orvenda-cli export csv today +30 -o ~/tasks.csv
)"},
        {QStringLiteral("sync"), QByteArray(R"(Usage: orvenda-cli sync [OPTION]...
Sync the dated tasks and the to-do list once with the CalDAV server set up in the
organiser (Options, page Sync; the password comes from the desktop's secret store, or
from ~/.netrc where no secret store runs), and print what the sync did, as the
organiser's status bar tells it.

While the organiser runs, it runs the sync itself and this waits for its end; otherwise
the sync runs here, under the organiser's lock: an organiser started meanwhile waits
a few seconds for it and does not start when the sync takes longer.

A sync that would delete more than a tenth of the tasks on one side (and more than
two), or that finds the calendar on the server empty or gone, stops before it changes
anything and says so (exit status 2); run it again with one of:

  --allow-mass-delete  delete those tasks
  --upload-again       keep them: send those deleted on the server to it again, and
                       take back from it those deleted here
)") + kWaitOption + R"(  -h, --help        show this help

Exit status: 0 synced, 2 not set up, stopped or failed (the reason goes to the standard
error).
)"},
        {QStringLiteral("import"), QByteArray(R"(Usage: orvenda-cli import FILE.ics [OPTION]...
Import the events and to-dos of an iCalendar file as File > Import from Outlook imports
one: an event becomes a dated task (a whole-day event a task without a time, one a day
when it lasts several days), a repeating event its dated tasks for up to 20 years, a
to-do a to-do task (its due day after its text). Each task stays linked to its
event, so importing the same file again updates the tasks in place instead of adding
them twice. Prints what was added and updated; what could not be read goes to the
standard error.

  --category NAME   the category of every imported task (default: each event's own)
  --after DATE      leave out events before DATE (default today, as in the window)
)") + kWaitOption + R"(  -h, --help        show this help

Exit status: 0 imported, 1 nothing to import, 2 usage or data error (the task files
are left as they were).
Example: orvenda-cli import ~/Downloads/classes.ics --category Sport
)"},
        {QStringLiteral("check"), R"(Usage: orvenda-cli check FILE
Read a grid data file (grid.grd, gridNon.grd, holiday.grd, ...) and report its shape
and every problem a load would meet: a broken header (one whose counts are not plain
numbers, such as -6,2), cells outside the table, lines that do not read, a second text
for one cell, data after an end-of-file mark; and in a task store (grid.grd, an .arb
archive) the rows without a key, which the next save drops. The file is not changed.

Exit status: 0 no problem, 2 problems found or the file cannot be read.
)"},
    };
    return help;
}

// The options each command takes; "--" ends them.
const std::map<QString, QStringList>& allowedOptions()
{
    static const std::map<QString, QStringList> allowed{
        {QStringLiteral("day"), {"--format", "--category", "--done", "--not-done", "--all"}},
        {QStringLiteral("range"), {"--format", "--category", "--done", "--not-done", "--all"}},
        {QStringLiteral("todo"), {"--format", "--category", "--done", "--not-done"}},
        {QStringLiteral("add"), {"--category", "--alarm", "--wait"}},
        {QStringLiteral("todo-add"), {"--category", "--wait"}},
        {QStringLiteral("done"), {"--wait", "--series"}},
        {QStringLiteral("delete"), {"--wait", "--series"}},
        {QStringLiteral("move"), {"--wait", "--series"}},
        {QStringLiteral("export"),
         {"-o", "--output", "--category", "--done", "--not-done", "--all", "--todo"}},
        {QStringLiteral("check"), {}},
        {QStringLiteral("sync"), {"--wait", "--allow-mass-delete", "--upload-again"}},
        {QStringLiteral("import"), {"--category", "--after", "--wait"}},
    };
    return allowed;
}

// Tells run() whether to take the next word as the option's value. A new option with a value has
// to be named here, in allowedOptions() and in the chain of run() that stores it; left out here,
// it would be refused when written as --name=value.
bool takesValue(const QString& option)
{
    return option == QLatin1String("--format") || option == QLatin1String("--category") ||
           option == QLatin1String("-o") || option == QLatin1String("--output") ||
           option == QLatin1String("--wait") || option == QLatin1String("--after") ||
           option == QLatin1String("--series");
}

// The calendar part's name of the command: "export ics", "sync", "import"; empty for the
// others.
QString calendarName(const QString& command, const CliOptions& options)
{
    // For export the format is part of the name, so "export ics" is found among the calendar
    // programs and "export csv" is not. With no argument at all value(0) is empty, nothing
    // matches, and exportTasks() gets to report the missing format.
    const QString name = command == QLatin1String("export")
                             ? command + QLatin1Char(' ') + options.positional.value(0)
                             : command;
    return CliProgram::calendarPrograms().count(name) ? name : QString();
}

} // namespace

// Decides both which commands belong to the calendar part and which program runs each of them when
// this one has no handler for it. The keys have to be spelled as calendarName() builds them, with
// one blank in "export ics".
const std::map<QString, QString>& CliProgram::calendarPrograms()
{
    static const std::map<QString, QString> programs{
        {QStringLiteral("export ics"), QStringLiteral(ORVENDA_CLI_CALENDAR)},
        {QStringLiteral("sync"), QStringLiteral(ORVENDA_CLI_SYNC)},
        {QStringLiteral("import"), QStringLiteral(ORVENDA_CLI_CALENDAR)}};
    return programs;
}

void CliProgram::print(const QString& text)
{
    m_out += text.toUtf8();
}

// Goes to m_err, so it appears only when the caller writes that buffer after run(). For a message
// that has to be seen while a command is still at work there is noteNow().
void CliProgram::note(const QString& message)
{
    m_err += QStringLiteral("orvenda-cli: %1\n").arg(message).toUtf8();
}

// Goes past m_err straight to the standard error. change() hands this function to StoreAccess,
// whose work can include a long wait for the organiser; a buffered message would show up only
// after that wait was over. Its lines therefore come before those of note().
void CliProgram::noteNow(const QString& message)
{
    const QByteArray line = QStringLiteral("orvenda-cli: %1\n").arg(message).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// The sink of an export without -o: the pieces go out as they are produced and are not gathered in
// m_out. A short write gives false. An empty piece counts as written, without a call to fwrite().
bool CliProgram::writeToStandardOutput(QByteArrayView bytes)
{
    return bytes.isEmpty() ||
           std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

// Returns the exit status 2, so a handler can report and leave in one statement. The hint names
// the command's own help, or the general help when the command is empty, as for a missing or
// unknown one.
int CliProgram::usageError(const QString& command, const QString& message)
{
    note(message);
    m_err += command.isEmpty()
                 ? QByteArray("Try 'orvenda-cli --help' for more information.\n")
                 : QStringLiteral("Try 'orvenda-cli %1 --help' for more information.\n")
                       .arg(command)
                       .toUtf8();
    return 2;
}

// The same status as a usage error but without the hint at the help: the command line was
// understood, and the files or the data were the trouble.
int CliProgram::dataError(const QString& message)
{
    note(message);
    return 2;
}

// Works in a fixed order: the general words (help, --version), then the options, then the
// command's help, and then the handler. The option loop judges only the options; the number and
// the meaning of the other arguments are left to the handlers. A status of 0 with delegatedTo()
// set means that the command has yet to be run.
int CliProgram::run(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return usageError(QString(), QStringLiteral("missing command"));
    const QString command = arguments.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        // "help add" prints the help of add; "help" followed by an unknown word falls back to the
        // general text and still ends with 0.
        if (arguments.size() > 1 && commandHelp().count(arguments.at(1)))
            m_out += commandHelp().at(arguments.at(1));
        else
            m_out += kUsage;
        return 0;
    }
    if (command == QLatin1String("--version")) {
        print(QStringLiteral("orvenda-cli %1\n").arg(QStringLiteral(ORVENDA_VERSION)));
        return 0;
    }
    // The command passed on is empty because there is no help text for an unknown command to point
    // to.
    if (!commandHelp().count(command))
        return usageError(QString(), QStringLiteral("unknown command '%1'").arg(command));

    // Options may stand anywhere after the command; "--" ends them.
    CliOptions options;
    const QStringList& mine = allowedOptions().at(command);
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        QString a = arguments.at(i);
        // A dash followed by a digit is an argument, so that "-3" can be a date, three days ago. A
        // lone "-" is one too. After "--" every word is taken as it is, which lets the text of a
        // task begin with a dash: add today -- --urgent.
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-") ||
            (a.size() > 1 && (a.at(1).isDigit()))) {
            options.positional << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Only noted here, so that a wrong option elsewhere on the line is still reported. The
            // help is printed after the loop, ahead of any check of the arguments: "add --help"
            // works without a date.
            options.help = true;
            continue;
        }
        QString value;
        bool hasValue = false;
        // "--format=json" is split at its first '=' into "--format" and "json"; a later '=' stays
        // in the value. Short options are not split, so "-o=x" is looked up whole and refused as
        // unknown.
        if (const qsizetype eq = a.indexOf(QLatin1Char('='));
            eq > 0 && a.startsWith(QLatin1String("--"))) {
            value = a.mid(eq + 1);
            a = a.left(eq);
            hasValue = true;
        }
        if (!mine.contains(a))
            return usageError(command, QStringLiteral("unknown option '%1'").arg(a));
        // The value is the next word whatever it looks like, so "--after -3" hands over "-3". The
        // index moves on with it, which keeps the value from being read again as an argument.
        if (takesValue(a) && !hasValue) {
            if (i + 1 >= arguments.size())
                return usageError(command, QStringLiteral("option '%1' needs a value").arg(a));
            value = arguments.at(++i);
        } else if (!takesValue(a) && hasValue) {
            return usageError(command, QStringLiteral("option '%1' takes no value").arg(a));
        }
        if (a == QLatin1String("--format")) {
            if (value == QLatin1String("text"))
                options.format = TaskListing::Format::Text;
            else if (value == QLatin1String("json"))
                options.format = TaskListing::Format::Json;
            else if (value == QLatin1String("csv"))
                options.format = TaskListing::Format::Csv;
            else
                return usageError(
                    command, QStringLiteral("unknown format '%1' (text, json or csv)").arg(value));
        } else if (a == QLatin1String("--category")) {
            // Repeated names add up. The listing and export commands filter by all of them, while
            // change() uses the last, since a new task has one category.
            options.categories << value;
        } else if (a == QLatin1String("--done")) {
            options.done = true;
        } else if (a == QLatin1String("--not-done")) {
            options.notDone = true;
        } else if (a == QLatin1String("--all")) {
            options.all = true;
        } else if (a == QLatin1String("--alarm")) {
            options.alarm = true;
        } else if (a == QLatin1String("--todo")) {
            options.todos = true;
        } else if (a == QLatin1String("--after")) {
            options.after = value;
        } else if (a == QLatin1String("--series")) {
            options.series = value;
        } else if (a == QLatin1String("--allow-mass-delete") ||
                   a == QLatin1String("--upload-again")) {
            const MassDeletion choice =
                a == QLatin1String("--upload-again") ? MassDeletion::Keep : MassDeletion::Delete;
            // Ask doubles as "nothing chosen yet". Giving the same option twice does no harm;
            // giving both is refused whatever their order, because one deletes the tasks that the
            // other keeps.
            if (options.massDeletion != MassDeletion::Ask && options.massDeletion != choice)
                return usageError(command, QStringLiteral("--allow-mass-delete and --upload-again "
                                                          "exclude each other"));
            options.massDeletion = choice;
        } else if (a == QLatin1String("--wait")) {
            bool ok = false;
            // The flag is needed besides the range: toInt() gives 0 for "abc" or a number too
            // large for an int, and 0 would pass as a wish not to wait.
            options.waitSeconds = value.toInt(&ok);
            if (!ok || options.waitSeconds < 0 || options.waitSeconds > kMaxWaitSeconds)
                return usageError(command, QStringLiteral("--wait takes a number of seconds "
                                                          "from 0 to %1, not '%2'")
                                               .arg(kMaxWaitSeconds)
                                               .arg(value));
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            // An empty name has to stop here, since exportTasks() reads an empty output as the
            // standard output.
            if (value.isEmpty())
                return usageError(command, QStringLiteral("option '%1' needs a file name").arg(a));
            options.output = value;
        }
    }
    if (options.help) {
        m_out += commandHelp().at(command);
        return 0;
    }
    // Comes before the other handlers, so "export ics" goes to the calendar part and not to
    // exportTasks(). With no handler of its own the program leaves the name in m_delegatedTo, and
    // CliMain::run() starts that program with the original arguments, which it reads afresh. The 0
    // returned here is then not used.
    if (const QString name = calendarName(command, options); !name.isEmpty()) {
        const auto own = m_calendar.find(name);
        if (own == m_calendar.end()) {
            m_delegatedTo = calendarPrograms().at(name);
            return 0;
        }
        return own->second(*this, options);
    }
    if (command == QLatin1String("day") || command == QLatin1String("range") ||
        command == QLatin1String("todo"))
        return query(command, options);
    if (command == QLatin1String("check"))
        return check(options);
    if (command == QLatin1String("export"))
        return exportTasks(options);
    // Has to be asked before change(), which does not look at options.series and would act on the
    // one task alone.
    if (SeriesCli::handles(command, options.series))
        return SeriesCli::run(*this, command, options);
    return change(command, options);
}

// Sets up the filter in layers: the saved one first, when the command uses it and --all is not
// given, and then the options on top. --category replaces the choice of categories, and --done or
// --not-done replaces both done settings; what no option names stays as it was.
void CliProgram::applyFilter(FilterState& filter, const CliOptions& options, bool savedFilter)
{
    // The saved filter applies to dated tasks as in the window; the options override it.
    if (savedFilter && !options.all) {
        CategoryLists::LoadUpFilterLists(filter);
        SettingsStore settings;
        filter.setDone(read(settings, Opt::Filter::Done));
        filter.setNotDone(read(settings, Opt::Filter::NotDone));
    }
    if (!options.categories.isEmpty()) {
        // Every category the filter lists is taken over without its tick, and then the wanted ones
        // are ticked. With Work ticked and Home not, "--category home" gives Work off and Home on.
        // The loop goes on after a match, so spellings that differ only in case are all ticked.
        QList<FilterState::Category> categories;
        for (const FilterState::Category& c : filter.categories())
            categories.append({c.text, false});
        for (const QString& text : options.categories) {
            bool found = false;
            for (FilterState::Category& c : categories)
                if (c.text.compare(text, Qt::CaseInsensitive) == 0)
                    found = c.ticked = true;
            // A name that the filter does not list is added as ticked, so tasks of a category not
            // in the list can be asked for as well.
            if (!found)
                categories.append({text, true});
        }
        // One listed category left unticked makes the category step strict.
        categories.append({QStringLiteral("\x01"), false});
        filter.setCategories(categories);
    }
    // Both are set together: --done alone also turns off the tasks that are not done, whatever the
    // saved filter said. With both options both kinds are let through.
    if (options.done || options.notDone) {
        filter.setDone(options.done);
        filter.setNotDone(options.notDone);
    }
}

int CliProgram::query(const QString& command, const CliOptions& options)
{
    const QDate today = Clock::today();
    int from = 0;
    int to = 0;
    const int wanted = command == QLatin1String("range") ? 2
                       : command == QLatin1String("day") ? 1
                                                         : 0;
    if (options.positional.size() > wanted ||
        (command == QLatin1String("range") && options.positional.size() < 2))
        return usageError(command, command == QLatin1String("range")
                                       ? QStringLiteral("range needs FROM and TO dates")
                                       : QStringLiteral("too many arguments"));
    QList<int> dates;
    for (const QString& text : options.positional) {
        const auto date = CliDates::parseDate(text, today);
        if (!date)
            return usageError(command, QStringLiteral("not a date: '%1'").arg(text));
        dates << DateSerial::fromDate(*date);
    }
    // One day is a range whose two ends are equal, so day and range share the reading and the
    // filtering below.
    if (command == QLatin1String("day"))
        from = to = dates.isEmpty() ? DateSerial::fromDate(today) : dates.first();
    if (command == QLatin1String("range")) {
        from = dates.at(0);
        to = dates.at(1);
        if (from > to)
            return usageError(command, fromAfterTo(from, to));
    }

    FilterState filter;
    // The to-do list starts from a fresh filter, not the saved one, but --category, --done and
    // --not-done still work on it.
    applyFilter(filter, options, command != QLatin1String("todo"));
    const bool todo = command == QLatin1String("todo");
    // Used here for its two paths; the rows are read into a table of their own below.
    TaskStore paths(filter);
    const QString path = todo ? paths.nondayPath() : paths.storePath();
    GridTable table;
    try {
        // A store that does not exist is an error with status 2, to keep it apart from a store
        // that holds no matching task, which gives 1.
        if (!QFileInfo::exists(path))
            return dataError(StoreAccess::missingFile(path));
        if (todo)
            GridFile::LoadGridFile(table, path);
        else // Only the rows of the dates are decoded.
            StoreScan::LoadRowsOfDates(table, path, from, to);
    } catch (const FileError& e) {
        return dataError(e.message());
    }
    const QList<ListedTask> tasks = todo ? TaskListing::todoTasks(table, filter)
                                         : TaskListing::datedTasks(table, from, to, filter);
    // Without tasks the text format prints nothing, while json and csv still go through the
    // formatter, so that a program reading them gets its usual form. The status is 1 in either
    // case.
    if (!tasks.isEmpty() || options.format != TaskListing::Format::Text)
        m_out += TaskListing::format(tasks, options.format, todo);
    return tasks.isEmpty() ? 1 : 0;
}

// Fills a StoreCommand from the arguments and hands it to StoreAccess, which carries it out. All
// checks of the command line come before that call, so a usage error leaves the task files
// untouched. The series commands are taken out by run() beforehand.
int CliProgram::change(const QString& command, const CliOptions& options)
{
    StoreCommand c;
    c.category = options.categories.isEmpty() ? QString() : options.categories.last();
    c.alarm = options.alarm;
    c.wait = options.waitSeconds;
    const QStringList& args = options.positional;
    if (command == QLatin1String("add")) {
        c.kind = StoreCommand::Kind::Add;
        if (args.size() < 2)
            return usageError(command, QStringLiteral("add needs a DATE and a TEXT"));
        const auto date = CliDates::parseDate(args.at(0), Clock::today());
        if (!date)
            return usageError(command, QStringLiteral("not a date: '%1'").arg(args.at(0)));
        c.date = DateSerial::fromDate(*date);
        // The index of the first word of the text: 1 when the date is followed by the text, 2 when
        // a time stands between. For "friday 2pm Call Ann" it becomes 2 and the text is "Call
        // Ann".
        qsizetype textFrom = 1;
        const QString& word = args.at(1);
        if (word.compare(QLatin1String("now"), Qt::CaseInsensitive) == 0) {
            const QTime now = Clock::now().time();
            // Cut to the minute, as parseTime() does with the seconds of a typed time.
            c.time = QTime(now.hour(), now.minute());
            textFrom = 2;
        } else if (CliDates::looksLikeTime(word)) {
            // The word has the shape of a time, so failing to parse it is an error: "25:00" must
            // not slip into the text of a task without a time. The shape is matched against the
            // whole argument, so a quoted "9:30 call Ann" is not taken for a time and stays text.
            const auto time = CliDates::parseTime(word);
            if (!time)
                return usageError(command, QStringLiteral("not a time: '%1' (a time is 9:30, "
                                                          "14:05, 2pm, 2:30pm or now)")
                                               .arg(word));
            c.time = *time;
            textFrom = 2;
        }
        // Reached by "add friday 2pm": two arguments satisfy the first check, but the time has
        // used up the second.
        if (textFrom >= args.size())
            return usageError(command, QStringLiteral("add needs a TEXT after the time"));
        // An invalid time stands for a task without one, which is what c.time still is when no
        // time word was found.
        if (c.alarm && !c.time.isValid())
            return usageError(command, QStringLiteral("--alarm needs a time: a task without a "
                                                      "time never alarms"));
        c.text = args.mid(textFrom).join(QLatin1Char(' '));
    } else if (command == QLatin1String("todo-add")) {
        c.kind = StoreCommand::Kind::TodoAdd;
        if (args.isEmpty())
            return usageError(command, QStringLiteral("todo-add needs a TEXT"));
        c.text = args.join(QLatin1Char(' '));
    } else {
        // Whatever is not "done" becomes a deletion here, so a new command that changes tasks
        // needs a branch of its own before this one.
        c.kind = command == QLatin1String("done") ? StoreCommand::Kind::Done
                                                  : StoreCommand::Kind::Delete;
        if (args.size() != 1)
            return usageError(command, QStringLiteral("%1 needs one KEY").arg(command));
        c.key = args.first();
        // The form of the key is checked first, so a mistyped key ends with 2 and the usage hint,
        // while a well-formed key that no task has comes back from StoreAccess as NotFound and
        // ends with 1.
        if (!StoreCommands::IsKeyText(c.key))
            return usageError(command, QStringLiteral("not a task key: '%1' (a key is "
                                                      "46371.101 or todo.1, as day, range, "
                                                      "todo and add print them)")
                                           .arg(c.key));
    }
    const bool adds = c.kind == StoreCommand::Kind::Add || c.kind == StoreCommand::Kind::TodoAdd;
    if (adds) {
        QString error;
        // Applies to the two commands that bring a text. It runs before StoreAccess is called, so
        // a text that is turned down costs no wait for the organiser.
        if (!StoreCommands::NotesText(c.text, &error))
            return usageError(command, error);
    }
    const StoreCommandResult result = StoreAccess(&CliProgram::noteNow).apply(c);
    // The outcomes become the exit status: Done 0, NotFound 1, and Refused leaves the switch for
    // the error at the end, 2.
    switch (result.status) {
    case StoreCommandResult::Status::Done:
        // The key goes to the standard output alone and the remarks go to the standard error, so a
        // script can capture the key by itself.
        print(result.key + QLatin1Char('\n'));
        if (!result.note.isEmpty())
            note(result.note);
        // The organiser's category list is only a pick list: a task may bring a new one.
        if (adds && !c.category.trimmed().isEmpty() &&
            !CategoryLists::containsText(CategoryFile::readOrEmpty(CategoryFile::listPath()),
                                         c.category))
            note(QStringLiteral("'%1' is a new category: it is not in the organiser's "
                                "category list")
                     .arg(c.category));
        return 0;
    case StoreCommandResult::Status::NotFound:
        note(result.error);
        return 1;
    case StoreCommandResult::Status::Refused:
        break;
    }
    // A failed save is given its reason on the way; any other refusal passes through
    // withWriteProblem() unchanged.
    return dataError(withWriteProblem(result.error));
}

// Reads the file as plain bytes and leaves the judgement to GridCheck. A file that cannot be
// opened prints no report, just the error.
int CliProgram::check(const CliOptions& options)
{
    if (options.positional.size() != 1)
        return usageError(QStringLiteral("check"), QStringLiteral("check needs one FILE"));
    const QString path = options.positional.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return dataError(QStringLiteral("Cannot open file %1").arg(path));
    const GridCheck::Report report = GridCheck::check(file.readAll(), path);
    print(path + QLatin1Char('\n'));
    for (const QString& line : report.shape)
        print(QStringLiteral("  ") + line + QLatin1Char('\n'));
    for (const QString& line : report.notes)
        print(QStringLiteral("  note: ") + line + QLatin1Char('\n'));
    for (const QString& line : report.problems)
        print(QStringLiteral("  problem: ") + line + QLatin1Char('\n'));
    // Problems alone decide the status. Notes are printed but leave it at 0.
    if (report.problems.isEmpty()) {
        print(QStringLiteral("  no problems\n"));
        return 0;
    }
    return 2;
}

// Checks the arguments of export and gives the first and last day as serial numbers. An empty
// result means that the error has already been noted, so the caller returns 2 without a message of
// its own.
std::optional<std::pair<int, int>> CliProgram::exportDays(const CliOptions& options)
{
    const QString command = QStringLiteral("export");
    const QStringList formats{QStringLiteral("csv"), QStringLiteral("html"), QStringLiteral("ics")};
    // The count is tested first, which keeps first() and the later at(i + 1) within the list.
    if (options.positional.size() != 3 || !formats.contains(options.positional.first())) {
        usageError(command,
                   QStringLiteral("export needs a format (csv, html or ics), FROM and TO"));
        return std::nullopt;
    }
    // Read once for both ends, so that "today +7" spans the same seven days even when midnight
    // passes between the two.
    const QDate today = Clock::today();
    int days[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const QString& text = options.positional.at(i + 1);
        const auto date = CliDates::parseDate(text, today);
        if (!date) {
            usageError(command, QStringLiteral("not a date: '%1'").arg(text));
            return std::nullopt;
        }
        days[i] = DateSerial::fromDate(*date);
    }
    // Equal ends are allowed and mean a single day.
    if (days[0] > days[1]) {
        usageError(command, fromAfterTo(days[0], days[1]));
        return std::nullopt;
    }
    return std::pair{days[0], days[1]};
}

// Writes csv or html; run() sends ics to the calendar part. The checks and the reading of the
// store come before the first byte of output, so an error there leaves neither half an export nor
// a touched file.
int CliProgram::exportTasks(const CliOptions& options)
{
    // Has to come first: it makes sure that the list holds three arguments, which the first()
    // below relies on.
    const auto days = exportDays(options);
    if (!days)
        return 2;
    const QString format = options.positional.first();
    if (options.todos)
        return usageError(QStringLiteral("export"),
                          QStringLiteral("--todo goes with ics only (the range export "
                                         "of csv and html holds dated tasks alone)"));

    // As the window exports: its filter applies, the rows come in key order.
    FilterState filter;
    applyFilter(filter, options, true);
    const TaskStore paths(filter);
    if (!QFileInfo::exists(paths.storePath()))
        return dataError(StoreAccess::missingFile(paths.storePath()));
    // An optional lets the export be built inside the try block, where a FileError is caught, and
    // still be there for the writing after it.
    std::optional<RangeExport> range;
    try {
        range.emplace(paths.storePath(), days->first, days->second, filter);
    } catch (const FileError& e) {
        return dataError(e.message());
    }
    const bool csv = format == QLatin1String("csv");
    // One producer for both targets: the sink decides whether the pieces go to the standard output
    // or to the new file. It refers to range and csv by reference, so it may be used only within
    // this method.
    const auto produce = [&](const FileChunkSink& sink) {
        return csv ? range->writeCsv(sink) : range->writeHtml(kStandardColors, sink);
    };
    if (options.output.isEmpty()) {
        // A reader that went away (EPIPE: "| head") is not an error.
        produce(&CliProgram::writeToStandardOutput);
        // Sends what stdio still holds before the method ends. The status is 0 whatever became of
        // the writing, unlike the branch for a file, which reports a failure.
        std::fflush(stdout);
        return 0;
    }
    // Whole or not at all: a failure leaves the old file as it was.
    if (!WriteFileAtomicallyInPieces(options.output, produce))
        return dataError(QStringLiteral("Cannot Create file %1 (%2); nothing was written")
                             .arg(options.output, StoreAccess::writeProblem(options.output)));
    return 0;
}
