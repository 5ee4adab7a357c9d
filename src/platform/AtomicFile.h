#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes to a temporary file beside the path and renames it over the old file, so
// a crash or a full disk never leaves a half-written file. False when anything failed; the
// old file is then as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
