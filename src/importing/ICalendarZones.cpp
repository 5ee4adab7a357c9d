/*
 * Converts between iCalendar times and Qt's date-times, and builds VTIMEZONE components for
 * writing. VTIMEZONEs read from a calendar are kept in m_zones by their TZID, and must be added
 * before times that refer to them are converted. toLocal, wallClock and isKnown look a TZID up in
 * the same order: the calendar's own definition, the system's zone of that name, then a Windows
 * name; a change to one of them belongs in the others too. In the writing direction tzidOf decides
 * whether a zone is written by name or as UTC, and fromDateTime and vtimezoneFor follow it.
 */
#include "importing/ICalendarZones.h"

#include <QTimeZone>

ICalendarZones::~ICalendarZones()
{
    // The second argument frees the zone structure itself and not just its contents; the component
    // given to it in add goes with it.
    for (icaltimezone* zone : std::as_const(m_zones))
        icaltimezone_free(zone, 1);
}

void ICalendarZones::add(icalcomponent* vtimezone)
{
    // The component belongs to this object from here on, whatever the outcome: without a usable
    // TZID it is freed at once.
    icalproperty* idProperty = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY);
    const char* id = idProperty ? icalproperty_get_tzid(idProperty) : nullptr;
    if (!id || !*id) {
        icalcomponent_free(vtimezone);
        return;
    }
    icaltimezone* zone = icaltimezone_new();
    // A zone that refuses the component does not hold it, so the two are freed separately.
    if (!icaltimezone_set_component(zone, vtimezone)) {
        icaltimezone_free(zone, 1);
        icalcomponent_free(vtimezone);
        return;
    }
    // The key is a copy of its own, because id points into the component. When a TZID comes twice
    // the later definition wins and the earlier is freed.
    const QByteArray key(id);
    if (icaltimezone* old = m_zones.value(key))
        icaltimezone_free(old, 1);
    m_zones.insert(key, zone);
}

void ICalendarZones::addAllOf(icalcomponent* calendar)
{
    // Clones are added because add takes ownership, while the calendar and its components stay the
    // caller's.
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         c; c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT))
        add(icalcomponent_new_clone(c));
}

QDateTime ICalendarZones::localStart(icalcomponent* component, bool* dateOnly) const
{
    icalproperty* start = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    if (!start)
        return {};
    const icaltimetype time = icalproperty_get_dtstart(start);
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return {};
    // Written only once the start has proved readable, so after an invalid result the caller's
    // variable still holds its former value.
    if (dateOnly)
        *dateOnly = time.is_date;
    icalparameter* tzid = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER);
    return toLocal(time, tzid ? QByteArray(icalparameter_get_tzid(tzid)) : QByteArray());
}

QDateTime ICalendarZones::toLocal(const icaltimetype& time, const QByteArray& tzid) const
{
    const QDate date(time.year, time.month, time.day);
    if (!date.isValid())
        return {};
    // Whole days are never converted between zones, since that could move them to the day before
    // or after.
    if (time.is_date)
        return QDateTime(date, QTime(0, 0));
    // A leap second, 60, is cut to 59 because QTime has no such value and the whole time would be
    // refused.
    const QTime clock(time.hour, time.minute, qBound(0, time.second, 59));
    if (!clock.isValid())
        return {};
    if (icaltime_is_utc(time))
        return QDateTime(date, clock, QTimeZone::utc()).toLocalTime();
    // A time with neither UTC mark nor TZID is floating: 09:00 means 09:00 wherever it is read.
    if (tzid.isEmpty())
        return QDateTime(date, clock);
    // The calendar's own definition goes before the system's zone of the same name, as its rules
    // may differ. The conversion passes through UTC, from which Qt makes local time.
    if (icaltimezone* zone = m_zones.value(tzid)) {
        icaltimetype copy = time;
        copy.zone = nullptr;
        icaltimezone_convert_time(&copy, zone, icaltimezone_get_utc_timezone());
        const QDate utcDate(copy.year, copy.month, copy.day);
        const QTime utcClock(copy.hour, copy.minute, qBound(0, copy.second, 59));
        if (utcDate.isValid() && utcClock.isValid())
            return QDateTime(utcDate, utcClock, QTimeZone::utc()).toLocalTime();
        return QDateTime(date, clock);
    }
    // Names written by other programs: IANA ("Europe/Berlin"), sometimes with a prefix
    // ("/freeassociation.sourceforge.net/Europe/Berlin"), or Windows names.
    QByteArray name = tzid;
    if (name.startsWith('/')) {
        // The prefix ends at the second slash; a name with only the leading slash is left as it
        // is.
        const int second = name.indexOf('/', 1);
        if (second > 0)
            name = name.mid(second + 1);
    }
    QTimeZone zone(name);
    if (!zone.isValid()) {
        // The lookup uses the TZID as written: "W. Europe Standard Time" gives Europe/Berlin.
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid);
        if (!iana.isEmpty())
            zone = QTimeZone(iana);
    }
    // With an unknown zone the clock time is kept as local time, so the entry is not lost but may
    // be off by the difference between the zones. isKnown tells this case beforehand.
    if (!zone.isValid())
        return QDateTime(date, clock);
    return QDateTime(date, clock, zone).toLocalTime();
}

