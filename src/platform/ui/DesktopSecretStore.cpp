#include "platform/ui/DesktopSecretStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

// Whether a secret store answers on the session bus, or would be started by it. QtKeychain
// reports a missing bus as a failure like any other, so it is asked only when one does.
bool storeRuns()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    static const QStringList services{
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
        QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd")};
    QDBusConnectionInterface* names = bus.interface();
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    for (const QString& service : services) {
        if (names->isServiceRegistered(service).value() ||
            (activatable.isValid() && activatable.value().contains(service)))
            return true;
    }
    return false;
}

SecretStore::Answer unavailable()
{
    return {SecretStore::Status::Unavailable, {}, {}};
}

// Runs the job to its end (the store answers over D-Bus; the job reports when it is done).
void runJob(QKeychain::Job& job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    // Never the plain-text file QtKeychain falls back to: the caller decides where a secret
    // goes when no store runs.
    job.setInsecureFallback(false);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

SecretStore::Answer answerOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return {SecretStore::Status::Done, {}, {}};
    case QKeychain::EntryNotFound:
        return {SecretStore::Status::NotFound, {}, {}};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return {SecretStore::Status::Unavailable, {}, job.errorString()};
    default:
        return {SecretStore::Status::Failed, {}, job.errorString()};
    }
}

} // namespace

SecretStore::Answer DesktopSecretStore::read(const QString& service, const QString& name)
{
    if (!storeRuns())
        return unavailable();
    QKeychain::ReadPasswordJob job(service);
    job.setKey(name);
    runJob(job);
    Answer answer = answerOf(job);
    if (answer.status == Status::Done)
        answer.secret = job.textData();
    return answer;
}

SecretStore::Answer DesktopSecretStore::write(const QString& service, const QString& name,
                                              const QString& secret)
{
    if (!storeRuns())
        return unavailable();
    QKeychain::WritePasswordJob job(service);
    job.setKey(name);
    job.setTextData(secret);
    runJob(job);
    return answerOf(job);
}

SecretStore::Answer DesktopSecretStore::remove(const QString& service, const QString& name)
{
    if (!storeRuns())
        return unavailable();
    QKeychain::DeletePasswordJob job(service);
    job.setKey(name);
    runJob(job);
    return answerOf(job);
}
