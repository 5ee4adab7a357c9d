#pragma once

#include "store/GridTable.h"

#include <QString>
#include <QStringList>

class FilterState;

// The organiser's task tables: the dated-task store (every dated task, sorted by key), the
// day list (a working copy of the selected date's filtered tasks) and the to-do list. Every
// change of the dated tasks ends with a sort of the store and a save of "grid.grd".
class TaskStore final
{
public:
    enum class List
    {
        Day,
        Todo
    };

    // Paths default to "grid.grd" and "gridNon.grd" in the program folder.
    explicit TaskStore(const FilterState& filter);

    GridTable& store() { return m_store; }
    const GridTable& store() const { return m_store; }
    GridTable& day() { return m_day; }
    const GridTable& day() const { return m_day; }
    GridTable& nonday() { return m_nonday; }
    const GridTable& nonday() const { return m_nonday; }
    const FilterState& filter() const { return m_filter; }

    QString storePath() const { return m_storePath; }
    QString nondayPath() const { return m_nondayPath; }
    void setPaths(const QString& storePath, const QString& nondayPath);

    // Loads both task files (throws FileError). The store is put in key order in memory so
    // that the by-date look-ups find every task even in a hand-edited file; its rows without
    // any text are dropped. A file that loses anything on reading is kept beside it first
    // (see DamagedFile).
    void load();
    void loadStore();
    void loadNonday();
    // Takes a store read elsewhere (orvenda-cli reads the file once, to see what a load would
    // drop, and keeps what it read); inKeyOrder: its reading found the rows in strictly rising
    // keys (StoreKeyOrderWatch held). Otherwise its empty rows are dropped and it is sorted.
    void adoptStore(GridTable store, bool inKeyOrder);

    // Fills the day list with the date's tasks that pass the filter.
    void readFromStore(int date);
    // Replaces the date's filtered store rows by the day list's rows that hold a task (a
    // time, a category or a text), renumbered from 101, refills the day list from the store
    // (dropping rows the filter hides), then SortGridStore. Throws FileError when the save fails
    // (memory keeps the change).
    void writeToStore(int date);
    // Replaces the store rows of the date by `rows` (store rows of that date, keys included, in
    // the order they keep) in the splice writeToStore makes, then SortGridStore, which finds
    // the store still in order. Throws FileError when the save fails (memory keeps the change).
    void replaceRowsOfDate(int date, const QList<QStringList>& rows);
    // Removes keyless rows, sorts the store by key and saves "grid.grd".
    void SortGridStore();
    // Saves the to-do list to "gridNon.grd" (throws FileError).
    void saveNonday() const;
    int FindNextStoreFraction(int date) const;
    bool IsCategoryInUse(const QString& category) const;

    // Store rows later than date whose category, notes and done texts equal these exactly.
    int countRepeats(int date, const QString& category, const QString& notes,
                     const QString& done) const;
    void removeRepeats(int date, const QString& category, const QString& notes,
                       const QString& done);

    struct DeleteResult
    {
        bool deleted = false;
        bool repeatsRemoved = false;
    };
    // Deletes data row `row` of the list. For the day list it may ask whether to delete the
    // task's repeats too, and with writeBack it writes the day list back for date.
    DeleteResult deleteEntry(List list, int row, bool writeBack, bool skipQuestion, int date);

    // Moves row `row` of the list (the day list showing oldDate, or the to-do list) to newDate
    // as a dated task with the given time, category, notes, done and alarm texts, then sorts
    // and saves. A failed save of the removal does not stop the move (throws FileError only
    // when the final save fails).
    void moveTask(List list, int row, int oldDate, int newDate, const QStringList& dayCells);

private:
    // Puts the block in place of the store rows [first, end), which are one date's, sorts the
    // block, and keeps the store known to be in order when it was; no save.
    void spliceDate(int first, int end, const QList<QStringList>& block);
    // Sort step of SortGridStore, without saving.
    void sortStoreRows();
    void sortStoreRows(int firstRow, int lastRow);

    const FilterState& m_filter;
    GridTable m_store{6, 2};
    GridTable m_day{5, 2};
    GridTable m_nonday{3, 2};
    // The store's content stamp when it was last known to be in key order without keyless rows.
    quint64 m_orderedStamp = 0;
    QString m_storePath;
    QString m_nondayPath;
};
