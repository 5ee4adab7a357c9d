/*
 * Reads and writes category lists as text, one entry a line. read and write do the file access and
 * leave the format to fromBytes and toBytes. A failed read comes back as an empty optional, which
 * readOrEmpty flattens to an empty list, whereas a failed write throws.
 */
#include "store/CategoryFile.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "store/TextCodec.h"

#include <QFile>

namespace CategoryFile {

QString listPath()
{
    return ProgramFolder::filePath(QStringLiteral("category.xxx"));
}

QString tickedPath()
{
    return ProgramFolder::filePath(QStringLiteral("category.yyy"));
}

QByteArray toBytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        TextCodec::appendEncoded(out, line);
        out.append("\r\n");
    }
    return out;
}

QStringList fromBytes(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        if (end > start)
            lines.append(TextCodec::decode(bytes.constData() + start, end - start));
        // CR LF, LF and a lone CR each end one line.
        if (end < size && bytes.at(end) == '\r' && end + 1 < size && bytes.at(end + 1) == '\n')
            ++end;
        // When the last line has no line end this is size + 1, which ends the loop: for "a", CR,
        // LF, "b" start goes 0, 3, 5.
        start = end + 1;
    }
    return lines;
}

std::optional<QStringList> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll can return part of the data before an error, so without this check a cut list would
    // pass for the whole.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return fromBytes(bytes);
}

QStringList readOrEmpty(const QString& path)
{
    return read(path).value_or(QStringList());
}

void write(const QString& path, const QStringList& lines)
{
    if (!WriteFileAtomically(path, toBytes(lines)))
        throw FileError(QStringLiteral("Cannot Create ") + path);
}

} // namespace CategoryFile
