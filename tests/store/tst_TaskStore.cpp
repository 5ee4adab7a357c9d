/*
 * Runs the task store through loading, sorting, editing one date, deleting and moving, and checks
 * the result in memory and often in the saved file too. The usual path is to fill the store, read
 * a date into the day list with readFromStore, change that list, and put it back with
 * writeToStore, which also saves. A key is a date, a point and a sequence within the date; rows
 * are ordered by it, then by the columns after it. The tests share a filter with the store under
 * test, so a filter set later still applies to it.
 */
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/ScopedMessageRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Rows = QList<QStringList>;

QString fixture(const char* name)
{
    // The macro has to be a string literal, since it is joined to "/grid/" at compile time.
    return QStringLiteral(ORVENDA_TEST_DATA "/grid/") + QLatin1String(name);
}

QStringList task(const char* key, const char* time, const char* category, const char* notes,
                 const char* done = "No", const char* alarm = "No")
{
    // The cells follow the store's column order, with the key first. Rows of the day list have the
    // same cells without the key.
    return {QString::fromUtf8(key),   QString::fromUtf8(time), QString::fromUtf8(category),
            QString::fromUtf8(notes), QString::fromUtf8(done), QString::fromUtf8(alarm)};
}

// The store's data rows as lists of cells.
Rows rowsOf(const GridTable& table)
{
    Rows rows;
    for (int r = 1; r < table.rowCount(); ++r)
        rows.append(table.row(r));
    return rows;
}

// One column of the table's data rows.
QStringList columnOf(const GridTable& table, int column)
{
    // Starts at row 1 to pass over the titles. A list without tasks still has one blank row, so it
    // gives one empty string and not an empty list.
    QStringList cells;
    for (int r = 1; r < table.rowCount(); ++r)
        cells.append(table.cell(column, r));
    return cells;
}

QStringList keysOf(const GridTable& store)
{
    return columnOf(store, StoreColumn::Key);
}

QStringList notesOfDay(const GridTable& day)
{
    return columnOf(day, DayColumn::Notes);
}
} // namespace

class tst_TaskStore final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void loadSortsAHandEditedStore();
    void loadOrdersWhatTheFileLeavesOutOfOrder_data();
    void loadOrdersWhatTheFileLeavesOutOfOrder();
    void dateWithoutTasks();
    void writeBackRenumbersInListOrder();
    void writeBackOfAnEmptyDayRemovesTheDate();
    void writeBackKeepsTasksWithoutATime();
    void replacingADateLeavesTheRestAsRead();
    void writeBackKeepsTasksTheFilterHides();
    void sortRemovesKeylessRowsAndSaves();
    void sortBreaksTiesByTheFollowingColumns();
    void nextStoreFraction_data();
    void nextStoreFraction();
    void deleteAsksAboutRepeats_data();
    void deleteAsksAboutRepeats();
    void deleteTheOnlyTaskOfTheStore();
    void deleteFromTheTodoList();
    void moveTaskToAnotherDate();
    void categoryInUse();
    void keysReadWithACommaSeparator();
    void firstRowOfDateHonoursTheFilter();
    void dayDoneState_data();
    void dayDoneState();
    void failedSaveKeepsTheChangeInMemory();
    void writeBackAfterOtherEditsStillOrders_data();
    void writeBackAfterOtherEditsStillOrders();

private:
    void setStore(const Rows& rows);
    QString storeFile() const { return m_dir->filePath(QStringLiteral("grid.grd")); }
    Rows savedRows() const;

    // The store keeps using the filter it was built with, so it is declared after it: members are
    // destroyed in reverse order, and the store goes first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<TaskStore> m_tasks;
};

void tst_TaskStore::init()
{
    // Qt Test calls init before each test function and again before each data row, so no case sees
    // the files, filter or rows of another.
    m_dir = std::make_unique<QTemporaryDir>();
    m_filter = std::make_unique<FilterState>();
    m_tasks = std::make_unique<TaskStore>(*m_filter);
    m_tasks->setPaths(storeFile(), m_dir->filePath(QStringLiteral("gridNon.grd")));
}

