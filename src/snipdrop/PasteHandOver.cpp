/*
 * Passes a password over a local socket from a newly started process to one already listening, or
 * makes the new process the listener. start() first acts as client through offer() and creates the
 * server only when that fails, with a lock file beside the socket keeping two starts apart. A
 * message is a four-byte length and then the password; the listener answers one byte once it has
 * read it whole. onConnection() serves the listening side until stopListening() deletes the
 * server.
 */
#include "PasteHandOver.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>

namespace {
constexpr int kWaitMs = 3000;
// A larger message is no password; the connection is dropped.
constexpr quint32 kMaxBytes = 16u << 20;
constexpr char kAck = '1';

// QDataStream writes the length big-endian: a 5-byte password becomes 00 00 00 05 and its own
// bytes, 9 in all.
QByteArray frame(const QByteArray& password)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(password.size());
    bytes.append(password);
    return bytes;
}
} // namespace

PasteHandOver::PasteHandOver(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
{}

PasteHandOver::~PasteHandOver()
{
    stopListening();
}

QString PasteHandOver::defaultSocketPath()
{
    // The runtime folder is the user's alone (mode 0700, checked by Qt).
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/orvenda-snipdrop");
}

bool PasteHandOver::offer(const QByteArray& password)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    QByteArray message = frame(password);
    socket.write(message);
    message.fill('\0');
    if (!socket.waitForBytesWritten(kWaitMs))
        return false;
    // Written bytes have only left this process; the hand-over counts once the answer byte is
    // here.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kWaitMs))
            return false;
    }
    return socket.read(1) == QByteArray(1, kAck);
}

PasteHandOver::Role PasteHandOver::start(const QByteArray& password)
{
    // Two starts at the same moment take turns: the second finds the first listening.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    // The waits in offer() can take 3 s each, about 9 s together, while the lock is held, so its
    // age limit lies above that.
    lock.setStaleLockTime(10000);
    const bool locked = lock.tryLock(kWaitMs);
    if (offer(password))
        return Role::HandedOver;
    // Without the lock another start may be just about to listen, and removing the socket file
    // could cut off its server.
    if (!locked)
        return Role::Alone;
    // Nobody answered: a socket file left by a helper that crashed goes.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        delete m_server;
        m_server = nullptr;
        return Role::Alone;
    }
    connect(m_server, &QLocalServer::newConnection, this, &PasteHandOver::onConnection);
    return Role::Listening;
}

void PasteHandOver::stopListening()
{
    if (!m_server)
        return;
    m_server->close();
    // Sockets from nextPendingConnection() are children of the server and go with it.
    delete m_server;
    m_server = nullptr;
}

void PasteHandOver::onConnection()
{
    while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Data may come in pieces. peek() leaves the length in the buffer, so each readyRead
            // starts from the same place; for a 5-byte password nothing is consumed before 9 bytes
            // are there.
            if (socket->bytesAvailable() < 4)
                return;
            QDataStream in(socket->peek(4));
            quint32 size = 0;
            in >> size;
            if (size > kMaxBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < qint64(size) + 4)
                return;
            socket->read(4);
            QByteArray password = socket->read(size);
            socket->write(QByteArray(1, kAck));
            socket->flush();
            Q_EMIT received(password);
            password.fill('\0');
        });
    }
}
