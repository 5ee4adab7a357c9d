/*
 * Turns a recurrence pattern into dates, copies a task onto each of them in the store and ties the
 * copies together as an iCalendar series. Dates travel as int serials, with 0 for no date. goforit
 * checks the range and caps the list that generate builds. seriesRuleOf needs the settings as well
 * as the dates finally kept, because it generates the pattern again to find what was removed.
 * insertEvents adds the rows, sorts the store and only then links the rows under a new UID.
 */
#include "tasks/Recurrence.h"

#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "store/FileError.h"
#include "store/GridTable.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "store/Utility.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace Recurrence {

namespace {

constexpr int Sunday = 1;
constexpr int Saturday = 7;

int serialOf(int year, int month, int day)
{
    return DateSerial::fromDate(QDate(year, month, day));
}

// A date on an avoided weekday is dropped by the callers, not moved to a neighbouring day.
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

// Keeps a step at 1 or more: with 0 or a negative value the loops that advance by it would never
// pass the end date.
int interval(int every)
{
    return std::max(1, every);
}

QString icalDate(int date)
{
    return DateSerial::toDate(date).toString(QStringLiteral("yyyyMMdd"));
}

// RRULE weekday names of the dialog's flags, Sunday first.
const char* const kRuleDays[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

QString daysOf(const std::array<bool, 7>& flags, bool avoidSaturdays = false,
               bool avoidSundays = false)
{
    QStringList days;
    // Monday first, as RRULE writers list them.
    for (int i = 1; i <= 7; ++i) {
        // Runs 1 to 6 and then 0, which puts Sunday last while d still indexes flags that start
        // with Sunday.
        const int d = i % 7;
        if (flags[d] && !(d == 6 && avoidSaturdays) && !(d == 0 && avoidSundays))
            days.append(QLatin1String(kRuleDays[d]));
    }
    return days.join(QLatin1Char(','));
}

// The weekdays left when Saturdays or Sundays are avoided; empty when none are.
QString unavoidedDays(bool avoidSaturdays, bool avoidSundays)
{
    if (!avoidSaturdays && !avoidSundays)
        return {};
    std::array<bool, 7> all;
    all.fill(true);
    // Avoiding both days gives ";BYDAY=MO,TU,WE,TH,FR", which narrows the rule to those weekdays.
    return QStringLiteral(";BYDAY=") + daysOf(all, avoidSaturdays, avoidSundays);
}

// The copies of one series: each inserted copy (key "date.100", the task's texts) of the
// dates, linked under a new UID.
QString linkCopies(TaskStore& tasks, const QList<int>& dates, const TaskCopy& task,
                   const QString& rule)
{
    const QString path = SeriesLink::pathFor(tasks.storePath());
    SeriesLink link = SeriesLink::load(path);
    const QString uid =
        QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@orvenda");
    link.setSeries(uid, rule);
    const GridTable& store = tasks.store();
    const QString copyKey = QStringLiteral(".%1").arg(CopySequence);
    // Rows already linked in this call, so that two identical copies on one date get two different
    // rows.
    QSet<int> claimed;
    QHash<int, int> seen; // date -> copies on it so far
    for (const int date : dates) {
        const int nth = seen[date]++;
        const QString key = QString::number(date) + copyKey;
        // The search relies on rows in date order, which is why insertEvents sorts before it
        // links.
        for (int r = LowerBoundOfDate(store, date);
             r < store.rowCount() && RowDate(store, r) == date; ++r) {
            // Key, notes and time must all match, so a task with other texts on the same date is
            // passed over. A date without a match stays unlinked and raises no error.
            if (claimed.contains(r) || store.cell(StoreColumn::Key, r) != key ||
                store.cell(StoreColumn::Notes, r) != task.notes ||
                store.cell(StoreColumn::Time, r) != task.time)
                continue;
            claimed.insert(r);
            // Two copies of one date (a 31st that is also the month's last day) are two
            // occurrences of it; the second is told apart by its day number.
            link.linkRow(uid, store, r, icalDate(date), nth);
            break;
        }
    }
    // The copies are already in the store at this point; a failure here does not take them out
    // again.
    if (!link.save(path))
        throw FileError(QStringLiteral("Cannot Create ") + path);
    return uid;
}

} // namespace

int weekday(int date)
{
    // Qt counts Monday as 1 and Sunday as 7. The remainder turns Sunday into 0, so Sunday becomes
    // 1, Monday 2 and Saturday 7.
    return DateSerial::toDate(date).dayOfWeek() % 7 + 1;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int LastDayOfMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Also keeps the index below inside the table.
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && IsLeapYear(year))
        return 29;
    return kDays[month - 1];
}

