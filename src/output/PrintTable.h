#pragma once

#include <QString>
#include <QStringList>

#include <vector>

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

// The print table's dated rows without the table: which store rows pass, in store order, and
// the six print cells of each, made when asked for. For an export that goes straight from the
// store to its file. The store must outlive it.
class PrintRows final
{
public:
    // The store rows from `first` to before `end` (all data rows by default) that pass.
    PrintRows(const GridTable& store, const PrintRange& range, const FilterState& filter,
              int first = 1, int end = -1);

    int count() const { return static_cast<int>(m_rows.size()); }
    // Column 0 the date in the short date format, 1 to 3 the time, category and notes, 4 and
    // 5 "-" for a flag "No" and "Yes" otherwise.
    QString cell(int column, int index) const;
    static QStringList headings();

private:
    const GridTable& m_store;
    std::vector<int> m_rows;
    std::vector<int> m_days;
    // The short date of the last day asked for: the rows of a day come together.
    mutable int m_lastDay = 0;
    mutable QString m_lastDate;
};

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
