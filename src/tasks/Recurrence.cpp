/*
 * Works out the date serials of a recurrence pattern and puts copies of a task on given dates into
 * the store. goforit checks the range, then generate picks one generator, which walks the calendar
 * from the start date and hands its candidates to insert; that drops zero and dates outside the
 * range. No state is kept between calls. Duplicates are not removed, so a date matched by two
 * selections is listed twice. insertEvents takes any list of dates and sorts the store once, after
 * the last copy.
 */
#include "tasks/Recurrence.h"

#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "store/Utility.h"

#include <algorithm>

namespace Recurrence {

namespace {

constexpr int Sunday = 1;
constexpr int Saturday = 7;

int serialOf(int year, int month, int day)
{
    return DateSerial::fromDate(QDate(year, month, day));
}

bool avoided(int date, bool avoidSaturdays, bool avoidSundays)
{
    const int day = weekday(date);
    return (day == Saturday && avoidSaturdays) || (day == Sunday && avoidSundays);
}

// Appends the candidate when it passes the insertion test.
void insert(QList<int>& dates, int candidate, const RecurrenceSettings& settings)
{
    if (insertDate(candidate, settings.startDate, settings.endDate))
        dates.append(candidate);
}

// A step of 0 would hold the generator loops on the same date for ever, so lower values are raised
// to 1.
int interval(int every)
{
    return std::max(1, every);
}

} // namespace

int weekday(int date)
{
    // Qt numbers Monday 1 to Sunday 7. The remainder turns Sunday into 0 and leaves the others, so
    // adding 1 gives Sunday 1, Monday 2 and Saturday 7.
    return DateSerial::toDate(date).dayOfWeek() % 7 + 1;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int LastDayOfMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && IsLeapYear(year))
        return 29;
    return kDays[month - 1];
}

void incrementMonth(int& month, int& year, int n)
{
    // Month 11 plus 14 is 25, which the loop brings down to 13 and then 1, two years on. n must
    // not be negative, since a month below 1 is not corrected.
    month += n;
    while (month > 12) {
        month -= 12;
        ++year;
    }
}

int nthToDate(int ordinal, int weekdayWanted, int firstOfMonth)
{
    // Only the year and month of firstOfMonth are used; the search builds its own days.
    const QDate first = DateSerial::toDate(firstOfMonth);
    const int year = first.year();
    const int month = first.month();
    const int last = LastDayOfMonth(year, month);
    if (ordinal == LastOrdinal) {
        for (int day = last; day >= 1; --day) {
            const int date = serialOf(year, month, day);
            if (weekday(date) == weekdayWanted)
                return date;
        }
        return 0;
    }
    // Walks forward from the 1st: each round stops at the next day of the weekday.
    int day = 1;
    // For the 2nd Monday of a month that begins on a Wednesday, round one stops at day 6 and moves
    // on to 7, round two stops at 13 and moves on to 14, and the result is day 13.
    bool exists = false;
    for (int round = 0; round < ordinal; ++round) {
        exists = day <= last;
        while (exists && weekday(serialOf(year, month, day)) != weekdayWanted) {
            ++day;
            exists = day <= last;
        }
        // Steps past the match, or the next round would find the same day again. This is why the
        // result is day - 1.
        ++day;
    }
    // When a 5th weekday is lacking, day has run past the end of the month, and the 0 returned is
    // later refused by insertDate.
    return exists ? serialOf(year, month, day - 1) : 0;
}

bool insertDate(int candidate, int start, int end)
{
    return candidate != 0 && start <= candidate && candidate <= end;
}

QList<int> doDaily(const RecurrenceSettings& settings)
{
    QList<int> dates;
    const int step = interval(settings.dailyEvery);
    // An avoided day is dropped, not moved, and the count runs on from the start date: every 2
    // days from a Friday without Sundays gives Friday, then Tuesday.
    for (int d = settings.startDate; d <= settings.endDate; d += step)
        if (!avoided(d, settings.dailyAvoidSaturdays, settings.dailyAvoidSundays))
            insert(dates, d, settings);
    return dates;
}

