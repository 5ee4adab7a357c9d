/*
 * Expands a repeating component into its dated occurrences and rewrites a calendar text when one
 * occurrence is changed or taken out. Everything is reckoned in the frame of the series' start,
 * its anchor: rule dates, RDATE, EXDATE and RECURRENCE-ID are brought to that wall-clock time
 * before they are compared, and only the finished occurrences become local times. The identity
 * text made during the expansion is what withOverride() and withExdate() later take to find the
 * same occurrence again. Both work on a freshly parsed tree and return new text, empty when the
 * series or the identity cannot be read.
 */
#include "importing/ICalendarSeries.h"

#include "importing/ICalendarTask.h"
#include "importing/ICalendarZones.h"
#include "tasks/SeriesRule.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace {

using Moment = SeriesRule::Moment;

// The time frame of a series' start: whole days, UTC, a zone, or floating local time.
struct Frame
{
    bool date = false;
    bool utc = false;
    QByteArray tzid;
};

// The property the series counts from. A to-do without DTSTART repeats from its DUE; an event
// without DTSTART has no anchor, and expand() then gives no occurrences.
icalproperty* anchorOf(icalcomponent* component)
{
    if (icalproperty* start = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY))
        return start;
    if (icalcomponent_isa(component) == ICAL_VTODO_COMPONENT)
        return icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY);
    return nullptr;
}

// Reads the time by the kind of property, as libical has a separate getter for each. Any kind not
// listed is read as DTSTART, so pass only properties that hold a date or time.
icaltimetype timeOf(icalproperty* property)
{
    switch (icalproperty_isa(property)) {
    case ICAL_DUE_PROPERTY:
        return icalproperty_get_due(property);
    case ICAL_RECURRENCEID_PROPERTY:
        return icalproperty_get_recurrenceid(property);
    case ICAL_EXDATE_PROPERTY:
        return icalproperty_get_exdate(property);
    case ICAL_RDATE_PROPERTY: {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(property);
        // An RDATE may be a period instead of a time; only the start of the period counts.
        return icaltime_is_null_time(value.time) ? value.period.start : value.time;
    }
    default:
        return icalproperty_get_dtstart(property);
    }
}

QByteArray tzidOf(icalproperty* property)
{
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    return tzid ? QByteArray(icalparameter_get_tzid(tzid)) : QByteArray();
}

// The zone name is read only for a time that is neither a whole day nor UTC. When all three fields
// stay empty or false, the time is floating.
Frame frameOf(icalproperty* anchor)
{
    const icaltimetype t = timeOf(anchor);
    Frame frame;
    frame.date = t.is_date;
    frame.utc = !t.is_date && icaltime_is_utc(t);
    if (!frame.date && !frame.utc)
        frame.tzid = tzidOf(anchor);
    return frame;
}

Moment momentOf(const icaltimetype& t)
{
    // Seconds are held at 59 so that a leap second stays within its day: 23:59:60 becomes 86399,
    // not 86400, which would be the next midnight.
    return {QDate(t.year, t.month, t.day),
            t.is_date ? 0 : t.hour * 3600 + t.minute * 60 + qBound(0, t.second, 59)};
}

// The way back from momentOf(): 32707 seconds become 9:05:07. Only UTC is marked in the value
// itself; a named zone is not, so the caller has to pass or write frame.tzid beside it.
icaltimetype icalOf(const Moment& m, const Frame& frame)
{
    icaltimetype t = frame.date ? icaltime_null_date() : icaltime_null_time();
    t.year = m.date.year();
    t.month = m.date.month();
    t.day = m.date.day();
    t.is_date = frame.date;
    if (!frame.date) {
        t.hour = m.seconds / 3600;
        t.minute = m.seconds / 60 % 60;
        t.second = m.seconds % 60;
        if (frame.utc)
            t.zone = icaltimezone_get_utc_timezone();
    }
    return t;
}

QDateTime localOf(const Moment& m, const Frame& frame, const ICalendarZones& zones)
{
    if (frame.date)
        return QDateTime(m.date, QTime(0, 0));
    return zones.toLocal(icalOf(m, frame), frame.tzid);
}

