#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes to a temporary file beside the path and renames it over the old file, so
// a crash or a full disk never leaves a half-written file. False when anything failed; the
// old file is then as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The same, with the file readable and writable by its owner alone (mode 0600) from the
// moment it appears: for files that hold secrets.
bool WriteFileAtomicallyOwnerOnly(const QString& path, const QByteArray& bytes);
