#pragma once

#include "sync/SyncTaskMapping.h"

// The sync's view of the iCalendar mapping of tasks (ICalendarTask): a task becomes a
// VCALENDAR object with one VEVENT or VTODO (and the VTIMEZONE its start needs). Writing over
// the server's previous text changes only what the task changed (its notes, category, done,
// alarm or start) and keeps everything else as the server had it: other programs'
// properties, alarms, categories and time zones, the event's end (moved with its start). A
// repeating event is read as its occurrences (ICalendarSeries), and a change of one written
// back as an override or an EXDATE of the series.
class SyncICalendarMapping final : public SyncTaskMapping
{
public:
    QByteArray toCalendarObject(const SyncTask& task, const QString& uid,
                                const QByteArray& previous) const override;
    Parsed fromCalendarObject(const QByteArray& text, const QDate& from = {}) const override;
    QByteArray withOccurrences(const QByteArray& object, const QString& uid,
                               const QList<OccurrenceChange>& changes) const override;
    SyncTask canonical(const SyncTask& task) const override;
    QByteArray textToKeep(const QByteArray& object, const SyncTask& task,
                          const QString& uid) const override;
    QString newUid(const SyncTask& task, int occurrence) const override;
};
