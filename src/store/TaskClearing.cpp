/*
 * Clears tasks from the dated or the to-do table in two steps: a scan marks the rows that match
 * the selection and the filter, then one shared helper removes the marked rows together. Marking
 * first keeps row numbers valid during the scan. Only the table in memory changes, so saving is
 * left to the caller.
 */
#include "store/TaskClearing.h"

#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <cmath>
#include <vector>

namespace TaskClearing {

namespace {

// Removes the rows marked in `cleared` (indexed by row) in one pass, keeping the order of the
// others; row 1 is emptied instead of removed.
int removeMarked(GridTable& table, const std::vector<bool>& cleared)
{
    const int rows = table.rowCount();
    std::vector<int> order;
    order.reserve(rows);
    int removed = 0;
    // Row 1 stays in front whether marked or not, because it is never removed.
    order.push_back(1);
    for (int r = 2; r < rows; ++r)
        if (!cleared[r])
            order.push_back(r);
    const int kept = static_cast<int>(order.size());
    // The marked rows go behind the kept ones, so a single block can be cut off. With rows 1 to 5
    // and rows 3 and 4 marked, the order is 1, 2, 5, 3, 4 and two rows are removed from row 4 on.
    for (int r = 2; r < rows; ++r)
        if (cleared[r]) {
            order.push_back(r);
            ++removed;
        }
    if (removed > 0) {
        table.permuteRows(1, order);
        table.removeRows(1 + kept, removed);
    }
    // This comes after the removal, which leaves row 1 in place. The emptied row counts as cleared
    // and may stand above kept rows.
    if (rows > 1 && cleared[1]) {
        for (int c = 0; c < table.columnCount(); ++c)
            table.setCell(c, 1, QString());
        ++removed;
    }
    return removed;
}

} // namespace

int clearDatedTasks(GridTable& store, const Selection& selection, const FilterState& filter)
{
    std::vector<bool> cleared(store.rowCount(), false);
    bool any = false;
    for (int r = store.rowCount() - 1; r >= 1; --r) {
        const QString& key = store.cell(StoreColumn::Key, r);
        if (key.isEmpty())
            continue;
        if (selection.byRange) {
            // The fraction is only the sequence within the day, so key 500.101 belongs to day 500
            // and a range ending at 500 includes it.
            const double day = std::floor(DotDecimalOrZero(key));
            if (day < selection.firstDay || day > selection.lastDay)
                continue;
        }
        if (!filter.PassesFilter(store.cell(StoreColumn::Done, r),
                                 store.cell(StoreColumn::Category, r)))
            continue;
        cleared[r] = true;
        any = true;
    }
    return any ? removeMarked(store, cleared) : 0;
}

int clearTodoTasks(GridTable& nonday, const Selection& selection, const FilterState& filter)
{
    if (!selection.todo)
        return 0;
    std::vector<bool> cleared(nonday.rowCount(), false);
    bool any = false;
    for (int r = nonday.rowCount() - 1; r >= 1; --r) {
        const QString& category = nonday.cell(TodoColumn::Category, r);
        // A row with neither category nor notes is no task, so it is not counted even if its done
        // cell is filled.
        if (category.isEmpty() && nonday.cell(TodoColumn::Notes, r).isEmpty())
            continue;
        if (!filter.PassesFilter(nonday.cell(TodoColumn::Done, r), category))
            continue;
        cleared[r] = true;
        any = true;
    }
    return any ? removeMarked(nonday, cleared) : 0;
}

} // namespace TaskClearing
