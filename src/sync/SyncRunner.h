#pragma once

#include "store/FilterState.h"
#include "store/GridTable.h"
#include "sync/CalDavClient.h"
#include "sync/SyncSummary.h"

#include <QObject>

#include <atomic>
#include <memory>

class CalDavSyncEngine;
class QThread;
class SyncTaskMapping;
class TaskStore;

// Runs one sync at a time on a worker thread, on a copy of the task tables, so the window
// stays responsive. When it has finished, takeResult() on the user-interface thread puts the
// synced tables into the live ones and saves them, provided nobody changed the live tables
// meanwhile; otherwise the result is dropped and the next sync does the work again (every
// step of a sync is safe to repeat).
class SyncRunner final : public QObject
{
    Q_OBJECT

public:
    explicit SyncRunner(const SyncTaskMapping& mapping, QObject* parent = nullptr);
    ~SyncRunner() override;

    bool isRunning() const { return m_thread != nullptr; }
    // Starts a sync of a copy of the tables; false when one is running.
    bool start(const CalDavAccount& account, const TaskStore& tasks, const QString& statePath);
    // After finished(): the summary; the live tables take the synced ones when they are as
    // they were at the start (liveTablesTaken() tells), and the files and the state are saved.
    SyncSummary takeResult(TaskStore& live);
    bool liveTablesTaken() const { return m_taken; }

Q_SIGNALS:
    void progress(int done, int total);
    void finished();

private:
    void onThreadFinished();

    const SyncTaskMapping& m_mapping;
    FilterState m_filter;
    std::unique_ptr<TaskStore> m_copy;
    GridTable m_storeBefore;
    GridTable m_nondayBefore;
    std::unique_ptr<CalDavSyncEngine> m_engine;
    SyncSummary m_summary;
    QThread* m_thread = nullptr;
    bool m_taken = false;
    std::atomic_bool m_cancel{false};
};
