/*
 * Indexes an iCalendar file in one pass and afterwards reads single components back from disk.
 * open() runs scan(), which walks the lines as a small state machine and notes the byte range of
 * each event and to-do; time zone definitions are parsed at once, because items need them to work
 * out their start. item() and text() later seek to a noted range and read just those bytes, so the
 * file stays open as long as the source lives. Both move the one shared file position.
 */
#include "importing/ICalendarFileSource.h"

#include "importing/ICalendarTask.h"

#include <QFileInfo>

namespace {

// The line without its line end and trailing blanks, upper case, when it is short enough to
// be a BEGIN or END line; empty otherwise.
QByteArray markerOf(const QByteArray& line)
{
    if (line.size() > 64)
        return {};
    return line.trimmed().toUpper();
}

// Frees the parsed component on every way out of item(), the throwing ones included.
struct ParsedComponent
{
    icalcomponent* component = nullptr;
    ~ParsedComponent()
    {
        if (component)
            icalcomponent_free(component);
    }
};

QString textProperty(icalcomponent* component, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property)
        return {};
    icalvalue* value = icalproperty_get_value(property);
    if (!value)
        return {};
    return ICalendarTask::textOf(icalvalue_get_text(value));
}

} // namespace

std::unique_ptr<ICalendarFileSource> ICalendarFileSource::open(const QString& path,
                                                               const ScanProgress& progress)
{
    std::unique_ptr<ICalendarFileSource> source(new ICalendarFileSource);
    source->m_file.setFileName(path);
    source->m_name = QFileInfo(path).fileName();
    // A file that cannot be opened, one that does not start as a calendar and a stop asked for by
    // progress all end as null; a caller that must tell them apart has to find out itself.
    if (!source->m_file.open(QIODevice::ReadOnly) || !source->scan(progress))
        return nullptr;
    return source;
}

bool ICalendarFileSource::scan(const ScanProgress& progress)
{
    const qint64 total = m_file.size();
    bool first = true;
    bool sawCalendar = false;
    enum class Inside
    {
        Nothing,
        Event,
        Todo,
        Zone
    } inside = Inside::Nothing;
    int depth = 0; // components open inside the current event, to-do or zone
    qint64 begin = 0;
    int beginLine = 0;
    int lineNumber = 0;
    QByteArray zoneText;
    qint64 nextReport = 0;
    // Records the open component from begin to end and sets the state back to Nothing. A zone is
    // not recorded here, and depth is set anew when the next component starts.
    auto close = [&](qint64 end, bool complete) {
        const Span span{begin, end};
        if (inside == Inside::Event)
            m_events.append(span);
        else if (inside == Inside::Todo)
            m_todos.append(span);
        if (inside == Inside::Event || inside == Inside::Todo)
            m_components.append({inside == Inside::Todo, begin, end, beginLine, complete});
        inside = Inside::Nothing;
    };
    bool midLine = false; // the last piece read ended inside a long line
    while (!m_file.atEnd()) {
        // Taken before the read, so that it is the offset of the line's first byte; a component's
        // range therefore includes its BEGIN line.
        const qint64 at = m_file.pos();
        if (progress && at >= nextReport) {
            if (!progress(at, total))
                return false;
            nextReport = at + 4 * 1024 * 1024;
        }
        // Long lines are read in pieces; only short lines can be BEGIN or END lines.
        QByteArray line = m_file.readLine(64 * 1024);
        // An empty read before the end of the file means that reading failed; going on would loop
        // without moving forward.
        if (line.isEmpty() && !m_file.atEnd())
            return false;
        const bool continued = midLine;
        midLine = !line.endsWith('\n');
        // Only the first piece of a line counts, which keeps the numbers equal to the file's
        // lines: a line of 150 KB comes in three pieces and adds one.
        if (!continued)
            ++lineNumber;
        // A byte order mark and blank lines may come before the first marker; anything else there
        // ends the scan.
        if (first) {
            if (line.startsWith("\xEF\xBB\xBF"))
                line.remove(0, 3);
            if (line.trimmed().isEmpty())
                continue;
            first = false;
            if (markerOf(line) != "BEGIN:VCALENDAR")
                return false;
            sawCalendar = true;
            continue;
        }
        // The rest of a long line gets no marker, so text inside it that reads like END:VEVENT
        // cannot close anything.
        const QByteArray marker = continued ? QByteArray() : markerOf(line);
        if (inside == Inside::Zone)
            zoneText += line;
        const bool startsTask = marker == "BEGIN:VEVENT" || marker == "BEGIN:VTODO";
        // A VEVENT or VTODO never holds another, nor a calendar's end: the one open lost its
        // END line.
        if ((inside == Inside::Event || inside == Inside::Todo) &&
            (startsTask || marker == "END:VCALENDAR")) {
            // The range stops before this line. With the state back at Nothing, a BEGIN line goes
            // on below to start its own component.
            close(at, false);
            depth = 0;
        }
        if (marker.startsWith("BEGIN:")) {
            if (inside != Inside::Nothing) {
                // An event with one VALARM goes to depth 1 at BEGIN:VALARM and back to 0 at
                // END:VALARM, so the next END line is taken as the event's own.
                ++depth;
            } else if (startsTask) {
                inside = marker == "BEGIN:VEVENT" ? Inside::Event : Inside::Todo;
                begin = at;
                beginLine = lineNumber;
                depth = 0;
            } else if (marker == "BEGIN:VTIMEZONE") {
                inside = Inside::Zone;
                zoneText = line;
                depth = 0;
            }
        } else if (marker.startsWith("END:") && inside != Inside::Nothing) {
            if (depth > 0) {
                --depth;
                continue;
            }
            if (inside == Inside::Zone) {
                // zoneText holds the END line already, added above, so the parser gets a whole
                // component.
                if (zoneText.size() < MaxComponentBytes)
                    if (icalcomponent* zone = icalparser_parse_string(zoneText.constData()))
                        m_zones.add(zone);
                inside = Inside::Nothing;
            } else {
                close(m_file.pos(), true);
            }
            zoneText.clear();
        } else if (inside == Inside::Zone && zoneText.size() > MaxComponentBytes) {
            // A zone grown past the limit is given up; its remaining lines then match nothing and
            // are passed over until the next component starts.
            inside = Inside::Nothing;
            zoneText.clear();
        }
    }
    // A component the file cut off is read as far as it goes.
    if (inside == Inside::Event || inside == Inside::Todo)
        close(m_file.pos(), false);
    if (progress)
        progress(total, total);
    return sawCalendar;
}

