#pragma once

#include "sync/SyncTask.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Turns a task into a calendar object (an iCalendar text with one VEVENT or VTODO) and back,
// and a repeating event (a series) into its dated tasks and a change of one of them back into
// the series.
class SyncTaskMapping
{
public:
    virtual ~SyncTaskMapping() = default;

    // The calendar object of the task under this UID. previous is the server's current text of
    // the object (empty for a new one): what the task does not hold (unknown properties, time
    // zones, the event's length) is kept from it.
    virtual QByteArray toCalendarObject(const SyncTask& task, const QString& uid,
                                        const QByteArray& previous) const = 0;

    // One dated task of a series, known by its RECURRENCE-ID.
    struct Occurrence
    {
        QString recurrenceId;
        SyncTask task;
    };
    struct Parsed
    {
        bool ok = false; // the text holds a VEVENT or a VTODO (a series read whole)
        SyncTask task;   // a series: its first occurrence as the rule gives it
        QString uid;
        // A repeating event (RRULE, RDATE): its occurrences from seriesFrom on, as far as
        // the Repeat dialog reaches, in time order (overrides in place of the occurrence
        // they replace, EXDATEs left out). A repeating to-do is shown as one task.
        bool series = false;
        QList<Occurrence> occurrences;
        QDate seriesFrom;
        QString rule;           // DTSTART, RRULE, RDATE and EXDATE lines of the series
        QString problem;        // why the object could not be read (a series too large, say)
        bool recurring = false; // a repeating to-do: never rewritten
        QDateTime lastModified; // LAST-MODIFIED, else DTSTAMP (invalid when neither)
    };
    // A series is read from the later of its start and from (when valid) on.
    virtual Parsed fromCalendarObject(const QByteArray& text, const QDate& from = {}) const = 0;

    // The series' object with occurrences changed: each to its task (an override), or, for
    // none, left out (an EXDATE). Empty when the object holds no such series.
    struct OccurrenceChange
    {
        QString recurrenceId;
        std::optional<SyncTask> task;
    };
    virtual QByteArray withOccurrences(const QByteArray& object, const QString& uid,
                                       const QList<OccurrenceChange>& changes) const = 0;

    // The task as it reads back from its calendar object: what a server gives back for it
    // (blanks around a text, line breaks, the time's form). Tasks with equal canonical forms
    // are the same task to the sync.
    virtual SyncTask canonical(const SyncTask& task) const = 0;

    // What of the object must be kept to send it again as it is, with its UID and every
    // property, after the server lost it: nothing when toCalendarObject(task, uid, {}) gives
    // it back (but for the time stamps any write sets anew), else the object.
    virtual QByteArray textToKeep(const QByteArray& object, const SyncTask& task,
                                  const QString& uid) const = 0;

    // The UID of a task new here: it follows from the task, so that a run that stopped after
    // the server stored the object finds it again. occurrence (from 1) tells apart tasks that
    // would get the same UID.
    virtual QString newUid(const SyncTask& task, int occurrence) const = 0;
};