void tst_TaskStore::setStore(const Rows& rows)
{
    // Fills the table in memory only; nothing reaches the file until a call that saves. Entry i
    // lands in row i + 1 because row 0 holds the titles, so the first task given is row 1 in the
    // tests.
    GridTable& store = m_tasks->store();
    store.setDimensions(6, static_cast<int>(rows.size()) + 1);
    store.clearCells();
    for (int i = 0; i < rows.size(); ++i)
        store.setRow(i + 1, rows.at(i));
}

Rows tst_TaskStore::savedRows() const
{
    // Reads the file into a fresh table, so a comparison with it proves what was saved and not
    // merely what the store holds in memory.
    GridTable saved;
    GridFile::LoadGridFile(saved, storeFile());
    return rowsOf(saved);
}

void tst_TaskStore::loadSortsAHandEditedStore()
{
    // QFile::copy does not overwrite, which works here because init has just made an empty
    // directory.
    QFile::copy(fixture("unsorted_store.grd"), storeFile());
    QFile::copy(fixture("todo_two_lines.grd"), m_tasks->nondayPath());
    m_tasks->load();
    m_tasks->readFromStore(39083);
    QCOMPARE(notesOfDay(m_tasks->day()), (QStringList{QStringLiteral("First of the day"),
                                                      QStringLiteral("Second of the day")}));
    QCOMPARE(m_tasks->nonday().cell(0, 1), QStringLiteral("Home"));
}

void tst_TaskStore::loadOrdersWhatTheFileLeavesOutOfOrder_data()
{
    // Files in the writer's form (the quick reading takes them), whose rows the load may
    // keep as they are only when their keys already rise.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QStringList>("saved");
    // Two tasks on one date and one on the next, so a case can be out of order within a date.
    const QStringList ordered{"39083.101", "39083.102", "39084.100"};
    QTest::newRow("in order") << QByteArray("6,4\r\n0,1,39083.101\r\n3,1,a\r\n0,2,39083.102\r\n"
                                            "3,2,b\r\n0,3,39084.100\r\n3,3,c\r\n")
                              << ordered << ordered;
    QTest::newRow("two rows swapped")
        << QByteArray("6,4\r\n0,1,39083.102\r\n3,1,b\r\n0,2,39083.101\r\n3,2,a\r\n0,3,"
                      "39084.100\r\n3,3,c\r\n")
        << ordered << ordered;
    // The part after the point is compared as a decimal fraction: .10 is less than .2, so the
    // second row moves up, although 10 is the larger whole number.
    QTest::newRow("fraction digits, not text order")
        << QByteArray("6,3\r\n0,1,39083.2\r\n0,2,39083.10\r\n")
        << QStringList{"39083.10", "39083.2"} << QStringList{"39083.10", "39083.2"};
    QTest::newRow("equal keys, told apart by time")
        << QByteArray("6,3\r\n0,1,39083.101\r\n1,1,10\r\n0,2,39083.101\r\n1,2,9\r\n")
        << QStringList{"39083.101", "39083.101"} << QStringList{"39083.101", "39083.101"};
    // Row 2 is declared by the dimensions but has no cells. Such a blank row is already gone after
    // loading, as are the surplus rows of the next case.
    QTest::newRow("a row left out in the middle")
        << QByteArray("6,4\r\n0,1,39083.101\r\n0,3,39084.100\r\n")
        << QStringList{"39083.101", "39084.100"} << QStringList{"39083.101", "39084.100"};
    QTest::newRow("more rows declared than written")
        << QByteArray("6,5\r\n0,1,39083.101\r\n0,2,39084.100\r\n")
        << QStringList{"39083.101", "39084.100"} << QStringList{"39083.101", "39084.100"};
    // 3.9083E4 is 39083 and so belongs before 39084. The key is moved but its text stays as it was
    // written.
    QTest::newRow("a key in another number form")
        << QByteArray("6,3\r\n0,1,39084\r\n0,2,3.9083E4\r\n") << QStringList{"3.9083E4", "39084"}
        << QStringList{"3.9083E4", "39084"};
    // This row has a note but no key. Loading keeps it and puts it first; the sort before saving
    // drops it, which is why the loaded and saved lists differ.
    QTest::newRow("a keyless row, gone at the first save")
        << QByteArray("6,4\r\n0,1,39083.101\r\n3,2,keyless\r\n0,3,39084.100\r\n")
        << QStringList{"", "39083.101", "39084.100"} << QStringList{"39083.101", "39084.100"};
}

