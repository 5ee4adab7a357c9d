/*
 * Turns the iCalendar lines of a repeating series into moments in the series' own wall-clock time,
 * expands them to occurrences, edits them and writes them back. Parsing settles the form from
 * DTSTART first, because the date lists can only be interpreted once it is known. Expansion merges
 * the start, the rules and the RDATEs as plain second counts and then takes out the EXDATEs. Edits
 * that could alter a rule's meaning are tried on a copy, whose expansion is compared with the
 * expected moments; if they differ, dates are written instead of the rule. Edits set m_changed,
 * without which toText returns the text as it was read.
 */
#include "tasks/SeriesDefinition.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace {

using Moment = SeriesRule::Moment;

// Seconds in a day; 64-bit, because a shift of 24856 days or more, counted in seconds, no longer
// fits an int.
constexpr qint64 kDay = 86400;

// Adds the shift to the moment's count of seconds, so it carries across midnight: 5 January 23:00
// moved by 0 days and 7200 seconds is 6 January 01:00.
Moment movedBy(const Moment& m, int days, int seconds)
{
    return Moment::of(m.value() + qint64(days) * kDay + seconds);
}

// "20260105", "20260105T090000" or "20260105T090000Z"; *utc tells the last.
std::optional<Moment> momentOfText(const QString& text, bool* isDate, bool* utc)
{
    QString value = text.trimmed();
    *utc = value.endsWith(QLatin1Char('Z'));
    // The Z has to go before the length is looked at, since 8 characters mean a whole day and 15 a
    // day with a time.
    if (*utc)
        value.chop(1);
    const QDate date = QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        return std::nullopt;
    *isDate = value.size() == 8;
    // A whole day has no UTC form, so "20260105Z" is refused.
    if (*isDate)
        return *utc ? std::nullopt : std::optional<Moment>(Moment{date, 0});
    // Eight digits of date, the T and six digits of time make 15 characters; "20260105T0900" is
    // refused.
    if (value.size() != 15 || value.at(8) != QLatin1Char('T'))
        return std::nullopt;
    const QTime time = QTime::fromString(value.mid(9), QStringLiteral("HHmmss"));
    if (!time.isValid())
        return std::nullopt;
    // The time is kept as seconds since midnight: 090000 becomes 32400.
    return Moment{date, time.msecsSinceStartOfDay() / 1000};
}

QString dateText(const Moment& m)
{
    return m.date.toString(QStringLiteral("yyyyMMdd"));
}

QString dateTimeText(const Moment& m)
{
    return dateText(m) + m.time().toString(QStringLiteral("'T'HHmmss"));
}

// One content line split into its name, its parameters as written (";A=B;C=D") and its
// value; the value begins after the first ':' outside double quotes.
struct ContentLine
{
    QString name;
    QString parameters;
    QString value;
};

// Quotes are tracked so that a colon inside a quoted parameter does not end the head: X;P="a:b":c
// gives the name X, the parameters ;P="a:b" and the value c. A line without a colon outside quotes
// gives nothing.
std::optional<ContentLine> splitLine(const QString& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(':') && !quoted) {
            const QString head = line.left(i);
            const qsizetype semicolon = head.indexOf(QLatin1Char(';'));
            ContentLine out;
            out.name = (semicolon < 0 ? head : head.left(semicolon)).trimmed().toUpper();
            // The leading semicolon stays, so toText can put the parameters straight after
            // DTSTART.
            out.parameters = semicolon < 0 ? QString() : head.mid(semicolon);
            out.value = line.mid(i + 1);
            return out;
        }
    }
    return std::nullopt;
}

