/*
 * Checks how TaskMover counts the open tasks in a range of days and moves them to a target day,
 * judged by the keys the rows end up with. Each case fills a TaskStore by hand, calls moveTasks
 * and compares the store with the expected rows. A key is a day number, a dot and a sequence
 * within that day, so a move shows as a new key while the other fields stay.
 */
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/TestEnvironment.h"
#include "tasks/TaskMover.h"

#include <QtTest>

namespace {

// 39236 is 3 June 2007; 39243 is 10 June 2007.
constexpr int kJune3 = 39236;
constexpr int kJune10 = 39243;

void fill(TaskStore& tasks, const QList<QStringList>& rows)
{
    GridTable& store = tasks.store();
    // Row 0 holds the headings, so the store needs one row more than the data, and data row r
    // lands in store row r + 1.
    store.setDimensions(6, static_cast<int>(rows.size()) + 1);
    store.setRow(0, {"Key", "Time", "Category", "What", "Done", "Alarm"});
    for (int r = 0; r < rows.size(); ++r)
        store.setRow(r + 1, rows[r]);
}

// Notes -> key of every store row.
QMap<QString, QString> keysByNotes(const GridTable& store)
{
    // Rows are matched by notes because a move changes the key and may change the row order. Each
    // case must give its rows different notes: a second row with the same notes would replace the
    // first in the map.
    QMap<QString, QString> keys;
    for (int r = 1; r < store.rowCount(); ++r)
        keys.insert(store.cell(StoreColumn::Notes, r), store.cell(StoreColumn::Key, r));
    return keys;
}

} // namespace

class tst_TaskMover final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tasksEndWithTheseKeys();
    void targetEqualToTheThroughDate();
    void movedTasksKeepTheirFields();
};

void tst_TaskMover::tasksEndWithTheseKeys()
{
    TestEnvironment env;
    FilterState filter;
    filter.setCategories({{"Work", true}, {"Home", true}, {"Private", false}});
    TaskStore tasks(filter);
    fill(tasks, {
                    {"39235.100", "", "Work", "before the range", "No", "No"},
                    {"39236.100", "", "Work", "3 June", "No", "No"},
                    {"39236.101", "", "Work", "3 June done", "Yes", "No"},
                    {"39236.102", "", "Private", "3 June filtered out", "No", "No"},
                    {"39236.103", "", "Work", "3 June lower case no", "no", "No"},
                    {"39236.104", "", "Work", "3 June empty done", "", "No"},
                    {"39238.105", "", "Home", "5 June", "No", "No"},
                    {"39241.100", "", "Work", "after the range", "No", "No"},
                    {"39243.101", "", "Work", "already on 10 June", "No", "No"},
                    {"392", "", "Work", "damaged key", "No", "No"},
                });
    // The range is 39236 to 39240. Only "3 June" and "5 June" qualify: the done field must be
    // exactly "No", and "Private" is switched off in the filter.
    QCOMPARE(TaskMover::countQualifying(tasks.store(), kJune3, kJune3 + 4, filter), 2);
    QCOMPARE(TaskMover::moveTasks(tasks, kJune3, kJune3 + 4, kJune10), 2);
    // 39243.101 is taken, so the moved tasks get 102 and 103 in date order; the free 100 is not
    // used.
    const QMap<QString, QString> expected{
        {"before the range", "39235.100"},
        {"3 June", "39243.102"},
        {"3 June done", "39236.101"},
        {"3 June filtered out", "39236.102"},
        {"3 June lower case no", "39236.103"},
        {"3 June empty done", "39236.104"},
        {"5 June", "39243.103"},
        {"after the range", "39241.100"},
        {"already on 10 June", "39243.101"},
        {"damaged key", "392"},
    };
    QCOMPARE(keysByNotes(tasks.store()), expected);
    QCOMPARE(tasks.store().rowCount(), 11);
    QCOMPARE(TaskMover::countQualifying(tasks.store(), kJune3, kJune3 + 4, filter), 0);
}

void tst_TaskMover::targetEqualToTheThroughDate()
{
    TestEnvironment env;
    FilterState filter;
    TaskStore tasks(filter);
    fill(tasks, {
                    {"39236.100", "", "Work", "3 June", "No", "No"},
                    {"39243.100", "", "Work", "10 June done", "Yes", "No"},
                    {"39243.104", "", "Work", "10 June open", "No", "No"},
                });
    // The open task of the target day moves too: it is taken out before the new sequences
    // are counted, so it follows the done one.
    QCOMPARE(TaskMover::moveTasks(tasks, kJune3, kJune10, kJune10), 2);
    // With only 39243.100 left on the day when numbering starts, the tasks get 101 and 102, and
    // the old 104 is given up.
    QCOMPARE(keysByNotes(tasks.store()), (QMap<QString, QString>{{"3 June", "39243.101"},
                                                                 {"10 June done", "39243.100"},
                                                                 {"10 June open", "39243.102"}}));
}

void tst_TaskMover::movedTasksKeepTheirFields()
{
    TestEnvironment env;
    FilterState filter;
    TaskStore tasks(filter);
    fill(tasks, {{"39236.100", "9:30", "Work", "two\r\nlines", "No", "Yes"}});
    QCOMPARE(TaskMover::moveTasks(tasks, kJune3, kJune3, kJune10), 1);
    // A target day without tasks starts at sequence 100. The line break inside the notes has to
    // survive the move.
    QCOMPARE(tasks.store().row(1),
             (QStringList{"39243.100", "9:30", "Work", "two\r\nlines", "No", "Yes"}));
    QCOMPARE(tasks.store().rowCount(), 2);
}

QTEST_GUILESS_MAIN(tst_TaskMover)
#include "tst_TaskMover.moc"