void tst_TaskStore::loadOrdersWhatTheFileLeavesOutOfOrder()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, loaded);
    QFETCH(QStringList, saved);
    {
        // The inner block closes the file before loadStore opens it; otherwise bytes still in the
        // buffer could be missing from what is read.
        QFile out(storeFile());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    m_tasks->loadStore();
    QCOMPARE(keysOf(m_tasks->store()), loaded);
    // Sorting also saves, and savedRows below depends on that.
    m_tasks->SortGridStore();
    QStringList keys;
    for (const QStringList& row : savedRows())
        keys.append(row.value(StoreColumn::Key));
    QCOMPARE(keys, saved);
}

void tst_TaskStore::dateWithoutTasks()
{
    setStore({task("39083.101", "08:00", "Work", "a")});
    // A date without tasks gives a day list of titles and one blank row, ready to be typed into.
    // Its first sequence number is 100.
    m_tasks->readFromStore(39090);
    QCOMPARE(m_tasks->day().rowCount(), 2);
    QVERIFY(m_tasks->day().isRowEmpty(1));
    QCOMPARE(m_tasks->day().cell(0, 0), QStringLiteral("Time"));
    QCOMPARE(m_tasks->FindNextStoreFraction(39090), 100);
}

void tst_TaskStore::writeBackRenumbersInListOrder()
{
    // The day starts with a duplicate key and a gap: .100, .100, .250. The neighbours on 39082 and
    // 39084 are there to show that the write-back leaves other dates alone.
    setStore({task("39082.101", "07:00", "", "before"), task("39083.100", "08:00", "", "a"),
              task("39083.100", "09:00", "", "b"), task("39083.250", "10:00", "", "c"),
              task("39084.101", "07:00", "", "after")});
    m_tasks->readFromStore(39083);
    QCOMPARE(notesOfDay(m_tasks->day()),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // The order of the list decides the new keys, not the times: c becomes .101 although it is the
    // latest, then a .102 and b .103. The count starts at 101, not at 100.
    m_tasks->day().moveRow(3, 1); // c, a, b
    m_tasks->writeToStore(39083);
    const Rows expected{task("39082.101", "07:00", "", "before"),
                        task("39083.101", "10:00", "", "c"), task("39083.102", "08:00", "", "a"),
                        task("39083.103", "09:00", "", "b"),
                        task("39084.101", "07:00", "", "after")};
    QCOMPARE(rowsOf(m_tasks->store()), expected);
    QCOMPARE(savedRows(), expected);
}

void tst_TaskStore::writeBackOfAnEmptyDayRemovesTheDate()
{
    setStore({task("39083.101", "08:00", "", "a"), task("39083.102", "09:00", "", "b")});
    m_tasks->readFromStore(39083);
    // Two rows are the titles and one blank row, the form of a day without tasks. Writing it back
    // removes both tasks of the date, and since the store had no others, one blank row remains
    // there too.
    m_tasks->day().setRowCount(2);
    ClearGridRows(m_tasks->day());
    m_tasks->writeToStore(39083);
    QCOMPARE(m_tasks->store().rowCount(), 2);
    QVERIFY(m_tasks->store().isRowEmpty(1));
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("6,2\r\n"));
}

