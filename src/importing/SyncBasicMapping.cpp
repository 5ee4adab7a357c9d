/*
 * Translates between a task and the text of a calendar object by working on content lines, without
 * a calendar library. Reading unfolds the text, splits each line into name, parameters and value,
 * and collects the first VEVENT or VTODO into a Parsed. Writing first reads the previous text the
 * same way to learn whether the start moved, then walks its lines once, putting the task's own
 * properties in place of the old ones and copying the rest. Both directions must agree on
 * escaping, on the split of the notes and on the time text, or an unchanged task would look
 * changed.
 */
#include "importing/SyncBasicMapping.h"

#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"

#include <QStringList>
#include <QTimeZone>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Content lines with folding undone.
QStringList unfold(const QByteArray& text)
{
    // Splitting at the line feed and then chopping a carriage return accepts both kinds of line
    // ending. Empty lines are dropped.
    QStringList lines;
    const QStringList raw = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString line : raw) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Just one leading blank is the fold mark; further blanks belong to the text. The lines
        // "SUMMARY:Buy" and "  milk" therefore join to "SUMMARY:Buy milk". A first line that
        // starts with a blank has nothing to join and stays a line of its own.
        if (!lines.isEmpty() &&
            (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))))
            lines.last() += line.mid(1);
        else if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Folds a content line at 75 octets without cutting a UTF-8 sequence.
QString fold(const QString& line)
{
    QString out;
    int octets = 0;
    for (const QChar c : line) {
        const int size = QString(c).toUtf8().size();
        // An ASCII line of 80 characters breaks after 74, and the remaining 6 follow a line break
        // and a blank. The blank counts as one octet, so a continuation holds 73 more. No break
        // goes before a low surrogate, which keeps the two halves of a character together.
        if (octets + size > 74 && !(c.isLowSurrogate())) {
            out += kCrLf + QLatin1Char(' ');
            octets = 1;
        }
        out += c;
        octets += size;
    }
    return out + kCrLf;
}

QString escapeText(const QString& text)
{
    // Carriage returns are dropped and line feeds become a backslash and n, so a CRLF in the notes
    // turns into a single escape. A raw line break here would end the content line early.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(','))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out;
}

QString unescapeText(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The character after a backslash is consumed together with it, so an escaped backslash
        // followed by n gives a backslash and the letter n, not a line break. A backslash at the
        // very end has no partner and is kept.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? kCrLf : QString(next);
        } else {
            out += c;
        }
    }
    return out;
}

// Name (upper case, without parameters), parameters and value of a content line.
struct ContentLine
{
    QString name;
    QString params;
    QString value;
};

ContentLine splitLine(const QString& line)
{
    // For DTSTART;TZID="A:B":20240102T090000 the name is DTSTART, the parameters are TZID="A:B"
    // and the value is 20240102T090000. A line without a colon gets an empty value and is treated
    // as name and parameters.
    ContentLine out;
    // The value starts after the first colon outside a quoted parameter value.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('"'))
            quoted = !quoted;
        else if (line.at(i) == QLatin1Char(':') && !quoted) {
            colon = i;
            break;
        }
    }
    const QString head = colon < 0 ? line : line.left(colon);
    out.value = colon < 0 ? QString() : line.mid(colon + 1);
    const qsizetype semicolon = head.indexOf(QLatin1Char(';'));
    out.name = (semicolon < 0 ? head : head.left(semicolon)).toUpper();
    out.params = semicolon < 0 ? QString() : head.mid(semicolon + 1);
    return out;
}

