#include "main/HighlightedDates.h"

#include "store/FilterState.h"
#include "store/StoreTables.h"

namespace HighlightedDates {

bool isHighlighted(const GridTable& store, int date, bool done, bool notDone,
                   const FilterState& filter)
{
    return FindDayDoneState(store, date, done, notDone, filter) > 0;
}

// The store is sorted by key, so the rows of later (earlier) dates follow (precede) the
// date's own rows; each date is tested once.
int goForward(const GridTable& store, int date, bool done, bool notDone, const FilterState& filter)
{
    if (!done && !notDone)
        return date;
    int tested = date;
    for (int r = LowerBoundOfDate(store, date + 1); r < store.rowCount(); ++r) {
        const int d = RowDate(store, r);
        if (d <= tested)
            continue;
        tested = d;
        if (isHighlighted(store, d, done, notDone, filter))
            return d;
    }
    return date;
}

int goBack(const GridTable& store, int date, bool done, bool notDone, const FilterState& filter)
{
    if (!done && !notDone)
        return date;
    int tested = date;
    for (int r = LowerBoundOfDate(store, date) - 1; r >= 1; --r) {
        const int d = RowDate(store, r);
        if (d >= tested)
            continue;
        tested = d;
        if (isHighlighted(store, d, done, notDone, filter))
            return d;
    }
    return date;
}

} // namespace HighlightedDates
