/*
 * Copies the task tables, the holidays, the abbreviations and the password file into a set of up
 * to six sibling files, and loads such a set back. filePaths() fixes the order of the set, and
 * MakeBackup() and Restore() both pick files by their index in it. MakeBackup() stages all
 * contents before it renames the first file, and AutoBackup() runs it under a weekday name.
 * Restore() reads the set into memory, has MakeBackup() archive the current data, and only then
 * replaces tables and files. Failures travel as FileError: Restore() turns them into message boxes
 * and an outcome, AutoBackup() into false.
 */
#include "store/Archive.h"

#include "platform/AtomicFile.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace Archive {

namespace {

// The order matters: filePaths() puts the base first, so entry i here becomes paths[i + 1], and
// ".AR5" is paths[4].
const QStringList& extensions()
{
    static const QStringList list{QStringLiteral(".AR2"), QStringLiteral(".AR3"),
                                  QStringLiteral(".AR4"), QStringLiteral(".AR5"),
                                  QStringLiteral(".AR6")};
    return list;
}

QString cannotCreate(const QString& path)
{
    return QStringLiteral("Cannot Create ") + path;
}

QString cannotOpen(const QString& path)
{
    return QStringLiteral("Cannot open file ") + path;
}

// The whole file; throws FileError when it cannot be read.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(cannotOpen(path));
    try {
        QByteArray bytes = file.readAll();
        // readAll() returns whatever it got before a read error, so only this check keeps a
        // truncated copy from passing as the whole file.
        if (file.error() != QFileDevice::NoError)
            throw FileError(cannotOpen(path));
        return bytes;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as FileError too, so callers have one exception type
        // to handle.
        throw FileError(cannotOpen(path));
    }
}

// One archive file written beside its place (user-only: an archive holds the user's tasks and
// passwords), renamed into place by commit().
class PendingFile final
{
public:
    PendingFile(const QString& path, const QByteArray& bytes) : m_file(path, bytes)
    {
        if (!m_file.written())
            throw FileError(cannotCreate(path));
    }
    // A table's file form, written in pieces as it is made (no second copy of the table).
    PendingFile(const QString& path, const GridTable& table)
        : m_file(path,
                 [&table](const FileChunkSink& sink) { return GridFile::writePieces(table, sink); })
    {
        if (!m_file.written())
            throw FileError(cannotCreate(path));
    }
    void commit()
    {
        if (!m_file.commit())
            throw FileError(cannotCreate(m_file.path()));
    }

private:
    StagedFile m_file;
};

