#pragma once

#include "store/FileError.h"
#include "store/GridTable.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TaskStore;

// Archives: six files that share one base path P and differ in their extensions. P holds the
// dated tasks, ".AR2" the to-do tasks, ".AR3" the completed tasks, ".AR4" the holidays, ".AR5"
// the abbreviations (only when "abbrev.grd" exists) and ".AR6" a byte copy of the password
// file (empty when there is none).
namespace Archive {

// P with the extension: the extension of P's file name (from its last ".") is replaced by it;
// a file name without extension gets it appended.
QString companionPath(const QString& base, const QString& extension);
// P, then P with ".AR2" to ".AR6".
QStringList filePaths(const QString& base);

// "Backup1.arb" (Sunday) to "Backup7.arb" (Saturday).
QString autoBackupName(const QDate& date);
// The archive of the data as they were before the last restore.
QString beforeRestoreName();

// What an archive is made from: the four tables in memory and two files of the program folder.
struct Sources
{
    const GridTable& store;
    const GridTable& nonday;
    const GridTable& completed;
    const GridTable& holidays;
    // Copied as a table when the file exists.
    QString abbrevPath;
    // Copied byte for byte; the copy is empty when the file does not exist.
    QString passwordPath;
    // When set, makes the ".AR6" bytes of the password file's bytes (adding what a restore
    // elsewhere needs); throws FileError when it cannot.
    std::function<QByteArray(const QByteArray&)> packPasswords;
};

// Writes the archive with base path P. Every file is first written whole beside its place and
// only when all of them are written are they renamed into place, so a failure leaves an
// earlier archive of the same name whole. An ".AR5" left from an earlier archive is removed
// when there is no abbreviation file. Throws FileError naming the file that failed.
void MakeBackup(const QString& base, const Sources& sources);

// MakeBackup of autoBackupName(today) in the program folder; any failure is ignored. True
// when the archive was written.
bool AutoBackup(const Sources& sources, const QDate& today);

// Where a restore puts what it reads.
struct RestoreTargets
{
    TaskStore& tasks;
    GridTable& completed;
    QString completedPath;
    QString holidayPath;
    QString abbrevPath;
    QString passwordPath;
    // The current data are archived here before anything changes.
    QString beforeRestorePath;
    // When set, makes the password file's bytes of the ".AR6" bytes, asking the user what it
    // needs; nothing leaves the password file as it is (the user was told why). Unset, the
    // ".AR6" is copied byte for byte.
    std::function<std::optional<QByteArray>(const QByteArray&)> unpackPasswords;
};

enum class RestoreOutcome
{
    // P, ".AR2" or ".AR3" is missing: nothing changed.
    MissingFile,
    // The current data could not be archived first: nothing changed.
    NotArchivedFirst,
    // The abbreviations could not be restored; the password file was left alone.
    AbbreviationsFailed,
    // At least one table could not be loaded or saved; the others were restored.
    Partial,
    Complete
};

// "Could not restore ... there seems to be a missing file. Looking for ARB, AR2 and AR3 file
// extensions"
QString missingFileMessage();
// "Could not load up the archive ... must be corrupt"
QString corruptMessage();

// Loads the archive with base path P back over the current data, showing every message on
// the way. Every file of the archive is read first; then the current data are archived to
// targets.beforeRestorePath (a failure stops here, nothing changed); then the dated tasks,
// the to-do tasks and the completed tasks are put in place and saved, the holidays,
// abbreviations and password file are written over their files when the archive holds them
// (an empty password copy, of an archive made without a password list, removes the file).
// Files that hold the user's data are written user-only.
RestoreOutcome Restore(const QString& base, const Sources& current, const RestoreTargets& targets);

} // namespace Archive