void incrementMonth(int& month, int& year, int n)
{
    // November plus 3 gives 14, which wraps to February of the next year. Only forward steps are
    // wrapped, so n must not be negative.
    month += n;
    while (month > 12) {
        month -= 12;
        ++year;
    }
}

int nthToDate(int ordinal, int weekdayWanted, int firstOfMonth)
{
    const QDate first = DateSerial::toDate(firstOfMonth);
    const int year = first.year();
    const int month = first.month();
    const int last = LastDayOfMonth(year, month);
    // Searched backwards from the end, because a month can hold four or five of a weekday.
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
    bool exists = false;
    // With the 1st on a Tuesday and the third Thursday wanted, the rounds stop at 3, 10 and 17.
    // Each then steps one day on, so that the next round does not find the same day again; day
    // ends at 18, hence the day - 1 below. Running past the last day clears exists and gives 0.
    for (int round = 0; round < ordinal; ++round) {
        exists = day <= last;
        while (exists && weekday(serialOf(year, month, day)) != weekdayWanted) {
            ++day;
            exists = day <= last;
        }
        ++day;
    }
    return exists ? serialOf(year, month, day - 1) : 0;
}

bool insertDate(int candidate, int start, int end)
{
    // Both ends of the range count. 0 is what nthToDate returns for a day the month lacks, and it
    // is refused whatever the range.
    return candidate != 0 && start <= candidate && candidate <= end;
}

QList<int> doDaily(const RecurrenceSettings& settings)
{
    QList<int> dates;
    const int step = interval(settings.dailyEvery);
    // An avoided day still uses up its step: every 2 days from a Thursday with Saturdays avoided
    // gives Thursday, Monday, Wednesday.
    for (int d = settings.startDate; d <= settings.endDate; d += step)
        if (!avoided(d, settings.dailyAvoidSaturdays, settings.dailyAvoidSundays))
            insert(dates, d, settings);
    return dates;
}