void tst_TaskStore::writeBackKeepsTasksWithoutATime()
{
    // A whole-day task from a calendar or the shell has no time; the day's empty row has
    // nothing at all.
    setStore({task("39083.100", "", "", "Holiday"), task("39083.101", "08:00", "", "a")});
    m_tasks->readFromStore(39083);
    // Row 2, because the task without a time comes first in the day.
    m_tasks->day().setCell(DayColumn::Notes, 2, QStringLiteral("a, edited"));
    // The holiday in row 1 lacks a time but has a note, so it must not be taken for the free row.
    // A new row 3 is added instead, and being blank it is not written to the store.
    const int row = FindOrAddEmptyDayRow(m_tasks->day());
    QCOMPARE(row, 3);
    m_tasks->writeToStore(39083);
    const Rows expected{task("39083.101", "", "", "Holiday"),
                        task("39083.102", "08:00", "", "a, edited")};
    QCOMPARE(rowsOf(m_tasks->store()), expected);
    QCOMPARE(savedRows(), expected);
}

void tst_TaskStore::replacingADateLeavesTheRestAsRead()
{
    // A store as the organiser writes it, read in key order: only the date's rows change.
    setStore({task("39082.101", "07:00", "", "before"), task("39083.101", "08:00", "", "a"),
              task("39083.102", "09:00", "", "b"), task("39084.101", "07:00", "", "after")});
    // Writes the rows to the file, so that they can be loaded again below with a watch on their
    // order.
    m_tasks->SortGridStore();
    GridTable read;
    // The watch follows the keys during loading; held is still true at the end if they came in
    // order. That is what entitles the call to adoptStore to pass true.
    StoreKeyOrderWatch order;
    GridFile::LoadGridFile(read, storeFile(), nullptr, &order);
    QVERIFY(order.held);
    m_tasks->adoptStore(std::move(read), true);
    m_tasks->replaceRowsOfDate(
        39083, {task("39083.101", "08:00", "", "a", "Yes"), task("39083.103", "10:00", "", "c")});
    // The given rows take the place of the date's old ones with their keys unchanged: .102 is not
    // among them and disappears, and .103 is not renumbered to close the gap.
    const Rows expected{
        task("39082.101", "07:00", "", "before"), task("39083.101", "08:00", "", "a", "Yes"),
        task("39083.103", "10:00", "", "c"), task("39084.101", "07:00", "", "after")};
    QCOMPARE(rowsOf(m_tasks->store()), expected);
    QCOMPARE(savedRows(), expected);
    // Rows put in out of order are put in order.
    m_tasks->replaceRowsOfDate(
        39083, {task("39083.103", "10:00", "", "c"), task("39083.101", "08:00", "", "a")});
    QCOMPARE(keysOf(m_tasks->store()),
             (QStringList{"39082.101", "39083.101", "39083.103", "39084.101"}));
}

