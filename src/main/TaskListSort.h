#pragma once

#include <QString>

class GridTable;

// Sorting of a task list (day list, to-do list, print list) by one column when the user
// clicks its heading.

// The order of two cell texts: as numbers when both are numbers, otherwise byte by byte
// (negative, 0 or positive). Texts that are equal numbers count as equal.
int CompareCellTexts(const QString& a, const QString& b);

// Sorts the data rows (1 on) of the list ascending by the column, keeping the order of rows
// that compare equal. With timeColumn the texts are read as times of day (TimeOfDayOrNow) and
// compared as numbers, and an empty text counts as equal to any other; otherwise
// CompareCellTexts orders them. A column outside the list leaves it unchanged.
void SortTaskList(GridTable& list, int column, bool timeColumn);
