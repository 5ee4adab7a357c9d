/*
 * Keeps two snapshots of the live tables: one for the engine to change, one left untouched for
 * comparison. The worker thread fills the summary, and its end is handed back to this object's
 * thread. takeResult() then compares, commits and copies the tables back, once per start().
 */
#include "sync/SyncRunner.h"

#include "store/TaskStore.h"
#include "sync/CalDavSyncEngine.h"

#include <QThread>

SyncRunner::SyncRunner(const SyncTaskMapping& mapping, QObject* parent)
    : QObject(parent), m_mapping(mapping)
{}

SyncRunner::~SyncRunner()
{
    if (m_thread) {
        // The worker abandons its current request and stops.
        m_cancel = true;
        // The worker uses the engine, the copied tables and m_cancel, which are destroyed with
        // this object, so it must have ended first.
        m_thread->wait();
        delete m_thread;
    }
}

bool SyncRunner::start(const CalDavAccount& account, const TaskStore& tasks,
                       const QString& statePath)
{
    if (m_thread)
        return false;
    m_copy = std::make_unique<TaskStore>(m_filter);
    m_copy->setPaths(tasks.storePath(), tasks.nondayPath());
    m_copy->store() = tasks.store();
    m_copy->nonday() = tasks.nonday();
    m_storeBefore = tasks.store();
    m_nondayBefore = tasks.nonday();
    m_engine = std::make_unique<CalDavSyncEngine>(account, m_mapping, *m_copy, statePath);
    m_engine->setProgress([this](int done, int total) { Q_EMIT progress(done, total); });
    m_cancel = false;
    m_engine->setCancelFlag(&m_cancel);
    m_summary = {};
    m_taken = false;
    m_thread = QThread::create([this] { m_summary = m_engine->exchange(); });
    // The worker emits this signal, so Qt queues the slot to this object's thread; until it has
    // run, start() still refuses a new sync.
    connect(m_thread, &QThread::finished, this, &SyncRunner::onThreadFinished);
    m_thread->start();
    return true;
}

void SyncRunner::onThreadFinished()
{
    m_thread->deleteLater();
    m_thread = nullptr;
    Q_EMIT finished();
}

SyncSummary SyncRunner::takeResult(TaskStore& live)
{
    SyncSummary summary = m_summary;
    if (!m_engine)
        return summary;
    m_taken = live.store() == m_storeBefore && live.nonday() == m_nondayBefore;
    if (m_taken) {
        m_engine->commit(summary);
        live.store() = m_copy->store();
        live.nonday() = m_copy->nonday();
    } else if (summary.ok) {
        summary.ok = false;
        summary.error =
            QStringLiteral("The tasks changed during the sync; it runs again next time.");
    }
    // The engine works on *m_copy, so it goes before the copy.
    m_engine.reset();
    m_copy.reset();
    return summary;
}
