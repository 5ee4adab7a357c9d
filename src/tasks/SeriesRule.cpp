/*
 * Reads and writes RFC 5545 repeat rules and expands them into the moments at which they occur.
 * parse fills a SeriesRule from text and toText writes it back, both using the same name tables.
 * occurrences hands the rule to an Expander, which walks the periods of the rule's frequency from
 * DTSTART, gathers the candidates of each period and passes them in time order to emit. emit alone
 * decides what is kept and when the end is reached, while step limits the work spent on the way.
 */
#include "tasks/SeriesRule.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr qint64 kDay = 86400;

// The index plus one is the weekday number, Monday 1 to Sunday 7, as QDate::dayOfWeek counts.
// weekdayOf and toText both depend on this order.
const char* const kDayNames[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

struct FrequencyName
{
    SeriesRule::Frequency frequency;
    const char* name;
};
constexpr FrequencyName kFrequencies[] = {
    {SeriesRule::Frequency::Secondly, "SECONDLY"}, {SeriesRule::Frequency::Minutely, "MINUTELY"},
    {SeriesRule::Frequency::Hourly, "HOURLY"},     {SeriesRule::Frequency::Daily, "DAILY"},
    {SeriesRule::Frequency::Weekly, "WEEKLY"},     {SeriesRule::Frequency::Monthly, "MONTHLY"},
    {SeriesRule::Frequency::Yearly, "YEARLY"}};

// Returns 0 for an unknown name, which parse takes as an invalid value.
int weekdayOf(const QString& name)
{
    for (int i = 0; i < 7; ++i)
        if (name == QLatin1String(kDayNames[i]))
            return i + 1;
    return 0;
}

// "20261231", "20261231T235959" or "20261231T235959Z".
std::optional<SeriesRule::Moment> momentOf(const QString& text, bool* isDate, bool* isUtc)
{
    QString value = text;
    *isUtc = value.endsWith(QLatin1Char('Z'));
    if (*isUtc)
        value.chop(1);
    const QDate date = QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        return std::nullopt;
    *isDate = value.size() == 8;
    if (*isDate)
        return SeriesRule::Moment{date, 0};
    if (value.size() != 15 || value.at(8) != QLatin1Char('T'))
        return std::nullopt;
    // Each toInt overwrites ok, so a later field is read only while the earlier ones were good.
    // Otherwise valid seconds would hide a bad hour.
    bool ok = false;
    const int h = value.mid(9, 2).toInt(&ok);
    const int m = ok ? value.mid(11, 2).toInt(&ok) : 0;
    const int s = ok ? value.mid(13, 2).toInt(&ok) : 0;
    // A leap second of 60 is accepted but stored as 59, so that 23:59:60 does not run over into
    // the next day.
    if (!ok || h > 23 || m > 59 || s > 60)
        return std::nullopt;
    return SeriesRule::Moment{date, h * 3600 + m * 60 + std::min(s, 59)};
}

// Appends the comma-separated numbers to out and fails at the first bad one. The lowest value
// applies to numbers from 0 up, so with a lowest of 1 a zero is refused even where negative
// numbers may count from the end.
bool numbers(const QString& text, int lowest, int highest, bool negative, QList<int>& out)
{
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || std::abs(n) > highest || (n < 0 && !negative) || (n >= 0 && n < lowest))
            return false;
        out.append(n);
    }
    return !out.isEmpty();
}

QString joined(const QList<int>& list)
{
    QStringList parts;
    for (const int n : list)
        parts.append(QString::number(n));
    return parts.join(QLatin1Char(','));
}

int daysInYear(int year)
{
    return QDate::isLeapYear(year) ? 366 : 365;
}

// Matches a day number n (1-based) of a span of `length` days against a list of positive and
// negative numbers.
bool listHas(const QList<int>& list, int n, int length)
{
    // Negative entries count back from the end: with a length of 31, -1 gives 31 - 1 + 1 = 31 and
    // -3 gives 29.
    for (const int entry : list)
        if (entry == n || (entry < 0 && length + entry + 1 == n))
            return true;
    return false;
}

