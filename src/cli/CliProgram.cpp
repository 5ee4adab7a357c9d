#include "cli/CliProgram.h"

#include "cli/CliDates.h"
#include "cli/GridCheck.h"
#include "cli/ImportCommand.h"
#include "cli/StoreAccess.h"
#include "cli/StoreScan.h"
#include "cli/TaskListing.h"
#include "importing/ICalendarExport.h"
#include "output/PrintTable.h"
#include "output/TableExport.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/CategoryLists.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"

#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

const char kUsage[] = R"(Usage: orvenda-cli COMMAND [OPTION]... [ARGUMENT]...
Show and change the tasks of Orvenda, the desktop organiser, from the shell.

Commands:
  day [DATE]              the tasks of one date (default today)
  range FROM TO           the tasks from one date to another, both included
  todo                    the to-do list
  add DATE [TIME] TEXT    add a dated task; prints its key
  todo-add TEXT           add a to-do task; prints its key
  done KEY                mark a task done
  delete KEY              delete a task
  export csv|html|ics FROM TO [-o FILE]
                          the tasks of a range as the window exports them
  import FILE.ics         import an iCalendar file as the window does
  sync                    sync the tasks with the CalDAV server once
  check FILE              report the shape and the problems of a grid data file

Dates: 2026-12-15, today, tomorrow, yesterday, +3, -3, or a weekday name (the next
such day, today included). Times: 9:30, 14:05, 2pm, 2:30pm.
Keys: a dated task's key is "date.sequence" as the organiser stores it (45641.101);
a to-do task's key is "todo.N". A change in the organiser's window may renumber the
tasks of the date it changes; ask again before reusing an old key.

While the organiser runs, a change is handed to it and appears in its window at once;
otherwise the task files are changed here, under the organiser's lock. The data folder
is the one of the organiser: ORVENDA_HOME, else $XDG_DATA_HOME/orvenda
(~/.local/share/orvenda).

Exit status: 0 done, 1 nothing found, 2 usage or data error.
Run 'orvenda-cli COMMAND --help' for the options of a command.
)";

// The window writes the button face, window and window text colours of its palette into the
// HTML form; without a display these are those of the standard light palette.
constexpr TableExport::HtmlColors kStandardColors{0xEFEFEF, 0xFFFFFF, 0x000000};

QString fromAfterTo(int from, int to)
{
    return QStringLiteral("FROM (%1) comes after TO (%2)")
        .arg(DateSerial::toDate(from).toString(Qt::ISODate),
             DateSerial::toDate(to).toString(Qt::ISODate));
}

// Why a file cannot be written at path, in a few words.
QString writeProblem(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return QStringLiteral("no folder %1").arg(folder.filePath());
    if (file.isDir())
        return QStringLiteral("it is a folder");
    if (!folder.isWritable())
        return QStringLiteral("the folder %1 is not writable").arg(folder.filePath());
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is read-only");
    return QStringLiteral("the disk refused it");
}

