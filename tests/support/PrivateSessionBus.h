/*
 * Runs dbus-daemon as a child process that listens on a socket in a temporary folder. start()
 * writes a configuration naming address(), launches the program and polls for the socket file; the
 * destructor ends the process before the folder is deleted.
 */
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

// A D-Bus session bus of a test's own (dbus-daemon in a temporary folder, starting no
// services of its own), so that nothing reaches the user's desktop. available() is false
// without dbus-daemon.
class PrivateSessionBus final
{
public:
    PrivateSessionBus() : m_program(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")))
    {}
    ~PrivateSessionBus()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished(5000);
        }
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool available() const { return !m_program.isEmpty() && m_dir.isValid(); }
    QString address() const
    {
        // The socket's file name here must be the one start() waits for.
        return QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus"));
    }

    // Starts the bus and waits (bounded) until it listens.
    bool start()
    {
        if (!available())
            return false;
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                     "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>" +
                     address().toUtf8() +
                     "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                     "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Flushes the text to disk; the daemon reads it as soon as it starts.
        config.close();
        // With --nofork the daemon remains the process that m_bus holds, so the destructor's
        // kill() reaches it.
        m_bus.start(m_program, {QStringLiteral("--nofork"),
                                QStringLiteral("--config-file=") + config.fileName()});
        if (!m_bus.waitForStarted(5000))
            return false;
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            // A started process need not listen yet; the socket file appears once the daemon has
            // bound its address.
            if (QFileInfo::exists(m_dir.filePath(QStringLiteral("bus"))))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

private:
    // Declared before m_bus and so destroyed after it: the folder outlasts the process using it.
    QTemporaryDir m_dir;
    QString m_program;
    QProcess m_bus;
};