std::optional<QByteArray> ICalendarFileSource::text(const Component& component)
{
    const qint64 size = component.end - component.begin;
    if (size > MaxComponentBytes || !m_file.seek(component.begin))
        return std::nullopt;
    QByteArray bytes = m_file.read(size);
    // A short read means the file changed or failed since the scan; a partial component is not
    // handed out.
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

QString ICalendarFileSource::folderName(int folder) const
{
    return folder == 0 ? QStringLiteral("Calendar") : QStringLiteral("Tasks");
}

int ICalendarFileSource::folderItemType(int folder) const
{
    return folder == 0 ? AppointmentItems : TaskItems;
}

int ICalendarFileSource::itemCount(int folder)
{
    return int(folder == 0 ? m_events.size() : m_todos.size());
}

OutlookItem ICalendarFileSource::item(int folder, int index)
{
    const QList<Span>& spans = folder == 0 ? m_events : m_todos;
    if (index < 0 || index >= spans.size())
        throw AutomationError(QStringLiteral("no such item"));
    const Span span = spans.at(index);
    if (span.end - span.begin > MaxComponentBytes || !m_file.seek(span.begin))
        throw AutomationError(QStringLiteral("item cannot be read"));
    const QByteArray text = m_file.read(span.end - span.begin);
    if (text.size() != span.end - span.begin)
        throw AutomationError(QStringLiteral("item cannot be read"));
    ParsedComponent parsed{icalparser_parse_string(text.constData())};
    icalcomponent* component = parsed.component;
    if (!component)
        throw AutomationError(QStringLiteral("item cannot be parsed"));
    const icalcomponent_kind kind = icalcomponent_isa(component);
    OutlookItem item;
    item.subject = textProperty(component, ICAL_SUMMARY_PROPERTY);
    item.location = textProperty(component, ICAL_LOCATION_PROPERTY);
    item.body = textProperty(component, ICAL_DESCRIPTION_PROPERTY);
    icalproperty* statusProperty =
        icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY);
    const icalproperty_status status =
        statusProperty ? icalproperty_get_status(statusProperty) : ICAL_STATUS_NONE;
    if (kind == ICAL_VEVENT_COMPONENT) {
        // A start that cannot be read leaves item.start as it was made; the item itself is still
        // returned.
        const QDateTime start = m_zones.localStart(component);
        if (start.isValid())
            item.start = start;
        item.meetingStatus =
            status == ICAL_STATUS_CANCELLED || status == ICAL_STATUS_COMPLETED ? 5 : 0;
        item.reminderSet =
            icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT) != nullptr;
    } else if (kind == ICAL_VTODO_COMPONENT) {
        const bool completed =
            status == ICAL_STATUS_COMPLETED ||
            icalcomponent_get_first_property(component, ICAL_COMPLETED_PROPERTY) != nullptr;
        item.status = completed ? 2 : 0;
    } else {
        throw AutomationError(QStringLiteral("item cannot be parsed"));
    }
    return item;
}
