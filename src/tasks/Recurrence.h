#pragma once

#include "tasks/RecurrenceSettings.h"
#include "tasks/TaskCopy.h"

#include <QLatin1String>
#include <QList>
#include <QString>

#include <optional>

class GridTable;
class TaskStore;

// Repeated tasks: the dates of a recurrence pattern between a start and an end date, the
// preview lines the recurrence dialog lists them in, and the copies of a task put into the
// dated-task store. Dates are date serials; weekdays are numbered 1 = Sunday to 7 = Saturday.
namespace Recurrence {

// Longest range, in days from start to end, that a preview accepts.
inline constexpr int MaxRangeDays = 7400;
// Sequence number of every repeated copy's key.
inline constexpr int CopySequence = 100;
// The ordinal nthToDate takes for the last weekday of a month (1 to 5 are 1st to 5th).
inline constexpr int LastOrdinal = 6;
// A preview list without a capacity limit.
inline constexpr int Unbounded = -1;

inline constexpr QLatin1String RangeTooLongText{"Date range exceeds 20 years!"};
inline constexpr QLatin1String NoDatesText{
    "No dates were generated.  Check your starting/ending dates and selections."};
inline constexpr QLatin1String ListFullText{
    "Maximum capacity of listbox reached ... unable to preview all dates."};

// 1 = Sunday ... 7 = Saturday.
int weekday(int date);
// Divisible by 4, and not by 100 unless by 400.
bool IsLeapYear(int year);
// Days of the month (1 to 12) of the year; 0 for another month.
int LastDayOfMonth(int year, int month);
// Advances (month, year) by n months.
void incrementMonth(int& month, int& year, int n);
// The ordinal-th (1 to 5, or LastOrdinal) weekday of the month that begins on firstOfMonth;
// 0 when the month has no such day (a 5th weekday it lacks).
int nthToDate(int ordinal, int weekday, int firstOfMonth);

// The insertion test of every candidate: not zero and within start..end.
bool insertDate(int candidate, int start, int end);

// The generators: every date of the pattern between the settings' start and end dates that
// passes the insertion test, in the order the pattern produces them. Intervals below 1 count
// as 1.
QList<int> doDaily(const RecurrenceSettings& settings);
QList<int> doWeekly(const RecurrenceSettings& settings);
QList<int> doDayofMonth(const RecurrenceSettings& settings);
QList<int> doWeekOfMonth(const RecurrenceSettings& settings);
QList<int> doAnnual(const RecurrenceSettings& settings);
// The generator of the settings' pattern.
QList<int> generate(const RecurrenceSettings& settings);

// One preview's dates. Nothing (after the error box RangeTooLongText) when the range is
// longer than MaxRangeDays. A list that holds at most `capacity` lines refuses the rest, and
// the warning box ListFullText is shown once.
std::optional<QList<int>> goforit(const RecurrenceSettings& settings, int capacity = Unbounded);

// The short date format cut to 25 characters, its first "yy" widened to "yyyy" when it has
// no "yyyy".
QString previewDateFormat(const QString& shortDateFormat);
// The preview line of a date: the date in the preview date format, TAB, its short day name,
// TAB, RelativeDayText; in the formats in force.
QString previewLine(int date);
// The date of a preview line, read from the text before its first TAB with the short date
// format in force; nothing when it does not convert.
std::optional<int> previewLineDate(const QString& line);

// Inserts one copy of the task on the date at row 1 of the store (key "date.100"). The store
// is not sorted.
void insertOneEvent(GridTable& store, int date, const TaskCopy& task);
// One copy of the task on every date, then the store is sorted and saved (SortGridStore,
// which throws FileError when the save fails; the copies stay in memory). With a series rule
// (seriesRuleOf) the copies are kept as one series in the series link beside the store
// (SeriesLink), each under its date; a link that cannot be saved throws FileError too.
// Returns the series' UID (empty without a rule).
QString insertEvents(TaskStore& tasks, const QList<int>& dates, const TaskCopy& task,
                     const QString& seriesRule = QString());

// The series rule of the dates a pattern made, in iCalendar lines (LF between them): the
// first date as DTSTART, the pattern as RRULE up to the end date, and as EXDATE every date
// of the pattern that is not among the dates (those deleted from the preview). Nothing when
// there are no dates.
QString seriesRuleOf(const RecurrenceSettings& settings, const QList<int>& dates);
// The series rule of tenYearDates (and the date itself when withDate).
QString tenYearRuleOf(int date, bool withDate);

// The ten anniversaries of a date: the same month and day in each of the next ten years, the
// day moved one back (one forward on the 1st) when that date does not exist.
QList<int> tenYearDates(int date);
// "Repeat annually for 10 years": a copy on each of tenYearDates, preceded by one on the date
// itself when withDate (a task not yet in the store); then sorted and saved as insertEvents.
// Returns the series' UID.
QString repeatAnnuallyForTenYears(TaskStore& tasks, int date, const TaskCopy& task, bool withDate);

} // namespace Recurrence
