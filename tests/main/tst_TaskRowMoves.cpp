/*
 * Checks what dragging a task does to the day list, the to-do list, the calendar store and the
 * file on disk. Each test fills a fresh TaskStore in its own temporary folder, makes a move and
 * compares the lists, the store in memory and, where it matters, the saved file read back. The day
 * list is a view of one date of the store, so a move that touches it has to be written back under
 * renumbered keys. The clock is fixed, because a to-do task has no time and takes the current one
 * when it becomes a calendar task.
 */
#include "main/TaskRowMoves.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/ScopedManualClock.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
using Rows = QList<QStringList>;
using List = TaskStore::List;

// Also the date part of the store keys in fillLists; the two have to be changed together.
constexpr int Shown = 39083; // the date the day list shows
constexpr int Target = 39090;

// Leaves out row 0, the heading, so that expected values list tasks only.
Rows dataRows(const GridTable& table)
{
    Rows rows;
    for (int r = 1; r < table.rowCount(); ++r)
        rows.append(table.row(r));
    return rows;
}

void setRows(GridTable& table, const Rows& rows)
{
    // A list never shrinks below its heading and one row: no rows give a count of 2 with row 1
    // blank, four rows give 5.
    table.setRowCount(std::max(2, static_cast<int>(rows.size()) + 1));
    // value() returns an empty list past the end, which fills the blank row when there are no
    // rows.
    for (int r = 1; r < table.rowCount(); ++r)
        table.setRow(r, rows.value(r - 1));
}

// The store rows of a date without their keys.
Rows storeRowsOf(const GridTable& store, int date)
{
    Rows rows;
    // The key 39083.101 belongs to date 39083. Without the key the cells line up with the columns
    // of the day list, so the result can be compared with dataRows() of that list and indexed by
    // DayColumn.
    for (int r = 1; r < store.rowCount(); ++r)
        if (KeyDate(store.cell(StoreColumn::Key, r)) == date)
            rows.append(store.row(r).mid(1));
    return rows;
}
} // namespace

class tst_TaskRowMoves final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void dayToTodoAndBack();
    void onlyRowIsEmptied_data();
    void onlyRowIsEmptied();
    void nothingMoves_data();
    void nothingMoves();
    void withinList();
    void toCalendarDay_data();
    void toCalendarDay();
    void emptyRowToCalendarIsIgnored();
    void failedSaveKeepsTheTask();

private:
    // Day list of the shown date: "report" at 08:00 (alarm on) and "garden" at 09:00, done;
    // to-do list: "milk".
    void fillLists();
    Rows savedStore() const;

    // Members are destroyed from the last to the first: the task store goes before the filter it
    // was built on, and the folder goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<TaskStore> m_tasks;
    std::unique_ptr<ScopedManualClock> m_clock;
};

void tst_TaskRowMoves::initTestCase()
{
    LocaleFormats formats;
    // The current time enters the lists as text in this format; the expected "14:25" depends on
    // it.
    formats.shortTimeFormat = QStringLiteral("hh:nn");
    LocaleFormats::setCurrent(formats);
}

void tst_TaskRowMoves::init()
{
    m_clock.reset(); // the old clock's end restores the system clock
    // make_unique would build the new clock before the old one is released, hence the separate
    // reset above. The clock is at 5 January and not at the shown date, so the two cannot be mixed
    // up unnoticed.
    m_clock = std::make_unique<ScopedManualClock>(QDateTime(QDate(2007, 1, 5), QTime(14, 25)));
    m_dir = std::make_unique<QTemporaryDir>();
    m_filter = std::make_unique<FilterState>();
    m_tasks = std::make_unique<TaskStore>(*m_filter);
    m_tasks->setPaths(m_dir->filePath(QStringLiteral("grid.grd")),
                      m_dir->filePath(QStringLiteral("gridNon.grd")));
}

