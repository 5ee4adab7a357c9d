#pragma once

#include "importing/CalendarSource.h"
#include "importing/ICalendarZones.h"

#include <QFile>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

// An iCalendar file (.ics) as a calendar source: its VEVENTs form the appointment folder
// "Calendar", its VTODOs the task folder "Tasks". The file is read as a stream: opening it
// notes where each component lies (and keeps the VTIMEZONEs), and each item is read and
// parsed only when asked for, so a file of any size never sits in memory whole.
//   start       DTSTART in local time (its time zone converted; a whole day at 00:00)
//   subject, location, body   SUMMARY, LOCATION, DESCRIPTION (empty when absent)
//   meetingstatus  5 for STATUS:CANCELLED (and COMPLETED), else 0
//   reminderset    whether the event has a VALARM
//   status         2 for a completed VTODO (STATUS:COMPLETED or a COMPLETED date), else 0
// Repeating events are read once, at their first start.
class ICalendarFileSource final : public CalendarSource
{
public:
    // Called now and then while the file is scanned with the bytes done and the file size;
    // answering false stops the scan (open then fails).
    using ScanProgress = std::function<bool(qint64 done, qint64 total)>;

    // Nothing when the file cannot be read or does not start as an iCalendar file.
    static std::unique_ptr<ICalendarFileSource> open(const QString& path,
                                                     const ScanProgress& progress = {});

    QString storeName() const override { return m_name; }
    int folderCount() const override { return 2; }
    QString folderName(int folder) const override;
    int folderItemType(int folder) const override;
    int itemCount(int folder) override;
    OutlookItem item(int folder, int index) override;

    // The largest component read; a bigger one fails as unreadable.
    static constexpr qint64 MaxComponentBytes = 16 * 1024 * 1024;

    // Every VEVENT and VTODO of the file in file order: where it lies, the line its BEGIN is
    // on (from 1), and whether its END line came. A component whose END line is missing ends
    // where the next VEVENT or VTODO begins, or at the end of the file.
    struct Component
    {
        bool todo = false;
        qint64 begin = 0;
        qint64 end = 0;
        int line = 0;
        bool complete = true;
    };
    const QList<Component>& components() const { return m_components; }
    // The text of a component; nothing when it cannot be read.
    std::optional<QByteArray> text(const Component& component);
    // The VTIMEZONEs of the file.
    const ICalendarZones& zones() const { return m_zones; }

private:
    struct Span
    {
        qint64 begin = 0;
        qint64 end = 0;
    };
    ICalendarFileSource() = default;
    bool scan(const ScanProgress& progress);

    QString m_name;
    QFile m_file;
    QList<Span> m_events;
    QList<Span> m_todos;
    QList<Component> m_components;
    ICalendarZones m_zones;
};
