#pragma once

#include "importing/CalendarTask.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <libical/ical.h>

class ICalendarZones;

// A recurring VEVENT or VTODO (RRULE, RDATE, EXDATE, with the components that replace one
// occurrence, RECURRENCE-ID) as its dated occurrences, and one occurrence's change written
// back into the series' calendar object. The rule is expanded in the wall-clock time of the
// start's own zone (a TZID, UTC, floating, or whole days), each occurrence then in local time.
// An occurrence is known by its RECURRENCE-ID in the series' terms: "20260105T090000" for a
// start in a zone (the zone is the start's), "20260105T080000Z" for UTC, "20260105" for whole
// days.
class ICalendarSeries final
{
public:
    // The widest range that is expanded, as the Repeat dialog allows.
    static constexpr int MaxRangeDays = 7400;
    static constexpr int MaxOccurrences = 10000;

    struct Occurrence
    {
        QDateTime start; // local time; 00:00 for whole days
        bool dateOnly = false;
        QString recurrenceId;
        // The component that replaces this occurrence (one of the overrides), or nullptr.
        icalcomponent* override = nullptr;
    };
    struct Expansion
    {
        QList<Occurrence> occurrences; // in time order
        // Why the series was read only in part (a rule that cannot be read, too many
        // occurrences); empty when it was read whole.
        QString problem;
    };

    // Whether the component has a RRULE or RDATE.
    static bool repeats(icalcomponent* component);
    // The occurrences whose local day lies in from..to (cut to MaxRangeDays), the master's
    // own and those of the overrides (components of the same UID with a RECURRENCE-ID), an
    // override replacing the occurrence it names; EXDATEs left out. The components stay the
    // caller's.
    static Expansion expand(icalcomponent* master, const QList<icalcomponent*>& overrides,
                            const ICalendarZones& zones, const QDate& from, const QDate& to);
    // The series' rule as it is kept with its tasks: the master's DTSTART, RRULE, RDATE and
    // EXDATE lines, LF between them.
    static QString ruleText(icalcomponent* master);
    // The RECURRENCE-ID of a component in the master's terms (empty when it has none).
    static QString recurrenceIdOf(icalcomponent* component, icalcomponent* master,
                                  const ICalendarZones& zones);

    // The calendar object (a VCALENDAR text with the series) with the occurrence changed to
    // the task: its override component replaced, or one added (RECURRENCE-ID, the task's
    // start, SUMMARY, DESCRIPTION, CATEGORIES, STATUS; the master's other properties kept). An
    // alarm is the occurrence's own reminders, else the series' (a plain one at the start
    // where neither has one). The master and the other occurrences stay as they were. Empty
    // when the object holds no such series.
    static QByteArray withOverride(const QByteArray& object, const QString& uid,
                                   const QString& recurrenceId, const CalendarTask& task,
                                   const QTimeZone& zone = QTimeZone::systemTimeZone());
    // The calendar object with the occurrence left out: an EXDATE on the master, its override
    // (if any) removed. Empty when the object holds no such series.
    static QByteArray withExdate(const QByteArray& object, const QString& uid,
                                 const QString& recurrenceId);
};