// The identity of an occurrence as text: 20240305 for a whole day, 20240305T090000 for wall-clock
// time, with a Z added for UTC. The zone name is not part of it, so the text can only be read
// together with the frame of its series.
QString idText(const Moment& m, const Frame& frame)
{
    QString text = m.date.toString(QStringLiteral("yyyyMMdd"));
    if (frame.date)
        return text;
    text += m.time().toString(QStringLiteral("'T'HHmmss"));
    return frame.utc ? text + QLatin1Char('Z') : text;
}

// A time of another property (EXDATE, RDATE, RECURRENCE-ID) in the frame's wall-clock time.
Moment inFrame(const icaltimetype& t, const QByteArray& tzid, const Frame& frame,
               const ICalendarZones& zones)
{
    // If either side is a whole day there is no time to convert, and the calendar day is taken as
    // written. Going through a zone could move it to the day before or after.
    if (t.is_date || frame.date)
        return {QDate(t.year, t.month, t.day), 0};
    const bool utc = icaltime_is_utc(t);
    // In the same frame the digits are compared as they stand, without a detour through an
    // instant.
    if (utc == frame.utc && (utc || tzid == frame.tzid))
        return momentOf(t);
    // Different frames meet in UTC. An EXDATE of 08:00 UTC for a series at 09:00 in a zone one
    // hour ahead becomes 32400 seconds, the same as the series' own 09:00, and so matches it.
    const QDateTime moment = zones.toLocal(t, utc ? QByteArray() : tzid).toUTC();
    if (frame.utc)
        return {moment.date(), moment.time().msecsSinceStartOfDay() / 1000};
    const QDateTime wall = zones.wallClock(moment, frame.tzid);
    return {wall.date(), wall.time().msecsSinceStartOfDay() / 1000};
}

// An occurrence's identity for matching: the frame's wall-clock seconds (days for whole
// days, also when the other side gives a date for a timed series).
qint64 keyOf(const Moment& m, bool dateOnly)
{
    return dateOnly ? m.date.toJulianDay() : m.value();
}

// Reads what idText() writes. The Z is dropped, since the frame tells whether the time is UTC;
// then 8 characters are a day and 15 a day with a time, whose digits begin at position 9, after
// the T. Other lengths and impossible dates give nothing.
std::optional<Moment> momentOfId(const QString& text)
{
    QString value = text;
    if (value.endsWith(QLatin1Char('Z')))
        value.chop(1);
    const QDate date = QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        return std::nullopt;
    if (value.size() == 8)
        return Moment{date, 0};
    const QTime time = QTime::fromString(value.mid(9), QStringLiteral("HHmmss"));
    if (value.size() != 15 || !time.isValid())
        return std::nullopt;
    return Moment{date, time.msecsSinceStartOfDay() / 1000};
}

QString uidOf(icalcomponent* c)
{
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_UID_PROPERTY);
    return p ? QString::fromUtf8(icalproperty_get_uid(p)) : QString();
}

bool isTask(icalcomponent* c)
{
    const icalcomponent_kind kind = icalcomponent_isa(c);
    return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT;
}

// Owns the parsed tree through calendar; master and override only point into it and end with it. A
// component that is freed earlier must first be removed from the calendar, or the destructor would
// free it a second time.
struct Found
{
    icalcomponent* calendar = nullptr;
    icalcomponent* master = nullptr;
    icalcomponent* override = nullptr;
    ~Found()
    {
        if (calendar)
            icalcomponent_free(calendar);
    }
};

void findIn(Found& found, const QByteArray& object, const QString& uid, const QString& recurrenceId,
            ICalendarZones& zones)
{
    found.calendar = icalparser_parse_string(object.constData());
    if (!found.calendar)
        return;
    // The calendar's own zones must be known before the identities are compared below, as
    // recurrenceIdOf() may have to convert between zones.
    zones.addAllOf(found.calendar);
    // Overrides are collected first and compared after the loop, because one may stand before its
    // master in the text and its identity depends on the master's frame.
    QList<icalcomponent*> others;
    for (icalcomponent* c = icalcomponent_get_first_component(found.calendar, ICAL_ANY_COMPONENT);
         c; c = icalcomponent_get_next_component(found.calendar, ICAL_ANY_COMPONENT)) {
        if (!isTask(c) || uidOf(c) != uid)
            continue;
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            others.append(c);
        else if (!found.master)
            found.master = c;
    }
    if (!found.master)
        return;
    // Identities are compared as text in the master's frame, so an override written in UTC is
    // found for a series in a named zone. If several match, the last one is used.
    for (icalcomponent* c : std::as_const(others))
        if (ICalendarSeries::recurrenceIdOf(c, found.master, zones) == recurrenceId)
            found.override = c;
}

