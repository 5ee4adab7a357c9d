#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// A fresh program folder (ORVENDA_HOME: the data files) and settings folder
// (XDG_CONFIG_HOME: the settings hive and the autostart entry) for one test; both folders go
// when the object goes, and so do both variables while they still name them.
class ScopedTestFolders final
{
public:
    ScopedTestFolders()
    {
        qputenv("ORVENDA_HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }
    // A newer ScopedTestFolders may have taken the variables over already; they stay then.
    ~ScopedTestFolders()
    {
        if (qgetenv("ORVENDA_HOME") == QFile::encodeName(m_home.path()))
            qunsetenv("ORVENDA_HOME");
        if (qgetenv("XDG_CONFIG_HOME") == QFile::encodeName(m_config.path()))
            qunsetenv("XDG_CONFIG_HOME");
    }
    ScopedTestFolders(const ScopedTestFolders&) = delete;
    ScopedTestFolders& operator=(const ScopedTestFolders&) = delete;

    bool isValid() const { return m_home.isValid() && m_config.isValid(); }
    QString homePath() const { return m_home.path(); }
    QString homeFile(const QString& name) const { return m_home.filePath(name); }
    QString configPath() const { return m_config.path(); }
    QString configFile(const QString& name) const { return m_config.filePath(name); }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_config;
};