QList<int> doWeekly(const RecurrenceSettings& settings)
{
    QList<int> dates;
    const int step = 7 + (interval(settings.weeklyEvery) - 1) * 7;
    // Begins at the Sunday of the start date's week, 3 days back for a Wednesday, so that d + i
    // falls on the weekday of flag i. Days of that week before the start are refused by insert.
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
    // Goes on until the 1st of a month lies past the end date. The first month is scanned from its
    // 1st too, and insert drops what precedes the start.
    for (;;) {
        const int first = serialOf(year, month, 1);
        if (first > settings.endDate)
            break;
        const int last = LastDayOfMonth(year, month);
        for (int day = 1; day <= 31; ++day) {
            // A ticked 31st is skipped in a 30-day month, not moved to the 30th.
            if (!settings.monthDays[day - 1] || day > last)
                continue;
            const int date = first + day - 1;
            if (!avoided(date, avoidSat, avoidSun))
                insert(dates, date, settings);
        }
        if (settings.lastDayOfMonth) {
            // The day before the 1st of the next month. When that day number is ticked as well,
            // the date is listed twice.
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
            // Dates need not come out ascending: when the 1st is a Tuesday, the first Sunday (the
            // 6th) is added before the first Tuesday. The fourth and the last of a weekday
            // coincide in a month with only four, which lists that date twice.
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
    // Subtracts in 64 bits so that distant serials cannot overflow, and tests before generate so
    // that an overlong range builds no list.
    if (static_cast<qint64>(settings.endDate) - settings.startDate > MaxRangeDays) {
        ErrorBox(RangeTooLongText);
        return std::nullopt;
    }
    QList<int> dates = generate(settings);
    // A negative capacity means no limit. An overfull list is cut and still returned, unlike a
    // range that is too long.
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
        // Doubling the letters found turns "M/d/yy" into "M/d/yyyy" and keeps their case, so the
        // century stays in the text that previewLineDate reads back.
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
    // Only the text before the first tab is read; the weekday and the relative day are ignored.
    const QDate date = StrToDate(line.section(QLatin1Char('\t'), 0, 0), &ok);
    if (!ok || !date.isValid())
        return std::nullopt;
    return DateSerial::fromDate(date);
}

void insertOneEvent(GridTable& store, int date, const TaskCopy& task)
{
    // The new row pushes the others down, so the store can be out of date order until insertEvents
    // sorts it.
    store.insertRow(1);
    store.setCell(StoreColumn::Key, 1, MakeKey(date, CopySequence));
    store.setCell(StoreColumn::Time, 1, task.time);
    store.setCell(StoreColumn::Category, 1, task.category);
    store.setCell(StoreColumn::Notes, 1, task.notes);
    store.setCell(StoreColumn::Done, 1, YesNo(false));
    store.setCell(StoreColumn::Alarm, 1, task.alarm);
}

QString insertEvents(TaskStore& tasks, const QList<int>& dates, const TaskCopy& task,
                     const QString& seriesRule)
{
    for (const int date : dates)
        insertOneEvent(tasks.store(), date, task);
    try {
        tasks.SortGridStore();
    } catch (const FileError&) {
        // The copies stay in memory and are saved with the store's next save: linked too.
        if (!seriesRule.isEmpty())
            linkCopies(tasks, dates, task, seriesRule);
        // Rethrown after linking, so the caller still learns of the failure but receives no UID.
        throw;
    }
    // Without a rule the copies stand alone and the result is an empty string.
    if (!seriesRule.isEmpty())
        return linkCopies(tasks, dates, task, seriesRule);
    return {};
}

QString seriesRuleOf(const RecurrenceSettings& settings, const QList<int>& dates)
{
    if (dates.isEmpty())
        return {};
    using Pattern = RecurrenceSettings::Pattern;
    // Takes the smallest date, not the front one, since generated lists can be out of order. It
    // becomes DTSTART, so removing the earliest dates moves the start of the series.
    const int first = *std::min_element(dates.begin(), dates.end());
    QString rule;
    switch (settings.pattern) {
    case Pattern::Daily:
        rule = QStringLiteral("FREQ=DAILY;INTERVAL=%1").arg(interval(settings.dailyEvery)) +
               unavoidedDays(settings.dailyAvoidSaturdays, settings.dailyAvoidSundays);
        break;
    case Pattern::Weekly:
        // WKST=SU matches doWeekly, whose weeks start on Sunday; with an interval above 1 the week
        // start decides which days belong to the same week.
        rule = QStringLiteral("FREQ=WEEKLY;INTERVAL=%1;BYDAY=%2;WKST=SU")
                   .arg(interval(settings.weeklyEvery))
                   .arg(daysOf(settings.weeklyDays));
        break;
    case Pattern::DaysOfMonth: {
        QStringList days;
        for (int d = 0; d < 31; ++d)
            if (settings.monthDays[d])
                days.append(QString::number(d + 1));
        if (settings.lastDayOfMonth)
            days.append(QStringLiteral("-1"));
        rule = QStringLiteral("FREQ=MONTHLY;INTERVAL=%1;BYMONTHDAY=%2")
                   .arg(interval(settings.daysOfMonthEvery))
                   .arg(days.join(QLatin1Char(','))) +
               unavoidedDays(settings.daysOfMonthAvoidSaturdays, settings.daysOfMonthAvoidSundays);
        break;
    }
    case Pattern::WeekOfMonth: {
        QStringList days;
        // Each ticked ordinal is paired with each ticked weekday: first and last with Monday and
        // Friday give "1MO,1FR,-1MO,-1FR".
        for (int o = 0; o < RecurrenceSettings::OrdinalCount; ++o)
            for (int d = 0; d < 7; ++d)
                if (settings.ordinals[o] && settings.weekOfMonthDays[d])
                    days.append(QString::number(o == RecurrenceSettings::Last ? -1 : o + 1) +
                                QLatin1String(kRuleDays[d]));
        rule = QStringLiteral("FREQ=MONTHLY;INTERVAL=%1;BYDAY=%2")
                   .arg(interval(settings.weekOfMonthEvery))
                   .arg(days.join(QLatin1Char(',')));
        break;
    }
    case Pattern::Annual: {
        const QDate start = DateSerial::toDate(settings.startDate);
        // Day -1 of February is the 28th, or the 29th in leap years, the same days doAnnual gives.
        rule = start.month() == 2 && start.day() == 29
                   ? QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1")
                   : QStringLiteral("FREQ=YEARLY");
        break;
    }
    }
    QString text = QStringLiteral("DTSTART;VALUE=DATE:") + icalDate(first) +
                   QStringLiteral("\nRRULE:") + rule + QStringLiteral(";UNTIL=") +
                   icalDate(settings.endDate);
    // The pattern's dates that were deleted from the preview.
    const QSet<int> kept(dates.begin(), dates.end());
    QStringList left;
    // For daily dates 1 to 5 with 1 and 3 removed, first is 2 and only 3 is excluded, because 1
    // already lies before DTSTART.
    for (const int date : generate(settings))
        if (date >= first && !kept.contains(date))
            left.append(icalDate(date));
    // A date the pattern generates twice would otherwise be excluded twice.
    left.removeDuplicates();
    if (!left.isEmpty())
        text += QStringLiteral("\nEXDATE;VALUE=DATE:") + left.join(QLatin1Char(','));
    return text;
}

QString tenYearRuleOf(int date, bool withDate)
{
    const QDate day = DateSerial::toDate(date);
    const int first = withDate ? date : tenYearDates(date).first();
    const QString rule = day.month() == 2 && day.day() == 29
                             ? QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1")
                             : QStringLiteral("FREQ=YEARLY");
    // COUNT includes DTSTART itself, so it is 11 with the task's own date and 10 without it.
    return QStringLiteral("DTSTART;VALUE=DATE:%1\nRRULE:%2;COUNT=%3")
        .arg(icalDate(first), rule)
        .arg(withDate ? 11 : 10);
}

QList<int> tenYearDates(int date)
{
    const QDate from = DateSerial::toDate(date);
    QList<int> dates;
    // Covers the ten years after the date, not the date itself; 29 February becomes the 28th in
    // common years.
    for (int i = 1; i <= 10; ++i) {
        const int year = from.year() + i;
        int day = from.day();
        if (!QDate::isValid(year, from.month(), day))
            day += day == 1 ? 1 : -1;
        dates.append(serialOf(year, from.month(), day));
    }
    return dates;
}

QString repeatAnnuallyForTenYears(TaskStore& tasks, int date, const TaskCopy& task, bool withDate)
{
    QList<int> dates;
    if (withDate)
        dates.append(date);
    dates.append(tenYearDates(date));
    // The same withDate goes to the rule, so that its DTSTART and COUNT agree with the dates
    // inserted.
    return insertEvents(tasks, dates, task, tenYearRuleOf(date, withDate));
}

} // namespace Recurrence
