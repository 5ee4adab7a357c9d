/*
 * Loads a grid file and, when the reading dropped something, sets the original bytes aside before
 * the caller's table changes. LoadGridFile parses into a scratch table, keepCopy writes the bytes
 * under the name copyPath finds, and only then does the result replace the table. An exception on
 * the way leaves the table as it was.
 */
#include "store/DamagedFile.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "store/FileError.h"
#include "store/GridFile.h"
#include "store/GridTable.h"

#include <QFile>

#include <new>
#include <optional>
#include <stdexcept>

namespace DamagedFile {

namespace {
// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> readAll(const QString& path)
{
    QByteArray bytes;
    if (!GridFile::readFileBytes(path, bytes))
        return std::nullopt;
    return bytes;
}
} // namespace

QString copyPath(const QString& path, const QByteArray& bytes)
{
    const QString base =
        path + QStringLiteral(".damaged-") + Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    QString candidate = base;
    for (int n = 2;; ++n) {
        const std::optional<QByteArray> existing = readAll(candidate);
        // A taken name is reused only for equal bytes; otherwise "-2" is tried, then "-3". An
        // existing file that cannot be read equals nothing and is passed over, not overwritten.
        if (!QFile::exists(candidate) || existing == bytes)
            return candidate;
        candidate = base + QLatin1Char('-') + QString::number(n);
    }
}

QString keepCopy(const QString& path, const QByteArray& bytes)
{
    const QString copy = copyPath(path, bytes);
    // A copy made earlier in this run (same bytes) was already reported.
    if (QFile::exists(copy))
        return QString();
    if (!WriteFileAtomically(copy, bytes))
        throw FileError(QStringLiteral("Cannot Create ") + copy);
    return QStringLiteral("Part of %1 could not be read and is left out. The file as it was is "
                          "kept as %2.")
        .arg(path, copy);
}

void LoadGridFile(GridTable& table, const QString& path, GridFile::RowWatch* watch)
{
    const QString cannotOpen = QStringLiteral("Cannot open file ") + path;
    std::optional<QByteArray> bytes;
    // The load keeps the table's shape for a file without a header line, as LoadGridFile does.
    GridTable loaded = table;
    bool dropped = false;
    try {
        bytes = readAll(path);
        if (!bytes)
            throw FileError(cannotOpen);
        // Parsing the bytes in memory means that a copy holds exactly what was parsed, even if the
        // file changes meanwhile.
        GridFile::fromBytes(loaded, *bytes, path, &dropped, watch);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like an unreadable file; a FileError passes both
        // handlers unchanged.
        throw FileError(cannotOpen);
    } catch (const std::length_error&) {
        throw FileError(cannotOpen);
    }
    if (dropped) {
        const QString warning = keepCopy(path, *bytes);
        if (!warning.isEmpty())
            WarningBox(warning);
    }
    table = std::move(loaded);
}

} // namespace DamagedFile