void tst_TaskRowMoves::fillLists()
{
    // The store comes first, since readFromStore picks the two rows of the shown date from it for
    // the day list. The two rows of Target make 103 the next free number there.
    setRows(m_tasks->store(), {{"39083.101", "08:00", "Work", "report", "No", "Yes"},
                               {"39083.102", "09:00", "Home", "garden", "Yes", "No"},
                               {"39090.101", "07:00", "Work", "early", "No", "No"},
                               {"39090.102", "12:00", "Work", "lunch", "No", "No"}});
    m_tasks->readFromStore(Shown);
    setRows(m_tasks->nonday(), {{"Shop", "milk", "No"}});
}

Rows tst_TaskRowMoves::savedStore() const
{
    // Read back from disk, so a change that stayed in memory shows up as a difference.
    GridTable saved;
    GridFile::LoadGridFile(saved, m_tasks->storePath());
    return dataRows(saved);
}

void tst_TaskRowMoves::dayToTodoAndBack()
{
    fillLists();
    // Source row 1 goes to target row 1: "report" lands above "milk" and loses its time and alarm,
    // which the to-do list has no columns for.
    auto outcome = TaskRowMoves::MoveBetweenLists(*m_tasks, List::Day, 1, 1, Shown);
    QVERIFY(outcome.moved);
    QVERIFY(outcome.todoChanged);
    QVERIFY(outcome.saveError.isEmpty());
    QCOMPARE(dataRows(m_tasks->nonday()), (Rows{{"Work", "report", "No"}, {"Shop", "milk", "No"}}));
    QCOMPARE(dataRows(m_tasks->day()), (Rows{{"09:00", "Home", "garden", "Yes", "No"}}));
    QCOMPARE(storeRowsOf(m_tasks->store(), Shown),
             (Rows{{"09:00", "Home", "garden", "Yes", "No"}}));
    // One row left on the shown date and the two of Target.
    QCOMPARE(savedStore().size(), 3);

    // Back onto the day list above "garden": the current time and no alarm.
    outcome = TaskRowMoves::MoveBetweenLists(*m_tasks, List::Todo, 1, 1, Shown);
    QVERIFY(outcome.moved);
    QCOMPARE(dataRows(m_tasks->nonday()), (Rows{{"Shop", "milk", "No"}}));
    const Rows day{{"14:25", "Work", "report", "No", "No"},
                   {"09:00", "Home", "garden", "Yes", "No"}};
    QCOMPARE(dataRows(m_tasks->day()), day);
    QCOMPARE(storeRowsOf(m_tasks->store(), Shown), day);
    // The write-back numbers the rows of the date anew in list order, so the task put on top gets
    // 101 again.
    QCOMPARE(m_tasks->store().cell(StoreColumn::Key, 1), QStringLiteral("39083.101"));
}

void tst_TaskRowMoves::onlyRowIsEmptied_data()
{
    QTest::addColumn<bool>("fromDay");
    QTest::newRow("day list") << true;
    QTest::newRow("to-do list") << false;
}

void tst_TaskRowMoves::onlyRowIsEmptied()
{
    QFETCH(bool, fromDay);
    // One task in each list, so the move takes the last row of its source.
    setRows(m_tasks->store(), {{"39083.101", "08:00", "Work", "report", "No", "Yes"}});
    m_tasks->readFromStore(Shown);
    setRows(m_tasks->nonday(), {{"Shop", "milk", "No"}});
    const List from = fromDay ? List::Day : List::Todo;
    const auto outcome = TaskRowMoves::MoveBetweenLists(*m_tasks, from, 1, 1, Shown);
    QVERIFY(outcome.moved);
    const GridTable& source = fromDay ? m_tasks->day() : m_tasks->nonday();
    // The last row is blanked and not removed; the target list grows to its heading and two tasks.
    QCOMPARE(source.rowCount(), 2);
    QVERIFY(source.isRowEmpty(1));
    QCOMPARE((fromDay ? m_tasks->nonday() : m_tasks->day()).rowCount(), 3);
    // The blank row left on the day list must not reach the store, hence 0. The other way round
    // the date holds "report" and the moved "milk".
    QCOMPARE(storeRowsOf(m_tasks->store(), Shown).size(), fromDay ? 0 : 2);
}