// The first day of week 1 of the year: weeks begin on weekStart, and week 1 is the first
// that has at least four days of the year.
QDate firstWeekStart(int year, int weekStart)
{
    const QDate jan1(year, 1, 1);
    // Days from the week's start back from 1 January, 0 to 6, so that week has 7 - back days in
    // the new year. For 2026, a Thursday with Monday weeks, back is 3 and four days remain, so
    // week 1 starts on 29 December 2025. For 2027, a Friday, only three remain and week 1 starts
    // on 4 January.
    const int back = (jan1.dayOfWeek() - weekStart + 7) % 7;
    QDate start = jan1.addDays(-back);
    if (7 - back < 4)
        start = start.addDays(7);
    return start;
}

// The ISO-like week number of the date with the week start, and the week count of its
// numbering year.
int weekNumberOf(const QDate& date, int weekStart, int* weeksInYear, int* numberingYear)
{
    // The days around New Year may belong to a neighbouring year, so the next year's week 1 is
    // tried first, then this year's, then the previous year's. With Monday weeks, 1 January 2027
    // lies before 4 January 2027 and is counted from 29 December 2025: 368 / 7 + 1 makes it week
    // 53 of 2026.
    int year = date.year();
    QDate start = firstWeekStart(year + 1, weekStart);
    if (date >= start) {
        year += 1;
    } else {
        start = firstWeekStart(year, weekStart);
        if (date < start) {
            year -= 1;
            start = firstWeekStart(year, weekStart);
        }
    }
    *numberingYear = year;
    *weeksInYear = int(start.daysTo(firstWeekStart(year + 1, weekStart)) / 7);
    return int(start.daysTo(date) / 7) + 1;
}

using Frequency = SeriesRule::Frequency;

// Expands one rule for one range. The constructor settles the lists that the rule leaves open, run
// picks the loop for the frequency, and the loops share the counters and the stopped flag through
// emit and step. It is meant for a single run, which moves the result out, and the rule must
// outlive it because it is held by reference.
class Expander
{
public:
    Expander(const SeriesRule& rule, const SeriesRule::Moment& start, bool dateOnly,
             const SeriesRule::Limits& limits)
        : r(rule), dtstart(start), dateOnly(dateOnly), limits(limits)
    {
        // Without any rule for the days, the days follow DTSTART (as RFC 5545 reads it).
        byMonth = r.byMonth;
        byMonthDay = r.byMonthDay;
        byDay = r.byDay;
        const bool noDayRule = r.byWeekNo.isEmpty() && r.byYearDay.isEmpty() &&
                               r.byMonthDay.isEmpty() && r.byDay.isEmpty();
        frequency = r.frequency;
        // Dates without a time cannot repeat within a day, so finer frequencies are raised to
        // daily. The comparison needs the enumerators to run from the finest to the coarsest.
        if (dateOnly && frequency < Frequency::Daily)
            frequency = Frequency::Daily;
        // A monthly rule from 31 January thus gets the month day 31, which no day of February
        // matches, so such months are skipped and not moved to their last day. A yearly rule from
        // 29 February gives leap years only.
        if (noDayRule) {
            if (frequency == Frequency::Yearly) {
                if (byMonth.isEmpty())
                    byMonth = {start.date.month()};
                byMonthDay = {start.date.day()};
            } else if (frequency == Frequency::Monthly) {
                byMonthDay = {start.date.day()};
            } else if (frequency == Frequency::Weekly) {
                byDay = {{0, start.date.dayOfWeek()}};
            }
        }
        // Noted once here so that dayPasses need not work out positions for a list of plain
        // weekdays.
        for (const auto& d : std::as_const(byDay))
            hasOrdinal = hasOrdinal || d.ordinal != 0;
        const int h = start.seconds / 3600, m = start.seconds / 60 % 60, s = start.seconds % 60;
        // Time parts that the rule does not name come from DTSTART: a daily rule with BYHOUR=9,17
        // and a start at 08:30 gives 09:30 and 17:30.
        hours = r.byHour.isEmpty() ? QList<int>{h} : r.byHour;
        minutes = r.byMinute.isEmpty() ? QList<int>{m} : r.byMinute;
        secondsList = r.bySecond.isEmpty() ? QList<int>{s} : r.bySecond;
        // The rule may list its times in any order, but emit drops whatever is not later than the
        // last occurrence, so they must rise.
        std::sort(hours.begin(), hours.end());
        std::sort(minutes.begin(), minutes.end());
        std::sort(secondsList.begin(), secondsList.end());
        if (dateOnly)
            hours = minutes = secondsList = {0};
        // An end given in the limits takes the place of the rule's own.
        until = limits.until ? limits.until : r.until;
        // A plain date as the end includes that whole day for a timed series: UNTIL=20261231
        // becomes 23:59:59 on that day. With time 0, an occurrence at 09:00 on the last day would
        // be lost.
        if (!limits.until && until && r.untilIsDate && !dateOnly)
            until = SeriesRule::Moment{until->date, int(kDay - 1)};
    }

