#include "cli/CliProgram.h"

#include "cli/CliDates.h"
#include "cli/GridCheck.h"
#include "cli/StoreAccess.h"
#include "cli/StoreScan.h"
#include "cli/TaskListing.h"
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
                          write the tasks of a range to a file
  check FILE              report the shape and the problems of a grid data file

Dates: 2026-12-15, today, tomorrow, yesterday, +3, -3, or a weekday name (the next
such day, today included). Times: 9:30, 14:05, 2pm, 2:30pm.
Keys: a dated task's key is "date.sequence" as the organiser stores it (45641.101);
a to-do task's key is "todo.N". A change in the organiser's window may renumber the
tasks of the date it changes; ask again before reusing an old key.

While the organiser runs, a change is handed to it and appears in its window at once;
otherwise the task files are changed here, under the organiser's lock. The data folder
is the one of the organiser (ORVENDA_HOME, or the folder of this program).

Exit status: 0 done, 1 nothing found, 2 usage or data error.
Run 'orvenda-cli COMMAND --help' for the options of a command.
)";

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
        {QStringLiteral("export"), R"(Usage: orvenda-cli export csv|html|ics FROM TO [-o FILE]
Write the tasks from FROM to TO in the organiser's export format, to FILE or to the
standard output.

Exit status: 0 written, 2 usage or data error, or the format is not available.
)"},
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
    bool help = false;
    QString output;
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
        {QStringLiteral("export"), {"-o"}},
        {QStringLiteral("check"), {}},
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
                                a == QLatin1String("--category") || a == QLatin1String("-o");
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
        } else if (a == QLatin1String("--done")) {
            options.done = true;
        } else if (a == QLatin1String("--not-done")) {
            options.notDone = true;
        } else if (a == QLatin1String("--all")) {
            options.all = true;
        } else if (a == QLatin1String("--alarm")) {
            options.alarm = true;
        } else if (a == QLatin1String("-o")) {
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
    return change(command, options);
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
            return usageError(command, QStringLiteral("FROM comes after TO"));
    }

    // The saved filter applies to dated tasks as in the window; the options override it.
    FilterState filter;
    const bool todo = command == QLatin1String("todo");
    if (!todo && !options.all) {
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

    TaskStore paths(filter);
    const QString path = todo ? paths.nondayPath() : paths.storePath();
    GridTable table;
    try {
        if (!QFileInfo::exists(path))
            return dataError(todo ? QStringLiteral("GridNon.grd file not found!")
                                  : QStringLiteral("Grid.grd file not found!"));
        if (todo) {
            GridFile::LoadGridFile(table, path);
        } else {
            // Only the rows of the dates are decoded.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return dataError(QStringLiteral("Cannot open file ") + path);
            // Mapped, not read: the pages come from the page cache without a copy.
            const qint64 size = file.size();
            uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
            const QByteArray bytes =
                mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size)
                       : file.readAll();
            GridFile::fromBytes(table, StoreScan::rowsOfDates(bytes, from, to), path);
        }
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
    const QStringList formats{QStringLiteral("csv"), QStringLiteral("html"), QStringLiteral("ics")};
    if (options.positional.size() != 3 || !formats.contains(options.positional.first()))
        return usageError(QStringLiteral("export"),
                          QStringLiteral("export needs a format (csv, html or ics), FROM and TO"));
    return dataError(QStringLiteral("export %1 is not available in this version")
                         .arg(options.positional.first()));
}
