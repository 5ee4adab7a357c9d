/*
 * Opens the chart window on three known tasks and checks what it counts, draws and stores. Each
 * test creates a TestEnvironment, writes the date range to the settings, and only then builds the
 * window. The drawn charts are reached through chartOf(), which goes from a page's canvas to its
 * Qt chart. Drawing depends on an optional module looked up in a search folder, so one test points
 * that folder elsewhere and expects the counts to survive without charts.
 */
#include "output/ui/ChartWindow.h"

#include "output/ui/ChartCanvas.h"
#include "output/ui/DateRangeDialog.h"
#include "platform/DateSerial.h"
#include "platform/OptionalModule.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "support/FindControl.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Row 0 stays blank because these tests need no headings. 7 January 2007 is a Sunday with one done
// and one open task, and 9 January is a Tuesday with one open task; Work occurs twice and Home
// once.
GridTable store()
{
    GridTable table(6, 1);
    const QList<QStringList> rows = {
        {QStringLiteral("%1.101").arg(DateSerial::fromDate(QDate(2007, 1, 7))), "9:00", "Work", "a",
         "Yes", "No"},
        {QStringLiteral("%1.102").arg(DateSerial::fromDate(QDate(2007, 1, 7))), "9:30", "Home", "b",
         "No", "No"},
        {QStringLiteral("%1.101").arg(DateSerial::fromDate(QDate(2007, 1, 9))), "14:00", "Work",
         "c", "No", "No"},
    };
    for (const QStringList& row : rows)
        table.setRow(table.appendRow(), row);
    return table;
}

// Has to run before the window is built, since the window opens with the stored range. Animation
// is switched off so that the charts start in a known state.
void storeRange(int start, int end)
{
    SettingsStore settings;
    write(settings, Opt::ChartStart, start);
    write(settings, Opt::ChartEnd, end);
    write(settings, Opt::Animate, false);
}

// The chart the charts module drew on a page.
QChart* chartOf(const ChartWindow& window, int page)
{
    ChartCanvas* canvas = window.canvas(page);
    auto* view = canvas ? qobject_cast<QChartView*>(canvas->view()) : nullptr;
    return view ? view->chart() : nullptr;
}

} // namespace