const std::map<QString, const char*>& commandHelp()
{
    static const std::map<QString, const char*> help{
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
        {QStringLiteral("add"), R"(Usage: orvenda-cli add DATE [TIME] TEXT... [OPTION]...
Add a task on DATE at TIME (default now) and print its key. The words of TEXT are
joined by blanks; a text given in one argument may hold line breaks.

  --category NAME   the task's category (at most 20 characters)
  --alarm           turn the task's alarm on
  -h, --help        show this help

Exit status: 0 added, 2 usage or data error (nothing is written).
Example: orvenda-cli add friday 2pm "Dentist" --category Health --alarm
)"},
        {QStringLiteral("todo-add"), R"(Usage: orvenda-cli todo-add TEXT... [OPTION]...
Add a task to the to-do list and print its key.

  --category NAME   the task's category (at most 20 characters)
  -h, --help        show this help

Exit status: 0 added, 2 usage or data error (nothing is written).
)"},
        {QStringLiteral("done"), R"(Usage: orvenda-cli done KEY
Mark the task with KEY done (KEY as printed by day, range, todo or add).

Exit status: 0 marked, 1 no task has the key, 2 usage or data error.
)"},
        {QStringLiteral("delete"), R"(Usage: orvenda-cli delete KEY
Delete the task with KEY (only that task, not its repeats on other dates).

Exit status: 0 deleted, 1 no task has the key, 2 usage or data error.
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
        {QStringLiteral("sync"), R"(Usage: orvenda-cli sync
Sync the dated tasks and the to-do list once with the CalDAV server set up in the
organiser (Options, page Sync; the password comes from the desktop's secret store), and
print what the sync did, as the organiser's status bar tells it.

While the organiser runs, it runs the sync itself and this waits for its end; otherwise
the sync runs here, under the organiser's lock: an organiser started meanwhile waits
a few seconds for it and does not start when the sync takes longer.

  -h, --help        show this help

Exit status: 0 synced, 2 not set up or failed (the reason goes to the standard error).
)"},
        {QStringLiteral("import"), ImportCommand::Help},
        {QStringLiteral("check"), R"(Usage: orvenda-cli check FILE
Read a grid data file (grid.grd, gridNon.grd, holiday.grd, ...) and report its shape
and every problem a load would meet: a broken header, cells outside the table, lines
that do not read, a second text for one cell, data after an end-of-file mark. The
file is not changed.

Exit status: 0 no problem, 2 problems found or the file cannot be read.
)"},
    };
    return help;
}

} // namespace

struct CliProgram::Options
{
    QStringList positional;
    TaskListing::Format format = TaskListing::Format::Text;
    QStringList categories;
    bool done = false;
    bool notDone = false;
    bool all = false;
    bool alarm = false;
    bool todos = false;
    bool help = false;
    QString output;
    QString after;
};

void CliProgram::print(const QString& text)
{
    m_out += text.toUtf8();
}

int CliProgram::usageError(const QString& command, const QString& message)
{
    m_err += QStringLiteral("orvenda-cli: %1\n").arg(message).toUtf8();
    m_err += command.isEmpty()
                 ? QByteArray("Try 'orvenda-cli --help' for more information.\n")
                 : QStringLiteral("Try 'orvenda-cli %1 --help' for more information.\n")
                       .arg(command)
                       .toUtf8();
    return 2;
}

int CliProgram::dataError(const QString& message)
{
    m_err += QStringLiteral("orvenda-cli: %1\n").arg(message).toUtf8();
    return 2;
}

int CliProgram::run(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return usageError(QString(), QStringLiteral("missing command"));
    const QString command = arguments.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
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
    if (!commandHelp().count(command))
        return usageError(QString(), QStringLiteral("unknown command '%1'").arg(command));

    // Options may stand anywhere after the command; "--" ends them.
    static const std::map<QString, QStringList> allowed{
        {QStringLiteral("day"), {"--format", "--category", "--done", "--not-done", "--all"}},
        {QStringLiteral("range"), {"--format", "--category", "--done", "--not-done", "--all"}},
        {QStringLiteral("todo"), {"--format", "--category", "--done", "--not-done"}},
        {QStringLiteral("add"), {"--category", "--alarm"}},
        {QStringLiteral("todo-add"), {"--category"}},
        {QStringLiteral("done"), {}},
        {QStringLiteral("delete"), {}},
        {QStringLiteral("export"),
         {"-o", "--output", "--category", "--done", "--not-done", "--all", "--todo"}},
        {QStringLiteral("check"), {}},
        {QStringLiteral("sync"), {}},
        {QStringLiteral("import"), {"--category", "--after"}},
    };
    Options options;
    const QStringList& mine = allowed.at(command);
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        QString a = arguments.at(i);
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
            options.help = true;
            continue;
        }
        QString value;
        bool hasValue = false;
        if (const qsizetype eq = a.indexOf(QLatin1Char('='));
            eq > 0 && a.startsWith(QLatin1String("--"))) {
            value = a.mid(eq + 1);
            a = a.left(eq);
            hasValue = true;
        }
        if (!mine.contains(a))
            return usageError(command, QStringLiteral("unknown option '%1'").arg(a));
        const bool takesValue = a == QLatin1String("--format") ||
                                a == QLatin1String("--category") || a == QLatin1String("-o") ||
                                a == QLatin1String("--after") || a == QLatin1String("--output");
        if (takesValue && !hasValue) {
            if (i + 1 >= arguments.size())
                return usageError(command, QStringLiteral("option '%1' needs a value").arg(a));
            value = arguments.at(++i);
        } else if (!takesValue && hasValue) {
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
            options.categories << value;
        } else if (a == QLatin1String("--after")) {
            options.after = value;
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
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (value.isEmpty())
                return usageError(command, QStringLiteral("option '%1' needs a file name").arg(a));
            options.output = value;
        }
    }
    if (options.help) {
        m_out += commandHelp().at(command);
        return 0;
    }
    if (command == QLatin1String("day") || command == QLatin1String("range") ||
        command == QLatin1String("todo"))
        return query(command, options);
    if (command == QLatin1String("check"))
        return check(options);
    if (command == QLatin1String("export"))
        return exportTasks(options);
    if (command == QLatin1String("sync"))
        return sync(options);
    if (command == QLatin1String("import"))
        return ImportCommand::run(options.positional,
                                  options.categories.isEmpty() ? QString()
                                                               : options.categories.last(),
                                  options.after, m_out, m_err);
    return change(command, options);
}