    SeriesRule::Expansion run()
    {
        // DTSTART goes first and uses up one of COUNT even if the rule itself does not give that
        // moment. When the loop reaches it again, emit recognises it as a repeat.
        if (limits.withStart)
            emit(dtstart);
        switch (frequency) {
        case Frequency::Yearly:
            runYears();
            break;
        case Frequency::Monthly:
            runMonths();
            break;
        case Frequency::Weekly:
            runWeeks();
            break;
        case Frequency::Daily:
            runDays();
            break;
        default:
            runWithinDays();
            break;
        }
        return std::move(out);
    }

private:
    bool done() const { return stopped; }

    // Counts a unit of work; false once the budget is spent.
    bool step(qint64 n = 1)
    {
        // The budget covers periods looked at as well as occurrences found, so a rule that matches
        // nothing, such as 30 February, also comes to an end here.
        steps += n;
        if (steps > limits.maxSteps) {
            stop(QStringLiteral("its repeat rule needs more work to expand than allowed"));
            return false;
        }
        return true;
    }
    void stop(const QString& why)
    {
        // A text in shortened tells the caller that the list is incomplete. The normal ends in
        // emit set stopped directly and leave it empty.
        if (!stopped && out.shortened.isEmpty())
            out.shortened = why;
        stopped = true;
    }
    // A candidate in time order: counted, kept when in range.
    void emit(const SeriesRule::Moment& at)
    {
        if (stopped)
            return;
        // The loops start with the whole year, month or week around DTSTART, so that BYSETPOS
        // counts over the full period. The days before the start are dropped here without being
        // counted.
        if (at.value() < dtstart.value())
            return; // before the start, in the start's first period
        if (emitted > 0 && !(lastEmitted < at))
            return; // DTSTART again, or a time already given
        // An occurrence exactly at the end is still kept, as it is for the end of the range below.
        if (until && until->value() < at.value()) {
            stopped = true;
            return;
        }
        if (r.count && emitted >= *r.count) {
            stopped = true;
            return;
        }
        if (at.value() > limits.to.value()) {
            stopped = true; // the rule goes on beyond the range: not a shortening
            return;
        }
        // Occurrences before the range are counted although they are not returned: with COUNT=5
        // and two of them before the range, at most three can follow in it.
        ++emitted;
        lastEmitted = at;
        if (at.value() >= limits.from.value()) {
            if (out.starts.size() >= limits.maxOccurrences) {
                stop(QStringLiteral("it repeats more than %1 times in the range")
                         .arg(limits.maxOccurrences));
                return;
            }
            out.starts.append(at);
        }
    }

