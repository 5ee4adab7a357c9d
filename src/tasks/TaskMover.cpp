/*
 * Picks the undone tasks of a span of days out of the store table and puts them back on one target
 * day under fresh keys. qualifies() decides on a single row, and both the count and the move go by
 * it, so they agree for the same store, days and filter. moveTasks() copies the chosen rows first,
 * then removes them, asks for the next free sequence and writes them at the top.
 */
#include "tasks/TaskMover.h"

#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "store/Utility.h"
#include "tasks/SeriesEdit.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace TaskMover {

bool qualifies(const GridTable& store, int row, int firstDay, int lastDay,
               const FilterState& filter)
{
    const QString& key = store.cell(StoreColumn::Key, row);
    // Empty or damaged rows are skipped.
    if (CountDigits(key) <= 4)
        return false;
    // floor() drops the sequence part: with lastDay 46000, a key of 46000.105 would otherwise
    // count as past the range.
    const double day = std::floor(DotDecimalOrZero(key));
    if (day < firstDay || day > lastDay)
        return false;
    const QString& done = store.cell(StoreColumn::Done, row);
    return done == QLatin1String("No") &&
           filter.PassesFilter(done, store.cell(StoreColumn::Category, row));
}

int countQualifying(const GridTable& store, int firstDay, int lastDay, const FilterState& filter)
{
    // Row 0 holds no task, so the count stops at row 1.
    int count = 0;
    for (int r = store.rowCount() - 1; r >= 1; --r)
        if (qualifies(store, r, firstDay, lastDay, filter))
            ++count;
    return count;
}

int moveTasks(TaskStore& tasks, int firstDay, int lastDay, int targetDay, SeriesEdit* series)
{
    GridTable& store = tasks.store();
    struct Moved
    {
        KeyValue key;
        QStringList cells;
        std::optional<SeriesEdit::Held> link;
    };
    std::vector<Moved> moved;
    std::vector<int> kept;
    kept.reserve(store.rowCount());
    // Cells and series links are taken here, while the row numbers still hold.
    for (int r = 1; r < store.rowCount(); ++r) {
        if (qualifies(store, r, firstDay, lastDay, tasks.filter()))
            moved.push_back({ParseKey(store.cell(StoreColumn::Key, r)), store.row(r),
                             series ? series->hold(r) : std::nullopt});
        else
            kept.push_back(r);
    }
    if (moved.empty())
        return 0;

    // The rows that stay keep their order; the moved ones go out in one pass.
    std::vector<int> order = kept;
    std::vector<int> gone;
    for (int r = 1, k = 0; r < store.rowCount(); ++r) {
        if (k < static_cast<int>(kept.size()) && kept[k] == r)
            ++k;
        else
            gone.push_back(r);
    }
    order.insert(order.end(), gone.begin(), gone.end());
    // With rows 2 and 4 of 5 moving, order is 1, 3, 5, 2, 4, and the two rows from row 4 on are
    // then removed.
    store.permuteRows(1, order);
    store.removeRows(1 + static_cast<int>(kept.size()), static_cast<int>(gone.size()));

    std::stable_sort(moved.begin(), moved.end(),
                     [](const Moved& a, const Moved& b) { return a.key < b.key; });
    // Asked only after the removal, so a moved task that was already on the target day does not
    // push the sequence up.
    const int first = tasks.FindNextStoreFraction(targetDay);
    const int count = static_cast<int>(moved.size());
    store.spliceRows(1, 0, count);
    for (int d = 0; d < count; ++d) {
        QStringList cells = moved[d].cells;
        while (cells.size() < StoreColumn::Count)
            cells.append(QString());
        // With three tasks and first 100, row 3 gets 100, row 2 gets 101 and row 1 gets 102.
        cells[StoreColumn::Key] = MakeKey(targetDay, first + d);
        // Row 1 takes the last one moved, as each is put on top of the one before.
        store.setRow(count - d, cells);
    }
    if (series) {
        QList<std::pair<SeriesEdit::Held, int>> links;
        for (int d = 0; d < count; ++d)
            if (moved[d].link)
                links.append({*moved[d].link, count - d});
        series->relinkMoved(links);
    }
    return count;
}

} // namespace TaskMover
