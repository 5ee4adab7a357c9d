#pragma once

class FilterState;
class GridTable;
class SeriesEdit;
class TaskStore;

// "Move tasks forward": every dated task that is not done, lies within a range of days and
// passes the filter moves to one target day, keeping its time, category, notes, done state
// and alarm, under a new key on that day.
namespace TaskMover {

// A store row qualifies when its key holds more than 4 digits, its day (the key's whole part)
// lies within firstDay..lastDay (date serials, inclusive), its done field is exactly "No" and
// it passes the filter.
bool qualifies(const GridTable& store, int row, int firstDay, int lastDay,
               const FilterState& filter);
int countQualifying(const GridTable& store, int firstDay, int lastDay, const FilterState& filter);

// Takes the rows that qualify under the store's filter out of the store and puts them back at
// its top on the target day, in key order, with the sequences that follow the largest one left
// on that day (from 100 when none is). Returns the number moved. The store is neither sorted
// nor saved: SortGridStore does both. With series given, a moved task of a series stays in it
// (as a copy moved alone).
int moveTasks(TaskStore& tasks, int firstDay, int lastDay, int targetDay,
              SeriesEdit* series = nullptr);

} // namespace TaskMover
