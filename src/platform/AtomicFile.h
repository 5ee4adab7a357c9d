#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <functional>

// Every data file is written whole to a temporary file beside its place and renamed over the
// old one, so a crash or a full disk never leaves a half-written file.
//
// Who may read what a write makes is decided here, in one place: a file that holds a secret
// (the caller says so), and every file in the program folder or below it, is readable and
// writable by its owner alone (mode 0600) from the moment it appears; any other file gets the
// usual mode of a new file (the umask's).

// False when anything failed; the old file is then as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The same, user-only wherever the file is: for files that hold secrets.
bool WriteFileAtomicallyOwnerOnly(const QString& path, const QByteArray& bytes);

// Takes one piece of the file; false when it could not be written.
using FileChunkSink = std::function<bool(QByteArrayView chunk)>;

// The same atomic write for content made in pieces: `produce` hands each piece to the sink
// as it is made, so the whole file is never held in memory. False when `produce` returns
// false or anything failed; the old file is then as it was.
bool WriteFileAtomicallyInPieces(const QString& path,
                                 const std::function<bool(const FileChunkSink&)>& produce);

// One file of several that take their places together (an archive): written whole beside
// its place now, renamed into place by commit(); destroyed uncommitted, it leaves the old
// file as it was. User-only, as a file that holds a secret.
class StagedFile final
{
public:
    StagedFile(const QString& path, const QByteArray& bytes);
    // The content made in pieces, as WriteFileAtomicallyInPieces takes it.
    StagedFile(const QString& path, const std::function<bool(const FileChunkSink&)>& produce);
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // False when the bytes could not be written beside the place.
    bool written() const { return m_written; }
    // False when the file could not take its place (or was not written).
    bool commit();
    QString path() const { return m_file.fileName(); }

private:
    QSaveFile m_file;
    bool m_written = false;
};

// Whether a file at the path is made user-only by the writes above without being asked: it
// lies in the program folder or below it.
bool IsInProgramFolder(const QString& path);

// Creates the folder and any missing folder above it readable by the user alone (mode 0700);
// folders that exist keep their mode. False when the folder does not exist afterwards.
bool MakeUserOnlyFolder(const QString& path);
