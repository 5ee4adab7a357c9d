#pragma once

#include "sync/CalDavClient.h"
#include "sync/SyncState.h"
#include "sync/SyncSummary.h"
#include "sync/SyncTask.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

class SyncTaskMapping;
class TaskStore;

// Two-way sync of the dated tasks (events) and the to-do tasks (to-dos) of the task store with
// one CalDAV collection. Local tasks carry no identity of their own, so each is bound to its
// calendar object through the state of the last sync: an unchanged task by its content, a
// changed one by its likeness to what was synced. Conflicts keep both versions; a task
// deleted on one side and changed on the other is kept. Remote changes go into the task
// tables first, then local changes go to the server; the task files and then the state file
// are saved whether the run ends or fails half-way, so the next run resumes from there.
class CalDavSyncEngine final
{
public:
    CalDavSyncEngine(const CalDavAccount& account, const SyncTaskMapping& mapping, TaskStore& tasks,
                     const QString& statePath);

    // When the local task files last changed; a conflict goes to the later side. Defaults to
    // the newer modification time of the two task files.
    void setLocalChangeTime(const QDateTime& time) { m_localChangeTime = time; }
    // Called after each request with the steps done and the steps planned.
    void setProgress(std::function<void(int, int)> progress) { m_progress = std::move(progress); }

    // When the flag becomes true the run stops at once, abandoning the request under way, as
    // if the connection had dropped (the program is ending).
    void setCancelFlag(const std::atomic_bool* cancel) { m_cancel = cancel; }

    // Syncs once: exchange() then commit(). Never throws: a failure is in the summary.
    SyncSummary run();
    // Talks to the server and changes the task tables in memory only; a failure is in the
    // summary. What was done so far is kept for commit().
    SyncSummary exchange();
    // Saves the task files (sorting the store) and then the sync state. On failure the summary
    // says so and the state file stays as it was, so the next run redoes the work safely.
    void commit(SyncSummary& summary);

private:
    struct LocalRow;
    struct Plan;
    void runSteps(SyncState& state, SyncSummary& summary, bool& localChanged);
    void step();

    CalDavAccount m_account;
    const SyncTaskMapping& m_mapping;
    TaskStore& m_tasks;
    QString m_statePath;
    QDateTime m_localChangeTime;
    std::function<void(int, int)> m_progress;
    const std::atomic_bool* m_cancel = nullptr;
    int m_stepsDone = 0;
    int m_stepsPlanned = 0;
    SyncState m_state;
    bool m_localChanged = false;
};