// Builds the EXDATE or RECURRENCE-ID in the same form as the series' start. The caller owns the
// property until it is added to a component; an identity that cannot be read gives null.
icalproperty* idProperty(icalproperty_kind kind, const QString& recurrenceId, const Frame& frame)
{
    const std::optional<Moment> m = momentOfId(recurrenceId);
    if (!m)
        return nullptr;
    const icaltimetype t = icalOf(*m, frame);
    icalproperty* p = kind == ICAL_EXDATE_PROPERTY ? icalproperty_new_exdate(t)
                                                   : icalproperty_new_recurrenceid(t);
    // The value holds bare wall-clock digits, so without the TZID the time would be read as
    // floating.
    if (!frame.tzid.isEmpty())
        icalproperty_add_parameter(p, icalparameter_new_tzid(frame.tzid.constData()));
    return p;
}

// What an occurrence's own component takes from the master: what the task does not hold.
bool fromMaster(icalproperty_kind kind)
{
    // The task's own fields are refused because the component made from the task already brings
    // them, and the repeat properties because a single occurrence must not repeat in turn.
    // Everything else is copied, DURATION included, which the length step in withOverride() relies
    // on.
    switch (kind) {
    case ICAL_UID_PROPERTY:
    case ICAL_DTSTAMP_PROPERTY:
    case ICAL_SUMMARY_PROPERTY:
    case ICAL_DESCRIPTION_PROPERTY:
    case ICAL_LOCATION_PROPERTY:
    case ICAL_CATEGORIES_PROPERTY:
    case ICAL_STATUS_PROPERTY:
    case ICAL_DTSTART_PROPERTY:
    case ICAL_DTEND_PROPERTY:
    case ICAL_DUE_PROPERTY:
    case ICAL_RRULE_PROPERTY:
    case ICAL_RDATE_PROPERTY:
    case ICAL_EXDATE_PROPERTY:
    case ICAL_RECURRENCEID_PROPERTY:
    case ICAL_SEQUENCE_PROPERTY:
    case ICAL_LASTMODIFIED_PROPERTY:
        return false;
    default:
        return true;
    }
}

} // namespace

bool ICalendarSeries::repeats(icalcomponent* component)
{
    return icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
}

QString ICalendarSeries::recurrenceIdOf(icalcomponent* component, icalcomponent* master,
                                        const ICalendarZones& zones)
{
    icalproperty* rid = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
    if (!rid)
        return {};
    icalproperty* anchor = master ? anchorOf(master) : nullptr;
    const icaltimetype t = timeOf(rid);
    // Without a master that has an anchor, the identity is told in the form the RECURRENCE-ID
    // itself uses, with no conversion.
    Frame frame =
        anchor ? frameOf(anchor) : Frame{bool(t.is_date), bool(icaltime_is_utc(t)), tzidOf(rid)};
    return idText(inFrame(t, tzidOf(rid), frame, zones), frame);
}