void CliProgram::applyFilter(FilterState& filter, const Options& options, bool savedFilter)
{
    // The saved filter applies to dated tasks as in the window; the options override it.
    if (savedFilter && !options.all) {
        CategoryLists::LoadUpFilterLists(filter);
        SettingsStore settings;
        filter.setDone(read(settings, Opt::Filter::Done));
        filter.setNotDone(read(settings, Opt::Filter::NotDone));
    }
    if (!options.categories.isEmpty()) {
        QList<FilterState::Category> categories;
        for (const FilterState::Category& c : filter.categories())
            categories.append({c.text, false});
        for (const QString& text : options.categories) {
            bool found = false;
            for (FilterState::Category& c : categories)
                if (c.text.compare(text, Qt::CaseInsensitive) == 0)
                    found = c.ticked = true;
            if (!found)
                categories.append({text, true});
        }
        // One listed category left unticked makes the category step strict.
        categories.append({QStringLiteral("\x01"), false});
        filter.setCategories(categories);
    }
    if (options.done || options.notDone) {
        filter.setDone(options.done);
        filter.setNotDone(options.notDone);
    }
}

int CliProgram::query(const QString& command, const Options& options)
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
    if (command == QLatin1String("day"))
        from = to = dates.isEmpty() ? DateSerial::fromDate(today) : dates.first();
    if (command == QLatin1String("range")) {
        from = dates.at(0);
        to = dates.at(1);
        if (from > to)
            return usageError(command, fromAfterTo(from, to));
    }

    FilterState filter;
    applyFilter(filter, options, command != QLatin1String("todo"));
    const bool todo = command == QLatin1String("todo");
    TaskStore paths(filter);
    const QString path = todo ? paths.nondayPath() : paths.storePath();
    GridTable table;
    try {
        if (!QFileInfo::exists(path))
            return dataError(todo ? QStringLiteral("GridNon.grd file not found!")
                                  : QStringLiteral("Grid.grd file not found!"));
        if (todo)
            GridFile::LoadGridFile(table, path);
        else // Only the rows of the dates are decoded.
            StoreScan::LoadRowsOfDates(table, path, from, to);
    } catch (const FileError& e) {
        return dataError(e.message());
    }
    const QList<ListedTask> tasks = todo ? TaskListing::todoTasks(table, filter)
                                         : TaskListing::datedTasks(table, from, to, filter);
    if (!tasks.isEmpty() || options.format != TaskListing::Format::Text)
        m_out += TaskListing::format(tasks, options.format, todo);
    return tasks.isEmpty() ? 1 : 0;
}

int CliProgram::change(const QString& command, const Options& options)
{
    StoreCommand c;
    c.category = options.categories.isEmpty() ? QString() : options.categories.last();
    c.alarm = options.alarm;
    const QStringList& args = options.positional;
    if (command == QLatin1String("add")) {
        c.kind = StoreCommand::Kind::Add;
        if (args.size() < 2)
            return usageError(command, QStringLiteral("add needs a DATE and a TEXT"));
        const auto date = CliDates::parseDate(args.at(0), Clock::today());
        if (!date)
            return usageError(command, QStringLiteral("not a date: '%1'").arg(args.at(0)));
        c.date = DateSerial::fromDate(*date);
        qsizetype textFrom = 1;
        if (args.size() >= 3) {
            if (const auto time = CliDates::parseTime(args.at(1))) {
                c.time = *time;
                textFrom = 2;
            }
        }
        if (!c.time.isValid()) {
            const QTime now = Clock::now().time();
            c.time = QTime(now.hour(), now.minute());
        }
        c.text = args.mid(textFrom).join(QLatin1Char(' '));
    } else if (command == QLatin1String("todo-add")) {
        c.kind = StoreCommand::Kind::TodoAdd;
        if (args.isEmpty())
            return usageError(command, QStringLiteral("todo-add needs a TEXT"));
        c.text = args.join(QLatin1Char(' '));
    } else {
        c.kind = command == QLatin1String("done") ? StoreCommand::Kind::Done
                                                  : StoreCommand::Kind::Delete;
        if (args.size() != 1)
            return usageError(command, QStringLiteral("%1 needs one KEY").arg(command));
        c.key = args.first();
    }
    if (c.kind == StoreCommand::Kind::Add || c.kind == StoreCommand::Kind::TodoAdd) {
        QString error;
        if (!StoreCommands::NotesText(c.text, &error))
            return usageError(command, error);
    }
    const StoreCommandResult result = StoreAccess().apply(c);
    switch (result.status) {
    case StoreCommandResult::Status::Done:
        print(result.key + QLatin1Char('\n'));
        return 0;
    case StoreCommandResult::Status::NotFound:
        m_err += QStringLiteral("orvenda-cli: %1\n").arg(result.error).toUtf8();
        return 1;
    case StoreCommandResult::Status::Refused:
        break;
    }
    return dataError(result.error);
}