QList<int> doWeekly(const RecurrenceSettings& settings)
{
    QList<int> dates;
    const int step = 7 + (interval(settings.weeklyEvery) - 1) * 7;
    // Begins at the Sunday of the start date's week, so that whole weeks are skipped together. A
    // start on Wednesday (4) goes back 3 days; the days before the start are then refused by
    // insert.
    for (int d = settings.startDate - (weekday(settings.startDate) - Sunday); d <= settings.endDate;
         d += step)
        for (int i = 0; i < 7; ++i)
            if (settings.weeklyDays[i])
                insert(dates, d + i, settings);
    return dates;
}

QList<int> doDayofMonth(const RecurrenceSettings& settings)
{
    QList<int> dates;
    const QDate start = DateSerial::toDate(settings.startDate);
    int year = start.year();
    int month = start.month();
    const bool avoidSat = settings.daysOfMonthAvoidSaturdays;
    const bool avoidSun = settings.daysOfMonthAvoidSundays;
    for (;;) {
        const int first = serialOf(year, month, 1);
        // The loop ends at the first month that begins after the end date. insert trims the
        // partial months at both ends.
        if (first > settings.endDate)
            break;
        const int last = LastDayOfMonth(year, month);
        for (int day = 1; day <= 31; ++day) {
            // A day the month does not have is left out, not moved: day 31 gives nothing in April.
            if (!settings.monthDays[day - 1] || day > last)
                continue;
            const int date = first + day - 1;
            if (!avoided(date, avoidSat, avoidSun))
                insert(dates, date, settings);
        }
        if (settings.lastDayOfMonth) {
            // The day before the 1st of the next month. With day 30 also selected, 30 April is
            // appended twice.
            const int date = DateSerial::fromDate(QDate(year, month, 1).addMonths(1)) - 1;
            if (!avoided(date, avoidSat, avoidSun))
                insert(dates, date, settings);
        }
        incrementMonth(month, year, interval(settings.daysOfMonthEvery));
    }
    return dates;
}

QList<int> doWeekOfMonth(const RecurrenceSettings& settings)
{
    QList<int> dates;
    const QDate start = DateSerial::toDate(settings.startDate);
    int year = start.year();
    int month = start.month();
    for (;;) {
        const int first = serialOf(year, month, 1);
        if (first > settings.endDate)
            break;
        // insertNth: ordinal by ordinal, and within one ordinal Sunday to Saturday.
        for (int ordinal = 0; ordinal < RecurrenceSettings::OrdinalCount; ++ordinal) {
            if (!settings.ordinals[ordinal])
                continue;
            // Adding 1 turns First (0) into ordinal 1 and Last (5) into LastOrdinal. The dates
            // need not be chronological: in a month that begins on a Monday, the first Sunday (the
            // 7th) comes before the first Monday (the 1st).
            for (int day = 0; day < 7; ++day)
                if (settings.weekOfMonthDays[day])
                    insert(dates, nthToDate(ordinal + 1, day + Sunday, first), settings);
        }
        incrementMonth(month, year, interval(settings.weekOfMonthEvery));
    }
    return dates;
}

QList<int> doAnnual(const RecurrenceSettings& settings)
{
    QList<int> dates;
    const QDate start = DateSerial::toDate(settings.startDate);
    // Month and day are taken once from the start date, not from the date before, so a fallback
    // does not stick: 29 February 2024 gives the 28th in 2025 to 2027 and the 29th in 2028.
    const int month = start.month();
    const int day = start.day();
    int year = start.year();
    for (int d = settings.startDate; d <= settings.endDate;) {
        insert(dates, d, settings);
        ++year;
        // The day itself is kept, so 29 February comes back in leap years.
        d = QDate::isValid(year, month, day) ? serialOf(year, month, day)
                                             : serialOf(year, month, day - 1);
    }
    return dates;
}