// Gathers the starts from the rules and RDATEs, takes out the EXDATEs, puts the overrides in place
// and cuts the list to the range. A missing or invalid anchor gives an empty expansion without a
// problem text.
ICalendarSeries::Expansion ICalendarSeries::expand(icalcomponent* master,
                                                   const QList<icalcomponent*>& overrides,
                                                   const ICalendarZones& zones, const QDate& from,
                                                   const QDate& to)
{
    Expansion out;
    icalproperty* anchor = anchorOf(master);
    if (!anchor)
        return out;
    const icaltimetype anchorTime = timeOf(anchor);
    if (icaltime_is_null_time(anchorTime) || !icaltime_is_valid_time(anchorTime))
        return out;
    const Frame frame = frameOf(anchor);
    const Moment start = momentOf(anchorTime);
    const QDate last = std::min(to, from.addDays(MaxRangeDays));
    // The frame's days may lie a day off the local ones.
    SeriesRule::Limits limits;
    // Timed series are therefore searched one day wider at both ends, and the surplus is dropped
    // by local date further down. An occurrence at 23:30 UTC on 4 March is 00:30 on 5 March one
    // hour ahead; with 5 March as the first day it would be missed without the extra day.
    limits.from = {frame.date ? from : from.addDays(-1), 0};
    limits.to = {frame.date ? last : last.addDays(1), 86399};
    limits.maxOccurrences = MaxOccurrences;

    QList<Moment> starts;
    bool anyRule = false;
    for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY)) {
        // The text from libical's _r functions belongs to the caller and has to be freed.
        char* value = icalproperty_get_value_as_string_r(p);
        const QString text = QString::fromUtf8(value);
        std::free(value);
        QString error;
        const std::optional<SeriesRule> rule = SeriesRule::parse(text, &error);
        // A rule that cannot be read is told but does not end the expansion: other rules, RDATEs
        // and overrides still give their occurrences.
        if (!rule) {
            out.problem =
                QStringLiteral("its repeat rule %1 cannot be read (%2)").arg(text.left(80), error);
            continue;
        }
        anyRule = true;
        SeriesRule::Limits these = limits;
        // The rule is expanded in wall-clock time, so an UNTIL in UTC has to be put into the
        // series' zone first. 07:00 UTC becomes 09:00 in a zone two hours ahead; taken as bare
        // digits it would fall before that day's 09:00 occurrence.
        if (rule->until && rule->untilIsUtc && !frame.utc && !frame.date) {
            const QDateTime utc(rule->until->date, rule->until->time(), QTimeZone::utc());
            const QDateTime wall = zones.wallClock(utc, frame.tzid);
            these.until = Moment{wall.date(), wall.time().msecsSinceStartOfDay() / 1000};
        }
        const SeriesRule::Expansion expansion = rule->occurrences(start, frame.date, these);
        starts.append(expansion.starts);
        if (!expansion.shortened.isEmpty())
            out.problem = expansion.shortened;
    }
    // With no readable rule, the start itself is the first occurrence, as for a series made of
    // RDATEs alone. Otherwise the starts are left to the rule.
    if (!anyRule && start.value() >= limits.from.value() && start.value() <= limits.to.value())
        starts.append(start);
    for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
        const icaltimetype t = timeOf(p);
        if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
            continue;
        const Moment m = inFrame(t, tzidOf(p), frame, zones);
        if (m.value() >= limits.from.value() && m.value() <= limits.to.value())
            starts.append(m);
    }
    // Two rules, or a rule and an RDATE, may give the same moment. Sorting brings equal ones
    // together for unique(); a double left in would appear twice, and only the first would receive
    // its override.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    QSet<qint64> excludedTimes, excludedDays;
    for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype t = timeOf(p);
        if (icaltime_is_null_time(t))
            continue;
        const Moment m = inFrame(t, tzidOf(p), frame, zones);
        // An EXDATE without a time takes out the whole day, even in a timed series. Days and
        // moments are different numbers, so they are kept in separate sets.
        if (t.is_date || frame.date)
            excludedDays.insert(m.date.toJulianDay());
        else
            excludedTimes.insert(m.value());
    }
    QHash<qint64, icalcomponent*> replaced; // by the frame's moment (days: julian day)
    QList<icalcomponent*> unmatched;
    for (icalcomponent* c : overrides) {
        icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        if (!rid)
            continue;
        const Moment m = inFrame(timeOf(rid), tzidOf(rid), frame, zones);
        // Keyed by the moment the override replaces, not by the one it moved to. A second override
        // for the same moment takes the place of the first.
        replaced.insert(keyOf(m, frame.date), c);
    }
    for (const Moment& m : std::as_const(starts)) {
        if (excludedDays.contains(m.date.toJulianDay()) || excludedTimes.contains(m.value()))
            continue;
        Occurrence o;
        o.dateOnly = frame.date;
        o.start = localOf(m, frame, zones);
        // The identity comes from the moment in the series and is not touched when an override
        // moves the start below, so a moved occurrence is still recognised at the next import.
        o.recurrenceId = idText(m, frame);
        // take() also removes the entry, so that what remains in replaced after this loop are the
        // overrides no start has claimed.
        o.override = replaced.take(keyOf(m, frame.date));
        if (o.override) {
            bool dateOnly = false;
            const QDateTime own = zones.localStart(o.override, &dateOnly);
            // An override without a usable start of its own keeps the time the series gives it.
            if (own.isValid()) {
                o.start = own;
                o.dateOnly = dateOnly;
            }
        }
        out.occurrences.append(o);
    }
    // Overrides of occurrences the rule does not give (moved in from outside the range, or
    // of a rule this system cannot read) stand for themselves.
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {
        bool dateOnly = false;
        const QDateTime own = zones.localStart(it.value(), &dateOnly);
        if (!own.isValid())
            continue;
        out.occurrences.append(
            {own, dateOnly, recurrenceIdOf(it.value(), master, zones), it.value()});
    }
    // This cut uses the final local dates. It drops the extra day searched on each side as well as
    // overrides that were moved out of the range, such as one moved to 20 March when the last day
    // is 10 March.
    out.occurrences.erase(std::remove_if(out.occurrences.begin(), out.occurrences.end(),
                                         [&](const Occurrence& o) {
                                             return o.start.date() < from || o.start.date() > last;
                                         }),
                          out.occurrences.end());
    // Moved and unclaimed overrides are out of order until here. The sort must come before the
    // limit below, so that the earliest occurrences are the ones kept.
    std::stable_sort(out.occurrences.begin(), out.occurrences.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    if (out.occurrences.size() > MaxOccurrences) {
        out.occurrences.resize(MaxOccurrences);
        out.problem =
            QStringLiteral("it repeats more than %1 times in the range").arg(MaxOccurrences);
    }
    return out;
}

