#include "sync/SyncICalendarMapping.h"

#include "importing/CalendarTask.h"
#include "importing/ICalendarSeries.h"
#include "importing/ICalendarTask.h"
#include "importing/ICalendarZones.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"

#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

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

using Component = std::unique_ptr<icalcomponent, void (*)(icalcomponent*)>;

Component parse(const QByteArray& text)
{
    return Component(text.isEmpty() ? nullptr : icalparser_parse_string(text.constData()),
                     [](icalcomponent* c) {
                         if (c)
                             icalcomponent_free(c);
                     });
}

QByteArray textOf(icalcomponent* calendar)
{
    return ICalendarTask::calendarText(calendar);
}

bool isTask(icalcomponent* component)
{
    const icalcomponent_kind kind = icalcomponent_isa(component);
    return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT;
}

// The component a task stands for: the first VEVENT or VTODO that is not an override of one
// occurrence (RECURRENCE-ID), else the first of them.
icalcomponent* firstTask(icalcomponent* calendar)
{
    if (!calendar)
        return nullptr;
    if (isTask(calendar))
        return calendar;
    icalcomponent* first = nullptr;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        if (!isTask(c))
            continue;
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            return c;
        if (!first)
            first = c;
    }
    return first;
}

QDateTime utcOf(const icaltimetype& time)
{
    if (icaltime_is_null_time(time))
        return {};
    return QDateTime::fromSecsSinceEpoch(
        qint64(icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone())),
        QTimeZone::utc());
}

icaltimetype utcNow()
{
    return icaltime_from_timet_with_zone(Clock::now().toSecsSinceEpoch(), 0,
                                         icaltimezone_get_utc_timezone());
}

void removeAll(icalcomponent* component, icalproperty_kind kind)
{
    while (icalproperty* p = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, p);
        icalproperty_free(p);
    }
}

// Every property of the kind in `from` put into `to` in place of its own.
void replaceAll(icalcomponent* to, icalcomponent* from, icalproperty_kind kind)
{
    removeAll(to, kind);
    for (icalproperty* p = icalcomponent_get_first_property(from, kind); p;
         p = icalcomponent_get_next_property(from, kind))
        icalcomponent_add_property(to, icalproperty_new_clone(p));
}

void setTime(icalcomponent* component, icalproperty_kind kind, icalproperty* (*make)(icaltimetype))
{
    removeAll(component, kind);
    icalcomponent_add_property(component, make(utcNow()));
}

QString textProperty(icalcomponent* component, icalproperty_kind kind, bool* present = nullptr)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (present)
        *present = property != nullptr;
    if (!property)
        return {};
    icalvalue* value = icalproperty_get_value(property);
    return value ? ICalendarTask::textOf(icalvalue_get_text(value)) : QString();
}

// Task text as an iCalendar text value: LF line breaks (libical escapes them as \n).
QByteArray icalText(QString text)
{
    text.replace(kCrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.toUtf8();
}

void setText(icalcomponent* component, icalproperty_kind kind, const QString& text,
             icalproperty* (*make)(const char*))
{
    removeAll(component, kind);
    icalcomponent_add_property(component, make(icalText(text).constData()));
}

// The notes into SUMMARY, LOCATION and DESCRIPTION as the reading joins them (one line each,
// the description the rest), each property written only when its text changed.
void patchNotes(icalcomponent* component, const QString& notes)
{
    const QStringList lines = notes.split(kCrLf);
    if (textProperty(component, ICAL_SUMMARY_PROPERTY) != lines.first())
        setText(component, ICAL_SUMMARY_PROPERTY, lines.first(), icalproperty_new_summary);
    bool hasLocation = false;
    const QString location = textProperty(component, ICAL_LOCATION_PROPERTY, &hasLocation);
    qsizetype rest = 1;
    if (hasLocation) {
        if (lines.size() > 1 && lines.at(1) == location)
            rest = 2; // the location line stays where it was
        else
            removeAll(component, ICAL_LOCATION_PROPERTY);
    }
    if (lines.size() <= rest) {
        removeAll(component, ICAL_DESCRIPTION_PROPERTY);
        return;
    }
    const QString description = lines.mid(rest).join(kCrLf);
    bool hasDescription = false;
    if (textProperty(component, ICAL_DESCRIPTION_PROPERTY, &hasDescription) != description ||
        !hasDescription)
        setText(component, ICAL_DESCRIPTION_PROPERTY, description, icalproperty_new_description);
}

void patchDone(icalcomponent* component, icalcomponent* fresh, bool done, bool todo)
{
    replaceAll(component, fresh, ICAL_STATUS_PROPERTY);
    if (!todo)
        return;
    if (done) {
        setTime(component, ICAL_COMPLETED_PROPERTY, icalproperty_new_completed);
    } else {
        removeAll(component, ICAL_COMPLETED_PROPERTY);
        removeAll(component, ICAL_PERCENTCOMPLETE_PROPERTY);
    }
}

void patchAlarm(icalcomponent* component, icalcomponent* fresh)
{
    while (icalcomponent* alarm =
               icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT)) {
        icalcomponent_remove_component(component, alarm);
        icalcomponent_free(alarm);
    }
    for (icalcomponent* alarm = icalcomponent_get_first_component(fresh, ICAL_VALARM_COMPONENT);
         alarm; alarm = icalcomponent_get_next_component(fresh, ICAL_VALARM_COMPONENT))
        icalcomponent_add_component(component, icalcomponent_new_clone(alarm));
}

