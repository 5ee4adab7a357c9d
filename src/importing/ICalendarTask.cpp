/*
 * Maps a task to a libical VEVENT or VTODO and back. Writing goes through toIcal and reading
 * through fromIcal; toComponent and fromComponent wrap these for text and free the libical tree
 * they use, while ICalendarZones converts the times both ways. Line breaks are CR LF in a task and
 * LF in libical, with icalText and textOf as the two sides of that change. For a list, assignUids
 * has to run before toIcal, which sees one task at a time and cannot notice duplicates.
 */
#include "importing/ICalendarTask.h"

#include "importing/ICalendarZones.h"
#include "platform/Clock.h"
#include "store/Utility.h"

#include <QCryptographicHash>
#include <QHash>

#include <cstdlib>

namespace {

const QString crlf = QStringLiteral("\r\n");

// Task text as an iCalendar text value: LF line breaks (libical escapes them as \n).
QByteArray icalText(const QString& text)
{
    QString value = text;
    // Pairs are replaced before single CRs; the other way round, each CR LF would turn into two
    // line breaks.
    value.replace(crlf, QStringLiteral("\n"));
    value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return value.toUtf8();
}

QString firstLineOf(const QString& notes)
{
    const qsizetype end = notes.indexOf(crlf);
    return end < 0 ? notes : notes.left(end);
}

void addText(icalcomponent* component, icalproperty* property)
{
    icalcomponent_add_property(component, property);
}

QString stringOf(icalcomponent* component, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property)
        return {};
    icalvalue* value = icalproperty_get_value(property);
    return value ? ICalendarTask::textOf(icalvalue_get_text(value)) : QString();
}

bool hasProperty(icalcomponent* component, icalproperty_kind kind)
{
    return icalcomponent_get_first_property(component, kind) != nullptr;
}

} // namespace

QString ICalendarTask::textOf(const char* value)
{
    if (!value)
        return {};
    QString text = QString::fromUtf8(value);
    // All breaks become LF first and CR LF last. Replacing LF directly would turn an existing CR
    // LF into CR CR LF.
    text.replace(crlf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), crlf);
    return text;
}

QString ICalendarTask::uidFor(const CalendarTask& task, int occurrence)
{
    QByteArray seed = task.todo ? QByteArray("todo|") : QByteArray("event|");
    if (!task.todo)
        seed += task.date.toString(Qt::ISODate).toLatin1();
    seed += '|';
    seed += firstLineOf(task.notes).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex();
    // Keeps 32 of the 40 hex digits of the SHA-1.
    QString uid = QString::fromLatin1(hash.left(32));
    if (occurrence > 1)
        uid += QLatin1Char('-') + QString::number(occurrence);
    return uid + QStringLiteral("@orvenda");
}

// The UID without a number is the key of the counter. Three tasks with the same day and first line
// get the plain UID, then "-2" and "-3" before the "@", so among duplicates the list order decides
// which task has which UID.
void ICalendarTask::assignUids(QList<CalendarTask>& tasks)
{
    QHash<QString, int> seen;
    for (CalendarTask& task : tasks) {
        const QString base = uidFor(task);
        const int occurrence = ++seen[base];
        task.uid = uidFor(task, occurrence);
    }
}

icalcomponent* ICalendarTask::toIcal(const CalendarTask& task, const QTimeZone& zone)
{
    icalcomponent* component = task.todo ? icalcomponent_new_vtodo() : icalcomponent_new_vevent();
    // The fallback always gives the number-less UID, so duplicates written without assignUids
    // would share one.
    const QString uid = task.uid.isEmpty() ? uidFor(task) : task.uid;
    addText(component, icalproperty_new_uid(uid.toUtf8().constData()));
    addText(component, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                           Clock::now().toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone())));
    if (!task.todo) {
        icalproperty* start;
        // The date and time are taken as system local time and converted to the zone, so a late
        // task can fall on the next day in a zone further east. fromDateTime does not name the
        // zone in its result, which is why TZID is added here. For UTC tzidOf is empty and the
        // value ends in "Z", with which iCalendar allows no TZID.
        if (task.time.isValid()) {
            start = icalproperty_new_dtstart(
                ICalendarZones::fromDateTime(QDateTime(task.date, task.time), zone));
            const QByteArray tzid = ICalendarZones::tzidOf(zone);
            if (!tzid.isEmpty())
                icalproperty_add_parameter(start, icalparameter_new_tzid(tzid.constData()));
        } else {
            start = icalproperty_new_dtstart(ICalendarZones::fromDate(task.date));
        }
        icalcomponent_add_property(component, start);
    }
    // Notes of three lines A, B and C give the SUMMARY "A" and a DESCRIPTION with B and C; the + 2
    // steps over the CR LF between A and B.
    const qsizetype firstBreak = task.notes.indexOf(crlf);
    const QString summary = firstBreak < 0 ? task.notes : task.notes.left(firstBreak);
    addText(component, icalproperty_new_summary(icalText(summary).constData()));
    if (firstBreak >= 0)
        addText(component,
                icalproperty_new_description(icalText(task.notes.mid(firstBreak + 2)).constData()));
    if (!task.category.isEmpty()) {
        // libical writes commas of a category as list separators; reading joins the values
        // again, so the category comes back whole.
        addText(component, icalproperty_new_categories(icalText(task.category).constData()));
    }
    // An open event gets no STATUS, which fromIcal reads as not done; NEEDS-ACTION is defined for
    // to-dos but not for events.
    if (task.done)
        addText(component, icalproperty_new_status(ICAL_STATUS_COMPLETED));
    else if (task.todo)
        addText(component, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    // The trigger is 0 seconds from the start, and a to-do is written without a start, so its
    // alarm is left out. A display alarm must have a description of its own, hence the summary
    // again.
    if (task.alarm && !task.todo) {
        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(alarm, icalproperty_new_trigger(icaltriggertype_from_int(0)));
        icalcomponent_add_property(alarm,
                                   icalproperty_new_description(icalText(summary).constData()));
        icalcomponent_add_component(component, alarm);
    }
    return component;
}

