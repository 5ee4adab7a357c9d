#pragma once

class FilterState;
class GridTable;

// The dates the calendars highlight: a date is highlighted when it holds a task, passing the
// filter, of a kind whose colour option is on (done, not done). Dates are date serials.
namespace HighlightedDates {

bool isHighlighted(const GridTable& store, int date, bool done, bool notDone,
                   const FilterState& filter);
// The first highlighted date after the date, or the date itself when there is none.
int goForward(const GridTable& store, int date, bool done, bool notDone, const FilterState& filter);
// The last highlighted date before the date, or the date itself when there is none.
int goBack(const GridTable& store, int date, bool done, bool notDone, const FilterState& filter);

} // namespace HighlightedDates
