#pragma once

#include "store/TaskStore.h"

#include <QString>
#include <QStringList>

// The rules of dragging a task row: within its list, onto the other list, or onto a day of a
// calendar. Rows are table rows (data rows from 1). The day list is written back into the
// store after every move; a failed save is reported in the outcome, and the lists keep the
// change. Saving the to-do list is left to the caller.
namespace TaskRowMoves {

using List = TaskStore::List;

struct Outcome
{
    // Something was moved.
    bool moved = false;
    // The to-do list changed: the caller saves "gridNon.grd".
    bool todoChanged = false;
    // The row that becomes the selected one in the list dropped on, or -1.
    int selectedRow = -1;
    // The message of a failed save of "grid.grd"; empty when the save succeeded.
    QString saveError;
};

// The texts a dragged row carries as a dated task: Time, Category, What, Done? and Alarm?
// of a day-list row; of a to-do row the current time formatted "t", Category, What, Done?
// and "No".
QStringList DatedTexts(const TaskStore& tasks, List list, int row);

// Moves row sourceRow of list `from` to the other list, into a new row at targetRow. A
// day-list task keeps its Category, What and Done?; a to-do task gets the current time and no
// alarm. The dragged row is removed, or emptied when it is its list's only data row. Nothing
// happens when the dragged row's first cell is empty or either row is not a data row. The
// day list is then written back for date.
Outcome MoveBetweenLists(TaskStore& tasks, List from, int sourceRow, int targetRow, int date);

// Moves row sourceRow of the list to the position of data row targetRow (another row), then
// writes the day list back for date. The moved row is the one to select.
Outcome MoveWithinList(TaskStore& tasks, List list, int sourceRow, int targetRow, int date);

// Moves row sourceRow of the list to newDate: the row leaves its list (the day list is
// written back for oldDate), and a store row of newDate with the next free sequence number
// takes its texts (DatedTexts); the store is sorted and saved. A row whose cells are all
// empty is ignored.
Outcome MoveToDate(TaskStore& tasks, List from, int sourceRow, int oldDate, int newDate);

} // namespace TaskRowMoves