    // A day must pass each list that is given, while within a list one matching entry is enough.
    // An empty list sets no condition.
    bool dayPasses(const QDate& d, bool periodIsYear) const
    {
        if (!byMonth.isEmpty() && !byMonth.contains(d.month()))
            return false;
        if (!r.byWeekNo.isEmpty() && frequency == Frequency::Yearly) {
            // The week count of the numbering year lets a negative entry find the last week, which
            // is 52 or 53 depending on the year.
            int weeks = 0, year = 0;
            const int n = weekNumberOf(d, r.weekStart, &weeks, &year);
            if (!listHas(r.byWeekNo, n, weeks))
                return false;
        }
        if (!r.byYearDay.isEmpty() && !listHas(r.byYearDay, d.dayOfYear(), daysInYear(d.year())))
            return false;
        if (!byMonthDay.isEmpty() && !listHas(byMonthDay, d.day(), d.daysInMonth()))
            return false;
        if (!byDay.isEmpty()) {
            // Where ordinals have no meaning, as in weekly and daily rules or together with
            // BYWEEKNO, 2MO is read as MO.
            const bool ordinals =
                hasOrdinal && (frequency == Frequency::Monthly ||
                               (frequency == Frequency::Yearly && r.byWeekNo.isEmpty()));
            bool any = false;
            for (const auto& entry : std::as_const(byDay)) {
                if (entry.weekday != d.dayOfWeek())
                    continue;
                if (!ordinals || entry.ordinal == 0) {
                    any = true;
                    break;
                }
                // The n-th such weekday of the month, or of the year when the rule is yearly
                // and names no month.
                const bool inYear = periodIsYear && byMonth.isEmpty();
                const int position = inYear ? d.dayOfYear() : d.day();
                const int length = inYear ? daysInYear(d.year()) : d.daysInMonth();
                // Tuesday 27 October 2026 has position 27 of 31: 26 / 7 + 1 makes it the 4th
                // Tuesday and -(4 / 7 + 1) the last one, so both 4TU and -1TU match.
                const int nth = (position - 1) / 7 + 1;
                const int nthFromEnd = -((length - position) / 7 + 1);
                if (entry.ordinal == nth || entry.ordinal == nthFromEnd) {
                    any = true;
                    break;
                }
            }
            if (!any)
                return false;
        }
        return true;
    }

    // The times of a day that a daily or longer rule gives.
    QList<int> timesOfDay() const
    {
        // The nested loops over sorted lists give rising times. Repeated entries, or 59 next to
        // 60, can give a time twice, which emit drops.
        QList<int> times;
        for (const int h : hours)
            for (const int m : minutes)
                for (const int s : secondsList)
                    times.append(h * 3600 + m * 60 + std::min(s, 59));
        return times;
    }

    // Emits the candidates of one period (its days, each at the day's times), after BYSETPOS.
    void emitPeriod(const QList<QDate>& days)
    {
        const QList<int> times = timesOfDay();
        // The work is charged before any candidate is made, so a rule with long time lists stops
        // here and not halfway through the period. The extra 1 makes an empty period cost
        // something too.
        if (!step(qint64(days.size()) * times.size() + 1))
            return;
        if (r.bySetPos.isEmpty()) {
            for (const QDate& d : days)
                for (const int t : times) {
                    emit({d, t});
                    if (stopped)
                        return;
                }
            return;
        }
        const qint64 total = qint64(days.size()) * times.size();
        QList<qint64> chosen;
        for (const int pos : r.bySetPos) {
            // Candidates are numbered day by day, and by time within the day. Five days with two
            // times make 10: position 3 is index 2, the first time of the second day, and -1 is
            // index 9, the second time of the fifth day. Positions beyond the period are ignored.
            const qint64 index = pos > 0 ? pos - 1 : total + pos;
            if (index >= 0 && index < total)
                chosen.append(index);
        }
        // BYSETPOS=-1,1 would give the last candidate first, and emit would then drop the earlier
        // one.
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        for (const qint64 index : chosen) {
            emit({days.at(int(index / times.size())), times.at(int(index % times.size()))});
            if (stopped)
                return;
        }
    }

    // Periods before the range need no look when COUNT does not count them.
    bool mayJumpToRange() const { return !r.count; }

    void runYears()
    {
        const int interval = std::max(1, r.interval);
        int year = dtstart.date.year();
        // The jump is a multiple of the interval, so the rule stays in step with DTSTART: from
        // 2010 with an interval of 4 and a range from 2021 it lands on 2018, and 2022 is next.
        if (mayJumpToRange() && limits.from.date.year() > year)
            year += (limits.from.date.year() - year) / interval * interval;
        for (; !done() && year <= limits.to.date.year() && year <= 9999; year += interval) {
            QList<QDate> days;
            const QList<int> months = byMonth.isEmpty()
                                          ? QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                                          : sortedMonths();
            for (const int month : months) {
                const QDate first(year, month, 1);
                for (int day = 1; day <= first.daysInMonth(); ++day) {
                    const QDate d(year, month, day);
                    if (dayPasses(d, true))
                        days.append(d);
                }
            }
            // Charged for the scan of the days, whether or not one of them matched.
            if (!step(366))
                return;
            emitPeriod(days);
        }
    }

