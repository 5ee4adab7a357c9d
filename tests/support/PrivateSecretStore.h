#pragma once

#include "support/PrivateSessionBus.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

// A desktop secret store of a test's own: a private D-Bus session bus with gnome-keyring's
// secret service on it, whose keyring lives in a temporary folder, so that the user's own
// keyring is never touched. start() points DBUS_SESSION_BUS_ADDRESS of this process at it
// (before anything here has used D-Bus). available() is false when dbus-daemon or
// gnome-keyring-daemon is missing.
class PrivateSecretStore final
{
public:
    PrivateSecretStore()
        : m_keyringProgram(QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")))
    {}
    ~PrivateSecretStore()
    {
        if (m_keyring.state() != QProcess::NotRunning) {
            m_keyring.kill();
            m_keyring.waitForFinished(5000);
        }
    }
    PrivateSecretStore(const PrivateSecretStore&) = delete;
    PrivateSecretStore& operator=(const PrivateSecretStore&) = delete;

    bool available() const
    {
        return m_bus.available() && !m_keyringProgram.isEmpty() && m_dir.isValid();
    }
    QString busAddress() const { return m_bus.address(); }

    // Starts the bus and the secret service, its login keyring unlocked, and waits (bounded)
    // until the service has taken its name.
    bool start()
    {
        // A bus that starts no services of its own: the desktop's secret service, started on
        // demand, would use the user's keyring.
        if (!available() || !m_bus.start())
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress().toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress());
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_keyring.setProcessEnvironment(env);
        m_keyring.start(m_keyringProgram,
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(5000))
            return false;
        // The login keyring is made with this password, so it is there and unlocked.
        m_keyring.write("test keyring");
        m_keyring.waitForBytesWritten(5000); // no event loop runs here to write it later
        m_keyring.closeWriteChannel();
        return waitFor([this] {
            QProcess ask;
            QProcessEnvironment askEnv = QProcessEnvironment::systemEnvironment();
            askEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress());
            ask.setProcessEnvironment(askEnv);
            ask.start(QStringLiteral("dbus-send"),
                      {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                       QStringLiteral("--dest=org.freedesktop.secrets"),
                       QStringLiteral("/org/freedesktop/secrets"),
                       QStringLiteral("org.freedesktop.Secret.Service.ReadAlias"),
                       QStringLiteral("string:default")});
            return ask.waitForFinished(5000) && ask.exitCode() == 0 &&
                   ask.readAllStandardOutput().contains("/collection/login");
        });
    }

private:
    template <typename F> static bool waitFor(F ready)
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (ready())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QString m_keyringProgram;
    PrivateSessionBus m_bus; // stopped after the keyring
    QProcess m_keyring;
};
