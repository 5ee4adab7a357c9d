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

    // One line: "Synced: 2 received, 1 sent, 1 conflict kept as a copy." or the failure.
    QString text() const;
};