QString ICalendarTask::toComponent(const CalendarTask& task, const QTimeZone& zone)
{
    icalcomponent* component = toIcal(task, zone);
    // Both the text buffer and the component belong to this function, so each is released once the
    // string has been copied.
    char* text = icalcomponent_as_ical_string_r(component);
    const QString result = QString::fromUtf8(text);
    std::free(text);
    icalcomponent_free(component);
    return result;
}

// Only reads the component, which stays the caller's to free. Any kind other than VEVENT and VTODO
// gives nothing, which lets fromComponent try each child of a calendar in turn.
std::optional<CalendarTask> ICalendarTask::fromIcal(icalcomponent* component,
                                                    const ICalendarZones& zones)
{
    const icalcomponent_kind kind = icalcomponent_isa(component);
    if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT)
        return std::nullopt;
    CalendarTask task;
    task.todo = kind == ICAL_VTODO_COMPONENT;
    if (!task.todo) {
        bool dateOnly = false;
        const QDateTime start = zones.localStart(component, &dateOnly);
        if (!start.isValid())
            return std::nullopt;
        task.date = start.date();
        // A whole-day event keeps an invalid time, which is how a task says it has none; storing
        // 00:00 would make it an event at midnight.
        if (!dateOnly)
            task.time = start.time();
    }
    // SUMMARY is the first part even when it is absent, so a location or description never moves
    // up into the first line. "Lunch" with the location "Cafe" gives notes of two lines.
    QStringList parts{stringOf(component, ICAL_SUMMARY_PROPERTY)};
    for (const icalproperty_kind extra : {ICAL_LOCATION_PROPERTY, ICAL_DESCRIPTION_PROPERTY})
        if (hasProperty(component, extra))
            parts.append(stringOf(component, extra));
    task.notes = parts.join(crlf);
    QStringList categories;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_CATEGORIES_PROPERTY))
        categories.append(textOf(icalproperty_get_categories(p)));
    task.category = categories.join(QLatin1Char(','));
    if (icalproperty* status = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY)) {
        const icalproperty_status value = icalproperty_get_status(status);
        // A cancelled to-do, unlike a cancelled event, stays open.
        task.done =
            value == ICAL_STATUS_COMPLETED || (!task.todo && value == ICAL_STATUS_CANCELLED);
    }
    task.alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT) != nullptr;
    if (icalproperty* uid = icalcomponent_get_first_property(component, ICAL_UID_PROPERTY))
        task.uid = textOf(icalproperty_get_uid(uid));
    return task;
}

std::optional<CalendarTask> ICalendarTask::fromComponent(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    icalcomponent* parsed = icalparser_parse_string(bytes.constData());
    if (!parsed)
        return std::nullopt;
    ICalendarZones zones;
    std::optional<CalendarTask> task;
    const icalcomponent_kind kind = icalcomponent_isa(parsed);
    // XROOT is the wrapper libical puts around text with several components at the top level, so
    // it is searched like a calendar. The zones are collected before the loop, as fromIcal needs
    // them to convert a start.
    if (kind == ICAL_VCALENDAR_COMPONENT || kind == ICAL_XROOT_COMPONENT) {
        zones.addAllOf(parsed);
        // Passes over children that give no task, such as a VTIMEZONE or an event without a
        // readable start, and ends at the first that does.
        for (icalcomponent* c = icalcomponent_get_first_component(parsed, ICAL_ANY_COMPONENT);
             c && !task; c = icalcomponent_get_next_component(parsed, ICAL_ANY_COMPONENT))
            task = fromIcal(c, zones);
    } else {
        // A component on its own brings no zone definitions, so its TZID can only be resolved by
        // name.
        task = fromIcal(parsed, zones);
    }
    icalcomponent_free(parsed);
    return task;
}
