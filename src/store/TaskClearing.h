#pragma once

class FilterState;
class GridTable;

// "Clear all data": removes the dated tasks (and, when asked, the to-do tasks) that the
// clear dialog selects. A cleared row is removed, except data row 1, whose cells are emptied
// instead, so every list keeps one row.
namespace TaskClearing {

// The dialog's choices.
struct Selection
{
    // Only the days firstDay..lastDay (date serials, both inclusive); every day otherwise.
    bool byRange = false;
    int firstDay = 0;
    int lastDay = 0;
    // The to-do tasks too.
    bool todo = false;
};

// Clears the store rows whose key is not empty, whose day lies in the range when one was
// chosen and which pass the filter. Returns how many were cleared.
int clearDatedTasks(GridTable& store, const Selection& selection, const FilterState& filter);
// When the selection takes the to-do tasks: clears the rows whose category or notes are not
// empty and which pass the filter. Returns how many were cleared.
int clearTodoTasks(GridTable& nonday, const Selection& selection, const FilterState& filter);

} // namespace TaskClearing