int CliProgram::check(const Options& options)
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
    if (report.problems.isEmpty()) {
        print(QStringLiteral("  no problems\n"));
        return 0;
    }
    return 2;
}

int CliProgram::exportTasks(const Options& options)
{
    const QString command = QStringLiteral("export");
    const QStringList formats{QStringLiteral("csv"), QStringLiteral("html"), QStringLiteral("ics")};
    if (options.positional.size() != 3 || !formats.contains(options.positional.first()))
        return usageError(command,
                          QStringLiteral("export needs a format (csv, html or ics), FROM and TO"));
    const QString format = options.positional.first();
    if (options.todos && format != QLatin1String("ics"))
        return usageError(command, QStringLiteral("--todo goes with ics only (the range export "
                                                  "of csv and html holds dated tasks alone)"));
    const QDate today = Clock::today();
    int days[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const QString& text = options.positional.at(i + 1);
        const auto date = CliDates::parseDate(text, today);
        if (!date)
            return usageError(command, QStringLiteral("not a date: '%1'").arg(text));
        days[i] = DateSerial::fromDate(*date);
    }
    if (days[0] > days[1])
        return usageError(command, fromAfterTo(days[0], days[1]));

    // As the window exports: its filter applies to the dated tasks, its store is in key order.
    FilterState filter;
    applyFilter(filter, options, true);
    TaskStore tasks(filter);
    QByteArray bytes;
    try {
        if (!QFileInfo::exists(tasks.storePath()))
            return dataError(QStringLiteral("Grid.grd file not found!"));
        GridTable rows;
        StoreScan::LoadRowsOfDates(rows, tasks.storePath(), days[0], days[1]);
        tasks.store() = StoreScan::SortedByKey(rows);
        if (format == QLatin1String("ics")) {
            if (options.todos) {
                if (!QFileInfo::exists(tasks.nondayPath()))
                    return dataError(QStringLiteral("GridNon.grd file not found!"));
                GridFile::LoadGridFile(tasks.nonday(), tasks.nondayPath());
            }
            bytes = ICalendarExport::calendarText(
                tasks, {DateSerial::toDate(days[0]), DateSerial::toDate(days[1]), options.todos});
        } else {
            PrintRange range;
            range.byDate = true;
            range.fromDay = days[0];
            range.toDay = days[1];
            range.includeTodo = false;
            GridTable print(PrintTable::ColumnCount, 2);
            PrintTable::TransfertoGridPrint(print, tasks.store(), range, filter);
            bytes = format == QLatin1String("csv") ? TableExport::ToCsv(print)
                                                   : TableExport::ToHtml(print, kStandardColors);
        }
    } catch (const FileError& e) {
        return dataError(e.message());
    }
    if (options.output.isEmpty()) {
        m_out += bytes;
        return 0;
    }
    // Whole or not at all: a failure leaves the old file as it was.
    if (!WriteFileAtomically(options.output, bytes))
        return dataError(QStringLiteral("Cannot Create file %1 (%2); nothing was written")
                             .arg(options.output, writeProblem(options.output)));
    return 0;
}

int CliProgram::sync(const Options& options)
{
    if (!options.positional.isEmpty())
        return usageError(QStringLiteral("sync"), QStringLiteral("sync takes no arguments"));
    const SyncHandOver::Answer answer = StoreAccess().sync();
    // The details, without a first paragraph that the line has told already.
    QString detail = answer.detail;
    const QString first = detail.section(QStringLiteral("\n\n"), 0, 0);
    if (answer.text.endsWith(first))
        detail = detail.section(QStringLiteral("\n\n"), 1);
    QString told = answer.text + QLatin1Char('\n');
    if (!detail.isEmpty())
        told += detail + QLatin1Char('\n');
    if (answer.ok) {
        print(told);
        return 0;
    }
    return dataError(told.chopped(1));
}
