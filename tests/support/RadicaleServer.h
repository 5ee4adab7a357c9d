#pragma once

#include "support/LocalCalDavServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

// A Radicale CalDAV server of its own for a test: a free loopback port, a temporary storage
// folder and a user file with one user. available() is false when radicale is not installed.
class RadicaleServer final : public LocalCalDavServer
{
public:
    // Where it keeps its objects: on disk (as a user's server would), or in memory (a tmpfs,
    // where Radicale's fsync after every write costs nothing; for benchmarks).
    enum class Storage
    {
        Disk,
        Memory
    };

    // Whether it checks the password (else it takes any, as a server on a trusted network).
    enum class Auth
    {
        Password,
        None
    };

    explicit RadicaleServer(Storage storage = Storage::Disk, Auth auth = Auth::Password)
        : m_dir(storage == Storage::Memory && QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                    ? QStringLiteral("/dev/shm/orvenda-radicale-XXXXXX")
                    : QDir::tempPath() + QStringLiteral("/orvenda-radicale-XXXXXX"))
    {
        m_program = QStandardPaths::findExecutable(QStringLiteral("radicale"));
        if (m_program.isEmpty() || !m_dir.isValid())
            return;
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return;
        m_port = probe.serverPort();
        probe.close();
        QFile users(m_dir.filePath(QStringLiteral("users")));
        if (!users.open(QIODevice::WriteOnly))
            return;
        users.write(QByteArray(user()) + ':' + password() + '\n');
        users.close();
        QFile config(m_dir.filePath(QStringLiteral("config")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        m_checksPasswords = auth == Auth::Password;
        const QString authentication =
            auth == Auth::None ? QStringLiteral("[auth]\ntype = none\n")
                               : QStringLiteral("[auth]\ntype = htpasswd\nhtpasswd_filename = %1\n"
                                                "htpasswd_encryption = plain\ndelay = 0\n")
                                     .arg(m_dir.filePath(QStringLiteral("users")));
        config.write(QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n%2"
                                    "[rights]\ntype = owner_only\n"
                                    "[storage]\nfilesystem_folder = %3\n"
                                    "[web]\ntype = none\n"
                                    "[logging]\nlevel = warning\n")
                         .arg(m_port)
                         .arg(authentication, m_dir.filePath(QStringLiteral("storage")))
                         .toUtf8());
        config.close();
        m_available = true;
    }
    // (The server ends before its folder goes.)
    ~RadicaleServer() override { stop(); }
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    bool available() const override { return m_available; }
    QString name() const override { return QStringLiteral("Radicale"); }
    bool checksPasswords() const override { return m_checksPasswords; }
    // The folder of the user's calendar `name`, for writing objects straight into it.
    QString collectionFolder(const QString& name) const
    {
        return m_dir.filePath(
            QStringLiteral("storage/collection-root/%1/%2").arg(QString::fromLatin1(user()), name));
    }

    // Starts the server and waits (bounded) until it takes connections.
    bool start() override
    {
        return m_available && run(m_program, {QStringLiteral("--config"),
                                              m_dir.filePath(QStringLiteral("config"))});
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    bool m_available = false;
    bool m_checksPasswords = true;
};