void tst_TaskRowMoves::nothingMoves_data()
{
    QTest::addColumn<bool>("fromDay");
    QTest::addColumn<int>("sourceRow");
    QTest::addColumn<int>("targetRow");
    QTest::addColumn<bool>("emptyCategory");
    QTest::newRow("onto the heading") << true << 1 << 0 << false;
    QTest::newRow("below the rows") << true << 1 << -1 << false;
    // The day list is the target here and has rows 1 and 2, so 3 is the first row outside it. The
    // same bound makes source row 3 invalid in the next case.
    QTest::newRow("past the last row") << false << 1 << 3 << false;
    QTest::newRow("source not a data row") << true << 3 << 1 << false;
    QTest::newRow("to-do task without a category") << false << 1 << 1 << true;
}

void tst_TaskRowMoves::nothingMoves()
{
    QFETCH(bool, fromDay);
    QFETCH(int, sourceRow);
    QFETCH(int, targetRow);
    QFETCH(bool, emptyCategory);
    fillLists();
    if (emptyCategory)
        m_tasks->nonday().setCell(TodoColumn::Category, 1, QString());
    // Copies, to be compared after the call.
    const GridTable day = m_tasks->day();
    const GridTable todo = m_tasks->nonday();
    const auto outcome = TaskRowMoves::MoveBetweenLists(*m_tasks, fromDay ? List::Day : List::Todo,
                                                        sourceRow, targetRow, Shown);
    QVERIFY(!outcome.moved);
    QVERIFY(!outcome.todoChanged);
    QVERIFY(m_tasks->day() == day);
    QVERIFY(m_tasks->nonday() == todo);
    // No file was written before the call, so its absence shows that the refused move did not save
    // either.
    QVERIFY(!QFile::exists(m_tasks->storePath()));
}

void tst_TaskRowMoves::withinList()
{
    fillLists();
    // "call" is added to the list alone and not to the store; it gets there with the write-back of
    // the move.
    m_tasks->day().appendRow();
    m_tasks->day().setRow(3, {"10:00", "Work", "call", "No", "No"});
    // The order report, garden, call becomes garden, call, report; the selection follows the moved
    // task to row 3.
    auto outcome = TaskRowMoves::MoveWithinList(*m_tasks, List::Day, 1, 3, Shown);
    QVERIFY(outcome.moved);
    QVERIFY(!outcome.todoChanged);
    QCOMPARE(outcome.selectedRow, 3);
    // The list order is kept in the store: renumbered in the new order.
    const Rows stored = storeRowsOf(m_tasks->store(), Shown);
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored.at(0).at(DayColumn::Notes), QStringLiteral("garden"));
    QCOMPARE(stored.at(2).at(DayColumn::Notes), QStringLiteral("report"));
    QCOMPARE(m_tasks->store().cell(StoreColumn::Key, 3), QStringLiteral("39083.103"));

    // Onto itself: nothing.
    QVERIFY(!TaskRowMoves::MoveWithinList(*m_tasks, List::Day, 2, 2, Shown).moved);

    m_tasks->nonday().appendRow();
    m_tasks->nonday().setRow(2, {"Home", "paint", "No"});
    outcome = TaskRowMoves::MoveWithinList(*m_tasks, List::Todo, 2, 1, Shown);
    QVERIFY(outcome.todoChanged);
    QCOMPARE(outcome.selectedRow, 1);
    QCOMPARE(m_tasks->nonday().cell(TodoColumn::Notes, 1), QStringLiteral("paint"));
}