class tst_ChartWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test, not once. The search folder is static, and a test may change it, so
    // it has to be set anew every time.
    void init()
    {
        // The charts module of this build, beside the program.
        OptionalModule::setSearchFolder(QStringLiteral(ORVENDA_BIN_DIR));
    }
    void cleanup() { OptionalModule::setSearchFolder({}); }

    void pagesShowTheCounts()
    {
        TestEnvironment env(QDateTime(QDate(2007, 2, 1), QTime(10, 0)));
        storeRange(DateSerial::fromDate(QDate(2007, 1, 1)),
                   DateSerial::fromDate(QDate(2007, 1, 31)));
        const GridTable table = store();
        FilterState filter;
        ChartWindow window(table, filter, {});
        window.show();
        QCOMPARE(findControl<QTabWidget>(window, "PageControl1")->count(), 5);
        QCOMPARE(window.counts().title,
                 QStringLiteral("All tasks from 1/1/2007 through 31/1/2007"));
        // Bar set 0 holds the done tasks and set 1 the open ones, and the days count from Sunday
        // as 0. The open task of Tuesday is therefore value 2 of set 1.
        auto* week = qobject_cast<QBarSeries*>(chartOf(window, 0)->series().constFirst());
        QVERIFY(week);
        QCOMPARE(week->barSets().at(0)->at(0), 1.0); // Sunday, done
        QCOMPARE(week->barSets().at(1)->at(2), 1.0); // Tuesday, not done
        auto* hourDone = qobject_cast<QLineSeries*>(chartOf(window, 1)->series().at(0));
        // The day is cut into 48 half hours, so 9:00 is point 18 (9 times 2) and 9:30 would be
        // point 19.
        QCOMPARE(hourDone->count(), 48);
        QCOMPARE(hourDone->at(18).y(), 1.0);
        auto* dayNotDone = qobject_cast<QLineSeries*>(chartOf(window, 2)->series().at(1));
        // The range covers 31 days, yet the line has two points, in keeping with the two days that
        // have tasks.
        QCOMPARE(dayNotDone->count(), 2);
        auto* cats = qobject_cast<QHorizontalBarSeries*>(chartOf(window, 3)->series().constFirst());
        QCOMPARE(cats->barSets().at(0)->count(), 2);
        auto* list = findControl<QTableWidget>(window, "gridCat");
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("Work"));
        // Column 3 holds the total of the category: one done and one open Work task make 2.
        QCOMPARE(list->item(0, 3)->data(Qt::DisplayRole).toInt(), 2);
        for (QChart* chart :
             {chartOf(window, 0), chartOf(window, 1), chartOf(window, 2), chartOf(window, 3)})
            QCOMPARE(chart->animationOptions(), QChart::NoAnimation);
        QVERIFY(env.boxes().log().isEmpty());

        // The two checkboxes act differently. The hour line is hidden but stays in its chart,
        // whereas the category bars lose a whole set, so the number of sets drops from 2 to 1.
        findControl<QCheckBox>(window, "cbHourDone")->setChecked(false);
        QVERIFY(!chartOf(window, 1)->series().at(0)->isVisible());
        findControl<QCheckBox>(window, "cbCatNotDone")->setChecked(false);
        QCOMPARE(qobject_cast<QHorizontalBarSeries*>(chartOf(window, 3)->series().constFirst())
                     ->barSets()
                     .count(),
                 1);

        // click() acts as a user would and also emits clicked, which setChecked() does not.
        // Afterwards the first page is animated and the second is not.
        findControl<QCheckBox>(window, "cbAnimate")->click();
        QVERIFY(window.canvas(0)->animated());
        QVERIFY(!window.canvas(1)->animated());
    }

    // A failed load must cost the user the drawings and nothing else: one message, the same five
    // tabs and a correct category list.
    void withoutTheModuleTheListStillCounts()
    {
        TestEnvironment env(QDateTime(QDate(2007, 2, 1), QTime(10, 0)));
        storeRange(DateSerial::fromDate(QDate(2007, 1, 1)),
                   DateSerial::fromDate(QDate(2007, 1, 31)));
        // Declared before the window, so the folder still exists for as long as the window could
        // look into it. It replaces the folder that init() has just set.
        QTemporaryDir empty;
        OptionalModule::setSearchFolder(empty.path());
        const GridTable table = store();
        FilterState filter;
        ChartWindow window(table, filter, {});
        window.show();
        QCOMPARE(env.boxes().log().size(), 1);
        // Only the beginning is compared, because the rest of a load error can differ between
        // systems.
        QVERIFY(env.boxes().log().constFirst().startsWith(
            QStringLiteral("Error: The charts cannot be drawn: orvenda_charts")));
        QVERIFY(!window.canvas(0));
        QCOMPARE(findControl<QTabWidget>(window, "PageControl1")->count(), 5);
        auto* list = findControl<QTableWidget>(window, "gridCat");
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("Work"));
        // The controls still have to work when there is no canvas behind them, and plotting again
        // must recount without a second message, as the log size at the end confirms.
        findControl<QCheckBox>(window, "cbAnimate")->click();
        findControl<QCheckBox>(window, "cbHourDone")->setChecked(false);
        window.btPlotClick();
        QCOMPARE(list->item(0, 3)->data(Qt::DisplayRole).toInt(), 2);
        window.accept();
        QCOMPARE(env.boxes().log().size(), 1);
    }

    void dateRangeRedrawsAndIsStored()
    {
        TestEnvironment env(QDateTime(QDate(2007, 1, 9), QTime(10, 0)));
        storeRange(DateSerial::fromDate(QDate(2007, 1, 1)),
                   DateSerial::fromDate(QDate(2007, 1, 31)));
        const GridTable table = store();
        FilterState filter;
        ChartWindow window(table, filter, {});
        window.show();
        // The handler must be in place before btDateRangeClick(), because that call does not
        // return until the modal dialog has closed.
        onModal<DateRangeDialog>([](DateRangeDialog* dialog) {
            findControl<QRadioButton>(*dialog, "rbDays")->setChecked(true);
            QTest::mouseClick(findControl<QPushButton>(*dialog, "btOK"), Qt::LeftButton);
        });
        window.btDateRangeClick();
        // With today set to 9 January, the days choice gives a range that ends today and starts
        // one day earlier. This drops both tasks of 7 January, so a single open task is left to
        // count.
        QCOMPARE(window.chartStart(), DateSerial::fromDate(QDate(2007, 1, 8)));
        QCOMPARE(window.chartEnd(), DateSerial::fromDate(QDate(2007, 1, 9)));
        QCOMPARE(std::accumulate(window.counts().weekNotDone.begin(),
                                 window.counts().weekNotDone.end(), 0),
                 1);
        // The new range and the window size are read from the settings after the window has been
        // accepted.
        window.accept();
        SettingsStore settings;
        QCOMPARE(read(settings, Opt::ChartStart), DateSerial::fromDate(QDate(2007, 1, 8)));
        QCOMPARE(read(settings, Opt::MemChart::Maximized), false);
        QVERIFY(read(settings, Opt::MemChart::Width) > 0);
    }
};

QTEST_MAIN(tst_ChartWindow)
#include "tst_ChartWindow.moc"