// Drops the error's text: Restore() reports an empty result with corruptMessage() once the current
// data are archived.
std::optional<GridTable> loadTable(const QString& path)
{
    try {
        GridTable table;
        GridFile::LoadGridFile(table, path);
        return table;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

} // namespace

QString companionPath(const QString& base, const QString& extension)
{
    // Only the file name is searched, so a dot in a folder name does not count. For
    // "/a.b/Backup1.arb" the name has 11 characters and its last dot is at 7, so 4 characters are
    // cut and ".AR2" gives "/a.b/Backup1.AR2".
    const QString name = QFileInfo(base).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return base + extension;
    return base.left(base.size() - (name.size() - dot)) + extension;
}

QStringList filePaths(const QString& base)
{
    QStringList paths{base};
    for (const QString& extension : extensions())
        paths.append(companionPath(base, extension));
    return paths;
}

// Monday gives 1 % 7 + 1 = 2, Saturday 6 % 7 + 1 = 7 and Sunday 7 % 7 + 1 = 1. The names repeat
// after a week, so each automatic backup replaces the one of the same weekday.
QString autoBackupName(const QDate& date)
{
    // Qt counts Monday as 1 and Sunday as 7; the archives count Sunday as 1.
    return QStringLiteral("Backup%1.arb").arg(date.dayOfWeek() % 7 + 1);
}

QString beforeRestoreName()
{
    return QStringLiteral("BeforeRestore.arb");
}

void MakeBackup(const QString& base, const Sources& sources)
{
    const QStringList paths = filePaths(base);
    // Asked once, so that writing the abbreviation copy and removing an old one at the end follow
    // the same answer.
    const bool withAbbreviations = QFileInfo(sources.abbrevPath).isFile();

    std::vector<std::unique_ptr<PendingFile>> pending;
    QString current;
    const auto write = [&pending, &current](const QString& path, const GridTable& table) {
        // Set before the file is made, so that the bad_alloc handler below can name the file being
        // worked on.
        current = path;
        pending.push_back(std::make_unique<PendingFile>(path, table));
    };
    try {
        write(paths[0], sources.store);
        write(paths[1], sources.nonday);
        write(paths[2], sources.completed);
        write(paths[3], sources.holidays);
        if (withAbbreviations) {
            // Read as a table and written again, every cell text whole.
            current = paths[4];
            GridTable abbreviations;
            GridFile::LoadGridFile(abbreviations, sources.abbrevPath);
            write(paths[4], abbreviations);
        }
        current = paths[5];
        // Without a password file the bytes are empty, but the ".AR6" is still written; an empty
        // copy tells Restore() that there was no list. packPasswords is called with empty bytes in
        // that case too.
        const QByteArray passwords = QFileInfo(sources.passwordPath).isFile()
                                         ? readBytes(sources.passwordPath)
                                         : QByteArray();
        pending.push_back(std::make_unique<PendingFile>(
            paths[5], sources.packPasswords ? sources.packPasswords(passwords) : passwords));
    } catch (const std::bad_alloc&) {
        throw FileError(cannotCreate(current));
    }
    // Every file is written: now they take their places.
    for (const auto& file : pending)
        file->commit();
    // An abbreviation copy of an earlier archive of this name would come back with this one.
    if (!withAbbreviations && QFileInfo::exists(paths[4]) && !QFile::remove(paths[4]))
        throw FileError(QStringLiteral("Cannot delete ") + paths[4]);
}

bool AutoBackup(const Sources& sources, const QDate& today)
{
    try {
        MakeBackup(ProgramFolder::filePath(autoBackupName(today)), sources);
        // Reached only when nothing was thrown; the catch below takes every exception, so the
        // caller sees just true or false.
        return true;
    } catch (...) {
        return false;
    }
}

QString missingFileMessage()
{
    return QStringLiteral("Could not restore ... there seems to be a missing file. Looking for "
                          "ARB, AR2 and AR3 file extensions");
}

QString corruptMessage()
{
    return QStringLiteral("Could not load up the archive ... must be corrupt");
}

RestoreOutcome Restore(const QString& base, const Sources& current, const RestoreTargets& targets)
{
    const QStringList paths = filePaths(base);
    // Only these three files are required. Holidays, abbreviations and passwords may be absent,
    // and their steps are then skipped.
    if (!QFileInfo::exists(paths[0]) || !QFileInfo::exists(paths[2]) ||
        !QFileInfo::exists(paths[1])) {
        ErrorBox(missingFileMessage());
        return RestoreOutcome::MissingFile;
    }

    // Everything is read before anything changes (the archive may be the one the current data
    // are about to be written over).
    std::optional<GridTable> store = loadTable(paths[0]);
    std::optional<GridTable> nonday = loadTable(paths[1]);
    std::optional<GridTable> completed = loadTable(paths[2]);
    // Kept apart from the load result: an absent holiday file is passed over silently, while one
    // that does not load is reported as corrupt.
    const bool hasHolidays = QFileInfo::exists(paths[3]);
    std::optional<GridTable> holidays = hasHolidays ? loadTable(paths[3]) : std::nullopt;
    const bool hasAbbreviations = QFileInfo::exists(paths[4]);
    std::optional<GridTable> abbreviations;
    QString abbreviationError;
    if (hasAbbreviations) {
        try {
            abbreviations.emplace();
            GridFile::LoadGridFile(*abbreviations, paths[4]);
        } catch (const FileError& e) {
            // A load that failed midway may have filled part of the table, so it is discarded. The
            // message is kept and shown only when the abbreviations' turn comes.
            abbreviations.reset();
            abbreviationError = e.message();
        }
    }
    bool hasPasswords = QFileInfo::exists(paths[5]);
    std::optional<QByteArray> passwords;
    QString passwordError;
    if (hasPasswords) {
        try {
            passwords = readBytes(paths[5]);
        } catch (const FileError& e) {
            passwordError = e.message();
        }
    }
    // What a password list from elsewhere needs is asked now, before anything changes.
    if (passwords && targets.unpackPasswords) {
        passwords = targets.unpackPasswords(*passwords);
        // When unpackPasswords returns nothing, the password step is skipped and does not count as
        // a failure, so the outcome can still be Complete.
        hasPasswords = passwords.has_value();
    }

    try {
        // Must stay ahead of the assignments below: the sources are references to live tables,
        // which may be the very ones about to be replaced.
        MakeBackup(targets.beforeRestorePath, current);
    } catch (const FileError& e) {
        ErrorBox(QStringLiteral("Nothing was restored: the current data could not be archived "
                                "first.\n\n") +
                 e.message());
        return RestoreOutcome::NotArchivedFirst;
    }

    // From here on a failure is shown and remembered, but the next table is still tried.
    bool failed = false;
    const auto corrupt = [&failed] {
        failed = true;
        ErrorBox(corruptMessage());
    };
    const auto saveFailed = [&failed](const FileError& e) {
        failed = true;
        ErrorBox(e.message());
    };

    if (store) {
        // The table in memory is replaced before the step that can throw, so after a reported
        // failure the program still works with the archive's tasks.
        targets.tasks.store() = std::move(*store);
        try {
            targets.tasks.SortGridStore();
        } catch (const FileError& e) {
            saveFailed(e);
        }
    } else {
        corrupt();
    }
    if (nonday) {
        targets.tasks.nonday() = std::move(*nonday);
        try {
            targets.tasks.saveNonday();
        } catch (const FileError& e) {
            saveFailed(e);
        }
    } else {
        corrupt();
    }
    if (completed) {
        targets.completed = std::move(*completed);
        try {
            GridFile::SaveGridFile(targets.completed, targets.completedPath);
        } catch (const FileError& e) {
            saveFailed(e);
        }
    } else {
        corrupt();
    }
    if (hasHolidays) {
        if (holidays) {
            try {
                // Only the file is written; the holidays read here are not put into any table in
                // memory.
                GridFile::SaveGridFile(*holidays, targets.holidayPath);
            } catch (const FileError& e) {
                saveFailed(e);
            }
        } else {
            corrupt();
        }
    }

    if (hasAbbreviations) {
        try {
            // Rethrows the earlier load failure so that it shares the handler for a failed save.
            if (!abbreviations)
                throw FileError(abbreviationError);
            GridFile::SaveGridFile(*abbreviations, targets.abbrevPath);
        } catch (const FileError& e) {
            ErrorBox(e.message());
            // Unlike the other failures this one ends the restore, before the password step, and
            // its outcome takes precedence over an earlier Partial.
            return RestoreOutcome::AbbreviationsFailed;
        }
    }

    if (hasPasswords) {
        // Only a failed read leads here, since a refusal by unpackPasswords has cleared
        // hasPasswords; passwordError is therefore set.
        if (!passwords) {
            failed = true;
            ErrorBox(passwordError);
        } else if (passwords->isEmpty()) {
            // The archive was made without a password list (its copy is empty): there is
            // none after the restore either, rather than an empty file that reads as damaged.
            if (QFileInfo::exists(targets.passwordPath) && !QFile::remove(targets.passwordPath)) {
                failed = true;
                ErrorBox(QStringLiteral("Cannot delete ") + targets.passwordPath);
            }
        } else if (!WriteFileAtomicallyOwnerOnly(targets.passwordPath, *passwords)) {
            failed = true;
            ErrorBox(cannotCreate(targets.passwordPath));
        }
    }
    return failed ? RestoreOutcome::Partial : RestoreOutcome::Complete;
}

} // namespace Archive
