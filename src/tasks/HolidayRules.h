#pragma once

#include <QDate>
#include <QString>

class GridTable;

// The rules of the holiday list "holiday.grd": four columns (name, month number "Mo #", long
// month name, rule) and three rule forms in the last column: "yyyymmdd" for one date, an
// ordinal and a weekday ("Fourth : Thursday") for a floating day, and a day number for a fixed
// day every year. Weekdays are numbered 1 = Sunday to 7 = Saturday.
namespace Holiday {

constexpr int NameColumn = 0;
constexpr int MonthNumberColumn = 1;
constexpr int MonthColumn = 2;
constexpr int RuleColumn = 3;
constexpr int ColumnCount = 4;

// The ordinal words of floating rules; "Last" is ordinal 5.
inline constexpr const char* OrdinalWords[5] = {"First", "Second", "Third", "Fourth", "Last"};

} // namespace Holiday

// One rule of the rule column, read once.
struct HolidayRule
{
    enum class Kind
    {
        Invalid,
        OneTime,
        Floating,
        Fixed
    };
    Kind kind = Kind::Invalid;
    QDate date;      // one-time
    int day = 0;     // fixed, 1 to 31
    int ordinal = 0; // floating, 1 to 5
    int weekday = 0; // floating, 1 = Sunday

    // Exactly 8 digits: one-time; else with ":": floating (the first of "first" ... "last"
    // in the lower-case text decides the ordinal, the first long day name it contains the
    // weekday, in the language in force or else in English); else a whole day number 1 to 31.
    // Invalid when the rule cannot be understood.
    static HolidayRule parse(const QString& rule);
    // The date the rule gives in the month of the year; invalid when it gives none.
    QDate dateIn(int year, int month) const;
};

// The date if it exists, else the day before when that exists, else an invalid date (a date
// that matches no day).
QDate SafeEncodeDate(int year, int month, int day);
// The date of the first 8 characters read as "yyyymmdd", through SafeEncodeDate.
QDate DateFromYyyymmdd(const QString& text);
// The day of the n-th (1 to 4, 5 = last) weekday (1 = Sunday) of the month; 0 when there is
// none.
int NthWeekdayOfMonth(int year, int month, int n, int weekday);
// The date a rule gives in the month of the year; a one-time rule gives its own date. Invalid
// when the rule cannot be understood: a fixed day that is not a whole number from 1 to 31, a
// floating rule without a known ordinal or weekday, or a one-time date that does not exist.
QDate HolidayDateInMonth(int year, int month, const QString& rule);
// The names of the table's holidays on the date, in row order, joined by "; "; empty when none.
QString GetHolidayNames(const GridTable& table, const QDate& date);
