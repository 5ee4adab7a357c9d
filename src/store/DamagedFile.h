#pragma once

#include "store/GridFile.h"

#include <QString>

class GridTable;

// Task, to-do and completed-task files that lose something when read. The reading rules
// drop what does not fit (cells outside the table, lines that do not parse, data after an
// end-of-file mark); before any save may write the shorter table over such a file, its
// original is kept beside it and the user is told once.
namespace DamagedFile {

// Loads like GridFile::LoadGridFile (throws FileError). When the load dropped anything, the
// file's bytes are copied to copyPath(path) first and one warning names the file and the
// copy; a copy that cannot be written fails the load with FileError("Cannot Create " + copy).
// `watch` as for GridFile::fromBytes.
void LoadGridFile(GridTable& table, const QString& path, GridFile::RowWatch* watch = nullptr);

// The part of LoadGridFile after a reading that dropped something: the bytes are copied to
// copyPath(path) (throws FileError("Cannot Create " + copy) when that fails) and the warning to
// show is returned, or an empty text when a copy of these bytes was already kept (and told).
QString keepCopy(const QString& path, const QByteArray& bytes);

// "<path>.damaged-YYYY-MM-DD" (the Clock's date), with "-2", "-3", ... when a copy of other
// bytes already has that name.
QString copyPath(const QString& path, const QByteArray& bytes);

} // namespace DamagedFile
