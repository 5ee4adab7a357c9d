/*
 * Maps between the cells of a month grid and dates, and moves dates by whole months. The column
 * conversion feeds leadingDays, whose count both cellDate and cellIndexOf use as the offset of the
 * 1st, so the two stay inverse to each other. Nothing is stored, and an invalid month or date
 * yields an invalid date, 0 or -1.
 */
#include "store/CalendarMath.h"

namespace CalendarMath {

int weekdayOfColumn(int column, Qt::DayOfWeek firstDay)
{
    return (int(firstDay) - 1 + column) % 7 + 1;
}

int columnOfWeekday(int dayOfWeek, Qt::DayOfWeek firstDay)
{
    // Adding 7 keeps the remainder from going negative: Monday (1) in a week from Sunday (7) gives
    // 1 - 7 + 7 = 1.
    return (dayOfWeek - int(firstDay) + 7) % 7;
}

int leadingDays(int year, int month, Qt::DayOfWeek firstDay)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return 0;
    return columnOfWeekday(first.dayOfWeek(), firstDay);
}

QDate cellDate(int year, int month, int row, int column, Qt::DayOfWeek firstDay)
{
    const QDate first(year, month, 1);
    if (!first.isValid() || row < 0 || row >= GridRows || column < 0 || column >= GridColumns)
        return {};
    return first.addDays(row * GridColumns + column - leadingDays(year, month, firstDay));
}

int cellIndexOf(const QDate& date, int year, int month, Qt::DayOfWeek firstDay)
{
    const QDate first(year, month, 1);
    if (!first.isValid() || !date.isValid())
        return -1;
    const qint64 index = first.daysTo(date) + leadingDays(year, month, firstDay);
    return index >= 0 && index < GridRows * GridColumns ? int(index) : -1;
}

QDate addMonthsClamped(const QDate& date, int months)
{
    if (!date.isValid())
        return {};
    // Months counted from year 0 keep the arithmetic exact across year ends in both directions.
    const int total = date.year() * 12 + (date.month() - 1) + months;
    // Subtracting 11 makes a negative total round down, not toward zero: -1 gives year -1 and
    // month 12.
    const int year = total >= 0 ? total / 12 : (total - 11) / 12;
    const int month = total - year * 12 + 1;
    const int lastDay = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, qMin(date.day(), lastDay));
}

QDate addYearsClamped(const QDate& date, int years)
{
    return addMonthsClamped(date, years * 12);
}

} // namespace CalendarMath
