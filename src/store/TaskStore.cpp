#include "store/TaskStore.h"

#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ReadOnlyFile.h"
#include "store/DamagedFile.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace {

QString upperAscii(const QString& text)
{
    QString out = text;
    for (QChar& ch : out)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 32);
    return out;
}

bool isOnlyDataRow(const GridTable& table, int row)
{
    return row == 1 && table.rowCount() == 2;
}

// Removes a data row, or empties it when it is the table's only data row.
void removeOrEmpty(GridTable& table, int row)
{
    if (row < 1 || row >= table.rowCount())
        return;
    if (isOnlyDataRow(table, row)) {
        table.setRow(row, {});
        return;
    }
    table.removeRow(row);
}

// Removes the data rows without any text, keeping one data row. Every save of the store drops
// them anyway (they have no key); a header may declare millions that the file never fills.
void dropEmptyRows(GridTable& table)
{
    std::vector<int> kept;
    for (int r = table.nextStoredRow(1); r < table.rowCount(); r = table.nextStoredRow(r + 1))
        if (!table.isRowEmpty(r))
            kept.push_back(r);
    if (static_cast<int>(kept.size()) == table.rowCount() - 1)
        return;
    GridTable compact(table.columnCount(), std::max(2, static_cast<int>(kept.size()) + 1));
    for (int c = 0; c < table.columnCount(); ++c) {
        compact.setColumnWidth(c, table.columnWidth(c));
        compact.setCell(c, 0, table.cell(c, 0));
    }
    for (size_t i = 0; i < kept.size(); ++i)
        for (int c = 0; c < table.columnCount(); ++c)
            compact.setCell(c, static_cast<int>(i) + 1, table.cell(c, kept[i]));
    table = std::move(compact);
}

// One past the last store row of the date, from its first row.
int endOfDate(const GridTable& store, int first, int date)
{
    int end = first;
    while (end < store.rowCount() && RowDate(store, end) == date)
        ++end;
    return end;
}

// Puts the rows firstRow..lastRow in key order, equal keys by the following columns.
void sortRows(GridTable& store, int firstRow, int lastRow)
{
    if (lastRow - firstRow < 1)
        return;
    std::vector<KeyValue> keys(lastRow + 1);
    for (int r = firstRow; r <= lastRow; ++r)
        keys[r] = RowKey(store, r);
    auto less = [&](int a, int b) {
        if (keys[a] != keys[b])
            return keys[a] < keys[b];
        return CompareStoreTail(store, a, b) < 0;
    };
    std::vector<int> order(lastRow - firstRow + 1);
    std::iota(order.begin(), order.end(), firstRow);
    if (std::is_sorted(order.begin(), order.end(), less))
        return;
    std::sort(order.begin(), order.end(), less);
    store.permuteRows(firstRow, order);
}

} // namespace

TaskStore::TaskStore(const FilterState& filter)
    : m_filter(filter), m_storePath(ProgramFolder::filePath(QStringLiteral("grid.grd"))),
      m_nondayPath(ProgramFolder::filePath(QStringLiteral("gridNon.grd")))
{
    const QStringList dayHeadings{QStringLiteral("Time"), QStringLiteral("Category"),
                                  QStringLiteral("What"), QStringLiteral("Done?"),
                                  QStringLiteral("Alarm?")};
    m_day.setRow(0, dayHeadings);
    m_nonday.setRow(0,
                    {QStringLiteral("Category"), QStringLiteral("What"), QStringLiteral("Done?")});
}

void TaskStore::setPaths(const QString& storePath, const QString& nondayPath)
{
    awaitWholeStore();
    m_storePath = storePath;
    m_nondayPath = nondayPath;
}

void TaskStore::load()
{
    loadStore();
    loadNonday();
}