QList<int> generate(const RecurrenceSettings& settings)
{
    switch (settings.pattern) {
    case RecurrenceSettings::Pattern::WeekOfMonth:
        return doWeekOfMonth(settings);
    case RecurrenceSettings::Pattern::DaysOfMonth:
        return doDayofMonth(settings);
    case RecurrenceSettings::Pattern::Weekly:
        return doWeekly(settings);
    case RecurrenceSettings::Pattern::Daily:
        return doDaily(settings);
    case RecurrenceSettings::Pattern::Annual:
        return doAnnual(settings);
    }
    return {};
}

std::optional<QList<int>> goforit(const RecurrenceSettings& settings, int capacity)
{
    // The subtraction is done in 64 bits so that distant serials cannot overflow. An end before
    // the start passes this test and gives an empty list.
    if (static_cast<qint64>(settings.endDate) - settings.startDate > MaxRangeDays) {
        ErrorBox(RangeTooLongText);
        return std::nullopt;
    }
    QList<int> dates = generate(settings);
    // The full list is generated first, then cut to its earliest generated entries. A list of
    // exactly capacity dates brings no warning.
    if (capacity >= 0 && dates.size() > capacity) {
        dates.resize(capacity);
        WarningBox(ListFullText);
    }
    return dates;
}

QString previewDateFormat(const QString& shortDateFormat)
{
    QString format = shortDateFormat.left(25);
    if (!format.contains(QLatin1String("yyyy"), Qt::CaseInsensitive)) {
        // The two letters found are doubled in place, keeping their case: "M/d/yy" becomes
        // "M/d/yyyy".
        const qsizetype at = format.indexOf(QLatin1String("yy"), 0, Qt::CaseInsensitive);
        if (at >= 0)
            format.insert(at, format.mid(at, 2));
    }
    return format;
}

QString previewLine(int date)
{
    const QDate day = DateSerial::toDate(date);
    const QString format = previewDateFormat(LocaleFormats::current().shortDateFormat);
    return FormatDate(format, day) + QLatin1Char('\t') + FormatDate(QStringLiteral("ddd"), day) +
           QLatin1Char('\t') + RelativeDayText(day);
}

std::optional<int> previewLineDate(const QString& line)
{
    bool ok = false;
    const QDate date = StrToDate(line.section(QLatin1Char('\t'), 0, 0), &ok);
    if (!ok || !date.isValid())
        return std::nullopt;
    return DateSerial::fromDate(date);
}

void insertOneEvent(GridTable& store, int date, const TaskCopy& task)
{
    // Inserting at row 1 pushes the existing rows down, so several copies end up in reverse order
    // until the store is sorted.
    store.insertRow(1);
    store.setCell(StoreColumn::Key, 1, MakeKey(date, CopySequence));
    store.setCell(StoreColumn::Time, 1, task.time);
    store.setCell(StoreColumn::Category, 1, task.category);
    store.setCell(StoreColumn::Notes, 1, task.notes);
    // TaskCopy carries no done state; a copy always starts as not done.
    store.setCell(StoreColumn::Done, 1, YesNo(false));
    store.setCell(StoreColumn::Alarm, 1, task.alarm);
}

void insertEvents(TaskStore& tasks, const QList<int>& dates, const TaskCopy& task)
{
    for (const int date : dates)
        insertOneEvent(tasks.store(), date, task);
    tasks.SortGridStore();
}

QList<int> tenYearDates(int date)
{
    const QDate from = DateSerial::toDate(date);
    QList<int> dates;
    for (int i = 1; i <= 10; ++i) {
        const int year = from.year() + i;
        // Taken afresh from the original date each year, so 29 February becomes the 28th in a
        // common year and is the 29th again in the next leap year.
        int day = from.day();
        if (!QDate::isValid(year, from.month(), day))
            day += day == 1 ? 1 : -1;
        dates.append(serialOf(year, from.month(), day));
    }
    return dates;
}

void repeatAnnuallyForTenYears(TaskStore& tasks, int date, const TaskCopy& task, bool withDate)
{
    QList<int> dates;
    if (withDate)
        dates.append(date);
    dates.append(tenYearDates(date));
    insertEvents(tasks, dates, task);
}

} // namespace Recurrence