void tst_TaskStore::writeBackKeepsTasksTheFilterHides()
{
    // Set after the store was built; the day list still leaves out the Home task.
    m_filter->setCategories({{QStringLiteral("Work"), true}, {QStringLiteral("Home"), false}});
    setStore({task("39083.101", "08:00", "Work", "a"), task("39083.102", "09:00", "Home", "hidden"),
              task("39083.103", "10:00", "Work", "c")});
    m_tasks->readFromStore(39083);
    QCOMPARE(notesOfDay(m_tasks->day()), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    m_tasks->writeToStore(39083);
    // Only the shown tasks are renumbered: a gets .101 and c gets .102. The hidden task keeps its
    // own .102, and with equal keys its earlier time puts it before c.
    QCOMPARE(rowsOf(m_tasks->store()), (Rows{task("39083.101", "08:00", "Work", "a"),
                                             task("39083.102", "09:00", "Home", "hidden"),
                                             task("39083.102", "10:00", "Work", "c")}));
}

void tst_TaskStore::sortRemovesKeylessRowsAndSaves()
{
    QFile::copy(fixture("unsorted_store.grd"), storeFile());
    QFile::copy(fixture("todo_two_lines.grd"), m_tasks->nondayPath());
    m_tasks->load();
    m_tasks->SortGridStore();
    QCOMPARE(keysOf(m_tasks->store()),
             (QStringList{QStringLiteral("39083.101"), QStringLiteral("39083.102"),
                          QStringLiteral("39084.100"), QStringLiteral("39085.101")}));
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Five rows are the titles and the four tasks with a key. Cells are written as
    // column,row,text, so the file ends with column 5 of row 4.
    QVERIFY(bytes.startsWith("6,5\r\ncw 0,64\r\n"));
    QVERIFY(bytes.contains("0,1,39083.101\r\n1,1,08:00\r\n2,1,Work\r\n3,1,First of the day\r\n"));
    QVERIFY(!bytes.contains("keyless"));
    QVERIFY(bytes.endsWith("5,4,Yes\r\n"));
}

void tst_TaskStore::sortBreaksTiesByTheFollowingColumns()
{
    // As numbers .100 and .1000 are equal, so the four keys tie and the time decides: 08:00, then
    // 9 before 10, which plain text order would reverse. The two tasks at 10 have the same
    // category and fall to the notes, where "A" comes before "a".
    setStore({task("39083.100", "9", "", "b"), task("39083.100", "10", "", "a"),
              task("39083.1000", "08:00", "", "sorts first"), task("39083.100", "10", "", "A")});
    m_tasks->SortGridStore();
    QCOMPARE(columnOf(m_tasks->store(), StoreColumn::Notes),
             (QStringList{QStringLiteral("sorts first"), QStringLiteral("b"), QStringLiteral("A"),
                          QStringLiteral("a")}));
}

void tst_TaskStore::nextStoreFraction_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("next");
    QTest::newRow("no tasks") << QStringList{QStringLiteral("39084.101")} << 100;
    // The next number is the highest plus one, 105 + 1 = 106; the free numbers 102 to 104 are not
    // reused.
    QTest::newRow("gap") << QStringList{QStringLiteral("39083.101"), QStringLiteral("39083.105")}
                         << 106;
    QTest::newRow("sequence 100") << QStringList{QStringLiteral("39083.100")} << 101;
}

void tst_TaskStore::nextStoreFraction()
{
    QFETCH(QStringList, keys);
    QFETCH(int, next);
    Rows rows;
    for (const QString& key : keys)
        rows.append({key,
                     QStringLiteral("08:00"),
                     {},
                     QStringLiteral("x"),
                     QStringLiteral("No"),
                     QStringLiteral("No")});
    setStore(rows);
    QCOMPARE(m_tasks->FindNextStoreFraction(39083), next);
}

void tst_TaskStore::deleteAsksAboutRepeats_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<int>("rowsLeft");
    // Eight tasks are set up. No deletes the chosen one and leaves 7; Yes also deletes the five
    // repeats of 39084 to 39088 and leaves 2, the earlier task of 39082 and the one already done
    // on 39089.
    QTest::newRow("No keeps the repeats") << false << 7;
    QTest::newRow("Yes removes them") << true << 2;
}