void TaskStore::loadStore()
{
    awaitWholeStore();
    const ReadOnlyFile file(m_storePath);
    const QString warning = installStore(readStoreFile(file, m_storePath, m_store));
    if (!warning.isEmpty())
        WarningBox(warning);
}

TaskStore::LoadedStore TaskStore::readStoreFile(const ReadOnlyFile& file, const QString& path,
                                                const GridTable& shape)
{
    const QString cannotOpen = QStringLiteral("Cannot open file ") + path;
    LoadedStore loaded;
    loaded.table = GridTable(shape.columnCount(), shape.rowCount());
    for (int c = 0; c < shape.columnCount(); ++c)
        loaded.table.setColumnWidth(c, shape.columnWidth(c));
    // Only a file error leaves here: a file too large for memory is one that cannot be read.
    try {
        QByteArray bytes;
        if (file.isOpen() ? !file.readAll(bytes) : !GridFile::readFileBytes(path, bytes))
            throw FileError(cannotOpen);
        StoreKeyOrderWatch order;
        bool dropped = false;
        GridFile::fromBytes(loaded.table, bytes, path, &dropped, &order);
        if (dropped)
            loaded.damaged = bytes;
        loaded.ordered = order.held;
    } catch (const std::bad_alloc&) {
        throw FileError(cannotOpen);
    } catch (const std::length_error&) {
        throw FileError(cannotOpen);
    }
    return loaded;
}

QString TaskStore::installStore(LoadedStore&& loaded)
{
    const QString warning =
        loaded.damaged.isEmpty() ? QString() : DamagedFile::keepCopy(m_storePath, loaded.damaged);
    m_complete = nullptr;
    m_loadError.clear();
    m_store = std::move(loaded.table);
    if (loaded.ordered) {
        m_orderedStamp = m_store.contentStamp();
    } else {
        // The by-date look-ups need the rows in key order even in a hand-edited file. (Here,
        // not while reading: keys in other number forms read with the locale of this thread.)
        dropEmptyRows(m_store);
        sortStoreRows();
    }
    return warning;
}

void TaskStore::holdRange(GridTable rows, int firstDate, int lastDate,
                          std::function<void()> complete)
{
    m_store = std::move(rows);
    m_rangeFirst = firstDate;
    m_rangeLast = lastDate;
    m_complete = std::move(complete);
    m_loadError.clear();
}

bool TaskStore::completeLoad()
{
    awaitWholeStore();
    return !loadFailed();
}

GridTable& TaskStore::store()
{
    awaitWholeStore();
    return m_store;
}

void TaskStore::awaitWholeStore()
{
    if (!m_complete)
        return;
    // The call puts the whole store in place or fails the load; either clears m_complete.
    const std::function<void()> complete = m_complete;
    complete();
    m_complete = nullptr;
}

void TaskStore::failLoad(const QString& message)
{
    m_complete = nullptr;
    m_loadError = message;
}

void TaskStore::refuseSaveAfterFailedLoad() const
{
    if (loadFailed())
        throw FileError(m_loadError);
}

void TaskStore::saveStore()
{
    awaitWholeStore();
    refuseSaveAfterFailedLoad();
    GridFile::SaveGridFile(m_store, m_storePath);
}

void TaskStore::adoptStore(GridTable store, bool inKeyOrder)
{
    m_store = std::move(store);
    if (inKeyOrder) {
        m_orderedStamp = m_store.contentStamp();
        return;
    }
    dropEmptyRows(m_store);
    sortStoreRows();
}

void TaskStore::loadNonday()
{
    DamagedFile::LoadGridFile(m_nonday, m_nondayPath);
}

