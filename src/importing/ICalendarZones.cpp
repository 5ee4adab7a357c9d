/*
 * Converts iCalendar times to local time and back, and keeps the VTIMEZONEs of a calendar by their
 * TZID for that purpose. A start goes through localStart to toLocal, which prefers a kept
 * definition to Qt's zone of the same name, so the zones have to be added before any start is
 * read. For writing, tzidOf decides what counts as UTC, and fromDateTime and vtimezoneFor both
 * follow it, so that the time, its TZID and the VTIMEZONE agree.
 */
#include "importing/ICalendarZones.h"

#include <QTimeZone>

// Each zone owns its component, and the 1 makes libical free the zone structure along with it.
ICalendarZones::~ICalendarZones()
{
    for (icaltimezone* zone : std::as_const(m_zones))
        icaltimezone_free(zone, 1);
}

// Takes ownership of the component on every path: it is freed here when it has no TZID or libical
// refuses it, and otherwise goes with the zone that now holds it.
void ICalendarZones::add(icalcomponent* vtimezone)
{
    icalproperty* idProperty = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY);
    const char* id = idProperty ? icalproperty_get_tzid(idProperty) : nullptr;
    if (!id || !*id) {
        icalcomponent_free(vtimezone);
        return;
    }
    icaltimezone* zone = icaltimezone_new();
    if (!icaltimezone_set_component(zone, vtimezone)) {
        icaltimezone_free(zone, 1);
        icalcomponent_free(vtimezone);
        return;
    }
    const QByteArray key(id);
    // A later definition of the same TZID replaces the earlier one, which is freed here because
    // insert would just drop the pointer.
    if (icaltimezone* old = m_zones.value(key))
        icaltimezone_free(old, 1);
    m_zones.insert(key, zone);
}

void ICalendarZones::addAllOf(icalcomponent* calendar)
{
    // The children still belong to the calendar while add keeps what it is given, so each is
    // cloned first.
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         c; c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT))
        add(icalcomponent_new_clone(c));
}

// A missing, null or impossible DTSTART gives an invalid result and leaves dateOnly untouched, so
// the caller has to set it beforehand.
QDateTime ICalendarZones::localStart(icalcomponent* component, bool* dateOnly) const
{
    icalproperty* start = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    if (!start)
        return {};
    const icaltimetype time = icalproperty_get_dtstart(start);
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return {};
    if (dateOnly)
        *dateOnly = time.is_date;
    icalparameter* tzid = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER);
    return toLocal(time, tzid ? QByteArray(icalparameter_get_tzid(tzid)) : QByteArray());
}

// Tries in turn a whole day, UTC, a time without a zone, the calendar's own definition and Qt's
// zones. When a zone cannot be resolved, the clock time is taken as local, so the event is kept
// with the day and hour it shows.
QDateTime ICalendarZones::toLocal(const icaltimetype& time, const QByteArray& tzid) const
{
    const QDate date(time.year, time.month, time.day);
    if (!date.isValid())
        return {};
    if (time.is_date)
        return QDateTime(date, QTime(0, 0));
    // iCalendar allows second 60 for a leap second but QTime does not, so 23:59:60 is read as
    // 23:59:59.
    const QTime clock(time.hour, time.minute, qBound(0, time.second, 59));
    if (!clock.isValid())
        return {};
    if (icaltime_is_utc(time))
        return QDateTime(date, clock, QTimeZone::utc()).toLocalTime();
    if (tzid.isEmpty())
        return QDateTime(date, clock);
    if (icaltimezone* zone = m_zones.value(tzid)) {
        // The conversion changes its argument, hence the copy. With a zone two hours ahead of UTC,
        // 10:00 becomes 08:00 UTC, and Qt takes it from there to local time.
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
        // Drops everything up to the second slash, so "/prefix/Europe/Berlin" leaves
        // "Europe/Berlin".
        const int second = name.indexOf('/', 1);
        if (second > 0)
            name = name.mid(second + 1);
    }
    QTimeZone zone(name);
    // A Windows name such as "W. Europe Standard Time" is no IANA id, so it is translated to one
    // and tried again.
    if (!zone.isValid()) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid);
        if (!iana.isEmpty())
            zone = QTimeZone(iana);
    }
    if (!zone.isValid())
        return QDateTime(date, clock);
    return QDateTime(date, clock, zone).toLocalTime();
}

// Only a UTC result carries a zone, which makes libical write the "Z"; for any other zone the
// caller has to add the TZID itself. An invalid zone counts as UTC here, since tzidOf is empty for
// it.
icaltimetype ICalendarZones::fromDateTime(const QDateTime& local, const QTimeZone& zone)
{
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
    // The prefix also covers ids with an offset, such as "UTC+02:00"; their times are converted to
    // UTC, so the moment stays the same and no zone definition is needed.
    if (id == "UTC" || id == "Etc/UTC" || id == "Etc/UCT" || id == "UCT" || id == "Universal" ||
        id == "Zulu" || id == "Etc/Universal" || id == "Etc/Zulu" || id.startsWith("UTC"))
        return {};
    return id;
}

icalcomponent* ICalendarZones::vtimezoneFor(const QTimeZone& zone)
{
    const QByteArray id = tzidOf(zone);
    if (id.isEmpty())
        return nullptr;
    icaltimezone* builtin = icaltimezone_get_builtin_timezone(id.constData());
    if (!builtin)
        return nullptr;
    icalcomponent* source = icaltimezone_get_component(builtin);
    if (!source)
        return nullptr;
    // The built-in component belongs to libical, so the renaming is done on a clone, which the
    // caller owns.
    icalcomponent* copy = icalcomponent_new_clone(source);
    // Under the zone's own name, the name the events refer to.
    if (icalproperty* idProperty = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY))
        icalproperty_set_tzid(idProperty, id.constData());
    return copy;
}