void tst_TaskStore::deleteAsksAboutRepeats()
{
    QFETCH(bool, answerYes);
    QFETCH(int, rowsLeft);
    Rows rows{task("39082.101", "08:00", "Gym", "Swim"), task("39083.101", "08:00", "Gym", "Swim")};
    // A repeat has the same time, category and notes on a later date. The five made here are the
    // number the question must name.
    for (int d = 39084; d <= 39088; ++d)
        rows.append(task(QByteArray::number(d).append(".101").constData(), "08:00", "Gym", "Swim"));
    rows.append(task("39089.101", "08:00", "Gym", "Swim", "Yes")); // already done: not a repeat
    setStore(rows);
    m_tasks->readFromStore(39083);

    ScopedMessageRecorder boxes;
    // The answer has to be set beforehand, because the question is asked and answered inside
    // deleteEntry.
    boxes->setNextAnswer(answerYes ? MessageBoxes::Answer::Yes : MessageBoxes::Answer::No);
    const auto result = m_tasks->deleteEntry(TaskStore::List::Day, 1, true, false, 39083);
    QCOMPARE(boxes->log(), QStringList{QStringLiteral(
                               "Question: Delete all repeats? | This event appears to be repeated "
                               "5 times in the future.  Delete all repeats?")});
    QCOMPARE(result.repeatsRemoved, answerYes);
    // One is taken off for the title row. The saved file must agree, so the deletion is saved as
    // well.
    QCOMPARE(m_tasks->store().rowCount() - 1, rowsLeft);
    QCOMPARE(savedRows().size(), rowsLeft);
    QVERIFY(m_tasks->day().isRowEmpty(1)); // the only task of the day leaves an empty row
}

void tst_TaskStore::deleteTheOnlyTaskOfTheStore()
{
    setStore({task("39083.101", "08:00", "", "only")});
    m_tasks->readFromStore(39083);
    ScopedMessageRecorder boxes;
    m_tasks->deleteEntry(TaskStore::List::Day, 1, true, false, 39083);
    // Without a repeat on a later date there is nothing to ask.
    QVERIFY(boxes->log().isEmpty());
    // The last task leaves a blank row behind, so the store keeps its titles and one row below
    // them.
    QCOMPARE(m_tasks->store().rowCount(), 2);
    QVERIFY(m_tasks->store().isRowEmpty(1));
}

void tst_TaskStore::deleteFromTheTodoList()
{
    GridTable& todo = m_tasks->nonday();
    todo.setRowCount(3);
    todo.setRow(1, {QStringLiteral("Home"), QStringLiteral("one"), QStringLiteral("No")});
    todo.setRow(2, {QStringLiteral("Home"), QStringLiteral("two"), QStringLiteral("No")});
    // Deleting row 1 moves "two" up into its place, so the second deletion can name row 1 again.
    // That one empties the row instead of removing it, because it is the last one below the
    // titles.
    m_tasks->deleteEntry(TaskStore::List::Todo, 1, false, false, 0);
    QCOMPARE(todo.rowCount(), 2);
    QCOMPARE(todo.cell(1, 1), QStringLiteral("two"));
    m_tasks->deleteEntry(TaskStore::List::Todo, 1, false, false, 0);
    QCOMPARE(todo.rowCount(), 2);
    QVERIFY(todo.isRowEmpty(1));
    QCOMPARE(todo.cell(0, 0), QStringLiteral("Category"));
}

void tst_TaskStore::moveTaskToAnotherDate()
{
    setStore({task("39083.101", "08:00", "Work", "stay"), task("39083.102", "09:00", "Work", "go"),
              task("39090.101", "07:00", "", "there")});
    m_tasks->readFromStore(39083);
    // The new cells come without a key, in the day list's order. The task gets the next free
    // number of its new date, .102 after .101, and leaves the old date, whose other task keeps its
    // key. The changed time and alarm are saved with it.
    m_tasks->moveTask(TaskStore::List::Day, 2, 39083, 39090,
                      {QStringLiteral("09:30"), QStringLiteral("Work"), QStringLiteral("go"),
                       QStringLiteral("No"), QStringLiteral("Yes")});
    QCOMPARE(savedRows(), (Rows{task("39083.101", "08:00", "Work", "stay"),
                                task("39090.101", "07:00", "", "there"),
                                task("39090.102", "09:30", "Work", "go", "No", "Yes")}));
}

