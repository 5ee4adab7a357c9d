#include "sync/SyncICalendarMapping.h"

#include "importing/CalendarTask.h"
#include "importing/ICalendarTask.h"
#include "importing/ICalendarZones.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"

#include <QSet>
#include <QTimeZone>

#include <libical/ical.h>

#include <cstdlib>

namespace {

CalendarTask toCalendarTask(const SyncTask& task, const QString& uid)
{
    CalendarTask out;
    out.todo = task.kind == SyncTask::Kind::Todo;
    if (!out.todo) {
        out.date = DateSerial::toDate(task.date);
        bool ok = false;
        const QTime time = StrToTime(task.time.trimmed(), &ok);
        if (ok && !task.time.trimmed().isEmpty())
            out.time = time;
        out.alarm = task.alarm;
    }
    out.category = task.category;
    out.notes = task.notes;
    out.done = task.done;
    out.uid = uid;
    return out;
}

SyncTask toSyncTask(const CalendarTask& task)
{
    SyncTask out;
    out.kind = task.todo ? SyncTask::Kind::Todo : SyncTask::Kind::Dated;
    if (!task.todo) {
        out.date = DateSerial::fromDate(task.date);
        out.time = task.time.isValid() ? FormatTime(QStringLiteral("t"), task.time) : QString();
        out.alarm = task.alarm;
    }
    out.category = task.category;
    out.notes = task.notes;
    out.done = task.done;
    return out;
}

icalcomponent* firstTask(icalcomponent* calendar)
{
    if (!calendar)
        return nullptr;
    const icalcomponent_kind kind = icalcomponent_isa(calendar);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
        return calendar;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind inner = icalcomponent_isa(c);
        if (inner == ICAL_VEVENT_COMPONENT || inner == ICAL_VTODO_COMPONENT)
            return c;
    }
    return nullptr;
}

QDateTime utcOf(const icaltimetype& time)
{
    if (icaltime_is_null_time(time))
        return {};
    return QDateTime::fromSecsSinceEpoch(
        qint64(icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone())),
        QTimeZone::utc());
}

// The properties the task owns; the others of a previous text are kept.
bool ownedProperty(icalproperty_kind kind, bool sameStart)
{
    switch (kind) {
    case ICAL_UID_PROPERTY:
    case ICAL_DTSTAMP_PROPERTY:
    case ICAL_LASTMODIFIED_PROPERTY:
    case ICAL_SUMMARY_PROPERTY:
    case ICAL_DESCRIPTION_PROPERTY:
    case ICAL_LOCATION_PROPERTY: // read into the notes
    case ICAL_CATEGORIES_PROPERTY:
    case ICAL_STATUS_PROPERTY:
    case ICAL_DTSTART_PROPERTY:
        return true;
    case ICAL_DTEND_PROPERTY:
    case ICAL_DURATION_PROPERTY:
    case ICAL_DUE_PROPERTY:
        return !sameStart;
    default:
        return false;
    }
}

} // namespace

QString SyncICalendarMapping::newUid(const SyncTask& task, int occurrence) const
{
    return ICalendarTask::uidFor(toCalendarTask(task, {}), occurrence);
}

QByteArray SyncICalendarMapping::toCalendarObject(const SyncTask& task, const QString& uid,
                                                  const QByteArray& previous) const
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const CalendarTask calendarTask = toCalendarTask(task, uid);
    icalcomponent* component = ICalendarTask::toIcal(calendarTask, zone);
    icalcomponent_add_property(
        component, icalproperty_new_lastmodified(icaltime_from_timet_with_zone(
                       Clock::now().toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone())));

    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Orvenda//Orvenda//EN"));
    QSet<QByteArray> zones;

    icalcomponent* old =
        previous.isEmpty() ? nullptr : icalparser_parse_string(previous.constData());
    bool keptStart = false;
    if (icalcomponent* before = firstTask(old)) {
        const Parsed parsedBefore = fromCalendarObject(previous);
        const bool sameStart = parsedBefore.ok && parsedBefore.task.kind == task.kind &&
                               parsedBefore.task.date == task.date &&
                               parsedBefore.task.time == task.time;
        // An unmoved start stays as the server wrote it, in its own time zone (which may be
        // one this system does not know, and read here as local time).
        icalproperty* start = icalcomponent_get_first_property(before, ICAL_DTSTART_PROPERTY);
        if (sameStart && start) {
            if (icalproperty* ours =
                    icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY)) {
                icalcomponent_remove_property(component, ours);
                icalproperty_free(ours);
            }
            icalcomponent_add_property(component, icalproperty_new_clone(start));
            keptStart = true;
        }
        for (icalproperty* p = icalcomponent_get_first_property(before, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(before, ICAL_ANY_PROPERTY))
            if (!ownedProperty(icalproperty_isa(p), sameStart))
                icalcomponent_add_property(component, icalproperty_new_clone(p));
        for (icalcomponent* c = icalcomponent_get_first_component(before, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(before, ICAL_ANY_COMPONENT))
            if (icalcomponent_isa(c) != ICAL_VALARM_COMPONENT)
                icalcomponent_add_component(component, icalcomponent_new_clone(c));
        if (old != before) {
            for (icalcomponent* c =
                     icalcomponent_get_first_component(old, ICAL_VTIMEZONE_COMPONENT);
                 c; c = icalcomponent_get_next_component(old, ICAL_VTIMEZONE_COMPONENT)) {
                icalproperty* id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
                if (id)
                    zones.insert(QByteArray(icalproperty_get_tzid(id)));
                icalcomponent_add_component(calendar, icalcomponent_new_clone(c));
            }
        }
    }
    if (old)
        icalcomponent_free(old);
    const QByteArray tzid = ICalendarZones::tzidOf(zone);
    if (!keptStart && calendarTask.time.isValid() && !calendarTask.todo && !tzid.isEmpty() &&
        !zones.contains(tzid))
        if (icalcomponent* vtimezone = ICalendarZones::vtimezoneFor(zone))
            icalcomponent_add_component(calendar, vtimezone);
    icalcomponent_add_component(calendar, component);
    char* text = icalcomponent_as_ical_string_r(calendar);
    const QByteArray out(text);
    std::free(text);
    icalcomponent_free(calendar);
    return out;
}

SyncTaskMapping::Parsed SyncICalendarMapping::fromCalendarObject(const QByteArray& text) const
{
    Parsed parsed;
    icalcomponent* calendar = icalparser_parse_string(text.constData());
    if (!calendar)
        return parsed;
    ICalendarZones zones;
    if (icalcomponent_isa(calendar) == ICAL_VCALENDAR_COMPONENT)
        zones.addAllOf(calendar);
    if (icalcomponent* component = firstTask(calendar)) {
        if (const std::optional<CalendarTask> task = ICalendarTask::fromIcal(component, zones)) {
            parsed.ok = true;
            parsed.task = toSyncTask(*task);
            parsed.uid = task->uid;
            parsed.recurring =
                icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) != nullptr ||
                icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY) != nullptr;
            if (icalproperty* p =
                    icalcomponent_get_first_property(component, ICAL_LASTMODIFIED_PROPERTY))
                parsed.lastModified = utcOf(icalproperty_get_lastmodified(p));
            else if (icalproperty* stamp =
                         icalcomponent_get_first_property(component, ICAL_DTSTAMP_PROPERTY))
                parsed.lastModified = utcOf(icalproperty_get_dtstamp(stamp));
        }
    }
    icalcomponent_free(calendar);
    return parsed;
}
