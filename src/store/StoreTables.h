#pragma once

#include "store/GridFile.h"
#include "store/GridTable.h"

#include <string_view>

class FilterState;

// Column layout of the dated-task store ("grid.grd"), the day list and the to-do list.
namespace StoreColumn {
enum
{
    Key = 0,
    Time,
    Category,
    Notes,
    Done,
    Alarm,
    Count
};
}
namespace DayColumn {
enum
{
    Time = 0,
    Category,
    Notes,
    Done,
    Alarm,
    Count
};
}
namespace TodoColumn {
enum
{
    Category = 0,
    Notes,
    Done,
    Count
};
}

// A store key's numeric value in a form that compares exactly and fast: the whole part and
// the first 18 digits of the fraction. Keys that are not plain "digits.digits" take the value
// of the general number conversion.
struct KeyValue
{
    qint64 whole = 0;
    quint64 fraction = 0;
    auto operator<=>(const KeyValue&) const = default;
};
KeyValue ParseKey(const QString& key);

// Sees during a load whether the store's rows already stand in strictly rising plain keys:
// then they need no second pass over every key, and none is keyless or empty.
class StoreKeyOrderWatch final : public GridFile::RowWatch
{
public:
    bool follows(std::string_view firstCell) override;

private:
    KeyValue m_last;
    bool m_any = false;
};

// The date serial of a store key "date.sequence": the whole part of its number; 0 for a
// key that is not a number.
int KeyDate(const QString& key);
// ParseKey and KeyDate of a store row's key, read from the file's bytes when the row still
// holds them (no text is decoded).
KeyValue RowKey(const GridTable& store, int row);
int RowDate(const GridTable& store, int row);
// The order of two store rows with equal keys: the following columns in turn, as numbers
// when both are numbers, else as text (<0, 0, >0).
int CompareStoreTail(const GridTable& store, int a, int b);
// The store key "%d.%d" of a date serial and a sequence number.
QString MakeKey(int date, int sequence);

// The first data row whose date is not before the date (rowCount() when there is none).
// The store is sorted.
int LowerBoundOfDate(const GridTable& store, int date);

// Whether a day-list row holds no task: no time and no text (a row without a time but with a
// text is a whole-day task).
bool IsEmptyDayRow(const GridTable& day, int row);
// Empties every cell of every data row; the row count stays.
void ClearGridRows(GridTable& table);
// The first data row whose columns 0 and 1 are both empty, appending one when there is none.
int FindOrAddEmptyRow(GridTable& table);
// The lowest store row of the date that passes the filter, or -1. The store is sorted.
int FindFirstRowOfDate(const GridTable& store, int date, const FilterState& filter);
// 1 plus the following rows of the same date as row first that pass the filter.
int CountRowsOfDate(const GridTable& store, int first, const FilterState& filter);
// 1 at the date's first done task (done flag set), 2 at its first not-done task (not-done
// flag set), else -1; firstRow receives the date's first filtered row or -1.
int FindDayDoneState(const GridTable& store, int date, bool doneFlag, bool notDoneFlag,
                     const FilterState& filter, int* firstRow = nullptr);
