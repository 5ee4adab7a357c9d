#pragma once

#include "sync/SyncTask.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

// What the last sync left: the collection, its sync token, and per calendar object its UID,
// ETag and the task (or a series' tasks) as it was synced. Kept in one file in the program
// folder.
class SyncState final
{
public:
    struct Item
    {
        QString uid;
        QString etag;
        SyncTask task;          // the task as it was when last synced
        bool shown = true;      // a task here stands for the object
        bool recurring = false; // a repeating to-do: shown as one task, never rewritten
        // A series: its occurrences as they were synced, by RECURRENCE-ID, read from the day
        // seriesFrom (a date serial) on.
        bool series = false;
        QMap<QString, SyncTask> occurrences;
        int seriesFrom = 0;
        // The object as last synced, to send it again as it was (with the changes made here
        // since) when the server lost it: kept for every object that cannot be made again
        // from its task alone (another program's, or one another program changed, and every
        // series); empty for one that toCalendarObject(task, uid) gives back.
        QByteArray text;
        bool unreadable = false; // the object could not be read (too large, broken): we
                                 // never rewrite or delete it
        // Lost on the server and, by the user's word, to be sent there again: a sync broken
        // off before it sent the object sends it at the next run, whatever is asked then.
        bool lost = false;
    };

    QString account;             // the account the collection was found for
    QString collection;          // its address
    bool syncCollection = false; // it offers the sync-collection report
    QString token;
    // The next sync merges: it binds the tasks here and the server's objects by their content
    // only, and deletes nothing on either side (set by a restore of old data).
    bool merge = false;
    QHash<QString, Item> items; // by href

    // The file's default place: "caldav-sync.json" in the program folder.
    static QString defaultPath();
    // A missing or unreadable file gives an empty state (everything is synced afresh, matched
    // by content so nothing doubles).
    static SyncState load(const QString& path);
    // Writes the whole state atomically; false when that failed (the old file stays).
    bool save(const QString& path) const;
    // The file's bytes, and the state they hold (bytes that do not read give an empty state).
    QByteArray toBytes() const;
    static SyncState fromBytes(const QByteArray& bytes);

    // Marks the state file so that the next sync merges (or, when it cannot be written,
    // removes it); true when the next sync merges.
    static bool requestMerge(const QString& path);
};