void TaskStore::readFromStore(int date)
{
    if (date < m_rangeFirst || date > m_rangeLast)
        awaitWholeStore();
    const QStringList headings = m_day.row(0);
    const int first = FindFirstRowOfDate(m_store, date, m_filter);
    const int count = first < 0 ? 1 : std::max(1, CountRowsOfDate(m_store, first, m_filter));
    m_day.setRowCount(count + 1);
    ClearGridRows(m_day);
    m_day.setRow(0, headings);
    if (first < 0)
        return;
    int target = 1;
    for (int r = first; r < m_store.rowCount() && RowDate(m_store, r) == date; ++r) {
        if (!m_filter.PassesFilter(m_store.cell(StoreColumn::Done, r),
                                   m_store.cell(StoreColumn::Category, r)))
            continue;
        for (int c = 0; c < DayColumn::Count; ++c)
            m_day.setCell(c, target, m_store.cell(c + 1, r));
        ++target;
    }
}

void TaskStore::writeToStore(int date)
{
    awaitWholeStore();
    // The date's rows lie together in the sorted store. The rows the filter hides stay, the
    // day list's rows replace the others, renumbered in list order.
    const int first = LowerBoundOfDate(m_store, date);
    const int end = endOfDate(m_store, first, date);
    QList<QStringList> block;
    for (int r = first; r < end; ++r)
        if (!m_filter.PassesFilter(m_store.cell(StoreColumn::Done, r),
                                   m_store.cell(StoreColumn::Category, r)))
            block.append(m_store.row(r));
    for (int r = 1; r < m_day.rowCount(); ++r) {
        if (!DayRowHoldsTask(m_day, r))
            continue;
        QStringList row{MakeKey(date, r + 100)};
        for (int c = 0; c < DayColumn::Count; ++c)
            row.append(m_day.cell(c, r));
        block.append(row);
    }
    spliceDate(first, end, block);
    // The day list shows what the store now holds: a task the filter hides leaves it, so a
    // later write-back cannot store it a second time.
    readFromStore(date);
    SortGridStore();
}

void TaskStore::replaceRowsOfDate(int date, const QList<QStringList>& rows)
{
    awaitWholeStore();
    const int first = LowerBoundOfDate(m_store, date);
    spliceDate(first, endOfDate(m_store, first, date), rows);
    SortGridStore();
}

void TaskStore::spliceDate(int first, int end, const QList<QStringList>& block)
{
    // The block is put back in key order in one splice, so the rest of the store does not
    // move twice.
    const bool wasOrdered = m_store.contentStamp() == m_orderedStamp;
    m_store.spliceRows(first, end - first, static_cast<int>(block.size()));
    for (int i = 0; i < block.size(); ++i)
        m_store.setRow(first + i, block.at(i));
    // The store keeps at least one data row, empty when there are no tasks.
    if (m_store.rowCount() == 1)
        m_store.appendRow();
    sortStoreRows(first, first + static_cast<int>(block.size()) - 1);
    // The block's keys are all of the date, which no row before or after it has: an ordered
    // store stays ordered, unless its one empty data row now has rows beside it.
    if (wasOrdered && !(m_store.rowCount() > 2 && m_store.isCellEmpty(StoreColumn::Key, 1)))
        m_orderedStamp = m_store.contentStamp();
}

void TaskStore::sortStoreRows()
{
    sortStoreRows(1, m_store.rowCount() - 1);
}

void TaskStore::sortStoreRows(int firstRow, int lastRow)
{
    sortRows(m_store, firstRow, lastRow);
}

void TaskStore::SortGridStore()
{
    awaitWholeStore();
    refuseSaveAfterFailedLoad();
    // A store known to be in order and without keyless rows is saved as it is.
    if (m_store.contentStamp() != m_orderedStamp) {
        for (int r = m_store.rowCount() - 1; r >= 1; --r)
            if (m_store.isCellEmpty(StoreColumn::Key, r) && m_store.rowCount() > 2)
                m_store.removeRow(r);
        sortStoreRows();
        m_orderedStamp = m_store.contentStamp();
    }
    GridFile::SaveGridFile(m_store, m_storePath);
}

void TaskStore::saveNonday() const
{
    GridFile::SaveGridFile(m_nonday, m_nondayPath);
}