    // The rule keeps its months as written. Taken unsorted, BYMONTH=12,1 would emit December first
    // and lose January of the same year.
    QList<int> sortedMonths() const
    {
        QList<int> months = byMonth;
        std::sort(months.begin(), months.end());
        months.erase(std::unique(months.begin(), months.end()), months.end());
        return months;
    }

    void runMonths()
    {
        const int interval = std::max(1, r.interval);
        // Months are numbered through, so an interval can cross years by plain addition. March
        // 2026 is 2026 * 12 + 2 = 24314, and 24314 / 12 and 24314 % 12 + 1 give back 2026 and 3.
        qint64 index = qint64(dtstart.date.year()) * 12 + dtstart.date.month() - 1;
        const qint64 last = qint64(limits.to.date.year()) * 12 + limits.to.date.month() - 1;
        const qint64 first = qint64(limits.from.date.year()) * 12 + limits.from.date.month() - 1;
        if (mayJumpToRange() && first > index)
            index += (first - index) / interval * interval;
        for (; !done() && index <= last; index += interval) {
            const int year = int(index / 12), month = int(index % 12) + 1;
            if (year > 9999)
                break;
            QList<QDate> days;
            // Months outside BYMONTH still count as steps of the interval and only give no days.
            if (byMonth.isEmpty() || byMonth.contains(month)) {
                const QDate firstDay(year, month, 1);
                for (int day = 1; day <= firstDay.daysInMonth(); ++day) {
                    const QDate d(year, month, day);
                    if (dayPasses(d, false))
                        days.append(d);
                }
            }
            if (!step(31))
                return;
            emitPeriod(days);
        }
    }

    void runWeeks()
    {
        const int interval = std::max(1, r.interval);
        // Goes back to the first day of DTSTART's week, as the interval counts whole weeks from
        // there. A Wednesday goes back 2 days with Monday weeks and 3 with Sunday weeks, so WKST
        // can change which weeks a rule with INTERVAL=2 hits.
        QDate week = dtstart.date.addDays(-((dtstart.date.dayOfWeek() - r.weekStart + 7) % 7));
        if (mayJumpToRange() && limits.from.date > week) {
            // Only full weeks are counted and then rounded down to the interval: five weeks with
            // an interval of 2 move the start by four.
            const qint64 weeks = week.daysTo(limits.from.date) / 7;
            week = week.addDays((weeks / interval * interval) * 7);
        }
        for (; !done() && week <= limits.to.date; week = week.addDays(7 * interval)) {
            QList<QDate> days;
            for (int i = 0; i < 7; ++i) {
                const QDate d = week.addDays(i);
                if (dayPasses(d, false))
                    days.append(d);
            }
            if (!step(7))
                return;
            emitPeriod(days);
        }
    }

    void runDays()
    {
        const int interval = std::max(1, r.interval);
        QDate day = dtstart.date;
        // Rounded down to the interval, so 10 days with an interval of 3 move the start by 9 and
        // the first day looked at is not after the range's first day.
        if (mayJumpToRange() && limits.from.date > day)
            day = day.addDays(day.daysTo(limits.from.date) / interval * interval);
        for (; !done() && day <= limits.to.date; day = day.addDays(interval)) {
            if (!step())
                return;
            if (dayPasses(day, false))
                emitPeriod({day});
        }
    }

