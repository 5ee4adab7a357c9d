#pragma once

#include "store/GridTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class FilterState;
class ReadOnlyFile;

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

    // Any use of the store that may change it waits for the whole store first (see holdRange).
    GridTable& store();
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

    // The store as read from its file, on any thread, before it takes its place.
    struct LoadedStore
    {
        GridTable table;
        // Read in key order without keyless rows, so that nothing needs sorting.
        bool ordered = false;
        // The file's bytes when the reading left something out (see DamagedFile).
        QByteArray damaged;
    };
    // Reads the store file through `file`, opened at path (or by path when it is not a regular
    // file), by the rules of loadStore; a file without a header line keeps the shape of
    // `shape`. Touches no store and no setting: any thread may call it. Throws FileError.
    static LoadedStore readStoreFile(const ReadOnlyFile& file, const QString& path,
                                     const GridTable& shape);
    // Puts a store read by readStoreFile in place, in key order. When the reading left
    // something out, the file is kept beside it first (throws FileError when that fails, the
    // store unchanged); the warning to show is returned then (empty otherwise).
    QString installStore(LoadedStore&& loaded);

    // Until the whole store is read, the store holds only the rows of the dates
    // firstDate..lastDate, and `complete` puts the whole store in place (installStore) or
    // says why it cannot (failLoad). The const view and readFromStore of those dates serve
    // without it; every change, every save and every look-up that may reach other dates calls
    // it first, once.
    void holdRange(GridTable rows, int firstDate, int lastDate, std::function<void()> complete);
    bool holdsRangeOnly() const { return bool(m_complete); }
    // Waits for the whole store; false when it could not be read.
    bool completeLoad();
    // The whole store could not be read: the rows held are never saved (SortGridStore and
    // saveStore throw FileError with this message).
    void failLoad(const QString& message);
    bool loadFailed() const { return !m_loadError.isEmpty(); }
    // Saves the store as it stands, unsorted (throws FileError).
    void saveStore();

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
    // Puts the whole store in place first when only a range is held.
    void awaitWholeStore();
    void refuseSaveAfterFailedLoad() const;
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
    // While only a range of dates is held (holdRange).
    std::function<void()> m_complete;
    int m_rangeFirst = 0;
    int m_rangeLast = 0;
    QString m_loadError;
};
