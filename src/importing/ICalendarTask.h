#pragma once

#include "importing/CalendarTask.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <libical/ical.h>

#include <optional>

class ICalendarZones;

// One task as one iCalendar (RFC 5545) component and back:
// - a dated task is a VEVENT: DTSTART in local time with the zone's TZID (a "Z" time when
//   local time is UTC), or a whole-day DTSTART;VALUE=DATE when the task has no time; a to-do
//   task is a VTODO without dates;
// - SUMMARY is the first line of the notes, DESCRIPTION the lines after it (written only when
//   the notes have more than one line); reading joins SUMMARY, LOCATION and DESCRIPTION, each
//   present one on its own line, so a written task reads back with the same notes;
// - CATEGORIES the category, as one value (its commas and semicolons escaped); several
//   categories read are joined by ","; STATUS:COMPLETED a done task (NEEDS-ACTION an open to-do),
//   and on reading STATUS:CANCELLED marks an event done too; a VALARM (display, at the
//   start) the alarm;
// - UID: uidFor, stable for the same task across exports so that a receiving program updates
//   its copy instead of adding another.
class ICalendarTask final
{
public:
    // "<hash>@orvenda": a SHA-1 over the kind, the day (for a dated task) and the first line
    // of the notes, so that editing the time, the rest of the notes, the category, done or
    // the alarm keeps the UID. The n-th task (n > 1) with the same day and first line gets
    // "-n" before the "@".
    static QString uidFor(const CalendarTask& task, int occurrence = 1);
    // Sets the UID of every task by uidFor, counting occurrences in list order.
    static void assignUids(QList<CalendarTask>& tasks);

    // The component as text (lines end with CR LF, long lines folded). The task's UID is used
    // when set, else uidFor(task). DTSTAMP is the clock's now.
    static QString toComponent(const CalendarTask& task,
                               const QTimeZone& zone = QTimeZone::systemTimeZone());
    // The same as a libical component (the caller frees it).
    static icalcomponent* toIcal(const CalendarTask& task, const QTimeZone& zone);

    // What the writing of many tasks shares: the zone and its TZID, the local zone, DTSTAMP.
    struct Writer
    {
        explicit Writer(const QTimeZone& zone);
        QTimeZone zone;
        QTimeZone local;
        QByteArray tzid;
        QByteArray stamp;
        bool sameAsLocal = false;
    };
    // Appends the component's text (as toComponent) to out.
    static void appendComponent(QByteArray& out, const CalendarTask& task, const Writer& writer);
    // A TEXT value escaped as RFC 5545 says: backslash, semicolon, comma, and line breaks as \n.
    static QByteArray escapedText(const QString& text);
    // Appends one content line, folded at 75 octets, with CR LF.
    static void appendLine(QByteArray& out, const QByteArray& line);

    // A component (a VCALENDAR, VEVENT or VTODO) as text, as libical writes it but with each
    // CATEGORIES value escaped as one category (libical leaves its commas and semicolons bare,
    // which other readers split).
    static QByteArray calendarText(icalcomponent* component);

    // A VEVENT or VTODO text, or a VCALENDAR whose first VEVENT or VTODO is read (its
    // VTIMEZONEs are honoured). Nothing when there is no such component or a VEVENT has no
    // readable DTSTART.
    static std::optional<CalendarTask> fromComponent(const QString& text);
    static std::optional<CalendarTask> fromIcal(icalcomponent* component,
                                                const ICalendarZones& zones);

    // Text properties as the task files hold them: line breaks become CR LF.
    static QString textOf(const char* value);
};