    // Hourly, minutely and secondly rules: periods of a fixed length from DTSTART.
    void runWithinDays()
    {
        const qint64 length = frequency == Frequency::Hourly     ? 3600
                              : frequency == Frequency::Minutely ? 60
                                                                 : 1;
        const qint64 period = length * std::max(1, r.interval);
        const qint64 base = dtstart.value();
        qint64 at = base;
        // With no list at all, each period gives exactly its own moment, so the number of skipped
        // occurrences can be calculated without walking through them.
        const bool plain = byMonth.isEmpty() && r.byWeekNo.isEmpty() && r.byYearDay.isEmpty() &&
                           byMonthDay.isEmpty() && byDay.isEmpty() && r.byHour.isEmpty() &&
                           r.byMinute.isEmpty() && r.bySecond.isEmpty() && r.bySetPos.isEmpty();
        const qint64 from = limits.from.value();
        if (at < from) {
            const qint64 skip = (from - at) / period;
            if (mayJumpToRange()) {
                at += skip * period;
            } else if (plain && skip > 1) {
                // Each period gives exactly one occurrence (the first is DTSTART, counted
                // already): the skipped ones need only be counted.
                const qint64 n = std::min(skip, *r.count);
                // For an hourly rule whose DTSTART is already emitted, a range starting five hours
                // later gives n = 5: emitted goes from 1 to 5 and the next moment is the sixth.
                // With COUNT=3, n is 3, emitted reaches 3 and the next emit stops the run.
                at += n * period;
                emitted += n - 1;
            }
        }
        const qint64 to = limits.to.value();
        for (; !done() && at <= to; at += period) {
            const SeriesRule::Moment moment = SeriesRule::Moment::of(at);
            if (!step())
                return;
            if (!dayPasses(moment.date, false)) {
                // On to the first period of the next day.
                const qint64 next = (moment.date.toJulianDay() + 1) * kDay;
                // The loop adds one more period after the continue, so this stops at the last
                // period of the day. Hourly at 22:00, 7199 / 3600 = 1 moves to 23:00 and the loop
                // goes on to midnight. Without the -1 it would reach 01:00 and miss midnight.
                at += std::max<qint64>(0, (next - at - 1) / period) * period;
                continue;
            }
            const int h = moment.seconds / 3600, m = moment.seconds / 60 % 60,
                      s = moment.seconds % 60;
            if (!r.byHour.isEmpty() && !r.byHour.contains(h))
                continue;
            QList<int> times;
            // Parts finer than the frequency add times within the period, while those of its own
            // size or coarser only filter. BYMINUTE=0,30 gives an hourly rule two times an hour,
            // but lets a minutely rule through only in those two minutes.
            if (frequency == Frequency::Hourly) {
                for (const int mm : minutes)
                    for (const int ss : secondsList)
                        times.append(h * 3600 + mm * 60 + std::min(ss, 59));
            } else if (frequency == Frequency::Minutely) {
                if (!r.byMinute.isEmpty() && !r.byMinute.contains(m))
                    continue;
                for (const int ss : secondsList)
                    times.append(h * 3600 + m * 60 + std::min(ss, 59));
            } else {
                if ((!r.byMinute.isEmpty() && !r.byMinute.contains(m)) ||
                    (!r.bySecond.isEmpty() && !r.bySecond.contains(s)))
                    continue;
                times.append(moment.seconds);
            }
            QList<SeriesRule::Moment> candidates;
            for (const int t : std::as_const(times))
                candidates.append({moment.date, t});
            if (!r.bySetPos.isEmpty()) {
                QList<SeriesRule::Moment> chosen;
                for (const int pos : r.bySetPos) {
                    const qsizetype index = pos > 0 ? pos - 1 : candidates.size() + pos;
                    if (index >= 0 && index < candidates.size())
                        chosen.append(candidates.at(index));
                }
                // The positions may be listed in any order, and emit needs the moments to rise. A
                // position chosen twice is dropped there.
                std::sort(chosen.begin(), chosen.end());
                candidates = chosen;
            }
            if (!step(candidates.size()))
                return;
            for (const auto& c : std::as_const(candidates)) {
                emit(c);
                if (stopped)
                    return;
            }
        }
    }