void tst_TaskStore::categoryInUse()
{
    setStore({task("39083.101", "08:00", "Work", "a")});
    // Puts a category into the to-do list alone. It does not count as in use, since only the dated
    // tasks are searched.
    m_tasks->nonday().setCell(0, 1, QStringLiteral("Garden"));
    // Upper and lower case are treated alike, but the whole name must match: "wor" is not found in
    // "Work".
    QVERIFY(m_tasks->IsCategoryInUse(QStringLiteral("work")));
    QVERIFY(!m_tasks->IsCategoryInUse(QStringLiteral("garden")));
    QVERIFY(!m_tasks->IsCategoryInUse(QStringLiteral("wor")));
}

void tst_TaskStore::keysReadWithACommaSeparator()
{
    // The current formats are shared state, so they are kept here and put back after the last
    // check.
    const LocaleFormats saved = LocaleFormats::current();
    LocaleFormats comma = saved;
    comma.decimalSeparator = QLatin1Char(',');
    LocaleFormats::setCurrent(comma);
    setStore({task("39083.101", "08:00", "", "a"), task("39083.102", "09:00", "", "b")});
    // Keys are written with a point whatever the locale says. If they were read with the comma set
    // here, the date and the sequence could not be told apart.
    QCOMPARE(KeyDate(QStringLiteral("39083.101")), 39083);
    m_tasks->readFromStore(39083);
    QCOMPARE(notesOfDay(m_tasks->day()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(m_tasks->FindNextStoreFraction(39083), 103);
    LocaleFormats::setCurrent(saved);
}

void tst_TaskStore::firstRowOfDateHonoursTheFilter()
{
    m_filter->setCategories({{QStringLiteral("Work"), true}, {QStringLiteral("Home"), false}});
    setStore({task("39082.101", "08:00", "Work", "x"), task("39083.101", "08:00", "Home", "h1"),
              task("39083.102", "09:00", "Home", "h2"), task("39083.103", "10:00", "Work", "w"),
              task("39083.104", "11:00", "Home", "h3"), task("39084.101", "08:00", "Home", "y")});
    const GridTable& store = m_tasks->store();
    // Rows 2 and 3 have the date but are hidden, so the first shown one is row 4. Counting from
    // there gives 1, since the hidden h3 in row 5 is left out.
    QCOMPARE(FindFirstRowOfDate(store, 39083, *m_filter), 4);
    QCOMPARE(CountRowsOfDate(store, 4, *m_filter), 1);
    // A date whose tasks are all hidden gives -1, just like the next one, which has no tasks at
    // all.
    QCOMPARE(FindFirstRowOfDate(store, 39084, *m_filter), -1);
    QCOMPARE(FindFirstRowOfDate(store, 39099, *m_filter), -1);
    // With the filter reset the same date starts at row 2 and has four tasks.
    m_filter->ResetFilters();
    QCOMPARE(FindFirstRowOfDate(store, 39083, *m_filter), 2);
    QCOMPARE(CountRowsOfDate(store, 2, *m_filter), 4);
}

void tst_TaskStore::dayDoneState_data()
{
    QTest::addColumn<bool>("doneFlag");
    QTest::addColumn<bool>("notDoneFlag");
    QTest::addColumn<int>("date");
    QTest::addColumn<int>("state");
    // The states are 1 for done, 2 for not done, and -1 when no task of the date answers to a flag
    // that is set.
    QTest::newRow("neither flag") << false << false << 39083 << -1;
    QTest::newRow("first task done") << true << true << 39083 << 1;
    // The date's first task is done and its second is not. With just the not-done flag set, the
    // done task is passed over and the second one gives 2.
    QTest::newRow("only not-done asked") << false << true << 39083 << 2;
    QTest::newRow("only done asked, all not done") << true << false << 39084 << -1;
    QTest::newRow("no tasks") << true << true << 39085 << -1;
}

void tst_TaskStore::dayDoneState()
{
    QFETCH(bool, doneFlag);
    QFETCH(bool, notDoneFlag);
    QFETCH(int, date);
    QFETCH(int, state);
    setStore({task("39083.101", "08:00", "", "a", "Yes"), task("39083.102", "09:00", "", "b"),
              task("39084.101", "08:00", "", "c")});
    int first = 0;
    QCOMPARE(FindDayDoneState(m_tasks->store(), date, doneFlag, notDoneFlag, *m_filter, &first),
             state);
    // The row handed back is the first of the date, not the one that settled the state: for "only
    // not-done asked" row 2 decides, yet 1 is returned. With -1 the value is not checked.
    if (state != -1)
        QCOMPARE(first, 1);
}

void tst_TaskStore::failedSaveKeepsTheChangeInMemory()
{
    setStore({task("39083.101", "08:00", "", "a")});
    // The directory "missing" does not exist, so the file cannot be created and the save has to
    // fail.
    m_tasks->setPaths(m_dir->filePath(QStringLiteral("missing/grid.grd")), QString());
    m_tasks->readFromStore(39083);
    m_tasks->day().setCell(DayColumn::Notes, 1, QStringLiteral("changed"));
    // The store takes over the day's rows before saving, so the exception leaves the edit in
    // memory.
    QVERIFY_THROWS_EXCEPTION(FileError, m_tasks->writeToStore(39083));
    QCOMPARE(m_tasks->store().cell(StoreColumn::Notes, 1), QStringLiteral("changed"));
}

// A write-back saves an ordered store without checking every key again; edits made to the
// store beside it, before or between write-backs, must still be ordered and cleaned on save.
void tst_TaskStore::writeBackAfterOtherEditsStillOrders_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("nothing else") << "none" << QStringList{"39082.101", "39083.101", "39084.101"};
    // Row 1 turns from 39082.101 into 39090.5 and has to move to the end.
    QTest::newRow("a key moved out of order")
        << "rekey" << QStringList{"39083.101", "39084.101", "39090.5"};
    QTest::newRow("a keyless row")
        << "keyless" << QStringList{"39082.101", "39083.101", "39084.101"};
    QTest::newRow("first task of an empty store") << "empty" << QStringList{"39083.101"};
}

void tst_TaskStore::writeBackAfterOtherEditsStillOrders()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, keys);
    if (edit == QLatin1String("empty")) {
        setStore({{}});
    } else {
        setStore({task("39082.101", "07:00", "", "before"), task("39083.100", "08:00", "", "a"),
                  task("39084.101", "09:00", "", "after")});
    }
    // A first save from a loaded file, so that the store is known to be in order.
    m_tasks->SortGridStore();
    // Loading the file just saved is what tells the store that its rows are in order.
    m_tasks->loadStore();
    m_tasks->readFromStore(39083);
    // This first write-back already renumbers .100 to .101, hence the key in the expected lists.
    m_tasks->writeToStore(39083);
    // Other edits end with a sort and save of their own.
    if (edit == QLatin1String("rekey"))
        m_tasks->store().setCell(StoreColumn::Key, 1, QStringLiteral("39090.5"));
    else if (edit == QLatin1String("keyless"))
        m_tasks->store().insertRow(2);
    // Has to notice the change made directly to the table, although the rows were in order before
    // it.
    m_tasks->SortGridStore();
    // The day is read again because the edit and the sort may have moved its rows.
    m_tasks->readFromStore(39083);
    if (edit == QLatin1String("empty"))
        m_tasks->day().setRow(1, {QStringLiteral("08:00"),
                                  {},
                                  QStringLiteral("a"),
                                  QStringLiteral("No"),
                                  QStringLiteral("No")});
    m_tasks->writeToStore(39083);
    // Memory and file are compared separately, since a shortcut in saving could leave one in order
    // and the other not.
    QCOMPARE(keysOf(m_tasks->store()), keys);
    QStringList saved;
    for (const QStringList& row : savedRows())
        saved.append(row.value(StoreColumn::Key));
    QCOMPARE(saved, keys);
}

QTEST_GUILESS_MAIN(tst_TaskStore)
#include "tst_TaskStore.moc"
