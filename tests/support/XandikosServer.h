#pragma once

#include "support/LocalCalDavServer.h"

#include <QStandardPaths>
#include <QTcpServer>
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
    // (The server ends before its folder goes.)
    ~XandikosServer() override { stop(); }
    XandikosServer(const XandikosServer&) = delete;
    XandikosServer& operator=(const XandikosServer&) = delete;

    bool available() const override { return m_available; }
    QString name() const override { return QStringLiteral("Xandikos"); }
    bool checksPasswords() const override { return false; }

    bool start() override
    {
        return m_available &&
               run(m_program,
                   {QStringLiteral("-d"), m_dir.path(), QStringLiteral("--current-user-principal"),
                    QStringLiteral("/alice/"), QStringLiteral("--autocreate"), QStringLiteral("-l"),
                    QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port)});
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    bool m_available = false;
};