    const SeriesRule& r;
    SeriesRule::Moment dtstart;
    bool dateOnly;
    SeriesRule::Limits limits;
    Frequency frequency;
    QList<int> byMonth, byMonthDay;
    QList<SeriesRule::WeekdayNumber> byDay;
    bool hasOrdinal = false;
    QList<int> hours, minutes, secondsList;
    // The last moment allowed, from the limits or the rule; empty when neither sets an end.
    std::optional<SeriesRule::Moment> until;
    SeriesRule::Expansion out;
    SeriesRule::Moment lastEmitted;
    // Occurrences since DTSTART, including those before the range, as COUNT needs them. It can
    // therefore be larger than the size of out.starts.
    qint64 emitted = 0;
    qint64 steps = 0;
    bool stopped = false;
};

} // namespace

SeriesRule::Moment SeriesRule::Moment::of(qint64 value)
{
    // Rounds down for negative values too, so that the seconds stay within 0 to 86399: -1 becomes
    // day -1 with 86399 seconds. Plain division would give day 0 and -1 second.
    const qint64 day = value >= 0 ? value / kDay : -((-value + kDay - 1) / kDay);
    return {QDate::fromJulianDay(day), int(value - day * kDay)};
}

// Reads the parts in any order and gives up at the first invalid one. The error text is written
// only on failure and may be null, and a partly filled rule is never returned.
std::optional<SeriesRule> SeriesRule::parse(const QString& text, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<SeriesRule> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QString value = text.trimmed();
    // The property name is optional, so a whole RRULE line and its bare value are both accepted.
    if (value.startsWith(QLatin1String("RRULE:"), Qt::CaseInsensitive))
        value = value.mid(6);
    SeriesRule rule;
    bool frequencySeen = false;
    for (const QString& part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return fail(QStringLiteral("'%1' is not NAME=VALUE").arg(part.left(40)));
        const QString name = part.left(eq).trimmed().toUpper();
        const QString v = part.mid(eq + 1).trimmed().toUpper();
        bool ok = true;
        if (name == QLatin1String("FREQ")) {
            // Starts as a failure, so that a frequency not in the table is reported as invalid.
            ok = false;
            for (const auto& f : kFrequencies)
                if (v == QLatin1String(f.name)) {
                    rule.frequency = f.frequency;
                    ok = frequencySeen = true;
                }
        } else if (name == QLatin1String("INTERVAL")) {
            rule.interval = v.toInt(&ok);
            ok = ok && rule.interval >= 1;
        } else if (name == QLatin1String("COUNT")) {
            rule.count = v.toLongLong(&ok);
            ok = ok && *rule.count >= 1;
        } else if (name == QLatin1String("UNTIL")) {
            rule.until = momentOf(v, &rule.untilIsDate, &rule.untilIsUtc);
            ok = rule.until.has_value();
        } else if (name == QLatin1String("BYSECOND")) {
            ok = numbers(v, 0, 60, false, rule.bySecond);
        } else if (name == QLatin1String("BYMINUTE")) {
            ok = numbers(v, 0, 59, false, rule.byMinute);
        } else if (name == QLatin1String("BYHOUR")) {
            ok = numbers(v, 0, 23, false, rule.byHour);
        } else if (name == QLatin1String("BYMONTHDAY")) {
            ok = numbers(v, 1, 31, true, rule.byMonthDay);
        } else if (name == QLatin1String("BYYEARDAY")) {
            ok = numbers(v, 1, 366, true, rule.byYearDay);
        } else if (name == QLatin1String("BYWEEKNO")) {
            ok = numbers(v, 1, 53, true, rule.byWeekNo);
        } else if (name == QLatin1String("BYMONTH")) {
            ok = numbers(v, 1, 12, false, rule.byMonth);
        } else if (name == QLatin1String("BYSETPOS")) {
            ok = numbers(v, 1, 366, true, rule.bySetPos);
        } else if (name == QLatin1String("BYDAY")) {
            for (const QString& entry : v.split(QLatin1Char(','))) {
                // The last two letters are the weekday and whatever stands before them is the
                // ordinal: -1SU gives -1 and 7, plain SU gives 0 and 7. The ordinal limit of 53 is
                // the most often a weekday can fall in one year.
                const int day = weekdayOf(entry.right(2));
                int ordinal = 0;
                if (entry.size() > 2)
                    ordinal = entry.chopped(2).toInt(&ok);
                if (!day || !ok || std::abs(ordinal) > 53) {
                    ok = false;
                    break;
                }
                rule.byDay.append({ordinal, day});
            }
        } else if (name == QLatin1String("WKST")) {
            rule.weekStart = weekdayOf(v);
            ok = rule.weekStart != 0;
        } else if (!name.startsWith(QLatin1String("X-"))) {
            // RSCALE, SKIP and the like: a rule this system would expand wrongly.
            return fail(QStringLiteral("the rule part %1 is not supported").arg(name));
        }
        if (!ok)
            return fail(QStringLiteral("%1=%2 is not valid").arg(name, v.left(40)));
    }
    if (!frequencySeen)
        return fail(QStringLiteral("the rule has no FREQ"));
    // RFC 5545 allows one or the other, but not both in the same rule.
    if (rule.count && rule.until)
        return fail(QStringLiteral("the rule has both COUNT and UNTIL"));
    return rule;
}

