#include "platform/ui/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {
constexpr char kActivate[] = "activate\n";
} // namespace

SingleInstance::SingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent), m_socketPath(QDir(folder).filePath(key + QStringLiteral(".socket"))),
      m_lock(std::make_unique<QLockFile>(QDir(folder).filePath(key + QStringLiteral(".lock"))))
{
    // Only a lock whose owner process is gone counts as stale; age alone never does.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryBecomePrimary()
{
    const QString& name = m_socketPath;
    const bool locked = m_lock->tryLock(0);
    // A folder where no lock can be made cannot be written at all: no copy can save over
    // another's files there, so this one runs.
    if (!locked && m_lock->error() != QLockFile::LockFailedError)
        return true;
    if (locked) {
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
