#include "sync/CalDavSyncEngine.h"

#include "platform/AtomicFile.h"
#include "store/FileError.h"
#include "store/SeriesLink.h"
#include "store/TaskStore.h"
#include "sync/CalDavError.h"
#include "sync/CalendarServer.h"
#include "sync/SyncRun.h"
#include "sync/SyncTaskMapping.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

CalDavSyncEngine::CalDavSyncEngine(const CalDavAccount& account, const SyncTaskMapping& mapping,
                                   TaskStore& tasks, const QString& statePath)
    : m_account(account), m_accountKey(account.server.toString() + QLatin1Char('\n') +
                                       account.user + QLatin1Char('\n') + account.calendar),
      m_mapping(mapping), m_tasks(tasks), m_statePath(statePath)
{}

CalDavSyncEngine::CalDavSyncEngine(CalendarServer& server, const SyncTaskMapping& mapping,
                                   TaskStore& tasks, const QString& statePath)
    : m_server(&server), m_mapping(mapping), m_tasks(tasks), m_statePath(statePath)
{}

CalDavSyncEngine::~CalDavSyncEngine() = default;

void CalDavSyncEngine::setSeriesLink(const SeriesLink& link)
{
    m_link = std::make_unique<SeriesLink>(link);
}

bool CalDavSyncEngine::isMassDeletion(int deletions, int tasks)
{
    return deletions > 2 && deletions * 10 > tasks;
}

SyncSummary CalDavSyncEngine::run()
{
    SyncSummary summary = exchange();
    commit(summary);
    return summary;
}

SyncSummary CalDavSyncEngine::exchange()
{
    SyncSummary summary;
    if (!m_localChangeTime.isValid()) {
        const QDateTime store = QFileInfo(m_tasks.storePath()).lastModified();
        const QDateTime todo = QFileInfo(m_tasks.nondayPath()).lastModified();
        m_localChangeTime = std::max(store, todo);
    }
    {
        QFile file(m_statePath);
        m_stateBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    m_state = SyncState::fromBytes(m_stateBytes);
    if (!m_link)
        m_link = std::make_unique<SeriesLink>(
            SeriesLink::load(SeriesLink::pathFor(m_tasks.storePath())));
    m_localChanged = false;
    m_linkChanged = false;
    m_applied = false;
    const auto exchangeAndTell = [&](CalendarServer& server) {
        const int before = server.requestCount();
        try {
            exchangeWith(server, summary);
            summary.ok = !summary.massDeletion.stopped;
        } catch (const CalDavError& error) {
            summary.ok = false;
            summary.errorStatus = error.status();
            summary.error = error.message();
            summary.errorDetail = error.detail();
        }
        summary.requests = server.requestCount() - before;
    };
    if (m_server) {
        exchangeAndTell(*m_server);
    } else {
        CalDavClient client(*m_account);
        exchangeAndTell(client);
    }
    return summary;
}

void CalDavSyncEngine::exchangeWith(CalendarServer& server, SyncSummary& summary)
{
    server.setCancelFlag(m_cancel);
    if (m_state.merge) {
        // After a restore: every object and every task are matched afresh by content, so
        // nothing is deleted on either side on account of the restore.
        m_state.items.clear();
        m_state.token.clear();
        m_state.merge = false;
        summary.merged = true;
    }
    // What the state holds from before is canonical too (older files kept tasks as typed),
    // and a repeating event an older sync kept as one task is read again, as its series.
    QSet<QString> reread;
    for (auto it = m_state.items.begin(); it != m_state.items.end();) {
        if (it->recurring && it->task.kind == SyncTask::Kind::Dated) {
            reread.insert(it.key());
            it = m_state.items.erase(it);
            continue;
        }
        if (it->shown)
            it->task = m_mapping.canonical(it->task);
        for (SyncTask& task : it->occurrences)
            task = m_mapping.canonical(task);
        ++it;
    }
    SyncRun::Context context{server,         m_mapping,  m_tasks,      m_state,
                             *m_link,        summary,    m_accountKey, m_localChangeTime,
                             m_massDeletion, m_progress, m_cancel,     m_localChanged,
                             m_linkChanged,  m_applied,  reread};
    SyncRun run(context);
    run.openCollection();
    run.listChanges();
    run.bindLocalTasks();
    run.fetchObjects();
    run.plan();
    if (!run.checkDeletions())
        return;
    run.applyHere();
    run.sendDeletions();
    run.sendUpdates();
    run.sendNewSeries();
    run.sendNewTasks();
    run.refreshToken();
}

void CalDavSyncEngine::commit(SyncSummary& summary)
{
    // The task files first: the state must never claim more than they hold.
    if (m_localChanged) {
        try {
            m_tasks.SortGridStore();
            m_tasks.saveNonday();
        } catch (const FileError& error) {
            summary.ok = false;
            summary.error = error.message();
            return;
        }
    }
    // A run that failed or stopped before it changed anything leaves the state file as it was.
    if (!m_applied)
        return;
    // Then the series link, which names the tasks the files now hold.
    const QString linkPath = SeriesLink::pathFor(m_tasks.storePath());
    if (m_linkChanged && !m_link->save(linkPath) && summary.ok) {
        summary.ok = false;
        summary.error = QStringLiteral("The links of the tasks to their series could not be saved "
                                       "in %1; the next sync makes them again.")
                            .arg(linkPath);
    }
    // (A sync that found nothing to do leaves the file as it is.)
    const QByteArray bytes = m_state.toBytes();
    if (bytes != m_stateBytes && !WriteFileAtomically(m_statePath, bytes) && summary.ok) {
        summary.ok = false;
        summary.error = QStringLiteral("The sync state could not be saved in %1.").arg(m_statePath);
    }
}
