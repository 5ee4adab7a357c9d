/*
 * Writes a task as iCalendar text and reads one back. Writing goes through appendComponent, which
 * takes the zone and time stamp from a Writer; toComponent returns its bytes as text and toIcal
 * has libical parse them, so both forms carry the same content. Reading runs the other way:
 * fromComponent parses the text, registers its time zones, then passes components to fromIcal
 * until one yields a task. UIDs come from the task's own content, and assignUids numbers the
 * repeats in a list. The split of notes into summary and description relies on CR LF line breaks,
 * which textOf produces on reading.
 */
#include "importing/ICalendarTask.h"

#include "importing/ICalendarZones.h"
#include "platform/Clock.h"
#include "store/Utility.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace {

const QString crlf = QStringLiteral("\r\n");

// Only CR LF ends the line, as in appendComponent, so the UID is hashed over the same text that is
// written as SUMMARY.
QString firstLineOf(const QString& notes)
{
    const qsizetype end = notes.indexOf(crlf);
    return end < 0 ? notes : notes.left(end);
}

QString stringOf(icalcomponent* component, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property)
        return {};
    icalvalue* value = icalproperty_get_value(property);
    return value ? ICalendarTask::textOf(icalvalue_get_text(value)) : QString();
}

// The days a whole-day event covers: to its DTEND (not included), or for its DURATION.
int wholeDaysOf(icalcomponent* component, const QDate& start)
{
    // One day stands when there is neither DTEND nor DURATION, and also when DTEND carries a time
    // or is no real date; DURATION is not consulted in that case.
    qint64 days = 1;
    if (icalproperty* end = icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY)) {
        const icaltimetype t = icalproperty_get_dtend(end);
        const QDate last(t.year, t.month, t.day);
        // DTEND is exclusive, so the plain difference is the count: from 5 January to 8 January
        // gives 3 days.
        if (t.is_date && last.isValid())
            days = start.daysTo(last);
    } else if (icalproperty* length =
                   icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY)) {
        // Only weeks and days count: P2W gives 14, while PT36H adds nothing and is raised to 1
        // below.
        const icaldurationtype d = icalproperty_get_duration(length);
        if (!d.is_neg)
            days = qint64(d.weeks) * 7 + d.days;
    }
    // A DTEND on or before the start gives zero or less and becomes 1. The sum is kept in 64 bits
    // so that a huge duration is cut here before it is narrowed to int.
    return int(std::clamp<qint64>(days, 1, 7401));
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
    // Every kind of break is first reduced to LF and only then widened. Replacing LF directly
    // would turn an existing CR LF into CR CR LF.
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
    // 32 of the 40 hex digits are kept. The first occurrence has no suffix, which lets assignUids
    // use it as the key for counting.
    QString uid = QString::fromLatin1(hash.left(32));
    if (occurrence > 1)
        uid += QLatin1Char('-') + QString::number(occurrence);
    return uid + QStringLiteral("@orvenda");
}

void ICalendarTask::assignUids(QList<CalendarTask>& tasks)
{
    // Counts are kept per unnumbered UID, so three equal tasks end in no suffix, "-2" and "-3". A
    // UID already set is overwritten, and reordering equal tasks swaps their numbers.
    QHash<QString, int> seen;
    for (CalendarTask& task : tasks) {
        const QString base = uidFor(task);
        const int occurrence = ++seen[base];
        task.uid = uidFor(task, occurrence);
    }
}

ICalendarTask::Writer::Writer(const QTimeZone& zone_)
    : zone(zone_), local(QTimeZone::systemTimeZone()), tzid(ICalendarZones::tzidOf(zone_))
{
    stamp = Clock::now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    // Stays false for UTC, whose tzid is empty, because a UTC start must be written with a "Z" and
    // not with a TZID.
    sameAsLocal = !tzid.isEmpty() && zone.id() == local.id();
}

