#pragma once

#include "sync/SyncTaskMapping.h"

// The sync's view of the iCalendar mapping of tasks (ICalendarTask): a task becomes a
// VCALENDAR object with one VEVENT or VTODO (and the VTIMEZONE its start needs). Writing over
// the server's previous text keeps what the task does not hold: unknown and extra properties,
// other nested components, and the end or length of an event whose start did not change.
class SyncICalendarMapping final : public SyncTaskMapping
{
public:
    QByteArray toCalendarObject(const SyncTask& task, const QString& uid,
                                const QByteArray& previous) const override;
    Parsed fromCalendarObject(const QByteArray& text) const override;
    QString newUid(const SyncTask& task, int occurrence) const override;
};
