#pragma once

#include "sync/SyncTask.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// What the last sync left: the collection, its sync token, and per calendar object its UID,
// ETag and the digest of the task as it was synced. Kept in one file in the program folder.
class SyncState final
{
public:
    struct Item
    {
        QString uid;
        QString etag;
        SyncTask task;          // the task as it was when last synced
        bool recurring = false; // the server's object repeats; we never rewrite it
    };

    QString collection;
    QString token;
    QHash<QString, Item> items; // by href

    // The file's default place: "caldav-sync.json" in the program folder.
    static QString defaultPath();
    // A missing or unreadable file gives an empty state (everything is synced afresh, matched
    // by content so nothing doubles).
    static SyncState load(const QString& path);
    // Writes the whole state atomically; false when that failed (the old file stays).
    bool save(const QString& path) const;
};