QByteArray tzidOf(icalproperty* property)
{
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    return tzid ? QByteArray(icalparameter_get_tzid(tzid)) : QByteArray();
}

// The zone's VTIMEZONE with the rules in force from the object's day on (and the one before
// it): what its times need, also after a move to a later day, without the zone's history.
icalcomponent* zoneFrom(const QTimeZone& zone, const QDate& day)
{
    return day.isValid() ? ICalendarZones::vtimezoneFor(zone, day, QDate(9999, 12, 31))
                         : ICalendarZones::vtimezoneFor(zone);
}

// The new start; an end moves with it, so the event keeps its length (when start and end are
// of one kind, both dates or both times).
void patchStart(icalcomponent* calendar, icalcomponent* component, icalcomponent* fresh,
                const QTimeZone& zone)
{
    icalproperty* oldStart = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    icalproperty* newStart = icalcomponent_get_first_property(fresh, ICAL_DTSTART_PROPERTY);
    if (!newStart)
        return;
    const icaltimetype newTime = icalproperty_get_dtstart(newStart);
    if (icalproperty* end = icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY)) {
        const icaltimetype oldEnd = icalproperty_get_dtend(end);
        const icaltimetype oldTime =
            oldStart ? icalproperty_get_dtstart(oldStart) : icaltime_null_time();
        const bool sameKind = oldStart && oldTime.is_date == oldEnd.is_date &&
                              oldTime.is_date == newTime.is_date && tzidOf(oldStart) == tzidOf(end);
        if (sameKind) {
            const icaldurationtype length = icaltime_subtract(oldEnd, oldTime);
            icalproperty* moved = icalproperty_new_dtend(icaltime_add(newTime, length));
            const QByteArray tzid = tzidOf(newStart);
            if (!tzid.isEmpty())
                icalproperty_add_parameter(moved, icalparameter_new_tzid(tzid.constData()));
            removeAll(component, ICAL_DTEND_PROPERTY);
            icalcomponent_add_property(component, moved);
        } else {
            removeAll(component, ICAL_DTEND_PROPERTY);
        }
    }
    removeAll(component, ICAL_DTSTART_PROPERTY);
    icalcomponent_add_property(component, icalproperty_new_clone(newStart));
    if (icalproperty* sequence =
            icalcomponent_get_first_property(component, ICAL_SEQUENCE_PROPERTY))
        icalproperty_set_sequence(sequence, icalproperty_get_sequence(sequence) + 1);
    // The zone the new start names, when the object does not declare it yet.
    const QByteArray tzid = tzidOf(newStart);
    if (tzid.isEmpty())
        return;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         c; c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
        if (id && tzid == icalproperty_get_tzid(id))
            return;
    }
    if (icalcomponent* vtimezone = zoneFrom(zone, QDate(newTime.year, newTime.month, newTime.day)))
        icalcomponent_add_component(calendar, vtimezone);
}

