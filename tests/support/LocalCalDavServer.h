#pragma once

#include "sync/CalDavClient.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>

// A CalDAV server program of a test's own on a loopback port (Radicale, Xandikos).
class LocalCalDavServer
{
public:
    virtual ~LocalCalDavServer() { stop(); }
    // Whether the program is installed (else the test skips).
    virtual bool available() const = 0;
    virtual bool start() = 0;
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)); }
    // The test's user on every such server.
    static constexpr const char* user() { return "alice"; }
    static constexpr const char* password() { return "correct horse"; }
    // That user's account on this server, for the calendar of that name.
    CalDavAccount account(const QString& calendar = QStringLiteral("Tasks")) const
    {
        CalDavAccount account;
        account.server = url();
        account.user = QString::fromLatin1(user());
        account.password = QString::fromLatin1(password());
        account.calendar = calendar;
        account.timeoutMs = 20000;
        return account;
    }
    virtual QString name() const = 0;
    // Whether it refuses a wrong password (Xandikos leaves that to a proxy in front of it).
    virtual bool checksPasswords() const = 0;

protected:
    // Starts the program and waits (bounded) until it takes connections on the port.
    bool run(const QString& program, const QStringList& arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            m_process.waitForFinished(100);
        }
        return false;
    }

    quint16 m_port = 0;

private:
    QProcess m_process;
};
