#pragma once

#include <QFile>
#include <QTemporaryDir>

// A fresh program folder (ORVENDA_HOME: the data files) and settings folder
// (XDG_CONFIG_HOME: the settings hive and the autostart entry) for one test; both folders go
// when the object goes.
class ScopedTestFolders final
{
public:
    ScopedTestFolders()
    {
        qputenv("ORVENDA_HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    bool isValid() const { return m_home.isValid() && m_config.isValid(); }
    QString homePath() const { return m_home.path(); }
    QString homeFile(const QString& name) const { return m_home.filePath(name); }
    QString configPath() const { return m_config.path(); }
    QString configFile(const QString& name) const { return m_config.filePath(name); }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_config;
};