QByteArray freshObject(const CalendarTask& calendarTask, const QTimeZone& zone)
{
    icalcomponent* component = ICalendarTask::toIcal(calendarTask, zone);
    icalcomponent_add_property(component, icalproperty_new_lastmodified(utcNow()));
    Component calendar(icalcomponent_new_vcalendar(), icalcomponent_free);
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Orvenda//Orvenda//EN"));
    if (calendarTask.time.isValid() && !calendarTask.todo)
        if (icalcomponent* vtimezone = zoneFrom(zone, calendarTask.date))
            icalcomponent_add_component(calendar.get(), vtimezone);
    icalcomponent_add_component(calendar.get(), component);
    return textOf(calendar.get());
}

// Text without what a trip through a calendar object changes: control characters (but the
// tab), a lone surrogate, a lone CR or LF, blanks at the ends.
bool isPlainText(const QString& text, bool lineBreaks)
{
    if (!text.isValidUtf16())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == '\r' && lineBreaks && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue;
        if (c == '\n' && lineBreaks && i > 0 && text.at(i - 1) == QLatin1Char('\r'))
            continue;
        if ((c < 0x20 && c != '\t') || c == 0x7f)
            return false;
    }
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
               c == QLatin1Char('\n');
    };
    return text.isEmpty() || (!blank(text.front()) && !blank(text.back()));
}

// Whether the task reads back from its calendar object just as it is (its time already in
// the one form): then canonical() need not take it through one.
bool readsBackAsItIs(const SyncTask& task)
{
    const qsizetype firstBreak = task.notes.indexOf(kCrLf);
    const QString summary = firstBreak < 0 ? task.notes : task.notes.left(firstBreak);
    if (!isPlainText(summary, false))
        return false;
    if (firstBreak >= 0) {
        const QString description = task.notes.mid(firstBreak + 2);
        if (description.isEmpty() || !isPlainText(description, true))
            return false;
    }
    if (!isPlainText(task.category, false) || task.category.contains(QLatin1Char(',')) ||
        task.category.contains(QLatin1Char(';')) || task.category.contains(QLatin1Char('\\')))
        return false;
    if (task.kind == SyncTask::Kind::Dated && !task.time.isEmpty()) {
        // A local time that does not exist (skipped when the clocks go forward) moves.
        bool ok = false;
        const QTime time = StrToTime(task.time, &ok);
        const QDateTime local(DateSerial::toDate(task.date), time);
        if (!ok || !local.isValid() || local.time() != time)
            return false;
    }
    return true;
}

const QByteArray kOwnProdId = "PRODID:-//Orvenda//Orvenda//EN";

bool isTimeProperty(icalproperty_kind kind)
{
    switch (kind) {
    case ICAL_DTSTART_PROPERTY:
    case ICAL_DTEND_PROPERTY:
    case ICAL_DUE_PROPERTY:
    case ICAL_RECURRENCEID_PROPERTY:
    case ICAL_EXDATE_PROPERTY:
    case ICAL_RDATE_PROPERTY:
        return true;
    default:
        return false;
    }
}

// A time in UTC (its value ends in "Z") names no zone: RFC 5545 allows no TZID beside it. One
// another program wrote so (and that reads as UTC) loses its TZID; true when there was one.
bool dropZonesOfUtcTimes(icalcomponent* component)
{
    bool dropped = false;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        if (!isTimeProperty(icalproperty_isa(p)) ||
            !icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
            continue;
        const char* value = icalproperty_get_value_as_string(p);
        if (value && QByteArray(value).endsWith('Z')) {
            icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
            dropped = true;
        }
    }
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        dropped = dropZonesOfUtcTimes(c) || dropped;
    return dropped;
}

