/*
 * Runs orvenda-cli to its end against a throwaway copy of fixture files and hands back its exit
 * code and both output streams. The constructor copies the fixtures and points the child's
 * environment at three temporary folders, which go with the object. Successive runs on one object
 * share the data folder, so each sees what the earlier ones changed.
 */
#pragma once

// orvenda-cli as a real process on a temporary data folder made from a fixture folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

struct CliRun
{
    // Stays -1 when the program crashes, does not start or times out, so such a run matches none
    // of the expected exit codes.
    int code = -1;
    QByteArray out;
    QByteArray err;
};

class CliFolder final
{
public:
    // Copies grid.grd and gridNon.grd of tests/data/<fixtureDir> (and the category files
    // when `filtered`) into a fresh data folder with its own settings folder.
    explicit CliFolder(const QString& fixtureDir = QStringLiteral("cli"), bool filtered = false)
    {
        const QString from = QStringLiteral(ORVENDA_TEST_DATA "/") + fixtureDir + QLatin1Char('/');
        QStringList names{QStringLiteral("grid.grd"), QStringLiteral("gridNon.grd")};
        if (filtered)
            names << QStringLiteral("category.xxx") << QStringLiteral("category.yyy");
        for (const QString& name : names) {
            QFile::copy(from + name, path(name));
            // QFile::copy takes over the permissions of the fixture; without this a read-only
            // fixture would make the store unwritable for the program.
            QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("ORVENDA_HOME"), m_data.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }

    QString path(const QString& name) const { return m_data.filePath(name); }
    QByteArray bytes(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    const QProcessEnvironment& env() const { return m_env; }
    QProcessEnvironment& env() { return m_env; }

    static QString program() { return QStringLiteral(ORVENDA_BIN_DIR "/orvenda-cli"); }

    CliRun run(const QStringList& arguments, int timeoutMs = 20000) const
    {
        // Blocks the calling thread, so nothing in the test's own event loop is served meanwhile.
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(program(), arguments);
        CliRun r;
        if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.code = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

private:
    QTemporaryDir m_data;
    QTemporaryDir m_config;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_env;
};
