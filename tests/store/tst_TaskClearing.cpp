/*
 * Checks which tasks a clearing takes out of the dated store and the to-do list, given a date
 * range, a category filter and a flag for the to-do list. The tests work on fresh in-memory
 * tables, clear them, and compare the notes left over and the returned count. Both lists must keep
 * their title row and at least one row below it, so a cleared row 1 may stay behind as a blank
 * one. The file form is produced only to check the dimensions it declares.
 */
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskClearing.h"

#include <QtTest>

namespace {

// 39083 is Monday 1 January 2007.
GridTable sampleStore()
{
    // Tasks sit on both end dates of the range 39083 to 39085 and outside it on either side, so an
    // end date wrongly left out or a neighbour wrongly taken shows up.
    const QList<QStringList> rows{
        {"Key", "Time", "Category", "What", "Done", "Alarm"},
        {"39080.100", "", "Work", "before the range", "No", "No"},
        {"39083.100", "", "Work", "first day", "No", "No"},
        {"39083.101", "", "Private", "first day, filtered out", "No", "No"},
        {"39084.100", "", "Home", "inside, done", "Yes", "No"},
        {"39085.100", "", "Work", "last day", "No", "No"},
        {"39086.100", "", "Work", "after the range", "No", "No"},
    };
    GridTable store(6, static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        store.setRow(r, rows[r]);
    return store;
}

GridTable sampleTodo()
{
    // Row 3 is blank on purpose: it must not be counted as a cleared task.
    const QList<QStringList> rows{{"Category", "What", "Done?"},
                                  {"Work", "report", "No"},
                                  {"Private", "filtered out", "No"},
                                  {"", "", ""},
                                  {"Home", "paint", "Yes"}};
    GridTable table(3, static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        table.setRow(r, rows[r]);
    return table;
}

QStringList notes(const GridTable& table, int column)
{
    QStringList texts;
    for (int r = 1; r < table.rowCount(); ++r)
        texts.append(table.cell(column, r));
    return texts;
}

FilterState hidingPrivate()
{
    FilterState filter;
    filter.setCategories({{"Work", true}, {"Home", true}, {"Private", false}});
    return filter;
}

} // namespace

class tst_TaskClearing final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clearLeavesExactlyTheTasksOutsideTheSelection_data();
    void clearLeavesExactlyTheTasksOutsideTheSelection();
    void clearingEverythingLeavesOneEmptyRowInEachList();
    void todoTasksOnlyWhenAsked();
};

void tst_TaskClearing::clearLeavesExactlyTheTasksOutsideTheSelection_data()
{
    QTest::addColumn<bool>("byRange");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("range, filter")
        << true << true
        << QStringList{"before the range", "first day, filtered out", "after the range"};
    QTest::newRow("range, no filter")
        << true << false << QStringList{"before the range", "after the range"};
    // Row 1 is emptied rather than removed.
    QTest::newRow("all, filter") << false << true << QStringList{"", "first day, filtered out"};
}

void tst_TaskClearing::clearLeavesExactlyTheTasksOutsideTheSelection()
{
    QFETCH(bool, byRange);
    QFETCH(bool, filtered);
    QFETCH(QStringList, left);
    GridTable store = sampleStore();
    const FilterState filter = filtered ? hidingPrivate() : FilterState();
    // With byRange false the two dates have no effect: the tasks of 39080 and 39086 are cleared as
    // well.
    const TaskClearing::Selection selection{byRange, 39083, 39085, false};
    const int cleared = TaskClearing::clearDatedTasks(store, selection, filter);
    QCOMPARE(notes(store, StoreColumn::Notes), left);
    // A blank first row is no surviving task, so it is added back: "all, filter" leaves two rows,
    // one of them blank, and gives 6 - 2 + 1 = 5. "range, filter" gives 6 - 3 = 3.
    QCOMPARE(cleared, 6 - static_cast<int>(left.size()) + (left.first().isEmpty() ? 1 : 0));
    QCOMPARE(store.row(0), sampleStore().row(0));
}

void tst_TaskClearing::clearingEverythingLeavesOneEmptyRowInEachList()
{
    GridTable store = sampleStore();
    GridTable todo = sampleTodo();
    // Takes out the blank row, which leaves three real tasks for the count below.
    todo.removeRow(3);
    const FilterState filter;
    const TaskClearing::Selection all{false, 0, 0, true};
    QCOMPARE(TaskClearing::clearDatedTasks(store, all, filter), 6);
    QCOMPARE(TaskClearing::clearTodoTasks(todo, all, filter), 3);
    QCOMPARE(store.rowCount(), 2);
    QVERIFY(store.isRowEmpty(1));
    QVERIFY(GridFile::toBytes(store).startsWith("6,2\r\n"));
    QCOMPARE(todo.rowCount(), 2);
    QVERIFY(todo.isRowEmpty(1));
    QVERIFY(GridFile::toBytes(todo).startsWith("3,2\r\n"));
    QCOMPARE(todo.row(0), sampleTodo().row(0));
}

void tst_TaskClearing::todoTasksOnlyWhenAsked()
{
    GridTable todo = sampleTodo();
    QCOMPARE(TaskClearing::clearTodoTasks(todo, {false, 0, 0, false}, FilterState()), 0);
    QCOMPARE(todo, sampleTodo());
    // To-do tasks have no date, so the range 0 to 0 does not hold them back. "report" and "paint"
    // go, "filtered out" stays, and the blank row is not counted.
    QCOMPARE(TaskClearing::clearTodoTasks(todo, {true, 0, 0, true}, hidingPrivate()), 2);
    QCOMPARE(notes(todo, 1), (QStringList{"", "filtered out", ""}));
}

QTEST_GUILESS_MAIN(tst_TaskClearing)
#include "tst_TaskClearing.moc"
