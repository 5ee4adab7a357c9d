/*
 * Checks the jump from a date to the next or previous highlighted one over a small fixed store.
 * Which dates count as highlighted depends on the ticked kinds, done and not done, and on the
 * categories that the filter lets through. Each row is tried in both directions, and where no
 * further date exists the starting date is expected back.
 */
#include "main/HighlightedDates.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"

#include <QtTest>

namespace {
// Tasks of 39083 (done), 39085 (not done), 39087 (done and not done), 39090 (Home, not done).
GridTable sampleStore()
{
    // The whole part of a key is the day and the part after the point separates tasks of one day,
    // as in 39087.101 and 39087.102. The fifth column says whether the task is done.
    const QList<QStringList> rows{
        {"39083.101", "08:00", "Work", "a", "Yes", "No"},
        {"39085.101", "08:00", "Work", "b", "No", "No"},
        {"39087.101", "08:00", "Work", "c", "Yes", "No"},
        {"39087.102", "09:00", "Work", "d", "No", "No"},
        {"39090.101", "08:00", "Home", "e", "No", "No"},
    };
    // One row more than there are tasks, because row 0 is not a task row and filling starts at 1.
    GridTable store(6, static_cast<int>(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i)
        store.setRow(i + 1, rows.at(i));
    return store;
}
} // namespace

class tst_HighlightedDates final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void navigate_data();
    void navigate();
};

void tst_HighlightedDates::navigate_data()
{
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("notDone");
    QTest::addColumn<bool>("hideHome");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("prior");
    QTest::newRow("both kinds") << true << true << false << 39085 << 39087 << 39083;
    // Forward from 39083 passes over 39085, whose only task is not done, to 39087, which has one
    // of each kind. Nothing lies before 39083, so going back stays there.
    QTest::newRow("only done skips not-done days")
        << true << false << false << 39083 << 39087 << 39083;
    QTest::newRow("only not done") << false << true << false << 39083 << 39085 << 39083;
    // The start need not be highlighted itself: 39086 has no tasks, and its neighbours on both
    // sides are found.
    QTest::newRow("from a plain day") << true << true << false << 39086 << 39087 << 39085;
    QTest::newRow("none ticked stays") << false << false << false << 39085 << 39085 << 39085;
    QTest::newRow("last date stays") << true << true << false << 39090 << 39090 << 39087;
    // With Home hidden, the task of 39090 does not count, so forward from 39088 finds nothing and
    // stays. Going back still reaches 39087, which is Work.
    QTest::newRow("filtered tasks are not highlighted")
        << true << true << true << 39088 << 39088 << 39087;
}

void tst_HighlightedDates::navigate()
{
    QFETCH(bool, done);
    QFETCH(bool, notDone);
    QFETCH(bool, hideHome);
    QFETCH(int, from);
    QFETCH(int, next);
    QFETCH(int, prior);
    const GridTable store = sampleStore();
    FilterState filter;
    // Work is ticked in each row, so hideHome changes only whether 39090 can be reached.
    filter.setCategories({{QStringLiteral("Work"), true}, {QStringLiteral("Home"), !hideHome}});
    QCOMPARE(HighlightedDates::goForward(store, from, done, notDone, filter), next);
    QCOMPARE(HighlightedDates::goBack(store, from, done, notDone, filter), prior);
}

QTEST_GUILESS_MAIN(tst_HighlightedDates)
#include "tst_HighlightedDates.moc"
