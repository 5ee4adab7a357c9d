/*
 * Turns the filtered tasks of a range of days, and on request the to-do tasks, into one VCALENDAR
 * and writes it to a file. tasksOf collects the rows in store order and gives them UIDs,
 * calendarText builds a libical tree from that list and turns it into bytes, and write puts the
 * bytes on disk. The tree owns each property and component added to it, so a single free at the
 * end releases it all.
 */
#include "importing/ICalendarExport.h"

#include "importing/CalendarTask.h"
#include "importing/ICalendarTask.h"
#include "importing/ICalendarZones.h"
#include "platform/AtomicFile.h"
#include "platform/DateSerial.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"

#include <cstdlib>

namespace {
// Relies on the store being sorted by day: the loop stops at the first row past the last day,
// which itself is included. UIDs are assigned once the list is complete, because the number a
// duplicate gets depends on which tasks are in the list and in what order.
QList<CalendarTask> tasksOf(const TaskStore& tasks, const ICalendarExport::Request& request)
{
    QList<CalendarTask> list;
    const GridTable& store = tasks.store();
    const int last = DateSerial::fromDate(request.to);
    for (int r = LowerBoundOfDate(store, DateSerial::fromDate(request.from)); r < store.rowCount();
         ++r) {
        const QStringList row = store.row(r);
        if (KeyDate(row.value(StoreColumn::Key)) > last)
            break;
        if (!tasks.filter().PassesFilter(row.value(StoreColumn::Done),
                                         row.value(StoreColumn::Category)))
            continue;
        // A dated row with neither notes nor time is left out even when it has a category, whereas
        // a to-do row with only a category is kept.
        if (row.value(StoreColumn::Notes).isEmpty() && row.value(StoreColumn::Time).isEmpty())
            continue;
        list.append(CalendarTask::fromStoreRow(row));
    }
    if (request.todos) {
        const GridTable& todos = tasks.nonday();
        for (int r = 1; r < todos.rowCount(); ++r) {
            const QStringList row = todos.row(r);
            if (row.value(TodoColumn::Notes).isEmpty() && row.value(TodoColumn::Category).isEmpty())
                continue;
            list.append(CalendarTask::fromTodoRow(row));
        }
    }
    ICalendarTask::assignUids(list);
    return list;
}
} // namespace

QByteArray ICalendarExport::calendarText(const TaskStore& tasks, const Request& request,
                                         const QTimeZone& zone, int* count)
{
    const QList<CalendarTask> list = tasksOf(tasks, request);
    if (count)
        *count = int(list.size());
    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(
        calendar, icalproperty_new_prodid("-//Orvenda//Orvenda " ORVENDA_VERSION "//EN"));
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(calendar, icalproperty_new_method(ICAL_METHOD_PUBLISH));
    // Only an event with a time of day refers to a zone, so a list of whole-day events and to-dos
    // needs no VTIMEZONE. For a UTC zone, or one libical has no data for, vtimezoneFor answers
    // null and none is added.
    bool timed = false;
    for (const CalendarTask& task : list)
        timed = timed || (!task.todo && task.time.isValid());
    if (timed)
        if (icalcomponent* vtimezone = ICalendarZones::vtimezoneFor(zone))
            icalcomponent_add_component(calendar, vtimezone);
    for (const CalendarTask& task : list)
        icalcomponent_add_component(calendar, ICalendarTask::toIcal(task, zone));
    // The _r call hands over a buffer the caller owns, so it is copied into the byte array and
    // then released with free.
    char* text = icalcomponent_as_ical_string_r(calendar);
    QByteArray bytes(text);
    std::free(text);
    icalcomponent_free(calendar);
    return bytes;
}

int ICalendarExport::write(const QString& path, const TaskStore& tasks, const Request& request,
                           const QTimeZone& zone)
{
    int count = 0;
    const QByteArray bytes = calendarText(tasks, request, zone, &count);
    if (!WriteFileAtomically(path, bytes))
        throw FileError(QStringLiteral("Cannot Create ") + path);
    return count;
}
