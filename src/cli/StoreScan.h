#pragma once

#include "store/GridTable.h"

#include <QByteArray>
#include <QString>

class QFile;

// A fast first pass over the bytes of "grid.grd" for a query of a few dates: it keeps the
// header, the width lines and the cell lines of the rows whose key lies in the dates, and
// drops the rest, so that only those rows are decoded (by GridFile::fromBytes, with all its
// rules). Lines may stand in any order (a hand-edited file): the keys are found first, the
// rows' cells second. Bytes whose header does not read are returned whole, so that the load
// reports them as it always does.
namespace StoreScan {

QByteArray rowsOfDates(const QByteArray& bytes, int from, int to);

// The bytes of the file, opened here: mapped, so that the pages come from the page cache
// without a copy (the bytes are good while the file object lives), or read when it cannot be
// mapped. Throws FileError("Cannot open file " + path).
QByteArray MappedBytes(QFile& file);

// The rows of the dates from "grid.grd" at path into the table, read without a copy of the
// file (mapped). Throws FileError("Cannot open file " + path) or the load's own FileError.
void LoadRowsOfDates(GridTable& table, const QString& path, int from, int to);

// The table's rows with a key, in the order the organiser keeps its store (by key; equal keys
// by the following columns), after the table's heading row: row r + 1 of the result is the
// r-th such row.
GridTable SortedByKey(const GridTable& store);

} // namespace StoreScan