void tst_TaskRowMoves::toCalendarDay_data()
{
    QTest::addColumn<bool>("fromDay");
    QTest::addColumn<int>("newDate");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("texts");
    // The shown date is left by the day task, and Target already has 101 and 102, so the task gets
    // 103.
    QTest::newRow("day task") << true << Target << "39090.103"
                              << QStringList{"08:00", "Work", "report", "No", "Yes"};
    QTest::newRow("to-do task") << false << Target << "39090.103"
                                << QStringList{"14:25", "Shop", "milk", "No", "No"};
    // The write-back of the shown day must not lose the task dropped on that day.
    QTest::newRow("day task onto its own day")
        << true << Shown << "39083.102" << QStringList{"08:00", "Work", "report", "No", "Yes"};
    QTest::newRow("to-do task onto the shown day")
        << false << Shown << "39083.103" << QStringList{"14:25", "Shop", "milk", "No", "No"};
}

void tst_TaskRowMoves::toCalendarDay()
{
    QFETCH(bool, fromDay);
    QFETCH(int, newDate);
    QFETCH(QString, key);
    QFETCH(QStringList, texts);
    fillLists();
    const auto outcome =
        TaskRowMoves::MoveToDate(*m_tasks, fromDay ? List::Day : List::Todo, 1, Shown, newDate);
    QVERIFY(outcome.moved);
    QCOMPARE(outcome.todoChanged, !fromDay);
    QVERIFY(outcome.saveError.isEmpty());

    const QStringList expected = QStringList{key} + texts;
    const Rows saved = savedStore();
    QVERIFY(saved.contains(expected));
    QVERIFY(dataRows(m_tasks->store()).contains(expected));
    // The store began with four tasks. A day task only changes its date; a to-do task is added to
    // them.
    QCOMPARE(saved.size(), fromDay ? 4 : 5);
    if (fromDay) {
        // Holds for the drop on the shown day too: the store has the task, while the day list is
        // not read again by the move.
        QCOMPARE(m_tasks->day().cell(DayColumn::Notes, 1), QStringLiteral("garden"));
        QVERIFY(!dataRows(m_tasks->day()).contains(texts));
    } else {
        // "milk" was the one to-do task, so its row is blanked and stays.
        QCOMPARE(m_tasks->nonday().rowCount(), 2);
        QVERIFY(m_tasks->nonday().isRowEmpty(1));
    }
}

void tst_TaskRowMoves::emptyRowToCalendarIsIgnored()
{
    // Nothing was put into the store, so the day list has a blank row 1, which is no task to move.
    m_tasks->readFromStore(Shown);
    const auto outcome = TaskRowMoves::MoveToDate(*m_tasks, List::Day, 1, Shown, Target);
    QVERIFY(!outcome.moved);
    QVERIFY(!QFile::exists(m_tasks->storePath()));
    QCOMPARE(m_tasks->store().rowCount(), 2);
}

void tst_TaskRowMoves::failedSaveKeepsTheTask()
{
    fillLists();
    // The folder "missing" is not created, so the save has to fail.
    m_tasks->setPaths(m_dir->filePath(QStringLiteral("missing/grid.grd")), QString());
    const auto outcome = TaskRowMoves::MoveToDate(*m_tasks, List::Day, 1, Shown, Target);
    // A failed save does not undo the move: the task stands under its new date in memory, the
    // shown date keeps "garden" alone, and the error names the path.
    QVERIFY(outcome.moved);
    QVERIFY(outcome.saveError.contains(QStringLiteral("missing/grid.grd")));
    QVERIFY(dataRows(m_tasks->store())
                .contains(QStringList{"39090.103", "08:00", "Work", "report", "No", "Yes"}));
    QCOMPARE(storeRowsOf(m_tasks->store(), Shown).size(), 1);
}

QTEST_GUILESS_MAIN(tst_TaskRowMoves)
#include "tst_TaskRowMoves.moc"
