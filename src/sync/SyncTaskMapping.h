#pragma once

#include "sync/SyncTask.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Turns a task into a calendar object (an iCalendar text with one VEVENT or VTODO) and back.
class SyncTaskMapping
{
public:
    virtual ~SyncTaskMapping() = default;

    // The calendar object of the task under this UID. previous is the server's current text of
    // the object (empty for a new one): what the task does not hold (unknown properties, time
    // zones, the event's length) is kept from it.
    virtual QByteArray toCalendarObject(const SyncTask& task, const QString& uid,
                                        const QByteArray& previous) const = 0;

    struct Parsed
    {
        bool ok = false; // the text holds a VEVENT or a VTODO
        SyncTask task;
        QString uid;
        bool recurring = false; // has RRULE/RDATE: shown as its first date, never rewritten
        QDateTime lastModified; // LAST-MODIFIED, else DTSTAMP (invalid when neither)
    };
    virtual Parsed fromCalendarObject(const QByteArray& text) const = 0;

    // The UID of a task new here: it follows from the task, so that a run that stopped after
    // the server stored the object finds it again. occurrence (from 1) tells apart tasks that
    // would get the same UID.
    virtual QString newUid(const SyncTask& task, int occurrence) const = 0;
};
