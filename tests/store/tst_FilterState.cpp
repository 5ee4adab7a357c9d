/*
 * Checks how FilterState decides whether a task is shown, from a list of categories with tick
 * marks and two flags for done and not-done tasks. One test is driven by a table: QTest calls it
 * once per row, with a new filter each time. The other two take one filter through several
 * changes, so their checks depend on the order of the calls before them.
 */
#include "store/FilterState.h"

#include <QtTest>

class tst_FilterState final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void passesFilter_data();
    void passesFilter();
    void activeAndReset();
    void addedCategoryIsTicked();
};

using Categories = QList<FilterState::Category>;
// Makes the list type known to Qt's meta-type system, which addColumn and QFETCH use to store a
// table value and to check its type.
Q_DECLARE_METATYPE(Categories)

void tst_FilterState::passesFilter_data()
{
    QTest::addColumn<Categories>("categories");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("notDone");
    QTest::addColumn<QString>("taskDone");
    QTest::addColumn<QString>("taskCategory");
    QTest::addColumn<bool>("passes");

    const Categories workOnly{{QStringLiteral("Work"), true}, {QStringLiteral("Home"), false}};
    const Categories noneTicked{{QStringLiteral("Work"), false}, {QStringLiteral("Home"), false}};
    const Categories allTicked{{QStringLiteral("Work"), true}, {QStringLiteral("Home"), true}};

    QTest::newRow("ticked category") << workOnly << true << true << "No"
                                     << "Work" << true;
    QTest::newRow("unticked category") << workOnly << true << true << "No"
                                       << "Home" << false;
    // An empty category counts as one that is not in the list. It is hidden here because Home is
    // unticked, yet passes in the "all ticked, unlisted" row below.
    QTest::newRow("empty category, some ticked") << workOnly << true << true << "No"
                                                 << "" << false;
    QTest::newRow("unlisted category, some ticked") << workOnly << true << true << "No"
                                                    << "Misc" << false;
    QTest::newRow("case is ignored") << workOnly << true << true << "No"
                                     << "WORK" << true;
    QTest::newRow("none ticked, listed") << noneTicked << true << true << "No"
                                         << "Work" << false;
    // With nothing ticked, the listed categories are hidden but others are not: Work fails in the
    // row above, while Misc passes.
    QTest::newRow("none ticked, unlisted") << noneTicked << true << true << "No"
                                           << "Misc" << true;
    QTest::newRow("all ticked, unlisted") << allTicked << true << true << "No"
                                          << "" << true;
    QTest::newRow("done hidden") << allTicked << false << true << "Yes"
                                 << "Work" << false;
    QTest::newRow("done hidden, not-done shown") << allTicked << false << true << "No"
                                                 << "Work" << true;
    QTest::newRow("not-done hidden") << allTicked << true << false << "No"
                                     << "Work" << false;
    // Both flags are off, which would hide Yes and No; the empty text is neither, so the task
    // stays visible.
    QTest::newRow("other done text passes") << allTicked << false << false << ""
                                            << "Work" << true;
    QTest::newRow("no categories at all") << Categories{} << true << true << "No"
                                          << "Any" << true;
}

void tst_FilterState::passesFilter()
{
    QFETCH(Categories, categories);
    QFETCH(bool, done);
    QFETCH(bool, notDone);
    QFETCH(QString, taskDone);
    QFETCH(QString, taskCategory);
    QFETCH(bool, passes);
    FilterState filter;
    filter.setCategories(categories);
    filter.setDone(done);
    filter.setNotDone(notDone);
    QCOMPARE(filter.PassesFilter(taskDone, taskCategory), passes);
}

void tst_FilterState::activeAndReset()
{
    FilterState filter;
    QVERIFY(!filter.FiltersActive());
    filter.setCategories({{QStringLiteral("Work"), true}, {QStringLiteral("Home"), true}});
    QVERIFY(!filter.FiltersActive());
    // Index 1 is Home, as indexes follow the order given to setCategories. One unticked category
    // is enough to make the filter active.
    filter.setTicked(1, false);
    QVERIFY(filter.FiltersActive());
    QCOMPARE(filter.tickedCategories(), QStringList{QStringLiteral("Work")});
    filter.ResetFilters();
    QVERIFY(!filter.FiltersActive());
    filter.setNotDone(false);
    QVERIFY(filter.FiltersActive());
    filter.ResetFilters();
    QVERIFY(filter.done() && filter.notDone());
    // Home was unticked earlier, so a size of 2 shows that resetting ticked it again and kept the
    // list.
    QCOMPARE(filter.tickedCategories().size(), 2);
}

void tst_FilterState::addedCategoryIsTicked()
{
    FilterState filter;
    filter.setCategories({{QStringLiteral("Work"), true}, {QStringLiteral("Home"), false}});
    filter.addCategory(QStringLiteral("Garden"));
    // The new category has to start ticked, or a task put into it would be hidden while Home is
    // unticked. The lower-case name also has to match Garden.
    QVERIFY(filter.PassesFilter(QStringLiteral("No"), QStringLiteral("garden")));
    QCOMPARE(filter.tickedCategories(),
             (QStringList{QStringLiteral("Work"), QStringLiteral("Garden")}));
}

QTEST_GUILESS_MAIN(tst_FilterState)
#include "tst_FilterState.moc"
