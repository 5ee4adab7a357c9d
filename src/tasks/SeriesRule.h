#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <limits>
#include <optional>

// A repeat rule in the iCalendar form (RFC 5545 RRULE: FREQ, INTERVAL, COUNT, UNTIL, BYSECOND,
// BYMINUTE, BYHOUR, BYDAY, BYMONTHDAY, BYYEARDAY, BYWEEKNO, BYMONTH, BYSETPOS, WKST) and its
// occurrences. Times are wall-clock times of the series' own zone, which the caller converts;
// the rule knows no zones. Expanding is bounded: it stops at the end of the asked range, after
// a number of occurrences and after a number of steps, and says why it stopped early.
class SeriesRule final
{
public:
    enum class Frequency
    {
        Secondly,
        Minutely,
        Hourly,
        Daily,
        Weekly,
        Monthly,
        Yearly
    };
    // A BYDAY entry: weekday 1 = Monday ... 7 = Sunday, with an ordinal (0: every such day;
    // 2: the second; -1: the last) in a month or a year.
    struct WeekdayNumber
    {
        int ordinal = 0;
        int weekday = 1;
        bool operator==(const WeekdayNumber&) const = default;
    };
    // A wall-clock time: the day and the seconds into it.
    struct Moment
    {
        QDate date;
        int seconds = 0;
        // A moment of no valid day (an unreadable RECURRENCE-ID or EXDATE) comes before every
        // other one and equals none of them.
        qint64 value() const
        {
            return date.isValid() ? date.toJulianDay() * 86400 + seconds
                                  : std::numeric_limits<qint64>::min();
        }
        QTime time() const { return QTime(0, 0).addSecs(seconds); }
        bool operator==(const Moment& other) const { return value() == other.value(); }
        bool operator<(const Moment& other) const { return value() < other.value(); }
        static Moment of(qint64 value);
    };

    Frequency frequency = Frequency::Daily;
    int interval = 1;
    std::optional<qint64> count;
    // UNTIL as written: a date, or a date and time (utc when it ends in "Z").
    std::optional<Moment> until;
    bool untilIsDate = false;
    bool untilIsUtc = false;
    QList<int> bySecond, byMinute, byHour, byMonthDay, byYearDay, byWeekNo, byMonth, bySetPos;
    QList<WeekdayNumber> byDay;
    int weekStart = 1; // WKST, Monday by default

    // The value of an RRULE property ("FREQ=WEEKLY;BYDAY=MO,TH;COUNT=10", with or without
    // "RRULE:"). Nothing, and the reason in *error, when it does not read as a rule.
    static std::optional<SeriesRule> parse(const QString& text, QString* error = nullptr);
    // The rule as an RRULE value, in a fixed order of its parts.
    QString toText() const;

    struct Limits
    {
        // The range asked for, both ends included; occurrences before it still count for
        // COUNT.
        Moment from;
        Moment to;
        int maxOccurrences = 10000;
        qint64 maxSteps = 4'000'000;
        // UNTIL as a wall-clock time of the series (the caller converts a "Z" time); unset:
        // UNTIL as written.
        std::optional<Moment> until;
        // DTSTART is the first occurrence whether or not the rule makes it; false: only the
        // rule's own (whether a start fits the rule).
        bool withStart = true;
    };
    struct Expansion
    {
        QList<Moment> starts; // in time order
        // Why the occurrences stop short of the rule's (empty when nothing was left out).
        QString shortened;
    };
    // The starts from dtstart (the first occurrence, whether or not the rule produces it) in
    // the range. With dateOnly, times play no part: every start is at 00:00 of its day and a
    // rule that repeats within a day is read as daily.
    Expansion occurrences(const Moment& dtstart, bool dateOnly, const Limits& limits) const;

    bool operator==(const SeriesRule&) const = default;
};
