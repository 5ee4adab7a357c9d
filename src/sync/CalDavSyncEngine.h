#pragma once

#include "sync/CalDavClient.h"
#include "sync/MassDeletion.h"
#include "sync/SyncState.h"
#include "sync/SyncSummary.h"
#include "sync/SyncTask.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CalendarServer;
class SeriesLink;
class SyncTaskMapping;
class TaskStore;

// Two-way sync of the dated tasks (events) and the to-do tasks (to-dos) of the task store with
// one calendar collection. Local tasks carry no identity of their own, so each is bound to its
// calendar object through the state of the last sync: an unchanged task by its content, a
// changed one by its likeness to what was synced, a task of a series (a repeating event,
// shown as its dated tasks) also by the series link. Conflicts keep both versions; a task
// deleted on one side and changed on the other is kept; a sync that would delete more than a
// small share of one side's tasks stops first and asks (setMassDeletion). Remote changes go
// into the task tables first, then local changes go to the server; the task files and then
// the state file are saved whether the run ends or fails half-way, so the next run resumes
// from there.
class CalDavSyncEngine final
{
public:
    // Talks to the account's CalDAV server (a client made on the thread that runs the sync).
    CalDavSyncEngine(const CalDavAccount& account, const SyncTaskMapping& mapping, TaskStore& tasks,
                     const QString& statePath);
    // Talks to the given server.
    CalDavSyncEngine(CalendarServer& server, const SyncTaskMapping& mapping, TaskStore& tasks,
                     const QString& statePath);
    ~CalDavSyncEngine();
    CalDavSyncEngine(const CalDavSyncEngine&) = delete;
    CalDavSyncEngine& operator=(const CalDavSyncEngine&) = delete;

    // When the local task files last changed; a conflict goes to the later side. Defaults to
    // the newer modification time of the two task files.
    void setLocalChangeTime(const QDateTime& time) { m_localChangeTime = time; }
    // Called after each request with the steps done and the steps planned.
    void setProgress(std::function<void(int, int)> progress) { m_progress = std::move(progress); }
    // When the flag becomes true the run stops at once, abandoning the request under way, as
    // if the connection had dropped (the program is ending).
    void setCancelFlag(const std::atomic_bool* cancel) { m_cancel = cancel; }

    using MassDeletion = ::MassDeletion;
    void setMassDeletion(MassDeletion choice) { m_massDeletion = choice; }
    // The series link beside the store, as the caller read it (else the sync reads it); it is
    // saved with the task files.
    void setSeriesLink(const SeriesLink& link);
    // Whether deleting this many of a side's tasks needs the user's word: more than two and
    // more than a tenth of them.
    static bool isMassDeletion(int deletions, int tasks);

    // Syncs once: exchange() then commit(). Never throws: a failure is in the summary.
    SyncSummary run();
    // Talks to the server and changes the task tables in memory only; a failure is in the
    // summary. What was done so far is kept for commit().
    SyncSummary exchange();
    // Saves the task files (sorting the store) and then the sync state. On failure the summary
    // says so and the state file stays as it was, so the next run redoes the work safely.
    void commit(SyncSummary& summary);

private:
    void exchangeWith(CalendarServer& server, SyncSummary& summary);

    std::optional<CalDavAccount> m_account;
    CalendarServer* m_server = nullptr;
    QString m_accountKey;
    const SyncTaskMapping& m_mapping;
    TaskStore& m_tasks;
    QString m_statePath;
    QDateTime m_localChangeTime;
    std::function<void(int, int)> m_progress;
    const std::atomic_bool* m_cancel = nullptr;
    MassDeletion m_massDeletion = MassDeletion::Ask;
    SyncState m_state;
    QByteArray m_stateBytes; // the state file as it was read
    std::unique_ptr<SeriesLink> m_link;
    bool m_localChanged = false;
    bool m_linkChanged = false;
    bool m_applied = false;
};