// Gives the lines that define the repetition, start first, as one text. They follow the fixed
// order of kinds below, whatever their order in the component.
QString ICalendarSeries::ruleText(icalcomponent* master)
{
    QStringList lines;
    for (const icalproperty_kind kind :
         {ICAL_DTSTART_PROPERTY, ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        for (icalproperty* p = icalcomponent_get_first_property(master, kind); p;
             p = icalcomponent_get_next_property(master, kind)) {
            char* text = icalproperty_as_ical_string_r(p);
            QString line = QString::fromUtf8(text);
            std::free(text);
            // libical folds long lines with a line break and a space; joining them again keeps
            // each property on one line of the result.
            line.replace(QStringLiteral("\r\n "), QString());
            lines.append(line.trimmed());
        }
    }
    if (lines.size() == 1 && icalcomponent_isa(master) == ICAL_VTODO_COMPONENT)
        if (icalproperty* due = icalcomponent_get_first_property(master, ICAL_DUE_PROPERTY)) {
            char* text = icalproperty_as_ical_string_r(due);
            lines.prepend(QString::fromUtf8(text).trimmed());
            std::free(text);
        }
    return lines.join(QLatin1Char('\n'));
}

// Gives the calendar text with this one occurrence replaced by the task. The new component is
// built from the task, then filled up from the occurrence's earlier override or the master, and
// takes the place of that override. The given text itself is not changed.
QByteArray ICalendarSeries::withOverride(const QByteArray& object, const QString& uid,
                                         const QString& recurrenceId, const CalendarTask& task,
                                         const QTimeZone& zone)
{
    ICalendarZones zones;
    Found found;
    findIn(found, object, uid, recurrenceId, zones);
    if (!found.master)
        return {};
    const Frame frame = frameOf(anchorOf(found.master));
    CalendarTask own = task;
    // An override belongs to its series by carrying the same UID, so the task's own is replaced.
    own.uid = uid;
    icalcomponent* component = ICalendarTask::toIcal(own, zone);
    icalproperty* rid = idProperty(ICAL_RECURRENCEID_PROPERTY, recurrenceId, frame);
    if (!rid) {
        // The component is not yet part of the calendar, so Found would not free it on this way
        // out.
        icalcomponent_free(component);
        return {};
    }
    icalcomponent_add_property(component, rid);
    // What the task does not hold comes from the occurrence's own component, else from the
    // master.
    icalcomponent* source = found.override ? found.override : found.master;
    for (icalproperty* p = icalcomponent_get_first_property(source, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(source, ICAL_ANY_PROPERTY))
        if (fromMaster(icalproperty_isa(p)))
            icalcomponent_add_property(component, icalproperty_new_clone(p));
    // The task tells only whether there is an alarm: its reminders are those the occurrence
    // had (its own, else the series'), so that one ten minutes before stays ten minutes before.
    if (task.alarm) {
        icalcomponent* alarms = found.override && icalcomponent_get_first_component(
                                                      found.override, ICAL_VALARM_COMPONENT)
                                    ? found.override
                                    : found.master;
        if (icalcomponent_get_first_component(alarms, ICAL_VALARM_COMPONENT)) {
            // The first alarm is fetched anew each time, since removing one would upset a running
            // iteration. The alarm made from the task is given up only when there are others to
            // copy; otherwise it stays.
            while (icalcomponent* own =
                       icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT)) {
                icalcomponent_remove_component(component, own);
                icalcomponent_free(own);
            }
            for (icalcomponent* a =
                     icalcomponent_get_first_component(alarms, ICAL_VALARM_COMPONENT);
                 a; a = icalcomponent_get_next_component(alarms, ICAL_VALARM_COMPONENT))
                icalcomponent_add_component(component, icalcomponent_new_clone(a));
        }
    }
    // An event keeps its length.
    if (!task.todo && !icalcomponent_get_first_property(source, ICAL_DURATION_PROPERTY)) {
        // DTEND is not copied, as it would be wrong once the start has moved. The length is
        // carried over as a DURATION instead: 09:00 to 10:30 gives 90 minutes, which still holds
        // when the event now begins at 14:00. A source that has a DURATION already passed it on in
        // the copying above.
        icalproperty* start = icalcomponent_get_first_property(source, ICAL_DTSTART_PROPERTY);
        icalproperty* end = icalcomponent_get_first_property(source, ICAL_DTEND_PROPERTY);
        if (start && end) {
            const icaltimetype s = icalproperty_get_dtstart(start);
            const icaltimetype e = icalproperty_get_dtend(end);
            if (!s.is_date && !e.is_date) {
                const icaldurationtype length = icaltime_subtract(e, s);
                icalcomponent_add_property(component, icalproperty_new_duration(length));
            }
        }
    }
    // Only now may the old override go: source and alarms may have pointed to it until here.
    if (found.override) {
        icalcomponent_remove_component(found.calendar, found.override);
        icalcomponent_free(found.override);
    }
    if (!task.todo && task.time.isValid()) {
        const QByteArray tzid = ICalendarZones::tzidOf(zone);
        // A zone without a name needs no definition, so it counts as present. Otherwise the
        // calendar's VTIMEZONEs are searched by TZID, and one is added only if none matches, since
        // the task's zone may differ from the series' own.
        bool have = tzid.isEmpty();
        for (icalcomponent* c =
                 icalcomponent_get_first_component(found.calendar, ICAL_VTIMEZONE_COMPONENT);
             c && !have;
             c = icalcomponent_get_next_component(found.calendar, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
            have = id && tzid == icalproperty_get_tzid(id);
        }
        if (!have)
            if (icalcomponent* vtimezone = ICalendarZones::vtimezoneFor(zone, task.date, task.date))
                icalcomponent_add_component(found.calendar, vtimezone);
    }
    // From here the calendar owns the component and Found frees it with the rest.
    icalcomponent_add_component(found.calendar, component);
    return ICalendarTask::calendarText(found.calendar);
}

// Gives the calendar text with this occurrence taken out of the series: an EXDATE is added to the
// master, beside any it already has, in the form of the series' start.
QByteArray ICalendarSeries::withExdate(const QByteArray& object, const QString& uid,
                                       const QString& recurrenceId)
{
    ICalendarZones zones;
    Found found;
    findIn(found, object, uid, recurrenceId, zones);
    if (!found.master)
        return {};
    const Frame frame = frameOf(anchorOf(found.master));
    icalproperty* exdate = idProperty(ICAL_EXDATE_PROPERTY, recurrenceId, frame);
    if (!exdate)
        return {};
    icalcomponent_add_property(found.master, exdate);
    // The occurrence's override has to go too. Left in place, it would still come out of expand(),
    // which also lists overrides that no start has claimed.
    if (found.override) {
        icalcomponent_remove_component(found.calendar, found.override);
        icalcomponent_free(found.override);
    }
    return ICalendarTask::calendarText(found.calendar);
}