int TaskStore::FindNextStoreFraction(int date) const
{
    int largest = 0;
    for (int r = 1; r < m_store.rowCount(); ++r) {
        if (RowDate(m_store, r) != date)
            continue;
        const QString key = m_store.cell(StoreColumn::Key, r);
        const qsizetype dot = key.indexOf(QLatin1Char('.'));
        const int sequence = dot < 0 ? 0 : IntOrZero(key.mid(dot + 1));
        largest = std::max(largest, sequence);
    }
    return largest > 0 ? largest + 1 : 100;
}

bool TaskStore::IsCategoryInUse(const QString& category) const
{
    const QString wanted = upperAscii(category);
    for (int r = m_store.rowCount() - 1; r >= 1; --r)
        if (upperAscii(m_store.cell(StoreColumn::Category, r)) == wanted)
            return true;
    return false;
}

int TaskStore::countRepeats(int date, const QString& category, const QString& notes,
                            const QString& done) const
{
    int count = 0;
    for (int r = 1; r < m_store.rowCount(); ++r) {
        if (RowDate(m_store, r) > date && m_store.cell(StoreColumn::Category, r) == category &&
            m_store.cell(StoreColumn::Notes, r) == notes &&
            m_store.cell(StoreColumn::Done, r) == done)
            ++count;
    }
    return count;
}

void TaskStore::removeRepeats(int date, const QString& category, const QString& notes,
                              const QString& done)
{
    awaitWholeStore();
    for (int r = m_store.rowCount() - 1; r >= 1; --r) {
        if (RowDate(m_store, r) > date && m_store.cell(StoreColumn::Category, r) == category &&
            m_store.cell(StoreColumn::Notes, r) == notes &&
            m_store.cell(StoreColumn::Done, r) == done)
            removeOrEmpty(m_store, r);
    }
}

TaskStore::DeleteResult TaskStore::deleteEntry(List list, int row, bool writeBack,
                                               bool skipQuestion, int date)
{
    awaitWholeStore();
    DeleteResult result;
    GridTable& table = list == List::Day ? m_day : m_nonday;
    if (row < 1 || row >= table.rowCount())
        return result;

    if (list == List::Day) {
        const QString category = m_day.cell(DayColumn::Category, row);
        const QString notes = m_day.cell(DayColumn::Notes, row);
        const QString done = m_day.cell(DayColumn::Done, row);
        removeOrEmpty(m_day, row);
        if (!skipQuestion) {
            const int count = countRepeats(date, category, notes, done);
            if (count > 0) {
                MessageBoxes::Question q;
                q.title = QStringLiteral("Delete all repeats?");
                q.text = QStringLiteral("This event appears to be repeated %1 times in the "
                                        "future.  Delete all repeats?")
                             .arg(count);
                q.icon = MessageBoxes::Icon::Warning;
                if (MessageBoxes::instance().ask(q) == MessageBoxes::Answer::Yes) {
                    removeRepeats(date, category, notes, done);
                    result.repeatsRemoved = true;
                }
            }
        }
    } else {
        removeOrEmpty(m_nonday, row);
    }
    result.deleted = true;
    if (writeBack)
        writeToStore(date);
    return result;
}

void TaskStore::moveTask(List list, int row, int oldDate, int newDate, const QStringList& dayCells)
{
    awaitWholeStore();
    try {
        deleteEntry(list, row, true, true, oldDate);
    } catch (const FileError&) {
        // The task must still reach its new date; the save below writes both changes and
        // reports a failure of its own.
    }
    const int sequence = FindNextStoreFraction(newDate);
    m_store.insertRow(1);
    m_store.setCell(StoreColumn::Key, 1, MakeKey(newDate, sequence));
    for (int c = 0; c < DayColumn::Count; ++c)
        m_store.setCell(c + 1, 1, dayCells.value(c));
    SortGridStore();
}
