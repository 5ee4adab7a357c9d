#pragma once

#include <QString>

class FilterState;
class GridTable;

// The choice of the range dialog: all dated tasks or those of a range of days (both ends
// inclusive, as date serials), and whether the to-do list follows.
struct PrintRange
{
    bool byDate = false;
    int fromDay = 0;
    int toDay = 0;
    bool includeTodo = true;
};

// The print table: six columns "Date", "Time", "Category", "What", "Done", "Alarm", filled
// with the dated tasks of a range (and the to-do tasks) that pass the task filter. Range
// prints, range exports and clearing a range all pick their rows with these tests.
namespace PrintTable {

constexpr int ColumnCount = 6;

// True when the store row, whose whole day is `day`, lies in the range and passes the filter.
bool okToPrintDateTask(const GridTable& store, int row, int day, const PrintRange& range,
                       const FilterState& filter);
// True when the to-do list is included and its row passes the filter.
bool okToPrintNonDateTask(const GridTable& nonday, int row, const PrintRange& range,
                          const FilterState& filter);
// The whole day of a store row's key; rows with an empty key have none (false).
bool dayOfRow(const GridTable& store, int row, int* day);

// Sets the print table to six columns with the headings and fills it with the dated tasks
// that pass, in store order; its row count becomes one more than the rows written.
void TransfertoGridPrint(GridTable& print, const GridTable& store, const PrintRange& range,
                         const FilterState& filter);
// Appends the to-do rows that pass, in list order.
void appendTodoRows(GridTable& print, const GridTable& nonday, const PrintRange& range,
                    const FilterState& filter);
// "All tasks", or "Tasks ... from <date> through <date>", with " (filtered) " when a filter
// is on and " including the To-do list" when the to-do list follows.
QString printTitle(const PrintRange& range, bool filtered);

} // namespace PrintTable
