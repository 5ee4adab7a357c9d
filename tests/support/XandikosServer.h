#pragma once

#include "support/LocalCalDavServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

// A Xandikos CalDAV server of a test's own: a free loopback port, a temporary folder, the
// principal /alice/ (Xandikos asks for no password: it leaves that to a proxy in front of it).
class XandikosServer final : public LocalCalDavServer
{
public:
    XandikosServer()
    {
        m_program = QStandardPaths::findExecutable(QStringLiteral("xandikos"));
        QTcpServer probe;
        if (m_program.isEmpty() || !m_dir.isValid() || !probe.listen(QHostAddress::LocalHost, 0))
            return;
        m_port = probe.serverPort();
        m_available = true;
    }
    ~XandikosServer() override { stop(); }
    XandikosServer(const XandikosServer&) = delete;
    XandikosServer& operator=(const XandikosServer&) = delete;

    bool available() const override { return m_available; }
    QUrl url() const override { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)); }
    QString name() const override { return QStringLiteral("Xandikos"); }
    bool checksPasswords() const override { return false; }

    bool start() override
    {
        if (!m_available)
            return false;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(m_program, {QStringLiteral("-d"), m_dir.path(),
                                    QStringLiteral("--current-user-principal"),
                                    QStringLiteral("/alice/"), QStringLiteral("--autocreate"),
                                    QStringLiteral("-l"), QStringLiteral("127.0.0.1"),
                                    QStringLiteral("-p"), QString::number(m_port)});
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
    void stop() override
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    quint16 m_port = 0;
    bool m_available = false;
    QProcess m_process;
};
