#pragma once

#include <QByteArray>

// A fast first pass over the bytes of "grid.grd" for a query of a few dates: it keeps the
// header, the width lines and the cell lines of the rows whose key lies in the dates, and
// drops the rest, so that only those rows are decoded (by GridFile::fromBytes, with all its
// rules). Lines may stand in any order (a hand-edited file): the keys are found first, the
// rows' cells second. Bytes whose header does not read are returned whole, so that the load
// reports them as it always does.
namespace StoreScan {

QByteArray rowsOfDates(const QByteArray& bytes, int from, int to);

} // namespace StoreScan