QDateTime parseDateTime(const ContentLine& line, bool* dateOnly)
{
    const QString value = line.value.trimmed();
    *dateOnly = line.params.contains(QLatin1String("VALUE=DATE"), Qt::CaseInsensitive) &&
                !line.params.contains(QLatin1String("VALUE=DATE-TIME"), Qt::CaseInsensitive);
    // Eight characters can only be a plain date, so such a value counts as a whole day even
    // without the VALUE parameter. The caller must look at dateOnly, since the midnight returned
    // here does not stand for a time of day.
    if (value.size() == 8 || *dateOnly) {
        *dateOnly = true;
        return QDateTime(QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd")), QTime(0, 0));
    }
    // The first 15 characters hold date and time without a trailing Z. Text that does not fit the
    // pattern gives an invalid QDateTime, which callers have to check.
    QDateTime dateTime = QDateTime::fromString(value.left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (value.endsWith(QLatin1Char('Z'))) {
        // Setting the zone keeps the clock reading and declares it UTC; the conversion afterwards
        // shifts it. On a system one hour ahead of UTC, 20240102T090000Z becomes 10:00 local time.
        dateTime.setTimeZone(QTimeZone::utc());
        dateTime = dateTime.toLocalTime();
    }
    // A TZID the system does not know, or a floating time: the wall-clock time as written.
    return dateTime;
}

// Tells which lines of a previous object toCalendarObject leaves out. A property it writes itself
// must be listed here, or the old line would survive beside the new one. COMPLETED and
// PERCENT-COMPLETE are dropped without a replacement, so they cannot contradict the new state.
// DTSTART is absent because it goes only when the start moved.
bool isOwnedProperty(const QString& name)
{
    static const QStringList owned{
        QStringLiteral("SUMMARY"),        QStringLiteral("DESCRIPTION"),
        QStringLiteral("CATEGORIES"),     QStringLiteral("STATUS"),
        QStringLiteral("COMPLETED"),      QStringLiteral("PERCENT-COMPLETE"),
        QStringLiteral("X-ORVENDA-DONE"), QStringLiteral("DTSTAMP"),
        QStringLiteral("LAST-MODIFIED"),  QStringLiteral("UID")};
    return owned.contains(name);
}

QString stamp()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace

SyncTaskMapping::Parsed SyncBasicMapping::fromCalendarObject(const QByteArray& text) const
{
    Parsed parsed;
    const QStringList lines = unfold(text);
    QString component;
    // Depth of components inside the chosen one; its own properties are those met at depth 0.
    int nested = 0;
    QString summary;
    QString description;
    bool done = false;
    for (const QString& raw : lines) {
        const ContentLine line = splitLine(raw);
        if (line.name == QLatin1String("BEGIN")) {
            const QString what = line.value.trimmed().toUpper();
            // Until a VEVENT or VTODO begins, other components are passed over, so the DTSTART
            // lines of a VTIMEZONE ahead of it are not taken for the task's start.
            if (component.isEmpty() &&
                (what == QLatin1String("VEVENT") || what == QLatin1String("VTODO"))) {
                component = what;
                parsed.ok = true;
            } else if (!component.isEmpty()) {
                ++nested;
                if (what == QLatin1String("VALARM"))
                    parsed.task.alarm = true;
            }
            continue;
        }
        if (line.name == QLatin1String("END")) {
            if (nested > 0)
                --nested;
            else if (!component.isEmpty())
                break; // only the first component counts
            continue;
        }
        // Without the depth test the DESCRIPTION of an alarm would overwrite that of the event.
        if (component.isEmpty() || nested > 0)
            continue;
        if (line.name == QLatin1String("UID"))
            parsed.uid = line.value.trimmed();
        else if (line.name == QLatin1String("SUMMARY"))
            summary = unescapeText(line.value);
        else if (line.name == QLatin1String("DESCRIPTION"))
            description = unescapeText(line.value);
        else if (line.name == QLatin1String("CATEGORIES"))
            parsed.task.category = unescapeText(line.value.section(QLatin1Char(','), 0, 0));
        else if (line.name == QLatin1String("STATUS"))
            done = done || line.value.trimmed().toUpper() == QLatin1String("COMPLETED");
        else if (line.name == QLatin1String("X-ORVENDA-DONE"))
            done = done || line.value.trimmed().toUpper() == QLatin1String("YES");
        else if (line.name == QLatin1String("RRULE") || line.name == QLatin1String("RDATE"))
            parsed.recurring = true;
        else if (line.name == QLatin1String("DTSTART")) {
            bool dateOnly = false;
            const QDateTime start = parseDateTime(line, &dateOnly);
            // An unreadable start leaves the date at 0, which makes an event fail after the loop.
            if (start.isValid()) {
                parsed.task.date = DateSerial::fromDate(start.date());
                parsed.task.time =
                    dateOnly ? QString() : FormatTime(QStringLiteral("t"), start.time());
            }
        } else if (line.name == QLatin1String("LAST-MODIFIED") ||
                   (line.name == QLatin1String("DTSTAMP") && !parsed.lastModified.isValid())) {
            // DTSTAMP is a stand-by that counts while no valid time is known, whereas
            // LAST-MODIFIED overwrites, so a readable LAST-MODIFIED wins whichever line comes
            // first.
            bool dateOnly = false;
            parsed.lastModified = parseDateTime(line, &dateOnly);
        }
    }
    parsed.task.kind =
        component == QLatin1String("VTODO") ? SyncTask::Kind::Todo : SyncTask::Kind::Dated;
    // Reverses the split in toCalendarObject: the summary "Call" and the description "about lunch"
    // become two lines of notes.
    parsed.task.notes = description.isEmpty() ? summary : summary + kCrLf + description;
    parsed.task.done = done;
    // A to-do has no day, time or alarm here, so whatever the text said about them is cleared.
    if (parsed.task.kind == SyncTask::Kind::Todo) {
        parsed.task.alarm = false;
        parsed.task.date = 0;
        parsed.task.time.clear();
    } else if (parsed.task.date == 0) {
        parsed.ok = false; // an event without a start date has no day to go on
    }
    return parsed;
}

QByteArray SyncBasicMapping::toCalendarObject(const SyncTask& task, const QString& uid,
                                              const QByteArray& previous) const
{
    const bool dated = task.kind == SyncTask::Kind::Dated;
    const QString component = dated ? QStringLiteral("VEVENT") : QStringLiteral("VTODO");

    // Our own properties.
    QStringList own;
    own << QStringLiteral("UID:") + uid << QStringLiteral("DTSTAMP:") + stamp()
        << QStringLiteral("LAST-MODIFIED:") + stamp();
    // The first line feed divides the notes, and the carriage return before it is chopped from the
    // summary. Notes of one line get no DESCRIPTION at all, while notes ending in a line break get
    // an empty one.
    const qsizetype lineBreak = task.notes.indexOf(QLatin1Char('\n'));
    QString summary = lineBreak < 0 ? task.notes : task.notes.left(lineBreak);
    if (summary.endsWith(QLatin1Char('\r')))
        summary.chop(1);
    own << QStringLiteral("SUMMARY:") + escapeText(summary);
    if (lineBreak >= 0)
        own << QStringLiteral("DESCRIPTION:") + escapeText(task.notes.mid(lineBreak + 1));
    if (!task.category.isEmpty())
        own << QStringLiteral("CATEGORIES:") + escapeText(task.category);
    if (dated) {
        if (task.done)
            own << QStringLiteral("X-ORVENDA-DONE:YES");
    } else {
        own << (task.done ? QStringLiteral("STATUS:COMPLETED")
                          : QStringLiteral("STATUS:NEEDS-ACTION"));
    }
    QString start;
    if (dated) {
        const QDate date = DateSerial::toDate(task.date);
        bool ok = false;
        // A blank or unreadable time leaves ok false and leads to the whole-day form. For 2
        // January 2024, 09:30 gives DTSTART:20240102T093000 and no time gives
        // DTSTART;VALUE=DATE:20240102.
        const QTime time = task.time.trimmed().isEmpty() ? QTime() : StrToTime(task.time, &ok);
        start =
            ok ? QStringLiteral("DTSTART:") +
                     QDateTime(date, time).toString(QStringLiteral("yyyyMMdd'T'HHmmss"))
               : QStringLiteral("DTSTART;VALUE=DATE:") + date.toString(QStringLiteral("yyyyMMdd"));
    }

    // The previous object's lines, without ours; its first component is rewritten.
    const Parsed before = previous.isEmpty() ? Parsed{} : fromCalendarObject(previous);
    // The time is compared as text, in the form fromCalendarObject produces. When the start is
    // unmoved, the old DTSTART line stays with its parameters, and so do DTEND and DUE.
    const bool sameStart =
        before.ok && before.task.date == task.date && before.task.time == task.time;
    QStringList lines = previous.isEmpty() ? QStringList{} : unfold(previous);
    QString out;
    bool inComponent = false;
    bool done = false;
    int nested = 0;
    bool inAlarm = false;
    int alarmLevel = 0;
    // A bare skeleton goes through the same loop when there is nothing usable to write over. As
    // before.ok is false then, sameStart is false too, and a dated task gets its start written.
    if (lines.isEmpty() || !before.ok) {
        lines = {QStringLiteral("BEGIN:VCALENDAR"),
                 QStringLiteral("VERSION:2.0"),
                 QStringLiteral("PRODID:-//Orvenda//Orvenda//EN"),
                 QStringLiteral("BEGIN:") + component,
                 QStringLiteral("END:") + component,
                 QStringLiteral("END:VCALENDAR")};
    }
    for (const QString& raw : lines) {
        const ContentLine line = splitLine(raw);
        if (!done && !inComponent && line.name == QLatin1String("BEGIN") &&
            (line.value.trimmed().toUpper() == QLatin1String("VEVENT") ||
             line.value.trimmed().toUpper() == QLatin1String("VTODO"))) {
            // The component takes the kind of the task, which may differ from the old one. Once
            // done is set, later events or to-dos are copied like any other line.
            inComponent = true;
            out += fold(QStringLiteral("BEGIN:") + component);
            for (const QString& property : own)
                out += fold(property);
            if (dated && !sameStart)
                out += fold(start);
            continue;
        }
        if (inComponent) {
            if (line.name == QLatin1String("BEGIN")) {
                ++nested;
                if (!inAlarm && line.value.trimmed().toUpper() == QLatin1String("VALARM")) {
                    inAlarm = true; // alarms are ours: the task's alarm is written at the end
                    // Remembers the depth of the alarm, so that the END of something nested inside
                    // it does not end the skipping early.
                    alarmLevel = nested;
                }
            }
            if (nested > 0) {
                // Taken before END clears inAlarm, so the END:VALARM line is left out along with
                // the rest of the alarm.
                const bool skip = inAlarm;
                if (line.name == QLatin1String("END")) {
                    if (inAlarm && nested == alarmLevel)
                        inAlarm = false;
                    --nested;
                }
                if (!skip)
                    out += fold(raw);
                continue;
            }
            if (line.name == QLatin1String("END")) {
                // The new alarm goes in just before the component closes, with a trigger of zero
                // length, which means at the start itself.
                if (dated && task.alarm)
                    out += QStringLiteral("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\n") +
                           fold(QStringLiteral("DESCRIPTION:") + escapeText(summary)) +
                           QStringLiteral("END:VALARM\r\n");
                out += fold(QStringLiteral("END:") + component);
                inComponent = false;
                done = true;
                continue;
            }
            if (isOwnedProperty(line.name))
                continue;
            // An end or due time belongs to the old start, so it goes when the start moves.
            if (!sameStart &&
                (line.name == QLatin1String("DTSTART") || line.name == QLatin1String("DTEND") ||
                 line.name == QLatin1String("DUE")))
                continue;
            // Lines were unfolded for reading, so each kept one has to be folded again.
            out += fold(raw);
            continue;
        }
        out += fold(raw);
    }
    return out.toUtf8();
}
