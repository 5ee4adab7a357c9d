/*
 * Writes the filtered tasks of a date range, and the to-do tasks if asked for, as iCalendar text.
 * writeTo goes over the dated rows twice: first to find the range's end and the days with timed
 * tasks, because the time zone rules stand before the events, then to write the events. The text
 * gathers in a buffer that is passed to the sink in pieces, so a large calendar is never held
 * whole by writeTo. calendarText collects the pieces in memory, and write sends them to a file.
 */
#include "importing/ICalendarExport.h"

#include "importing/CalendarTask.h"
#include "importing/ICalendarTask.h"
#include "importing/ICalendarZones.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"

#include <QHash>

#include <cstdlib>

namespace {

// The buffer goes to the sink once it holds at least this many bytes (262144).
constexpr qsizetype kPiece = 256 * 1024;

// Both passes use this test, so the zone rules cover the same tasks that are written. A row with a
// category but neither notes nor time is left out.
bool exported(const TaskStore& tasks, const GridTable& store, int r)
{
    if (!tasks.filter().PassesFilter(store.cell(StoreColumn::Done, r),
                                     store.cell(StoreColumn::Category, r)))
        return false;
    return !(store.cell(StoreColumn::Notes, r).isEmpty() &&
             store.cell(StoreColumn::Time, r).isEmpty());
}

// The UID of each task, counting the tasks with the same base UID (of one day, or among the
// to-do tasks) in order.
void numbered(CalendarTask& task, QHash<QString, int>& seen)
{
    const QString base = ICalendarTask::uidFor(task);
    // The count starts at 1: three tasks with the same base get the numbers 1, 2 and 3.
    task.uid = ICalendarTask::uidFor(task, ++seen[base]);
}

} // namespace

bool ICalendarExport::writeTo(const FileChunkSink& sink, const TaskStore& tasks,
                              const Request& request, const QTimeZone& zone, int* count)
{
    const GridTable& store = tasks.store();
    const int firstDay = DateSerial::fromDate(request.from);
    const int lastDay = DateSerial::fromDate(request.to);
    const int first = LowerBoundOfDate(store, firstDay);
    int end = first;
    // The days of the timed tasks, for the rules of the zone.
    int timedFrom = 0, timedTo = 0;
    // Stops at the first row after the last day, which relies on the rows being sorted by date.
    // Afterwards first up to, but not including, end is the range for the second pass.
    for (; end < store.rowCount() && RowDate(store, end) <= lastDay; ++end) {
        if (!exported(tasks, store, end))
            continue;
        bool ok = false;
        StrToTime(store.cell(StoreColumn::Time, end).trimmed(), &ok);
        if (ok && !store.cell(StoreColumn::Time, end).trimmed().isEmpty()) {
            const int day = RowDate(store, end);
            // Zero stands for no timed task yet. Timed tasks on days 45000 and 45003 give 45000 to
            // 45003.
            timedFrom = timedFrom ? std::min(timedFrom, day) : day;
            timedTo = std::max(timedTo, day);
        }
    }

    QByteArray out;
    out.reserve(kPiece + 4096);
    out += "BEGIN:VCALENDAR\r\nPRODID:-//Orvenda//Orvenda " ORVENDA_VERSION
           "//EN\r\nVERSION:2.0\r\nCALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n";
    // Without a timed task no zone rules are written.
    if (timedFrom)
        if (icalcomponent* vtimezone = ICalendarZones::vtimezoneFor(
                zone, DateSerial::toDate(timedFrom), DateSerial::toDate(timedTo))) {
            out += ICalendarTask::calendarText(vtimezone);
            // The component belongs to this code once it is returned, so it is freed after its
            // text is taken.
            icalcomponent_free(vtimezone);
        }
    const ICalendarTask::Writer writer(zone);
    int written = 0;
    // Returns true when there is nothing to pass on yet; false means that the sink refused a
    // piece, and the export stops.
    auto flush = [&](bool always) {
        if (out.size() < kPiece && !always)
            return true;
        const bool ok = sink(QByteArrayView(out));
        out.clear();
        return ok;
    };
    QHash<QString, int> seen;
    int day = -1;
    for (int r = first; r < end; ++r) {
        if (!exported(tasks, store, r))
            continue;
        if (RowDate(store, r) != day) {
            day = RowDate(store, r);
            // Numbering starts again with each day, which also keeps the table small.
            seen.clear(); // a UID's day is part of it
        }
        CalendarTask task = CalendarTask::fromStoreRow(store.row(r));
        numbered(task, seen);
        ICalendarTask::appendComponent(out, task, writer);
        ++written;
        if (!flush(false))
            return false;
    }
    if (request.todos) {
        // The to-do tasks are numbered among themselves, so the counts of the last day must not
        // carry over.
        seen.clear();
        const GridTable& todos = tasks.nonday();
        for (int r = 1; r < todos.rowCount(); ++r) {
            const QStringList row = todos.row(r);
            // The filter is not applied to to-do tasks; a row is skipped when both its notes and
            // its category are empty.
            if (row.value(TodoColumn::Notes).isEmpty() && row.value(TodoColumn::Category).isEmpty())
                continue;
            CalendarTask task = CalendarTask::fromTodoRow(row);
            numbered(task, seen);
            ICalendarTask::appendComponent(out, task, writer);
            ++written;
            if (!flush(false))
                return false;
        }
    }
    out += "END:VCALENDAR\r\n";
    // Set before the last piece is passed on, so the count is meaningful only if the result is
    // true.
    if (count)
        *count = written;
    return flush(true);
}

QByteArray ICalendarExport::calendarText(const TaskStore& tasks, const Request& request,
                                         const QTimeZone& zone, int* count)
{
    QByteArray bytes;
    // This sink accepts every piece, so the result needs no check.
    writeTo(
        [&bytes](QByteArrayView piece) {
            bytes += piece;
            return true;
        },
        tasks, request, zone, count);
    return bytes;
}

int ICalendarExport::write(const QString& path, const TaskStore& tasks, const Request& request,
                           const QTimeZone& zone)
{
    int count = 0;
    // The count is filled in while the pieces are written; on failure the exception leaves before
    // it is returned.
    if (!WriteFileAtomicallyInPieces(path, [&](const FileChunkSink& sink) {
            return writeTo(sink, tasks, request, zone, &count);
        }))
        throw FileError(QStringLiteral("Cannot Create ") + path);
    return count;
}