QByteArray ICalendarTask::escapedText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 8);
    // Going byte by byte cannot damage other characters, since every byte of a multi-byte UTF-8
    // sequence is above the ASCII range.
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        switch (c) {
        case '\\':
        case ';':
        case ',':
            out += '\\';
            out += c;
            break;
        case '\r':
            // CR LF is taken as one break: "a,b" CR LF "c" becomes a\,b\nc, with a single \n.
            if (i + 1 < utf8.size() && utf8.at(i + 1) == '\n')
                ++i;
            out += "\\n";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void ICalendarTask::appendLine(QByteArray& out, const QByteArray& line)
{
    // Folded at 75 octets, never inside a UTF-8 sequence; a continuation begins with a blank.
    qsizetype at = 0;
    // The blank that opens a continuation counts towards its 75 octets, leaving 74 for content. A
    // line of 200 ASCII bytes is cut into 75, 74 and 51.
    qsizetype room = 75;
    while (line.size() - at > room) {
        qsizetype cut = at + room;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands
        // before a character's first byte.
        while (cut > at && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        out.append(line.constData() + at, cut - at);
        out += "\r\n ";
        at = cut;
        room = 74;
    }
    out.append(line.constData() + at, line.size() - at);
    out += "\r\n";
}

void ICalendarTask::appendComponent(QByteArray& out, const CalendarTask& task, const Writer& writer)
{
    out += task.todo ? "BEGIN:VTODO\r\n" : "BEGIN:VEVENT\r\n";
    // A task without a UID gets the unnumbered one here, so equal tasks share it unless assignUids
    // ran before.
    const QString uid = task.uid.isEmpty() ? uidFor(task) : task.uid;
    appendLine(out, "UID:" + escapedText(uid));
    out += "DTSTAMP:" + writer.stamp + "\r\n";
    if (!task.todo) {
        if (!task.time.isValid()) {
            out +=
                "DTSTART;VALUE=DATE:" + task.date.toString(QStringLiteral("yyyyMMdd")).toLatin1() +
                "\r\n";
        } else if (writer.sameAsLocal) {
            // Local time is the zone's: written as it stands, with no conversion.
            out += "DTSTART;TZID=" + writer.tzid + ':' +
                   task.date.toString(QStringLiteral("yyyyMMdd")).toLatin1() +
                   task.time.toString(QStringLiteral("'T'HHmmss")).toLatin1() + "\r\n";
        } else {
            // The date and time are converted together because the day can change: 00:30 on 5
            // January in Berlin is written as 20260104T233000Z.
            const QDateTime local(task.date, task.time, writer.local);
            const bool utc = writer.tzid.isEmpty();
            const QDateTime there = utc ? local.toUTC() : local.toTimeZone(writer.zone);
            QByteArray line = utc ? QByteArray("DTSTART:") : "DTSTART;TZID=" + writer.tzid + ':';
            line += there.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
            if (utc)
                line += 'Z';
            out += line + "\r\n";
        }
    }
    // Notes of a single line give no DESCRIPTION; otherwise it starts two characters after the
    // break's position, past the CR LF.
    const qsizetype firstBreak = task.notes.indexOf(crlf);
    const QString summary = firstBreak < 0 ? task.notes : task.notes.left(firstBreak);
    const QByteArray summaryText = escapedText(summary);
    appendLine(out, "SUMMARY:" + summaryText);
    if (firstBreak >= 0)
        appendLine(out, "DESCRIPTION:" + escapedText(task.notes.mid(firstBreak + 2)));
    if (!task.category.isEmpty())
        appendLine(out, "CATEGORIES:" + escapedText(task.category));
    if (task.done)
        out += "STATUS:COMPLETED\r\n";
    else if (task.todo)
        out += "STATUS:NEEDS-ACTION\r\n";
    // The trigger is relative to the start, and a to-do is written without one, so it gets no
    // alarm. A DISPLAY alarm must have a DESCRIPTION, for which the escaped summary serves.
    if (task.alarm && !task.todo) {
        out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\n";
        appendLine(out, "DESCRIPTION:" + summaryText);
        out += "END:VALARM\r\n";
    }
    out += task.todo ? "END:VTODO\r\n" : "END:VEVENT\r\n";
}

icalcomponent* ICalendarTask::toIcal(const CalendarTask& task, const QTimeZone& zone)
{
    QByteArray text;
    appendComponent(text, task, Writer(zone));
    return icalparser_parse_string(text.constData());
}

QString ICalendarTask::toComponent(const CalendarTask& task, const QTimeZone& zone)
{
    QByteArray text;
    appendComponent(text, task, Writer(zone));
    return QString::fromUtf8(text);
}

QByteArray ICalendarTask::calendarText(icalcomponent* component)
{
    // The _r variant returns a buffer that belongs to the caller, so it is copied and then freed.
    char* raw = icalcomponent_as_ical_string_r(component);
    QByteArray text(raw);
    std::free(raw);
    if (!text.contains("CATEGORIES"))
        return text;
    // Folded lines are joined before the split below, otherwise the rest of a long category would
    // look like a line of its own and stay unescaped. appendLine folds them again.
    text.replace("\r\n ", "");
    text.replace("\r\n\t", "");
    QByteArray out;
    out.reserve(text.size() + 64);
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf("\r\n", at);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(at, end - at);
        at = end + 2;
        if (line.startsWith("CATEGORIES:") || line.startsWith("CATEGORIES;")) {
            // libical wrote backslashes and line breaks escaped, commas and semicolons bare.
            const qsizetype colon = line.indexOf(':');
            QByteArray value = line.left(colon + 1);
            for (qsizetype i = colon + 1; i < line.size(); ++i) {
                const char c = line.at(i);
                // An escaped pair is copied whole, so its second character is not escaped again. A
                // bare comma gains a backslash: Home,Garden becomes Home\,Garden.
                if (c == '\\' && i + 1 < line.size()) {
                    value += c;
                    value += line.at(++i);
                } else if (c == ',' || c == ';') {
                    value += '\\';
                    value += c;
                } else {
                    value += c;
                }
            }
            line = value;
        }
        appendLine(out, line);
    }
    return out;
}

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
        // An event without a readable start is refused, whereas a to-do whose DUE is missing or
        // unreadable is still read, just without a due date.
        if (!start.isValid())
            return std::nullopt;
        task.date = start.date();
        if (!dateOnly)
            task.time = start.time();
        else
            task.days = wholeDaysOf(component, start.date());
    } else if (icalproperty* due = icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY)) {
        const icaltimetype t = icalproperty_get_due(due);
        if (!icaltime_is_null_time(t) && icaltime_is_valid_time(t)) {
            icalparameter* tzid = icalproperty_get_first_parameter(due, ICAL_TZID_PARAMETER);
            const QDateTime at =
                zones.toLocal(t, tzid ? QByteArray(icalparameter_get_tzid(tzid)) : QByteArray());
            task.dueDate = at.date();
            // A DUE that is only a date leaves dueTime unset, which keeps it distinct from one due
            // at midnight.
            if (!t.is_date)
                task.dueTime = at.time();
        }
    }
    // SUMMARY takes the first line even when it is missing, so a description never moves up into
    // the summary's place.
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
        // A cancelled to-do stays open; only an event counts as done when cancelled.
        task.done =
            value == ICAL_STATUS_COMPLETED || (!task.todo && value == ICAL_STATUS_CANCELLED);
    }
    // The presence of an alarm is all that is read; its trigger time is not kept.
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
    if (kind == ICAL_VCALENDAR_COMPONENT || kind == ICAL_XROOT_COMPONENT) {
        // The zones are registered before any component is read, since a VTIMEZONE may stand after
        // the event that refers to it.
        zones.addAllOf(parsed);
        // The search goes on past components that give no task, such as a VTIMEZONE or an event
        // without a readable start.
        for (icalcomponent* c = icalcomponent_get_first_component(parsed, ICAL_ANY_COMPONENT);
             c && !task; c = icalcomponent_get_next_component(parsed, ICAL_ANY_COMPONENT))
            task = fromIcal(c, zones);
    } else {
        task = fromIcal(parsed, zones);
    }
    // The task holds its own copies of the texts and the zones hold clones, so neither needs the
    // parsed tree any more.
    icalcomponent_free(parsed);
    return task;
}
