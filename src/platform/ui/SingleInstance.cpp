#include "platform/ui/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {
QString userScopedName(const QString& key)
{
    return QStringLiteral("%1-%2").arg(key).arg(getuid());
}

// The lock and the socket live in the user's runtime folder, which only the user can enter.
QString runtimePath(const QString& key, const QString& suffix)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QLatin1Char('/') + userScopedName(key) + suffix;
}

constexpr char kActivate[] = "activate\n";
} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), m_key(key),
      m_lock(std::make_unique<QLockFile>(runtimePath(key, QStringLiteral(".lock"))))
{
    // Only a lock whose owner process is gone counts as stale; age alone never does.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryBecomePrimary()
{
    const QString name = runtimePath(m_key, QStringLiteral(".socket"));
    if (m_lock->tryLock(0)) {
        // A socket file left by a crashed copy would block listen().
        QLocalServer::removeServer(name);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    if (socket->readAll().startsWith("activate"))
                        Q_EMIT activationRequested();
                    socket->disconnectFromServer();
                });
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server->listen(name);
        return true;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(1000)) {
        socket.write(kActivate);
        socket.waitForBytesWritten(1000);
        socket.waitForDisconnected(500);
    }
    return false;
}
