#include "tasks/PersonalWordList.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>

#include <optional>

namespace {

// The words of the file (none when there is no file); nothing when it cannot be read.
std::optional<QStringList> readFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList words;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

} // namespace

namespace PersonalWordList {

QString path()
{
    return ProgramFolder::filePath(QStringLiteral("orvenda.dic"));
}

QStringList read(const QString& path)
{
    return readFile(path).value_or(QStringList());
}

void add(const QString& path, const QString& word)
{
    // A list that exists but cannot be read is not overwritten with this word alone.
    std::optional<QStringList> existing = readFile(path);
    if (!existing)
        throw FileError(QStringLiteral("Cannot open file ") + path);
    QStringList& words = *existing;
    if (word.trimmed().isEmpty() || words.contains(word))
        return;
    words.append(word);
    QByteArray bytes;
    for (const QString& entry : words)
        bytes += entry.toUtf8() + "\r\n";
    if (!WriteFileAtomically(path, bytes))
        throw FileError(QStringLiteral("Cannot Create ") + path);
}

} // namespace PersonalWordList
