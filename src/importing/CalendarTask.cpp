/*
 * Converts tasks between the string rows of the store or to-do tables and CalendarTask. The rows
 * have no place for the UID, the number of days or the due date, so these do not survive a trip
 * through a row.
 */
#include "importing/CalendarTask.h"

#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

namespace {
// Short rows are allowed: a missing cell reads as empty, which makes a flag false.
QString cellAt(const QStringList& cells, int column)
{
    return column < cells.size() ? cells.at(column) : QString();
}
} // namespace

CalendarTask CalendarTask::fromStoreRow(const QStringList& cells)
{
    CalendarTask task;
    task.date = DateSerial::toDate(KeyDate(cellAt(cells, StoreColumn::Key)));
    bool ok = false;
    const QTime time = StrToTime(cellAt(cells, StoreColumn::Time).trimmed(), &ok);
    if (ok)
        task.time = time;
    task.category = cellAt(cells, StoreColumn::Category);
    task.notes = cellAt(cells, StoreColumn::Notes);
    // The exact text "Yes" is needed; "yes" reads as not done.
    task.done = cellAt(cells, StoreColumn::Done) == QLatin1String("Yes");
    task.alarm = cellAt(cells, StoreColumn::Alarm) == QLatin1String("Yes");
    return task;
}

CalendarTask CalendarTask::fromTodoRow(const QStringList& cells)
{
    CalendarTask task;
    task.todo = true;
    task.category = cellAt(cells, TodoColumn::Category);
    task.notes = cellAt(cells, TodoColumn::Notes);
    task.done = cellAt(cells, TodoColumn::Done) == QLatin1String("Yes");
    return task;
}

QStringList CalendarTask::toStoreRow(int sequence) const
{
    const QString timeText = time.isValid() ? FormatTime(QStringLiteral("t"), time) : QString();
    // The order of the cells is the column order that fromStoreRow reads back.
    return {MakeKey(DateSerial::fromDate(date), sequence),
            timeText,
            category,
            notes,
            YesNo(done),
            YesNo(alarm)};
}

QStringList CalendarTask::toTodoRow() const
{
    return {category, notes, YesNo(done)};
}
