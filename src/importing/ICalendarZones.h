#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <libical/ical.h>

// The time zones an iCalendar file declares (its VTIMEZONE components) and the conversion of
// its times to and from local time. A TZID the file does not declare is looked up as a time
// zone name of the system (also in its Windows form); a TZID nobody knows is read as local
// time.
class ICalendarZones final
{
public:
    ICalendarZones() = default;
    ~ICalendarZones();
    ICalendarZones(const ICalendarZones&) = delete;
    ICalendarZones& operator=(const ICalendarZones&) = delete;

    // Takes a VTIMEZONE component over (it is freed with this table).
    void add(icalcomponent* vtimezone);
    // Adds the VTIMEZONE components of a VCALENDAR (copies).
    void addAllOf(icalcomponent* calendar);
    int count() const { return int(m_zones.size()); }
    // Whether the TZID names a zone of the file or of the system (empty: local time, known).
    bool isKnown(const QByteArray& tzid) const;

    // The start of the component as local time; *dateOnly tells a date without a time (read
    // as midnight). An invalid date-time when the component has no readable DTSTART.
    QDateTime localStart(icalcomponent* component, bool* dateOnly = nullptr) const;
    QDateTime toLocal(const icaltimetype& time, const QByteArray& tzid) const;
    // A moment (UTC) as the wall-clock time of the zone the TZID names (empty: local time),
    // in a QDateTime without a zone of its own (Qt::UTC is used as the plain carrier).
    QDateTime wallClock(const QDateTime& utc, const QByteArray& tzid) const;

    // A date-time as an iCalendar time in the zone (UTC: a "Z" time), and the TZID to write
    // with it (empty for UTC).
    static icaltimetype fromDateTime(const QDateTime& local, const QTimeZone& zone);
    static icaltimetype fromDate(const QDate& date);
    // The zone's name as a TZID, empty for UTC.
    static QByteArray tzidOf(const QTimeZone& zone);
    // A VTIMEZONE for the zone under its own name; nullptr when none is known (or for UTC).
    // It holds the zone's rules from 1970 on.
    static icalcomponent* vtimezoneFor(const QTimeZone& zone);
    // The same with only the rules that times from one day to another need: those in force
    // on some day of the range, and the one in force before it.
    static icalcomponent* vtimezoneFor(const QTimeZone& zone, const QDate& from, const QDate& to);

private:
    QHash<QByteArray, icaltimezone*> m_zones;
};
