#pragma once

// What the fuzz targets share: a stop that libFuzzer reports with the input, a program folder
// and settings folder of their own (in memory where the system has /dev/shm), and files
// written whole from an input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace Fuzz {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

// ORVENDA_HOME and XDG_CONFIG_HOME point into one temporary folder for the whole run.
class Folders final
{
public:
    Folders()
    {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        m_dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orvenda-fuzz-XXXXXX"));
        QDir(m_dir->path()).mkpath(QStringLiteral("home"));
        QDir(m_dir->path()).mkpath(QStringLiteral("config"));
        qputenv("ORVENDA_HOME", QFile::encodeName(home()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    }
    QString home() const { return m_dir->filePath(QStringLiteral("home")); }
    QString homeFile(const QString& name) const { return home() + QLatin1Char('/') + name; }
    QString scratch(const QString& name) const { return m_dir->filePath(name); }
    // Removes every file of the program folder.
    void clearHome() const
    {
        QDir dir(home());
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(name);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The input as up to `count` parts separated by the line "--next file--".
inline QList<QByteArray> parts(const QByteArray& input, int count)
{
    QList<QByteArray> out;
    qsizetype pos = 0;
    while (out.size() + 1 < count) {
        const qsizetype at = input.indexOf("\n--next file--\n", pos);
        if (at < 0)
            break;
        out.append(input.mid(pos, at - pos));
        pos = at + 15;
    }
    out.append(input.mid(pos));
    return out;
}

} // namespace Fuzz