icaltimetype ICalendarZones::fromDateTime(const QDateTime& local, const QTimeZone& zone)
{
    // An invalid zone also has an empty TZID, so its times are written as UTC.
    const bool utc = tzidOf(zone).isEmpty();
    const QDateTime there = utc ? local.toUTC() : local.toTimeZone(zone);
    icaltimetype time = icaltime_null_time();
    time.year = there.date().year();
    time.month = there.date().month();
    time.day = there.date().day();
    time.hour = there.time().hour();
    time.minute = there.time().minute();
    time.second = there.time().second();
    time.is_date = 0;
    // This mark is what makes it a UTC time for libical. For other zones the result holds only the
    // wall-clock fields, and the TZID has to be put on the property separately.
    if (utc)
        time.zone = icaltimezone_get_utc_timezone();
    return time;
}

icaltimetype ICalendarZones::fromDate(const QDate& date)
{
    icaltimetype time = icaltime_null_date();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    time.is_date = 1;
    return time;
}

QByteArray ICalendarZones::tzidOf(const QTimeZone& zone)
{
    if (!zone.isValid())
        return {};
    const QByteArray id = zone.id();
    // Ids such as "UTC+02:00" are caught by the prefix as well. The moment stays right, because
    // fromDateTime then converts to real UTC and does not keep the zone's clock time.
    if (id == "UTC" || id == "Etc/UTC" || id == "Etc/UCT" || id == "UCT" || id == "Universal" ||
        id == "Zulu" || id == "Etc/Universal" || id == "Etc/Zulu" || id.startsWith("UTC"))
        return {};
    return id;
}

icalcomponent* ICalendarZones::vtimezoneFor(const QTimeZone& zone)
{
    return vtimezoneFor(zone, QDate(1970, 1, 1), QDate(9999, 12, 31));
}

