/*
 * Copies appointments and tasks from an automation server into the task tables, folder by folder
 * and item by item. Connecting comes first, because it leaves behind the name space and folder
 * count that both imports work from. Each import gathers its rows in a local list and puts them
 * into its table in one step after the loop, so a cancel keeps what was read up to then. An
 * AutomationError while connecting ends the run; later it costs just the folder or item that
 * raised it.
 */
#include "importing/OutlookImport.h"

#include "platform/DateTimeFormat.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "store/Utility.h"

#include "platform/DateSerial.h"

#include <QDateTime>

namespace {
QString workingOn(int j, int n)
{
    return QStringLiteral("Working on ") + QString::number(j) + QStringLiteral(" of ") +
           QString::number(n);
}

// Puts the rows into the table at `row`, the last one first, as inserting each at that row
// in turn would.
void insertRowsAt(GridTable& table, int row, const QList<QStringList>& rows)
{
    // Leaves the table untouched when an import found nothing.
    if (rows.isEmpty())
        return;
    // Row 0 is never pushed down: a smaller row becomes 1, and one past the end becomes the row
    // count, which appends.
    row = qBound(1, row, table.rowCount());
    table.spliceRows(row, 0, int(rows.size()));
    // With rows A, B, C at row 1, i = 0 writes A to row 3, then B goes to row 2 and C to row 1.
    for (qsizetype i = 0; i < rows.size(); ++i)
        table.setRow(row + int(rows.size() - 1 - i), rows.at(i));
}
} // namespace

QString OutlookImport::notesOf(const QString& subject, const QString& location, const QString& body)
{
    const QString crlf = QStringLiteral("\r\n");
    QString notes = subject;
    // The separator belongs to the part that follows it, so "Lunch" with no location and the body
    // "Room 2" gives "Lunch", CR LF, "Room 2". An empty subject with a location gives notes that
    // begin with CR LF.
    if (!location.isEmpty())
        notes += crlf + location;
    if (!body.isEmpty())
        notes += crlf + body;
    return notes;
}

OutlookImport::Outcome OutlookImport::run(const AutomationFactory& create, const Request& request)
{
    return run(create, request, Progress());
}

AutomationPtr OutlookImport::folder(int k)
{
    // Walks down from the name space on each call and keeps no folder object between calls. A step
    // can throw AutomationError, so the imports call this inside their try blocks.
    return m_space->object(QStringLiteral("folders"))
        ->object(QStringLiteral("getfirst"))
        ->object(QStringLiteral("folders"), {k});
}

OutlookImport::Outcome OutlookImport::run(const AutomationFactory& create, const Request& request,
                                          const Progress& progress)
{
    // The counters start again with each run, so after a failed connection they read 0 and not the
    // previous run's totals.
    m_calendarAdded = 0;
    m_todosAdded = 0;
    try {
        const AutomationPtr application = create(QStringLiteral("Outlook.Application"));
        if (!application)
            return Outcome::ConnectFailed;
        m_space = application->object(QStringLiteral("getnamespace"), {QStringLiteral("MAPI")});
        m_folderCount = m_space->object(QStringLiteral("folders"))
                            ->object(QStringLiteral("getfirst"))
                            ->object(QStringLiteral("folders"))
                            ->integer(QStringLiteral("count"));
    } catch (const AutomationError&) {
        return Outcome::ConnectFailed;
    }
    // A cancel in the calendar import also skips the to-do import; the appointments already read
    // have been inserted by then.
    if (request.calendar && !importCalendar(request, progress))
        return Outcome::Cancelled;
    if (request.todos && !importTodos(request, progress))
        return Outcome::Cancelled;
    return Outcome::Done;
}

