/*
 * Checks how PlotReadings turns a task table into counts by weekday, half hour, category and date,
 * and the title that goes with them. Tests that plot build a store with storeOf, pass it on with a
 * filter, two serial days and a category grid, then compare the fields of ChartCounts and the rows
 * of the grid. Calendar dates become serial days through day() on the way in, and points() turns
 * the date series back for comparison. Titles depend on the current LocaleFormats, so initTestCase
 * sets these before any test runs.
 */
#include "output/ChartCounts.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "support/TestEnvironment.h"

#include <QtTest>

namespace {

int day(int y, int m, int d)
{
    return DateSerial::fromDate(QDate(y, m, d));
}

// A store of the given tasks: date, time, category, done.
GridTable storeOf(const QList<std::tuple<QDate, QString, QString, bool>>& tasks, int extraRows = 0)
{
    // Row 0 is the heading row, left blank here; tasks are appended from row 1.
    GridTable store(6, 1);
    // The sequence runs on across all tasks, so two tasks on the same day still get different
    // keys: the second and third task end in .102 and .103.
    int seq = 101;
    for (const auto& [date, time, category, done] : tasks) {
        const int row = store.appendRow();
        store.setRow(row, {QStringLiteral("%1.%2").arg(DateSerial::fromDate(date)).arg(seq++), time,
                           category, QStringLiteral("text"), done ? "Yes" : "No", "No"});
    }
    // Rows outside any charted range only make the store bigger.
    for (int i = 0; i < extraRows; ++i)
        store.setRow(store.appendRow(),
                     {QStringLiteral("1.%1").arg(101 + i), "", "", "", "No", "No"});
    return store;
}

using Points = QList<QPair<QDate, int>>;
// Keeps the order of the series, so a comparison also checks that the points come out in date
// order.
Points points(const std::vector<ChartCounts::Point>& series)
{
    Points out;
    for (const auto& p : series)
        out.append({DateSerial::toDate(p.day), p.count});
    return out;
}

} // namespace

class ChartCountsTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LocaleFormats::setCurrent(LocaleFormats()); }

    void weekdayAndHalfHour()
    {
        // The clock time given here matters: a task whose time can't be read is counted in the
        // half hour of 15:45.
        TestEnvironment env(QDateTime(QDate(2007, 3, 1), QTime(15, 45)));
        // 2007-01-07 is a Sunday, 2007-01-13 a Saturday.
        const GridTable store = storeOf({{QDate(2007, 1, 6), "9:00", "A", false},
                                         {QDate(2007, 1, 7), "9:29", "A", true},
                                         {QDate(2007, 1, 7), "9:30", "B", false},
                                         {QDate(2007, 1, 13), "23:59", "", true},
                                         {QDate(2007, 1, 13), "not a time", "B", false},
                                         {QDate(2007, 1, 14), "10:00", "A", true}});
        FilterState filter;
        GridTable gridCat(4, 2);
        ChartCounts counts;
        // Both ends of the range count. The tasks of the 7th and 13th stay, those of the 6th and
        // 14th drop out, which leaves two done and two not done.
        counts.PlotReadings(store, filter, day(2007, 1, 7), day(2007, 1, 13), gridCat);
        // Index 0 is Sunday and index 6 is Saturday, so the first and last entries are the 7th and
        // the 13th.
        QCOMPARE(counts.weekDone, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 1}));
        QCOMPARE(counts.weekNotDone, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 1}));
        // The slot is twice the hour, plus one from the half hour on: 9:29 gives 18, 9:30 gives
        // 19, 23:59 gives 47, the last of the day.
        QCOMPARE(counts.hourDone[18], 1);
        QCOMPARE(counts.hourNotDone[19], 1);
        QCOMPARE(counts.hourDone[47], 1);
        QCOMPARE(counts.hourNotDone[31], 1); // the unreadable time counts at 15:45
        // The sum proves that no done task was also counted in a slot not checked above.
        QCOMPARE(std::accumulate(counts.hourDone.begin(), counts.hourDone.end(), 0), 2);
        QCOMPARE(counts.title, QStringLiteral("All tasks from 7/1/2007 through 13/1/2007"));
        QCOMPARE(ChartCounts::halfHourLabel(19), QStringLiteral("09:30"));
        QCOMPARE(ChartCounts::weekdayLabels().constFirst(), QStringLiteral("Sun"));
    }

    void categoryList()
    {
        TestEnvironment env;
        QList<std::tuple<QDate, QString, QString, bool>> tasks;
        // Gives C12 on the 1st down to C1 on the 12th, done for even i. C12 (i = 0) is therefore
        // done and C1 (i = 11) is not.
        for (int i = 0; i < 12; ++i)
            tasks.append({QDate(2007, 1, 1).addDays(i), "9:00", QStringLiteral("C%1").arg(12 - i),
                          i % 2 == 0});
        // A second C12 task must add to the existing row, not open another one: one done and one
        // not done make a total of 2.
        tasks.append({QDate(2007, 1, 20), "9:00", "C12", false});
        // A category of spaces alone counts as blank and gets its own named row.
        tasks.append({QDate(2007, 1, 21), "9:00", "  ", true});
        const GridTable store = storeOf(tasks);
        FilterState filter;
        GridTable gridCat(4, 30); // rows kept from an earlier plot
        gridCat.setRow(5, {"stale", "9", "9", "18"});
        ChartCounts counts;
        counts.PlotReadings(store, filter, day(2007, 1, 1), day(2007, 12, 31), gridCat);
        // The grid is not shrunk to the 14 rows in use. Rows after the last category have to read
        // as empty instead, which the check of row 14 covers.
        QCOMPARE(gridCat.rowCount(), 30);
        QCOMPARE(gridCat.row(0), QStringList({"Category", "Done", "Not done", "Total"}));
        QCOMPARE(gridCat.row(1), QStringList({"C12", "1", "1", "2"}));
        QCOMPARE(gridCat.row(12), QStringList({"C1", "0", "1", "1"}));
        QCOMPARE(gridCat.row(13), QStringList({"BLANK CATEGORY", "1", "0", "1"}));
        QCOMPARE(gridCat.cell(0, 14), QString());
        // Of the 13 categories only ten are kept: C12, with the highest total, down to C3. C2, C1
        // and the blank category are left out.
        QCOMPARE(int(counts.topCategories.size()), 10);
        QCOMPARE(counts.topCategories.front().label, QStringLiteral("C12"));
        QCOMPARE(counts.topCategories.back().label, QStringLiteral("C3"));
    }

    void grouping_data()
    {
        QTest::addColumn<int>("storeRows"); // data rows
        QTest::addColumn<int>("rangeDays");
        QTest::addColumn<bool>("monthParts");
        // Grouping into month parts needs both conditions: at least 99 data rows and at least 100
        // days between the range ends. 98 rows stay ungrouped even over 400 days.
        QTest::newRow("98 tasks") << 98 << 400 << false;
        QTest::newRow("99 tasks, 99 days") << 99 << 99 << false;
        QTest::newRow("99 tasks, 100 days") << 99 << 100 << true;
    }
    void grouping()
    {
        QFETCH(int, storeRows);
        QFETCH(int, rangeDays);
        QFETCH(bool, monthParts);
        TestEnvironment env;
        // Only these three tasks fall in the range. The filler rows bring the store to storeRows,
        // so the limit is on the size of the whole store, not on the tasks plotted.
        const GridTable store = storeOf({{QDate(2007, 1, 7), "9:00", "A", false},
                                         {QDate(2007, 1, 8), "9:00", "A", false},
                                         {QDate(2007, 1, 14), "9:00", "A", true}},
                                        storeRows - 3);
        FilterState filter;
        GridTable gridCat(4, 2);
        ChartCounts counts;
        // rangeDays is the difference between the ends, so 100 covers 101 dates.
        counts.PlotReadings(store, filter, day(2007, 1, 1), day(2007, 1, 1) + rangeDays, gridCat);
        QCOMPARE(counts.monthParts, monthParts);
        if (monthParts) {
            // The 7th opens the group of days 7..13, plotted on the 1st.
            QCOMPARE(points(counts.dayNotDone), (Points{{QDate(2007, 1, 1), 2}}));
            QCOMPARE(points(counts.dayDone), (Points{{QDate(2007, 1, 15), 1}}));
        } else {
            // Without grouping each task keeps its own date, so the 7th and 8th are separate
            // points.
            QCOMPARE(points(counts.dayNotDone),
                     (Points{{QDate(2007, 1, 7), 1}, {QDate(2007, 1, 8), 1}}));
            QCOMPARE(points(counts.dayDone), (Points{{QDate(2007, 1, 14), 1}}));
        }
    }

    void monthPartPlotDays()
    {
        // The steps are not even weeks: the 7th still goes to 1, while the 14th already goes to
        // 15. Everything from the 28th on goes to 28.
        const QList<QPair<int, int>> expected = {{1, 1},   {7, 1},   {8, 8},   {13, 8},  {14, 15},
                                                 {20, 15}, {21, 22}, {27, 22}, {28, 28}, {31, 28}};
        for (const auto& [dayOfMonth, plotted] : expected)
            QCOMPARE(ChartCounts::monthPartPlotDay(dayOfMonth), plotted);
    }

    void rangeEndsAndGaps()
    {
        TestEnvironment env;
        // The first and last tasks lie one day outside the range. The 100 filler rows lift the
        // store over the limit for grouping.
        const GridTable store = storeOf({{QDate(2006, 12, 31), "9:00", "A", false},
                                         {QDate(2007, 1, 1), "9:00", "A", false},
                                         {QDate(2007, 11, 20), "9:00", "A", false},
                                         {QDate(2008, 1, 10), "9:00", "A", false},
                                         {QDate(2008, 1, 31), "9:00", "A", false},
                                         {QDate(2008, 2, 1), "9:00", "A", false}},
                                        100);
        FilterState filter;
        GridTable gridCat(4, 2);
        ChartCounts counts;
        counts.PlotReadings(store, filter, day(2007, 1, 1), day(2008, 1, 31), gridCat);
        QVERIFY(counts.monthParts);
        // Months without tasks give no points, not zeros. Tasks in January 2007 and January 2008
        // stay apart, so a group is tied to its year as well as its month.
        QCOMPARE(points(counts.dayNotDone), (Points{{QDate(2007, 1, 1), 1},
                                                    {QDate(2007, 11, 15), 1},
                                                    {QDate(2008, 1, 8), 1},
                                                    {QDate(2008, 1, 28), 1}}));
        QVERIFY(counts.dayDone.empty());
        // Every task here is not done, so this filter leaves nothing to plot. The same counts
        // object is used again, so the second call must also clear the points of the first.
        filter.setNotDone(false);
        counts.PlotReadings(store, filter, day(2007, 1, 1), day(2008, 1, 31), gridCat);
        QVERIFY(counts.dayNotDone.empty());
        QVERIFY(counts.title.startsWith(QLatin1String("Filtered tasks from ")));
    }
};

QTEST_GUILESS_MAIN(ChartCountsTest)
#include "tst_ChartCounts.moc"
