/*
 * Counts a day's tasks among the rows the filter passes, turns the count into words and appends
 * the holiday names.
 */
#include "main/DaySummary.h"

#include "platform/DateSerial.h"
#include "store/StoreTables.h"

QString DaySummary(const GridTable& store, const FilterState& filter, const QDate& date,
                   const QString& holidayNames)
{
    const int first = FindFirstRowOfDate(store, DateSerial::fromDate(date), filter);
    // A negative first row means that the date has no row to count from, so it counts as 0.
    const int count = first < 0 ? 0 : CountRowsOfDate(store, first, filter);
    QString text = count == 0   ? QStringLiteral("no tasks")
                   : count == 1 ? QStringLiteral("1 task")
                                : QStringLiteral("%1 tasks").arg(count);
    if (!holidayNames.isEmpty())
        text += QStringLiteral("; ") + holidayNames;
    return text;
}
