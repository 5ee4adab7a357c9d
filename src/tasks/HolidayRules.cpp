/*
 * Interprets the rule text of a holiday row and works out the day it means in a given month.
 * HolidayRule::parse chooses one of three forms and stores its parts, and dateIn turns those into
 * a date through NthWeekdayOfMonth and SafeEncodeDate. An invalid QDate stands for "no day"
 * throughout, so callers can compare a result with a valid date without a separate test.
 * GetHolidayNames applies this to a table directly, using HolidayCalendar::monthsOf to choose the
 * rows.
 */
#include "tasks/HolidayRules.h"

#include "platform/LocaleFormats.h"
#include "store/Utility.h"
#include "tasks/HolidayCalendar.h"

namespace {

// The 1-based position of the first name whose lower-case form the lower-case text contains;
// 0 when none does.
int firstContained(const QString& lowerText, const QStringList& names, int count)
{
    // The order of the names decides, not their place in the text: if two names occur, the one
    // earlier in the list wins.
    for (int i = 0; i < std::min<int>(count, names.size()); ++i) {
        const QString name = names.at(i).toLower();
        if (!name.isEmpty() && lowerText.contains(name))
            return i + 1;
    }
    return 0;
}

// Returns the earliest word of the list that occurs, so text with both "last" and "first" gives 1.
// The words are English whatever language is in force.
int ordinalOf(const QString& lowerRule)
{
    static const char* const words[] = {"first", "second", "third", "fourth", "last"};
    for (int i = 0; i < 5; ++i)
        if (lowerRule.contains(QLatin1String(words[i])))
            return i + 1;
    return 0;
}

int weekdayOf(const QString& lowerRule)
{
    if (const int day = firstContained(lowerRule, LocaleFormats::current().longDayNames, 7))
        return day;
    static const LocaleFormats english;
    return firstContained(lowerRule, english.longDayNames, 7);
}

// A whole number from 1 to 31 (blanks around it allowed); 0 otherwise.
int dayNumberOf(const QString& rule)
{
    bool ok = false;
    const int day = rule.trimmed().toInt(&ok);
    return ok && day >= 1 && day <= 31 ? day : 0;
}

} // namespace

// Steps back one day at most. April 31 becomes April 30, and February 30 becomes February 29 in a
// leap year; in other years February 29 is missing too, so the result is invalid.
QDate SafeEncodeDate(int year, int month, int day)
{
    if (QDate::isValid(year, month, day))
        return QDate(year, month, day);
    if (QDate::isValid(year, month, day - 1))
        return QDate(year, month, day - 1);
    return QDate();
}

QDate DateFromYyyymmdd(const QString& text)
{
    // Longer text is accepted, and what follows the eighth character is ignored.
    if (text.size() < 8)
        return QDate();
    bool okYear = false, okMonth = false, okDay = false;
    const int year = text.mid(0, 4).toInt(&okYear);
    const int month = text.mid(4, 2).toInt(&okMonth);
    const int day = text.mid(6, 2).toInt(&okDay);
    if (!okYear || !okMonth || !okDay)
        return QDate();
    return SafeEncodeDate(year, month, day);
}

// Weekdays are converted with Qt's number % 7 + 1: Thursday 4 becomes 5, Sunday 7 becomes 1. As a
// month has at least 28 days, each weekday occurs four times or more, so n from 1 to 4 finds a day
// once the arguments pass the first check.
int NthWeekdayOfMonth(int year, int month, int n, int weekday)
{
    if (!QDate::isValid(year, month, 1) || weekday < 1 || weekday > 7)
        return 0;
    const QDate first(year, month, 1);
    const int length = first.daysInMonth();
    // Qt numbers Monday 1 ... Sunday 7; the rules number Sunday 1 ... Saturday 7.
    auto weekdayOfDay = [&first](int day) { return first.addDays(day - 1).dayOfWeek() % 7 + 1; };
    if (n >= 1 && n <= 4) {
        // n counts down at each match. For the fourth Thursday of November 2001 the matches are 1,
        // 8, 15 and 22, and n is 1 when day 22 is reached.
        for (int day = 1; day <= length; ++day) {
            if (weekdayOfDay(day) != weekday)
                continue;
            if (n == 1)
                return day;
            --n;
        }
        return 0;
    }
    // Searching from the end gives the last such weekday, which need not be a fifth one: in
    // February 2001 it is the same day as the fourth.
    if (n == 5) {
        for (int day = length; day >= 1; --day)
            if (weekdayOfDay(day) == weekday)
                return day;
    }
    return 0;
}

HolidayRule HolidayRule::parse(const QString& rule)
{
    HolidayRule parsed;
    // The digit count settles the form, but the date is read by position. "2001-04-15" has eight
    // digits, yet its day characters are "4-", so the rule stays Invalid and no other form is
    // tried.
    if (CountDigits(rule) == 8) {
        parsed.date = DateFromYyyymmdd(rule);
        // A day the month lacks falls back by one day; when that too is missing, no day.
        if (parsed.date.isValid())
            parsed.kind = Kind::OneTime;
        return parsed;
    }
    if (rule.contains(QLatin1Char(':'))) {
        const QString lower = rule.toLower();
        parsed.ordinal = ordinalOf(lower);
        // Without a known ordinal the weekday is not looked up and the rule stays Invalid.
        parsed.weekday = parsed.ordinal ? weekdayOf(lower) : 0;
        if (parsed.ordinal && parsed.weekday)
            parsed.kind = Kind::Floating;
        return parsed;
    }
    parsed.day = dayNumberOf(rule);
    if (parsed.day)
        parsed.kind = Kind::Fixed;
    return parsed;
}

QDate HolidayRule::dateIn(int year, int month) const
{
    switch (kind) {
    case Kind::OneTime:
        // Year and month are ignored here, so a caller has to compare the whole date and not just
        // the day.
        return date;
    case Kind::Floating: {
        const int day = NthWeekdayOfMonth(year, month, ordinal, weekday);
        return day ? SafeEncodeDate(year, month, day) : QDate();
    }
    case Kind::Fixed:
        // A fixed 31 therefore falls on the 30th in a month of 30 days.
        return SafeEncodeDate(year, month, day);
    case Kind::Invalid:
        break;
    }
    return QDate();
}

QDate HolidayDateInMonth(int year, int month, const QString& rule)
{
    return HolidayRule::parse(rule).dateIn(year, month);
}

QString GetHolidayNames(const GridTable& table, const QDate& date)
{
    // One pass over the rows for one date; HolidayCalendar reads the rows once for many dates.
    QString names;
    if (!date.isValid())
        return names;
    // The validity test has to come first: month 0 would make this a shift by -1.
    const unsigned month = 1u << (date.month() - 1);
    for (int row = 1; row < table.rowCount(); ++row) {
        const QString& name = table.cell(Holiday::NameColumn, row);
        if (name.isEmpty())
            continue;
        if (!(HolidayCalendar::monthsOf(table.cell(Holiday::MonthColumn, row),
                                        table.cell(Holiday::MonthNumberColumn, row)) &
              month))
            continue;
        // A row can pass the month test and still fail here, for example a one-time rule of
        // another year.
        if (HolidayDateInMonth(date.year(), date.month(), table.cell(Holiday::RuleColumn, row)) !=
            date)
            continue;
        if (!names.isEmpty())
            names += QStringLiteral("; ");
        names += name;
    }
    return names;
}
