#include "platform/ui/SingleInstance.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>

#include <utility>

namespace {
constexpr char kActivate[] = "activate\n";
constexpr char kRequest[] = "request ";
// How long a start waits for a lock held by a process that does not listen (orvenda-cli
// writing the files holds it for a moment).
constexpr int kLockWaitMs = 5000;
// A lock file that names no owner for this long was left by a copy killed as it made it.
constexpr qint64 kOwnerlessLockMs = 1000;
// A request this old is refused: its sender stops waiting soon after.
constexpr qint64 kRequestMaxAgeMs = 4000;
// A line longer than this is not one of ours.
constexpr qsizetype kMaxLine = 1 << 20;

QByteArray refusal(const char* why)
{
    return QByteArray(R"({"status":"refused","key":"","error":")") + why + "\"}";
}
} // namespace

SingleInstance::SingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent), m_socketPath(QDir(folder).filePath(key + QStringLiteral(".socket"))),
      m_lockPath(QDir(folder).filePath(key + QStringLiteral(".lock"))),
      m_lock(std::make_unique<QLockFile>(m_lockPath))
{
    // Only a lock whose owner process is gone counts as stale; age alone never does.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::setRequestHandler(RequestHandler handler)
{
    m_handler = std::move(handler);
}

bool SingleInstance::tryBecomePrimary()
{
    const QDeadlineTimer deadline(kLockWaitMs);
    for (;;) {
        const bool locked = m_lock->tryLock(0);
        // A folder where no lock can be made cannot be written at all: no copy can save over
        // another's files there, so this one runs.
        if (!locked && m_lock->error() != QLockFile::LockFailedError)
            return true;
        if (locked) {
            listen();
            return true;
        }
        if (removeOwnerlessLocks())
            continue;
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(1000)) {
            socket.write(kActivate);
            socket.waitForBytesWritten(1000);
            socket.waitForDisconnected(500);
            return false;
        }
        // Held by a process that does not listen: orvenda-cli writing the files, or a copy
        // that has just taken the lock. Either lets go or starts listening at once.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

bool SingleInstance::removeOwnerlessLocks() const
{
    // A copy writes its process into a lock file as soon as it has made the file. A file
    // without one was left by a copy killed in between, and nobody will ever let go of it:
    // the lock itself, or the marker QLockFile takes while it removes a dead copy's lock.
    bool removed = false;
    for (const QString& path : {m_lockPath, m_lockPath + QStringLiteral(".rmlock")}) {
        const QFileInfo file(path);
        qint64 pid = 0;
        QString host;
        QString application;
        if (!file.exists() || QLockFile(path).getLockInfo(&pid, &host, &application) ||
            file.lastModified().msecsTo(QDateTime::currentDateTime()) <= kOwnerlessLockMs)
            continue;
        removed = QFile::remove(path) || removed;
    }
    return removed;
}

void SingleInstance::listen()
{
    // A socket file left by a crashed copy would block listen().
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            auto lineTaken = std::make_shared<bool>(false);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, lineTaken] {
                if (*lineTaken) {
                    socket->readAll(); // one request per connection: the rest is not ours
                    return;
                }
                buffer->append(socket->readAll());
                if (buffer->startsWith("activate")) {
                    Q_EMIT activationRequested();
                    socket->disconnectFromServer();
                    return;
                }
                const qsizetype end = buffer->indexOf('\n');
                if (end < 0 && buffer->size() < kMaxLine)
                    return; // the rest of the line is still on its way
                const QByteArray line = buffer->left(end < 0 ? buffer->size() : end);
                buffer->clear();
                *lineTaken = true;
                if (!line.startsWith(kRequest)) {
                    socket->disconnectFromServer();
                    return;
                }
                auto replied = std::make_shared<bool>(false);
                const QPointer<QLocalSocket> sender(socket);
                answer(
                    line.mid(qsizetype(sizeof kRequest) - 1),
                    [sender, replied](const QByteArray& reply) {
                        if (std::exchange(*replied, true) || !sender)
                            return;
                        sender->write(reply + '\n');
                        sender->flush();
                        sender->disconnectFromServer();
                    },
                    [sender, replied](const QByteArray& progress) {
                        if (*replied || !sender)
                            return;
                        // Out at once: the sender may need it should this process end next.
                        sender->write(progress + '\n');
                        sender->flush();
                    });
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server->listen(m_socketPath);
}

void SingleInstance::answer(const QByteArray& line, const Reply& reply, const Reply& progress) const
{
    const qsizetype blank = line.indexOf(' ');
    bool ok = false;
    const qint64 sent = line.left(blank).toLongLong(&ok);
    if (blank < 0 || !ok)
        return reply(refusal("Not a request"));
    const qint64 age = QDateTime::currentMSecsSinceEpoch() - sent;
    if (age > kRequestMaxAgeMs)
        return reply(refusal("The request came too late"));
    if (!m_handler)
        return reply(refusal("The organiser is still starting"));
    m_handler(line.mid(blank + 1), reply, progress);
}
