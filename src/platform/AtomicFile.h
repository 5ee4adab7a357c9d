#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Writes the bytes to a temporary file beside the path and renames it over the old file, so
// a crash or a full disk never leaves a half-written file. False when anything failed; the
// old file is then as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The same, with the file readable and writable by its owner alone (mode 0600) from the
// moment it appears: for files that hold secrets.
bool WriteFileAtomicallyOwnerOnly(const QString& path, const QByteArray& bytes);

// Takes one piece of the file; false when it could not be written.
using FileChunkSink = std::function<bool(QByteArrayView chunk)>;

// The same atomic write for content made in pieces: `produce` hands each piece to the sink
// as it is made, so the whole file is never held in memory. False when `produce` returns
// false or anything failed; the old file is then as it was.
bool WriteFileAtomicallyInPieces(const QString& path,
                                 const std::function<bool(const FileChunkSink&)>& produce);
