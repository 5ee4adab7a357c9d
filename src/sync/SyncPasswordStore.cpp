/*
 * Reads and writes one password per user and server, turning QtKeychain's asynchronous jobs into
 * blocking calls: each function sets up a job, runJob() waits for it, and the job's error then
 * decides the result.
 */
#include "sync/SyncPasswordStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Orvenda sync");

QString keyOf(const QString& server, const QString& user)
{
    return user + QLatin1Char('@') + server;
}

// Runs the job to its end (the store answers over D-Bus; the job reports when it is done).
void runJob(QKeychain::Job& job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // User input is held back during the wait, but timers and other events still run, so other
    // code may be entered before this returns.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QString SyncPasswordStore::read(const QString& server, const QString& user, QString* error)
{
    QKeychain::ReadPasswordJob job(kService);
    // The job lives on the stack and is still queried after it finishes, so it must not delete
    // itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(keyOf(server, user));
    runJob(job);
    if (job.error() != QKeychain::NoError) {
        if (error)
            *error = job.error() == QKeychain::EntryNotFound ? QString() : job.errorString();
        return {};
    }
    return job.textData();
}

bool SyncPasswordStore::write(const QString& server, const QString& user, const QString& password,
                              QString* error)
{
    QKeychain::WritePasswordJob job(kService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(keyOf(server, user));
    job.setTextData(password);
    runJob(job);
    if (job.error() != QKeychain::NoError) {
        if (error)
            *error = job.errorString();
        return false;
    }
    return true;
}