namespace {
// The days an observance (a STANDARD or DAYLIGHT part) is in force from and to: its DTSTART,
// and the last of its RDATEs or its RRULE's UNTIL (no end for a rule without one).
std::pair<QDate, QDate> spanOf(icalcomponent* observance)
{
    icalproperty* start = icalcomponent_get_first_property(observance, ICAL_DTSTART_PROPERTY);
    if (!start)
        return {};
    const icaltimetype s = icalproperty_get_dtstart(start);
    const QDate first(s.year, s.month, s.day);
    QDate last = first;
    for (icalproperty* p = icalcomponent_get_first_property(observance, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(observance, ICAL_RDATE_PROPERTY)) {
        // The dates gathered here are those on which the observance begins anew. Its offset holds
        // on after the last of them until another observance starts, which is why vtimezoneFor
        // also looks at those that ended before the range.
        const icaltimetype t = icalproperty_get_rdate(p).time;
        last = std::max(last, QDate(t.year, t.month, t.day));
    }
    if (icalproperty* rule = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype r = icalproperty_get_rrule(rule);
        if (icaltime_is_null_time(r.until))
            last = QDate(9999, 12, 31);
        else
            last = std::max(last, QDate(r.until.year, r.until.month, r.until.day));
    }
    return {first, last};
}
} // namespace

icalcomponent* ICalendarZones::vtimezoneFor(const QTimeZone& zone, const QDate& from,
                                            const QDate& to)
{
    const QByteArray id = tzidOf(zone);
    if (id.isEmpty())
        return nullptr;
    // Without a built-in definition there is no component, so the caller has to expect nullptr
    // here as well as for UTC. The source stays libical's, and the result is made of clones that
    // the caller owns.
    icaltimezone* builtin = icaltimezone_get_builtin_timezone(id.constData());
    if (!builtin)
        return nullptr;
    icalcomponent* source = icaltimezone_get_component(builtin);
    if (!source)
        return nullptr;
    icalcomponent* copy = icalcomponent_new_vtimezone();
    for (icalproperty* p = icalcomponent_get_first_property(source, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(source, ICAL_ANY_PROPERTY))
        icalcomponent_add_property(copy, icalproperty_new_clone(p));
    // The observances in force in the range, and of those that ended before it the last one
    // of each kind, which tells the offset at the range's start.
    const QDate begin = from.addDays(-1);
    // With a day added on each side, an observance that begins on the day next to either end of
    // the range still counts as inside.
    const QDate end = to.addDays(1);
    QList<icalcomponent*> kept;
    icalcomponent* lastBefore[2] = {nullptr, nullptr};
    QDate lastEnd[2];
    for (icalcomponent* c = icalcomponent_get_first_component(source, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(source, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        const auto [first, last] = spanOf(c);
        if (!first.isValid())
            continue;
        if (first <= end && last >= begin) {
            kept.append(c);
        } else if (last < begin) {
            // Index 0 is standard time and 1 daylight time. Observances that begin after the range
            // fall through both branches and are dropped.
            const int k = kind == ICAL_XDAYLIGHT_COMPONENT;
            if (!lastBefore[k] || last > lastEnd[k]) {
                lastBefore[k] = c;
                lastEnd[k] = last;
            }
        }
    }
    // For a range from 2026-01-01, a rule running since 1996 without UNTIL is kept and already
    // covers the start, so nothing older is added. A zone whose last change was in 2016 keeps
    // nothing, and its latest earlier observances are needed.
    bool coversStart = false;
    for (icalcomponent* c : std::as_const(kept))
        coversStart = coversStart || spanOf(c).first <= begin;
    for (icalcomponent* c : lastBefore)
        if (c && !coversStart)
            icalcomponent_add_component(copy, icalcomponent_new_clone(c));
    for (icalcomponent* c : std::as_const(kept))
        icalcomponent_add_component(copy, icalcomponent_new_clone(c));
    // Under the zone's own name, the name the events refer to.
    if (icalproperty* idProperty = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY))
        icalproperty_set_tzid(idProperty, id.constData());
    return copy;
}

QDateTime ICalendarZones::wallClock(const QDateTime& utc, const QByteArray& tzid) const
{
    const QDateTime moment = utc.toUTC();
    auto plain = [](const QDateTime& there) {
        // The zone's clock reading is labelled as UTC, where no hour is skipped or repeated, so
        // adding days keeps the time of day. 08:00 UTC in January gives 09:00 for Europe/Berlin;
        // the result is not a real moment and must not be converted further.
        return QDateTime(there.date(), there.time(), QTimeZone::utc());
    };
    if (tzid.isEmpty())
        return plain(moment.toLocalTime());
    if (icaltimezone* zone = m_zones.value(tzid)) {
        // The 0 says that this is a time and not a date; the conversion then runs from UTC to the
        // zone, the reverse of toLocal.
        icaltimetype time = icaltime_from_timet_with_zone(moment.toSecsSinceEpoch(), 0,
                                                          icaltimezone_get_utc_timezone());
        icaltimezone_convert_time(&time, icaltimezone_get_utc_timezone(), zone);
        return QDateTime(QDate(time.year, time.month, time.day),
                         QTime(time.hour, time.minute, qBound(0, time.second, 59)),
                         QTimeZone::utc());
    }
    QByteArray name = tzid;
    if (name.startsWith('/')) {
        const int second = name.indexOf('/', 1);
        if (second > 0)
            name = name.mid(second + 1);
    }
    QTimeZone zone(name);
    if (!zone.isValid()) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid);
        if (!iana.isEmpty())
            zone = QTimeZone(iana);
    }
    // An unknown zone falls back to local time, matching what toLocal does with it.
    return plain(zone.isValid() ? moment.toTimeZone(zone) : moment.toLocalTime());
}

bool ICalendarZones::isKnown(const QByteArray& tzid) const
{
    // An empty TZID counts as known, because a floating time needs no zone.
    if (tzid.isEmpty() || m_zones.contains(tzid))
        return true;
    QByteArray name = tzid;
    if (name.startsWith('/')) {
        const int second = name.indexOf('/', 1);
        if (second > 0)
            name = name.mid(second + 1);
    }
    return QTimeZone::isTimeZoneIdAvailable(name) ||
           !QTimeZone::windowsIdToDefaultIanaId(tzid).isEmpty();
}
