#pragma once

#include <QString>
#include <QStringList>

// What one sync did, for the status bar and the summary.
struct SyncSummary
{
    bool ok = false;
    int errorStatus = 0; // HTTP status of the failure, 0 without an answer
    QString error;       // the failure, for the user
    QString errorDetail; // e.g. the digest of an untrusted certificate
    int received = 0;    // tasks added or changed here from the server
    int removedHere = 0; // tasks deleted here because they were deleted on the server
    int sent = 0;        // tasks written to the server
    int removedThere = 0;
    int conflicts = 0;         // conflicting changes, each kept as a "Conflict copy: " task
    QStringList conflictTasks; // the first line of each conflicting task's notes
    int unreadable = 0;        // objects of the server that could not be read, left alone
    bool merged = false;       // a merge after a restore: nothing was deleted
    int requests = 0;          // requests sent to the server

    // The sync stopped before changing anything because it would have deleted many tasks:
    // how many here (of how many) and on the server (of how many it holds for us).
    struct MassDeletion
    {
        bool stopped = false;
        bool serverReset = false; // the calendar was missing or emptied on the server
        int here = 0;
        int tasksHere = 0;
        int there = 0;
        int tasksThere = 0;
    } massDeletion;

    // One line: "Synced: 2 received, 1 sent, 1 conflict kept as a copy." or the failure.
    QString text() const;
};