// The value of a parameter (TZID, VALUE) of a parameter text, without quotes.
QString parameter(const QString& parameters, QLatin1String name)
{
    for (const QString& part : parameters.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // The name is compared without regard to case. A parameter that is absent gives an empty
        // string, which the callers take as no zone.
        if (eq > 0 && part.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            QString value = part.mid(eq + 1).trimmed();
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
                value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// Lines with their folding (a line break followed by a blank or TAB) undone.
QStringList unfolded(const QString& text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only the first blank or TAB belongs to the folding; further ones are part of the text.
        // The carriage return is removed before this, or it would end up in the middle of the
        // joined line.
        if (!lines.isEmpty() &&
            (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))))
            lines.last() += line.mid(1);
        else if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

QDateTime dateTimeIn(const Moment& m, const QTimeZone& zone)
{
    return QDateTime(m.date, m.time(), zone);
}

Moment momentOfDateTime(const QDateTime& dt)
{
    return {dt.date(), dt.time().msecsSinceStartOfDay() / 1000};
}

// A day of the month moved by days when every month gives the same answer: the 5th two days
// on is the 7th, the last day one day on is the 1st (of the next month); the 30th is not.
std::optional<int> movedMonthDay(int day, int days)
{
    if (day > 0) {
        // Days 29 to 31 are missing from some months, so a shift from them lands differently from
        // month to month.
        if (day > 28)
            return std::nullopt;
        const int moved = day + days;
        if (moved >= 1 && moved <= 28)
            return moved;
        // There is no day 0: the day before the 1st is -1, the last day of the month before. The
        // 3rd moved by -5 gives -2 here and so -3, the third-last day.
        if (moved <= 0 && moved >= -27)
            return moved - 1;
        return std::nullopt;
    }
    // February may have only 28 days, so counting back further than that does not give a day in
    // every month.
    if (day < -28)
        return std::nullopt;
    const int moved = day + days;
    if (moved <= -1 && moved >= -28)
        return moved;
    // The same gap crossed forwards: the second-last day (-2) moved by 3 gives 1 here and so the
    // 2nd.
    if (moved >= 0 && moved <= 27)
        return moved + 1;
    return std::nullopt;
}

int movedWeekday(int weekday, int days)
{
    // The remainder of a negative number is negative in C++, hence the added 7: Sunday (1) moved
    // by -1 gives -1, then 6, then 7, Saturday.
    return ((weekday - 1 + days) % 7 + 7) % 7 + 1;
}

} // namespace

// Works in two passes. The first reads DTSTART and the rules and puts the RDATE and EXDATE lines
// aside, marked with a leading \x01; the second reads their values in the form found. Only the
// first readable DTSTART counts. Lines that cannot be read or have other names stay as text for
// toText.
SeriesDefinition SeriesDefinition::parse(const QString& text)
{
    SeriesDefinition d;
    d.m_original = text;
    for (const QString& line : unfolded(text)) {
        const auto parts = splitLine(line);
        if (!parts) {
            d.m_otherLines.append(line);
            continue;
        }
        if (parts->name == QLatin1String("DTSTART") && !d.m_hasStart) {
            const QString tzid = parameter(parts->parameters, QLatin1String("TZID"));
            bool isDate = false, utc = false;
            const auto start = momentOfText(parts->value, &isDate, &utc);
            if (!start) {
                d.m_otherLines.append(line);
                continue;
            }
            d.m_hasStart = true;
            d.m_start = *start;
            d.m_startParameters = parts->parameters;
            // The value decides before the parameters do: a DTSTART ending in Z is a UTC series
            // even with a TZID, and its zone is then not kept.
            d.m_form = isDate            ? Form::Date
                       : utc             ? Form::Utc
                       : !tzid.isEmpty() ? Form::Zoned
                                         : Form::Floating;
            d.m_tzid = d.m_form == Form::Zoned ? tzid : QString();
        } else if (parts->name == QLatin1String("RRULE")) {
            const auto rule = SeriesRule::parse(parts->value);
            if (!rule) {
                // One unreadable rule makes the whole series not expandable, because its
                // occurrences would be incomplete; the line itself is kept as text.
                d.m_rulesRead = false;
                d.m_otherLines.append(line);
                continue;
            }
            d.m_rules.append(*rule);
        } else if (parts->name == QLatin1String("RDATE") ||
                   parts->name == QLatin1String("EXDATE")) {
            // One entry is added for each marked line, in the same order, also when its values
            // turn out unreadable. The second pass relies on this to find the entry by counting
            // marked lines.
            d.m_dates.append({parts->name, {}});
            // Read once DTSTART is known (it may come after them); kept as text until then.
            d.m_otherLines.append(QStringLiteral("\x01") + line);
        } else {
            d.m_otherLines.append(line);
        }
    }
    // The RDATE and EXDATE values in the series' terms, now that its form is known.
    QStringList other;
    int list = 0;
    for (const QString& line : std::as_const(d.m_otherLines)) {
        if (!line.startsWith(QLatin1Char('\x01'))) {
            other.append(line);
            continue;
        }
        // The same line was split in the first pass, so this split succeeds and parts holds a
        // value.
        const auto parts = splitLine(line.mid(1));
        const QString tzid = parameter(parts->parameters, QLatin1String("TZID"));
        for (const QString& value : parts->value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // A PERIOD value counts by its start.
            const auto moment = d.readValue(value.section(QLatin1Char('/'), 0, 0), tzid);
            if (moment)
                d.m_dates[list].moments.append(*moment);
        }
        ++list;
    }
    d.m_otherLines = other;
    return d;
}

// Brings a written value to the terms in which occurrences are compared, since an EXDATE removes
// an occurrence only when the two are equal to the second.
std::optional<Moment> SeriesDefinition::readValue(const QString& value, const QString& tzid) const
{
    bool isDate = false, utc = false;
    auto moment = momentOfText(value, &isDate, &utc);
    if (!moment)
        return std::nullopt;
    if (m_form == Form::Date)
        return Moment{moment->date, 0};
    // A whole day in a timed series takes the start's time: with a start at 09:00, an EXDATE of
    // 20260105 means 5 January 09:00.
    if (isDate)
        return Moment{moment->date, m_start.seconds};
    if (utc && m_form == Form::Zoned)
        return fromUtc(*moment);
    // A value in another zone than the series' goes through UTC. If its zone name is unknown to
    // Qt, the value is taken as written.
    if (!utc && !tzid.isEmpty() && tzid != m_tzid) {
        const QTimeZone zone(tzid.toUtf8());
        if (zone.isValid()) {
            const Moment inUtc = momentOfDateTime(dateTimeIn(*moment, zone).toUTC());
            return m_form == Form::Zoned ? fromUtc(inUtc) : inUtc;
        }
    }
    return moment;
}

// With an unknown TZID the system's zone stands in, here and in fromUtc alike, so that a moment
// converted there and back uses one zone. For Europe/Berlin, 09:00 is 08:00 UTC in January and
// 07:00 in July.
SeriesRule::Moment SeriesDefinition::toUtc(const Moment& wall) const
{
    const QTimeZone zone(m_tzid.toUtf8());
    return momentOfDateTime(
        dateTimeIn(wall, zone.isValid() ? zone : QTimeZone::systemTimeZone()).toUTC());
}

SeriesRule::Moment SeriesDefinition::fromUtc(const Moment& utc) const
{
    const QTimeZone zone(m_tzid.toUtf8());
    return momentOfDateTime(dateTimeIn(utc, QTimeZone::utc())
                                .toTimeZone(zone.isValid() ? zone : QTimeZone::systemTimeZone()));
}

QString SeriesDefinition::writeValue(const Moment& moment) const
{
    switch (m_form) {
    case Form::Date:
        return dateText(moment);
    case Form::Utc:
        return dateTimeText(moment) + QLatin1Char('Z');
    case Form::Floating:
    case Form::Zoned:
        break;
    }
    // A zoned value is written bare like a floating one; its zone stands in the line's parameters.
    return dateTimeText(moment);
}

// Parameters for the RDATE and EXDATE lines. They follow the series' form and not the line once
// read, because the values were converted to that form on reading.
QString SeriesDefinition::formParameters() const
{
    switch (m_form) {
    case Form::Date:
        return QStringLiteral(";VALUE=DATE");
    case Form::Zoned:
        return QStringLiteral(";TZID=") + m_tzid;
    case Form::Utc:
    case Form::Floating:
        break;
    }
    return {};
}

QString SeriesDefinition::toText() const
{
    if (!m_changed)
        return m_original;
    QStringList lines;
    if (m_hasStart)
        lines.append(QStringLiteral("DTSTART") + m_startParameters + QLatin1Char(':') +
                     writeValue(m_start));
    for (const SeriesRule& rule : m_rules)
        lines.append(QStringLiteral("RRULE:") + rule.toText());
    for (const DateList& list : m_dates) {
        // Lists can run empty when endAt or tail drops their moments; a line without a value is
        // not written for them.
        if (list.moments.isEmpty())
            continue;
        QStringList values;
        for (const Moment& m : list.moments)
            values.append(writeValue(m));
        lines.append(list.name + formParameters() + QLatin1Char(':') +
                     values.join(QLatin1Char(',')));
    }
    lines.append(m_otherLines);
    return lines.join(QLatin1Char('\n'));
}

std::optional<SeriesRule::Moment> SeriesDefinition::momentOf(const QString& recurrenceId) const
{
    bool isDate = false, utc = false;
    const auto moment = momentOfText(recurrenceId, &isDate, &utc);
    if (!moment)
        return std::nullopt;
    if (m_form == Form::Date || isDate)
        return Moment{moment->date, m_form == Form::Date ? 0 : moment->seconds};
    if (utc && m_form == Form::Zoned)
        return fromUtc(*moment);
    return moment;
}

QString SeriesDefinition::idOf(const Moment& moment) const
{
    return writeValue(moment);
}

// Counted from the present start, so it shifts when the start does. Code that changes the start
// and compares expansions must take the horizon of one series for both.
SeriesRule::Moment SeriesDefinition::horizon() const
{
    return {m_start.date.addDays(MaxRangeDays), int(kDay - 1)};
}

// Gives a value only for a UTC UNTIL in a zoned series, the one case where it is not already in
// wall-clock terms; otherwise callers fall back on the rule's own UNTIL.
std::optional<SeriesRule::Moment> SeriesDefinition::untilOf(const SeriesRule& rule) const
{
    if (rule.until && rule.untilIsUtc && m_form == Form::Zoned)
        return fromUtc(*rule.until);
    return std::nullopt;
}

QList<SeriesRule::Moment> SeriesDefinition::ruleOccurrences(const SeriesRule& rule,
                                                            const Moment& from, const Moment& to,
                                                            QString* shortened) const
{
    SeriesRule::Limits limits;
    limits.from = from;
    limits.to = to;
    limits.maxOccurrences = MaxOccurrences;
    limits.until = untilOf(rule);
    // The expansion gets the series' start and not `from`, since COUNT and the interval are
    // reckoned from there.
    const SeriesRule::Expansion expansion = rule.occurrences(m_start, m_form == Form::Date, limits);
    // The first reason found is kept when several rules are cut short; tail passes null because it
    // needs only the number.
    if (shortened && shortened->isEmpty())
        *shortened = expansion.shortened;
    return expansion.starts;
}

SeriesDefinition::Occurrences SeriesDefinition::occurrences(const Moment& from,
                                                            const Moment& to) const
{
    Occurrences out;
    if (!m_hasStart)
        return out;
    const Moment last = std::min(to, horizon());
    if (last < from)
        return out;
    QList<qint64> values;
    // Without rules the start is an occurrence by itself; with rules it is left to their
    // expansion.
    if (m_rules.isEmpty()) {
        if (!(m_start < from) && !(last < m_start))
            values.append(m_start.value());
    }
    for (const SeriesRule& rule : m_rules)
        for (const Moment& m : ruleOccurrences(rule, from, last, &out.shortened))
            values.append(m.value());
    QList<qint64> excluded;
    for (const DateList& list : m_dates)
        for (const Moment& m : list.moments) {
            // In a whole-day series the time is dropped, so an entry matches by its day alone.
            const qint64 v = m_form == Form::Date ? Moment{m.date, 0}.value() : m.value();
            if (list.name == QLatin1String("EXDATE"))
                excluded.append(v);
            else if (!(m < from) && !(last < m))
                values.append(v);
        }
    // Two rules, or a rule and an RDATE, can give the same moment, which must count once. Sorting
    // is needed for unique here and for the binary search among the exclusions below.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::sort(excluded.begin(), excluded.end());
    for (const qint64 v : std::as_const(values)) {
        if (std::binary_search(excluded.begin(), excluded.end(), v))
            continue;
        // Excluded moments do not count towards the limit, and the reason is set only when a
        // further moment remains: exactly 10000 occurrences are not reported as shortened.
        if (out.moments.size() >= MaxOccurrences) {
            if (out.shortened.isEmpty())
                out.shortened = QStringLiteral("it repeats more than %1 times").arg(MaxOccurrences);
            break;
        }
        out.moments.append(Moment::of(v));
    }
    return out;
}

void SeriesDefinition::addDate(const QString& name, const Moment& moment)
{
    m_changed = true;
    for (DateList& list : m_dates)
        if (list.name == name) {
            list.moments.append(moment);
            return;
        }
    m_dates.append({name, {moment}});
}

void SeriesDefinition::addExdate(const Moment& moment)
{
    addDate(QStringLiteral("EXDATE"), moment);
}

// Writes UNTIL in the shape that goes with the form. A zoned series needs it in UTC, so a last
// occurrence at 09:00 in Berlin in January becomes 080000Z. COUNT goes, as a rule may carry only
// one of the two.
void SeriesDefinition::setUntil(SeriesRule& rule, const Moment& last) const
{
    rule.count.reset();
    switch (m_form) {
    case Form::Date:
        rule.until = Moment{last.date, 0};
        rule.untilIsDate = true;
        rule.untilIsUtc = false;
        break;
    case Form::Floating:
        rule.until = last;
        rule.untilIsDate = false;
        rule.untilIsUtc = false;
        break;
    case Form::Utc:
        rule.until = last;
        rule.untilIsDate = false;
        rule.untilIsUtc = true;
        break;
    case Form::Zoned:
        rule.until = toUtc(last);
        rule.untilIsDate = false;
        rule.untilIsUtc = true;
        break;
    }
}

void SeriesDefinition::endAt(const Moment& last)
{
    m_changed = true;
    for (SeriesRule& rule : m_rules)
        setUntil(rule, last);
    // EXDATEs after the end go along with the RDATEs, as nothing is left there to exclude.
    for (DateList& list : m_dates)
        list.moments.erase(std::remove_if(list.moments.begin(), list.moments.end(),
                                          [&](const Moment& m) { return last < m; }),
                           list.moments.end());
}

// Takes the form, zone and other lines from `like`. The moments must be in time order, as the
// first becomes DTSTART, and must already lack the excluded ones, as the EXDATEs are dropped. With
// no moments the result has no start and no occurrences.
SeriesDefinition SeriesDefinition::asDates(const SeriesDefinition& like,
                                           const QList<Moment>& moments)
{
    SeriesDefinition d = like;
    d.m_changed = true;
    d.m_rules.clear();
    d.m_dates.clear();
    d.m_rulesRead = true;
    d.m_hasStart = !moments.isEmpty();
    if (!moments.isEmpty()) {
        d.m_start = moments.first();
        if (moments.size() > 1)
            d.m_dates.append({QStringLiteral("RDATE"), moments.mid(1)});
    }
    return d;
}

// Works on a copy and gives up as soon as a rule part cannot be shifted for every month or year
// alike. A result is still only a candidate: tail compares its occurrences with the moved ones
// before using it.
std::optional<SeriesDefinition> SeriesDefinition::moved(int days, int seconds) const
{
    SeriesDefinition d = *this;
    d.m_changed = true;
    d.m_start = movedBy(m_start, days, seconds);
    for (DateList& list : d.m_dates)
        for (Moment& m : list.moments)
            m = movedBy(m, days, seconds);
    for (SeriesRule& rule : d.m_rules) {
        if (rule.until) {
            // Shifted in wall-clock time and turned back to UTC by setUntil, so the local time
            // holds even when the move crosses a change of the clocks.
            Moment until = untilOf(rule).value_or(*rule.until);
            until = movedBy(until, days, rule.untilIsDate ? 0 : seconds);
            // At the end of its day when the rule repeats at most daily, so that a reader that
            // takes the UTC offset of another season still sees the last occurrence.
            if (rule.frequency >= SeriesRule::Frequency::Daily && rule.byHour.isEmpty() &&
                rule.byMinute.isEmpty() && rule.bySecond.isEmpty())
                until.seconds = 86399;
            d.setUntil(rule, until);
        }
        // These parts spell out the time of day, so moving the start alone would not move the
        // occurrences.
        if (seconds != 0 &&
            (!rule.byHour.isEmpty() || !rule.byMinute.isEmpty() || !rule.bySecond.isEmpty()))
            return std::nullopt;
        // The day parts stay as they are even if the seconds carry past midnight; the comparison
        // in tail then decides whether the rule still fits.
        if (days == 0)
            continue;
        if (!rule.byYearDay.isEmpty() || !rule.byWeekNo.isEmpty() || !rule.bySetPos.isEmpty())
            return std::nullopt;
        bool crossesMonth = false;
        for (int& day : rule.byMonthDay) {
            const auto moved = movedMonthDay(day, days);
            if (!moved)
                return std::nullopt;
            // A change of sign means the day passed a month's end. BYMONTH would then name the
            // wrong month: 1 March moved back a day is the last of February, but with BYMONTH=3
            // the rule would say 31 March.
            crossesMonth = crossesMonth || (*moved > 0) != (day > 0);
            day = *moved;
        }
        if (!rule.byMonth.isEmpty() &&
            (crossesMonth || d.m_start.date.month() != m_start.date.month()))
            return std::nullopt;
        for (SeriesRule::WeekdayNumber& day : rule.byDay) {
            // The day after the second Tuesday is not always the second Wednesday: in a month
            // beginning on a Wednesday these are the 14th and the 15th, and the 15th is the third
            // Wednesday.
            if (day.ordinal != 0)
                return std::nullopt;
            day.weekday = movedWeekday(day.weekday, days);
        }
        // The week's first day moves along, so that days sharing a week still do; otherwise a rule
        // for every second week could put them in different weeks.
        rule.weekStart = movedWeekday(rule.weekStart, days);
    }
    return d;
}

SeriesDefinition SeriesDefinition::tail(const Moment& from, int days, int seconds) const
{
    if (m_form == Form::Date)
        seconds = 0;
    // Taken before the start changes, since the horizon depends on it; both expansions are then
    // cut at the same moment.
    const Moment end = horizon();
    const QList<Moment> wanted = occurrences(from, end).moments;
    SeriesDefinition part = *this;
    part.m_changed = true;
    part.m_start = from;
    part.m_rules.clear();
    if (from < m_start || from == m_start) {
        part.m_rules = m_rules;
    } else {
        const Moment before = Moment::of(from.value() - 1);
        for (SeriesRule rule : m_rules) {
            if (rule.count) {
                // Counts what the rule made before `from`, occurrences removed by an EXDATE
                // included, since those use up COUNT too. With COUNT=10 and a split at the fourth,
                // 3 are used and 7 remain; a rule with none left is dropped.
                const qint64 used = ruleOccurrences(rule, m_start, before, nullptr).size();
                if (*rule.count <= used)
                    continue;
                rule.count = *rule.count - used;
            }
            part.m_rules.append(rule);
        }
    }
    for (DateList& list : part.m_dates)
        list.moments.erase(std::remove_if(list.moments.begin(), list.moments.end(),
                                          [&](const Moment& m) { return m < from; }),
                           list.moments.end());
    // The part must say the series' own occurrences from `from` on; else it says them as dates.
    if (!part.isExpandable() || part.occurrences(from, end).moments != wanted)
        part = asDates(*this, wanted);
    if (days == 0 && seconds == 0)
        return part;
    QList<Moment> movedWanted;
    for (const Moment& m : wanted)
        movedWanted.append(movedBy(m, days, seconds));
    const auto moved = part.moved(days, seconds);
    const Moment movedEnd = movedBy(end, days, seconds);
    // The moved rule is kept only if it gives exactly the expected moments over the range moved
    // alike.
    if (moved && moved->occurrences(movedBy(from, days, seconds), movedEnd).moments == movedWanted)
        return *moved;
    // As dates the part is finite: a rule without an end is written out only as far as the horizon
    // and the occurrence limit reach.
    return asDates(*this, movedWanted);
}

SeriesDefinition SeriesDefinition::ofMoments(Form form, const QList<Moment>& moments,
                                             const QString& tzid)
{
    SeriesDefinition like;
    like.m_form = form;
    like.m_tzid = form == Form::Zoned ? tzid : QString();
    // DTSTART is written with these stored parameters, not with formParameters, so they have to be
    // set here for a series that was not parsed.
    like.m_startParameters = form == Form::Date    ? QStringLiteral(";VALUE=DATE")
                             : form == Form::Zoned ? QStringLiteral(";TZID=") + tzid
                                                   : QString();
    return asDates(like, moments);
}

// The result is never Zoned, because the text of an id carries no zone name.
SeriesDefinition::Form SeriesDefinition::formOfId(const QString& recurrenceId)
{
    if (recurrenceId.size() == 8)
        return Form::Date;
    return recurrenceId.endsWith(QLatin1Char('Z')) ? Form::Utc : Form::Floating;
}

SeriesDefinition SeriesDefinition::startingEarlier(const Moment& earlier) const
{
    SeriesDefinition d = *this;
    d.m_changed = true;
    if (!m_hasStart) {
        d.m_hasStart = true;
        d.m_start = earlier;
        return d;
    }
    if (earlier == m_start)
        return *this;
    // A moment after the start, or a series whose occurrences cannot be told, gives nothing to
    // test a new start against, so the moment is simply added as a date.
    if (m_start < earlier || !isExpandable()) {
        d.addDate(QStringLiteral("RDATE"), earlier);
        return d;
    }
    d.m_start = earlier;
    bool fits = false;
    for (SeriesRule& rule : d.m_rules) {
        if (rule.count)
            rule.count = *rule.count + 1;
        SeriesRule::Limits limits;
        limits.from = earlier;
        limits.to = earlier;
        // The range is this one moment, and the start does not count by itself, so something is
        // found only when the rule's own pattern falls on it.
        limits.withStart = false;
        limits.until = d.untilOf(rule);
        fits = fits || !rule.occurrences(earlier, m_form == Form::Date, limits).starts.isEmpty();
    }
    // The new start must add this moment and no other. For Mondays from 12 January 2026 with
    // COUNT=5, an earlier 5 January fits with COUNT=6; 29 December would bring in 5 January as
    // well, so it becomes an RDATE.
    QList<Moment> wanted{earlier};
    wanted += occurrences(m_start, horizon()).moments;
    if (fits && d.occurrences(earlier, horizon()).moments == wanted)
        return d;
    // Starts over from the unchanged series, as the attempt has already altered the start and the
    // COUNTs.
    d = *this;
    d.m_changed = true;
    d.addDate(QStringLiteral("RDATE"), earlier);
    return d;
}