bool OutlookImport::importCalendar(const Request& request, const Progress& progress)
{
    QList<QStringList> rows;
    bool going = true;
    for (int k = 1; k <= m_folderCount && going; ++k) {
        AutomationPtr items;
        int n = 0;
        try {
            const AutomationPtr source = folder(k);
            // The continue leaves the try block and goes on to the next folder, so the items of
            // other folders are not even counted.
            if (source->integer(QStringLiteral("defaultitemtype")) != 1)
                continue;
            source->text(QStringLiteral("name"));
            items = source->object(QStringLiteral("items"));
            n = items->integer(QStringLiteral("count"));
        } catch (const AutomationError&) {
            continue;
        }
        for (int j = 1; j <= n; ++j) {
            progress.calendarStatus(workingOn(j, n));
            // Asked before the item is fetched, so a cancel at item 5 keeps items 1 to 4. The
            // break leaves the item loop, and going ends the folder loop.
            if (!progress.keepGoing()) {
                going = false;
                break;
            }
            QDateTime start;
            QString subject, location, body;
            int meetingStatus = 0;
            bool reminderSet = false;
            // All properties are read before anything is counted or appended, so an item that
            // fails halfway leaves no partial row.
            try {
                const AutomationPtr item = folder(k)->object(QStringLiteral("items"), {j});
                start = item->dateTime(QStringLiteral("start"));
                subject = item->text(QStringLiteral("subject"));
                location = item->text(QStringLiteral("location"));
                body = item->text(QStringLiteral("body"));
                meetingStatus = item->integer(QStringLiteral("meetingstatus"));
                reminderSet = item->flag(QStringLiteral("reminderset"));
            } catch (const AutomationError&) {
                continue;
            }
            // An appointment on the day itself is kept. An invalid start has a null date, which
            // sorts before every valid date, so it is left out when request.after is valid.
            if (start.date() < request.after)
                continue;
            ++m_calendarAdded;
            rows.append(QStringList{MakeKey(DateSerial::fromDate(start.date()), 100),
                                    FormatTime(QStringLiteral("t"), start.time()), request.category,
                                    notesOf(subject, location, body), YesNo(meetingStatus == 5),
                                    YesNo(reminderSet)});
        }
    }
    insertRowsAt(m_tasks.store(), 1, rows);
    progress.calendarStatus(QStringLiteral("Items added %1").arg(m_calendarAdded));
    // The rows went in at the top in reverse reading order; sorting moves them to their places.
    m_tasks.SortGridStore();
    return going;
}

bool OutlookImport::importTodos(const Request& request, const Progress& progress)
{
    QList<QStringList> rows;
    bool going = true;
    for (int k = 1; k <= m_folderCount && going; ++k) {
        int n = 0;
        try {
            const AutomationPtr source = folder(k);
            if (source->integer(QStringLiteral("defaultitemtype")) != 3)
                continue;
            n = source->object(QStringLiteral("items"))->integer(QStringLiteral("count"));
        } catch (const AutomationError&) {
            continue;
        }
        for (int j = 1; j <= n; ++j) {
            progress.todoStatus(workingOn(j, n));
            if (!progress.keepGoing()) {
                going = false;
                break;
            }
            try {
                const AutomationPtr item = folder(k)->object(QStringLiteral("items"), {j});
                const QString subject = item->text(QStringLiteral("subject"));
                const QString location = item->text(QStringLiteral("location"));
                const QString body = item->text(QStringLiteral("body"));
                const int status = item->integer(QStringLiteral("status"));
                // Reached after the last property has been read, so a failing item is not counted.
                ++m_todosAdded;
                rows.append(QStringList{request.category, notesOf(subject, location, body),
                                        YesNo(status == 2)});
            } catch (const AutomationError&) {
                continue;
            }
        }
    }
    // To-dos are not sorted here, so the last one read stands at the requested row and the first
    // one read below the others.
    insertRowsAt(m_tasks.nonday(), request.todoRow, rows);
    progress.todoStatus(QStringLiteral("Todos added %1").arg(m_todosAdded));
    // Saved at once, like every other change of the to-do list.
    m_tasks.saveNonday();
    return going;
}