// The object in a form that two texts of the same content share: lines unfolded, line ends
// and the order of the properties (and of the components) within a component left aside, and
// without the time stamps every write sets anew.
QByteArray contentForm(const QByteArray& text)
{
    QByteArray unfolded = text;
    unfolded.replace("\r\n", "\n");
    unfolded.replace("\n ", "");
    unfolded.replace("\n\t", "");
    QList<QByteArrayList> open{{}};
    for (const QByteArray& line : unfolded.split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype end = line.indexOf(':');
        const qsizetype parameters = line.indexOf(';');
        const QByteArray name =
            line.left(parameters >= 0 && (end < 0 || parameters < end) ? parameters : end)
                .toUpper();
        if (name == "DTSTAMP" || name == "LAST-MODIFIED" || name == "COMPLETED")
            continue;
        if (name == "BEGIN") {
            open.append(QByteArrayList());
        } else if (name == "END" && open.size() > 1) {
            QByteArrayList parts = open.takeLast();
            std::sort(parts.begin(), parts.end());
            open.last().append(line.mid(end + 1).toUpper() + '{' + parts.join('\n') + '}');
        } else {
            open.last().append(line);
        }
    }
    if (open.size() != 1)
        return {}; // (unbalanced: never like another)
    std::sort(open.first().begin(), open.first().end());
    return open.first().join('\n');
}

} // namespace

QString SyncICalendarMapping::newUid(const SyncTask& task, int occurrence) const
{
    return ICalendarTask::uidFor(toCalendarTask(task, {}), occurrence);
}

SyncTask SyncICalendarMapping::canonical(const SyncTask& task) const
{
    SyncTask out = task;
    if (out.kind == SyncTask::Kind::Todo) {
        out.date = 0;
        out.time.clear();
        out.alarm = false;
    } else {
        // The time in the one form the calendar objects give back, so that an unchanged task
        // compares equal whatever way its time was typed.
        bool ok = false;
        const QString typed = out.time.trimmed();
        const QTime time = StrToTime(typed, &ok);
        out.time = ok && !typed.isEmpty() ? FormatTime(QStringLiteral("t"), time) : QString();
    }
    // One trip may not be the last word (a blank description is read as an empty one, and an
    // empty one is not written): the form that comes back as it went.
    for (int trip = 0; trip < 4 && !readsBackAsItIs(out); ++trip) {
        const Parsed back =
            fromCalendarObject(toCalendarObject(out, QStringLiteral("canonical"), {}));
        if (!back.ok || back.task == out)
            break;
        out = back.task;
    }
    return out;
}

QByteArray SyncICalendarMapping::textToKeep(const QByteArray& object, const SyncTask& task,
                                            const QString& uid) const
{
    // Another program's object never comes back from a task alone.
    if (!object.contains(kOwnProdId))
        return object;
    const QByteArray form = contentForm(object);
    return !form.isEmpty() && form == contentForm(toCalendarObject(task, uid, {})) ? QByteArray()
                                                                                   : object;
}

QByteArray SyncICalendarMapping::toCalendarObject(const SyncTask& task, const QString& uid,
                                                  const QByteArray& previous) const
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const CalendarTask calendarTask = toCalendarTask(task, uid);
    const Component calendar = parse(previous);
    icalcomponent* component = firstTask(calendar.get());
    const bool todo = task.kind == SyncTask::Kind::Todo;
    if (!component || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT ||
        (icalcomponent_isa(component) == ICAL_VTODO_COMPONENT) != todo)
        return freshObject(calendarTask, zone);
    ICalendarZones zones;
    zones.addAllOf(calendar.get());
    const std::optional<CalendarTask> read = ICalendarTask::fromIcal(component, zones);
    if (!read)
        return freshObject(calendarTask, zone);

    // Only what changed is written over; everything else stays as the server has it (the
    // other programs' properties, alarms, categories, the start in its own zone, the end).
    const SyncTask before = canonical(toSyncTask(*read));
    const SyncTask after = canonical(task);
    const Component fresh(ICalendarTask::toIcal(calendarTask, zone), icalcomponent_free);
    if (before.notes != after.notes)
        patchNotes(component, task.notes);
    if (before.category != after.category)
        replaceAll(component, fresh.get(), ICAL_CATEGORIES_PROPERTY);
    if (before.done != after.done)
        patchDone(component, fresh.get(), task.done, todo);
    if (!todo && before.alarm != after.alarm)
        patchAlarm(component, fresh.get());
    if (!todo && (before.date != after.date || before.time != after.time))
        patchStart(calendar.get(), component, fresh.get(), zone);
    if (!icalcomponent_get_first_property(component, ICAL_UID_PROPERTY))
        icalcomponent_add_property(component, icalproperty_new_uid(uid.toUtf8().constData()));
    setTime(component, ICAL_DTSTAMP_PROPERTY, icalproperty_new_dtstamp);
    setTime(component, ICAL_LASTMODIFIED_PROPERTY, icalproperty_new_lastmodified);
    dropZonesOfUtcTimes(calendar.get());
    return textOf(calendar.get());
}