// Writes the parts in a fixed order, whatever the order they were read in. An interval of 1 and a
// week start on Monday are the standard's defaults and are left out.
QString SeriesRule::toText() const
{
    QStringList parts;
    for (const auto& f : kFrequencies)
        if (f.frequency == frequency)
            parts.append(QStringLiteral("FREQ=") + QLatin1String(f.name));
    if (interval != 1)
        parts.append(QStringLiteral("INTERVAL=%1").arg(interval));
    if (count)
        parts.append(QStringLiteral("COUNT=%1").arg(*count));
    if (until) {
        QString text = until->date.toString(QStringLiteral("yyyyMMdd"));
        // The end keeps the form it was read in, as a date, a local time or a UTC time with Z,
        // because the forms mean different ends.
        if (!untilIsDate)
            text += until->time().toString(QStringLiteral("'T'HHmmss")) +
                    (untilIsUtc ? QStringLiteral("Z") : QString());
        parts.append(QStringLiteral("UNTIL=") + text);
    }
    const std::pair<const char*, const QList<int>*> lists[] = {{"BYMONTH", &byMonth},
                                                               {"BYWEEKNO", &byWeekNo},
                                                               {"BYYEARDAY", &byYearDay},
                                                               {"BYMONTHDAY", &byMonthDay}};
    for (const auto& [name, list] : lists)
        if (!list->isEmpty())
            parts.append(QLatin1String(name) + QLatin1Char('=') + joined(*list));
    if (!byDay.isEmpty()) {
        QStringList days;
        // An ordinal of 0 stands for each such weekday and is written without a number. The
        // weekday must be 1 to 7 to stay within the name table.
        for (const auto& d : byDay)
            days.append((d.ordinal ? QString::number(d.ordinal) : QString()) +
                        QLatin1String(kDayNames[d.weekday - 1]));
        parts.append(QStringLiteral("BYDAY=") + days.join(QLatin1Char(',')));
    }
    const std::pair<const char*, const QList<int>*> times[] = {{"BYHOUR", &byHour},
                                                               {"BYMINUTE", &byMinute},
                                                               {"BYSECOND", &bySecond},
                                                               {"BYSETPOS", &bySetPos}};
    for (const auto& [name, list] : times)
        if (!list->isEmpty())
            parts.append(QLatin1String(name) + QLatin1Char('=') + joined(*list));
    if (weekStart != 1)
        parts.append(QStringLiteral("WKST=") + QLatin1String(kDayNames[weekStart - 1]));
    return parts.join(QLatin1Char(';'));
}

SeriesRule::Expansion SeriesRule::occurrences(const Moment& dtstart, bool dateOnly,
                                              const Limits& limits) const
{
    // An invalid date gives an empty result with no reason in it, as the day arithmetic of the
    // loops needs real dates.
    if (!dtstart.date.isValid() || !limits.from.date.isValid() || !limits.to.date.isValid())
        return {};
    // For a series of dates the start's time is cleared, so that it equals the time 0 the Expander
    // gives to its candidates. Otherwise the first day's candidate would lie before the start.
    return Expander(*this, dateOnly ? Moment{dtstart.date, 0} : dtstart, dateOnly, limits).run();
}
