#pragma once

#include <QDate>

// Date arithmetic of the month calendars and of date navigation. A month grid has 6 rows of 7
// cells; its first row holds the first day of the month, preceded by the last days of the month
// before when the month does not start on the first day of the week.
namespace CalendarMath {

constexpr int GridRows = 6;
constexpr int GridColumns = 7;

// The weekday (Qt::Monday 1 ... Qt::Sunday 7) shown in a column (0 to 6) of a week that starts on
// firstDay (Qt::Sunday or Qt::Monday).
int weekdayOfColumn(int column, Qt::DayOfWeek firstDay);
// The column (0 to 6) of a weekday (1 to 7) in a week that starts on firstDay.
int columnOfWeekday(int dayOfWeek, Qt::DayOfWeek firstDay);
// How many days of the month before fill the first row ahead of the 1st (0 to 6).
int leadingDays(int year, int month, Qt::DayOfWeek firstDay);
// The date shown in the cell (row 0 to 5, column 0 to 6) of the month's grid; invalid for an
// invalid month or a cell outside the grid.
QDate cellDate(int year, int month, int row, int column, Qt::DayOfWeek firstDay);
// The cell index row * 7 + column of the date in the grid of the month, or -1 when the grid does
// not show the date.
int cellIndexOf(const QDate& date, int year, int month, Qt::DayOfWeek firstDay);

// The date moved by whole months with the day of month kept, clamped to the last day of the
// target month (31 January + 1 month = 28 or 29 February).
QDate addMonthsClamped(const QDate& date, int months);
// The date moved by whole years, clamped likewise (29 February 2008 + 1 year = 28 February 2009).
QDate addYearsClamped(const QDate& date, int years);

} // namespace CalendarMath
