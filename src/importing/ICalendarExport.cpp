#include "importing/ICalendarExport.h"

#include "importing/CalendarTask.h"
#include "importing/ICalendarTask.h"
#include "importing/ICalendarZones.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridRowStream.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"

#include <QFile>
#include <QHash>

#include <functional>

#include <cstdlib>

namespace {

constexpr qsizetype kPiece = 256 * 1024;

// The UID of each task, counting the tasks with the same base UID (of one day, or among the
// to-do tasks) in order.
void numbered(CalendarTask& task, QHash<QString, int>& seen)
{
    // uidFor(task, n): the first one's UID with "-n" before the "@".
    const QString base = ICalendarTask::uidFor(task);
    const int n = ++seen[base];
    task.uid = n == 1 ? base
                      : base.left(base.indexOf(QLatin1Char('@'))) + QLatin1Char('-') +
                            QString::number(n) + base.mid(base.indexOf(QLatin1Char('@')));
}

} // namespace

namespace {

// Hands each store row of the range over in key order; false when stopped or failing.
using RowVisitor = std::function<bool(const QStringList& row)>;
// quick: only the key, time, category and done texts need be true (the first pass).
using RowSource = std::function<bool(const RowVisitor& visit, bool quick)>;

bool exportedRow(const FilterState& filter, const QStringList& row)
{
    if (!filter.PassesFilter(row.value(StoreColumn::Done), row.value(StoreColumn::Category)))
        return false;
    return !(row.value(StoreColumn::Notes).isEmpty() && row.value(StoreColumn::Time).isEmpty());
}

bool timedRow(const QStringList& row)
{
    const QString time = row.value(StoreColumn::Time).trimmed();
    bool ok = false;
    StrToTime(time, &ok);
    return ok && !time.isEmpty();
}

bool writeRows(const FileChunkSink& sink, const RowSource& rows, const FilterState& filter,
               const GridTable* todos, const QTimeZone& zone, int* count)
{
    // The days of the timed tasks, for the rules of the zone.
    int timedFrom = 0, timedTo = 0;
    if (!rows(
            [&](const QStringList& row) {
                if (exportedRow(filter, row) && timedRow(row)) {
                    const int day = KeyDate(row.value(StoreColumn::Key));
                    timedFrom = timedFrom ? std::min(timedFrom, day) : day;
                    timedTo = std::max(timedTo, day);
                }
                return true;
            },
            true))
        return false;
    QByteArray out;
    out.reserve(kPiece + 4096);
    out += "BEGIN:VCALENDAR\r\nPRODID:-//Orvenda//Orvenda " ORVENDA_VERSION
           "//EN\r\nVERSION:2.0\r\nCALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n";
    if (timedFrom)
        if (icalcomponent* vtimezone = ICalendarZones::vtimezoneFor(
                zone, DateSerial::toDate(timedFrom), DateSerial::toDate(timedTo))) {
            out += ICalendarTask::calendarText(vtimezone);
            icalcomponent_free(vtimezone);
        }
    const ICalendarTask::Writer writer(zone);
    int written = 0;
    bool refused = false;
    auto flush = [&](bool always) {
        if (out.size() < kPiece && !always)
            return true;
        refused = refused || !sink(QByteArrayView(out));
        out.clear();
        return !refused;
    };
    QHash<QString, int> seen;
    int day = -1;
    if (!rows(
            [&](const QStringList& row) {
                if (!exportedRow(filter, row))
                    return true;
                const int date = KeyDate(row.value(StoreColumn::Key));
                if (date != day) {
                    day = date;
                    seen.clear(); // a UID's day is part of it
                }
                CalendarTask task = CalendarTask::fromStoreRow(row);
                numbered(task, seen);
                ICalendarTask::appendComponent(out, task, writer);
                ++written;
                return flush(false);
            },
            false))
        return false;
    if (todos) {
        seen.clear();
        for (int r = 1; r < todos->rowCount(); ++r) {
            const QStringList row = todos->row(r);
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
    if (count)
        *count = written;
    return flush(true);
}

} // namespace

bool ICalendarExport::writeTo(const FileChunkSink& sink, const TaskStore& tasks,
                              const Request& request, const QTimeZone& zone, int* count)
{
    const GridTable& store = tasks.store();
    const int first = LowerBoundOfDate(store, DateSerial::fromDate(request.from));
    const int lastDay = DateSerial::fromDate(request.to);
    const RowSource rows = [&](const RowVisitor& visit, bool) {
        for (int r = first; r < store.rowCount() && RowDate(store, r) <= lastDay; ++r)
            if (!visit(store.row(r)))
                return false;
        return true;
    };
    return writeRows(sink, rows, tasks.filter(), request.todos ? &tasks.nonday() : nullptr, zone,
                     count);
}

bool ICalendarExport::writeStoreFile(const FileChunkSink& sink, const QString& storePath,
                                     const FilterState& filter, const GridTable* todos,
                                     const Request& request, const QTimeZone& zone, int* count)
{
    const int firstDay = DateSerial::fromDate(request.from);
    const int lastDay = DateSerial::fromDate(request.to);
    // A first pass over the keys alone finds whether the rows stand in key order.
    bool inOrder = true;
    {
        KeyValue last;
        bool any = false;
        const bool read = GridRowStream::forEachRow(
            storePath, StoreColumn::Count,
            [&](int, const QStringList& row) {
                const QString& key = row.at(StoreColumn::Key);
                if (key.isEmpty())
                    return true;
                const KeyValue value = ParseKey(key);
                inOrder = !any || !(value < last);
                any = true;
                last = value;
                return inOrder;
            },
            1u << StoreColumn::Key);
        if (!read && inOrder)
            throw FileError(QStringLiteral("Cannot open file ") + storePath);
    }
    bool stopped = false;
    bool pastRange = false;
    const RowSource rows = [&](const RowVisitor& visit, bool quick) {
        stopped = false;
        pastRange = false;
        const bool read = GridRowStream::forEachRow(
            storePath, StoreColumn::Count,
            [&](int, const QStringList& row) {
                const QString& key = row.at(StoreColumn::Key);
                if (key.isEmpty())
                    return true;
                const int date = KeyDate(key);
                if (date < firstDay)
                    return true;
                if (date > lastDay) {
                    pastRange = true; // the rest lies later still
                    return false;
                }
                if (!visit(row)) {
                    stopped = true;
                    return false;
                }
                return true;
            },
            quick ? ~(1u << StoreColumn::Notes) : ~0u);
        return !stopped && (read || pastRange);
    };
    if (inOrder)
        return writeRows(sink, rows, filter, todos, zone, count);
    TaskStore tasks(filter);
    tasks.setPaths(storePath, QString());
    tasks.loadStore();
    if (todos)
        tasks.nonday() = *todos;
    Request asked = request;
    asked.todos = todos != nullptr;
    return writeTo(sink, tasks, asked, zone, count);
}

QByteArray ICalendarExport::calendarText(const TaskStore& tasks, const Request& request,
                                         const QTimeZone& zone, int* count)
{
    QByteArray bytes;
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
    if (!WriteFileAtomicallyInPieces(path, [&](const FileChunkSink& sink) {
            return writeTo(sink, tasks, request, zone, &count);
        }))
        throw FileError(QStringLiteral("Cannot Create ") + path);
    return count;
}