SyncTaskMapping::Parsed SyncICalendarMapping::fromCalendarObject(const QByteArray& text,
                                                                 const QDate& from) const
{
    Parsed parsed;
    const Component calendar = parse(text);
    if (!calendar)
        return parsed;
    ICalendarZones zones;
    if (icalcomponent_isa(calendar.get()) == ICAL_VCALENDAR_COMPONENT)
        zones.addAllOf(calendar.get());
    icalcomponent* component = firstTask(calendar.get());
    if (!component)
        return parsed;
    const std::optional<CalendarTask> task = ICalendarTask::fromIcal(component, zones);
    if (!task)
        return parsed;
    parsed.ok = true;
    parsed.task = toSyncTask(*task);
    parsed.uid = task->uid;
    if (icalproperty* p = icalcomponent_get_first_property(component, ICAL_LASTMODIFIED_PROPERTY))
        parsed.lastModified = utcOf(icalproperty_get_lastmodified(p));
    else if (icalproperty* stamp =
                 icalcomponent_get_first_property(component, ICAL_DTSTAMP_PROPERTY))
        parsed.lastModified = utcOf(icalproperty_get_dtstamp(stamp));
    if (!ICalendarSeries::repeats(component))
        return parsed;
    if (task->todo) {
        parsed.recurring = true;
        return parsed;
    }

    // A series: its occurrences, each as the master gives it or as its override says.
    parsed.series = true;
    parsed.rule = ICalendarSeries::ruleText(component);
    QList<icalcomponent*> overrides;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT);
         c; c = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT))
        if (c != component && isTask(c) &&
            icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) &&
            ICalendarTask::textOf(icalcomponent_get_uid(c)) == task->uid)
            overrides << c;
    parsed.seriesFrom = from.isValid() && from > task->date ? from : task->date;
    const ICalendarSeries::Expansion expansion =
        ICalendarSeries::expand(component, overrides, zones, parsed.seriesFrom,
                                parsed.seriesFrom.addDays(ICalendarSeries::MaxRangeDays));
    if (!expansion.problem.isEmpty()) {
        // Only what was read whole is taken: a series cut short is left as it is.
        parsed.ok = false;
        parsed.problem = expansion.problem;
        return parsed;
    }
    for (const ICalendarSeries::Occurrence& o : expansion.occurrences) {
        CalendarTask occurrence = *task;
        if (o.override)
            if (const auto own = ICalendarTask::fromIcal(o.override, zones)) {
                occurrence = *own;
                // An override that says nothing of its own keeps the series' text.
                if (occurrence.notes.isEmpty())
                    occurrence.notes = task->notes;
            }
        occurrence.todo = false;
        occurrence.date = o.start.date();
        occurrence.time = o.dateOnly ? QTime() : o.start.time();
        parsed.occurrences.append(Occurrence{o.recurrenceId, toSyncTask(occurrence)});
    }
    return parsed;
}

QByteArray SyncICalendarMapping::withOccurrences(const QByteArray& object, const QString& uid,
                                                 const QList<OccurrenceChange>& changes) const
{
    QByteArray text = object;
    for (const OccurrenceChange& change : changes) {
        text = change.task ? ICalendarSeries::withOverride(text, uid, change.recurrenceId,
                                                           toCalendarTask(*change.task, uid))
                           : ICalendarSeries::withExdate(text, uid, change.recurrenceId);
        if (text.isEmpty())
            return {};
    }
    const Component calendar = parse(text);
    if (calendar && dropZonesOfUtcTimes(calendar.get()))
        return textOf(calendar.get());
    return text;
}
