#pragma once

#include "store/GridTable.h"

#include <optional>

class ReadOnlyFile;

// The dated-task rows of a few dates, read from a store file without reading the rest of it:
// a binary search over the file's bytes finds the first row of the first date, and only the
// rows up to the last date are read. What a window first shows (the day list, four months of
// calendars) needs no more, whatever the size of the store.
namespace StoreRange {

// The rows whose dates lie in first..last, in file order and numbered from 1, in a store table
// of the file's column count and widths (one empty data row when there is none). Nothing when
// the file is not a store as the organiser writes it wherever it was looked at (a header line,
// width lines, cell lines of rising rows that each begin with a plain key, keys rising): only a
// whole reading can tell what such a file holds.
std::optional<GridTable> read(const ReadOnlyFile& file, int firstDate, int lastDate);

} // namespace StoreRange
