/*
 * Exercises the year window with its twelve month calendars through keys, mouse and buttons, and
 * checks selection, colours, layout and saved size. The window gets its outside contacts as hooks;
 * open() fills them with lambdas that read and write members of the test object, so tests can see
 * which dates were passed on and can switch the filter. init() resets those members and sets the
 * clock to 12 June 2024 before a test runs. Colours are checked by sampling pixels of a painted
 * calendar.
 */
#include "output/ui/YearViewWindow.h"

#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "support/TestEnvironment.h"

#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

namespace {

// The fills differ strongly from one another, so one sampled pixel is enough to tell which rule
// coloured a cell.
const QColor kHoliday(255, 255, 0);
const QColor kTask(255, 0, 0);
const QColor kToday(0, 255, 0);

// The fill of a day cell, sampled in a corner clear of the day number.
QColor cellFill(MonthCalendar* cal, const QDate& date)
{
    const QRect cell = cal->cellRect(date);
    return QColor(cal->grab().toImage().pixel(cell.left() + 3, cell.top() + 3));
}

} // namespace

class tst_YearViewWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheSelectedDate();
    void dayColoursArePainted();
    void keys_data();
    void keys();
    void priorNextAndToday();
    void smallWindowHidesLabels();
    void filterRecolours();
    void geometryKept();

private:
    // The hooks capture this object, so a window returned from here must not outlive it. The tests
    // hold it in a local variable.
    std::unique_ptr<YearViewWindow> open(const QDate& selected);

    std::unique_ptr<TestEnvironment> m_env;
    // Dates handed to the selectDate hook, oldest first; the last one is where the main window
    // would stand.
    QList<QDate> m_followed;
    bool m_filterOn = false;
    int m_filterShown = 0;
};

void tst_YearViewWindow::init()
{
    // Qt Test calls init() before each test and each data row on the same test object, so the
    // environment is rebuilt and the members are cleared here to stop one case affecting the next.
    m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
    QVERIFY(m_env->isValid());
    m_followed.clear();
    m_filterOn = false;
    m_filterShown = 0;
}

void tst_YearViewWindow::cleanup()
{
    // Runs after the test function has returned, when its local window is already gone.
    m_env.reset();
}

std::unique_ptr<YearViewWindow> tst_YearViewWindow::open(const QDate& selected)
{
    YearViewWindow::Hooks hooks;
    // The conditions are tested in turn and a later match would overwrite an earlier one. The
    // three dates are different, so they do not compete; other days keep the default colours.
    hooks.cellColors = [this](const QDate& date) {
        MonthCalendar::CellColors colors;
        if (date == QDate(2024, 12, 25))
            colors = {Qt::black, kHoliday, false};
        // With the filter on, the task day's task is hidden.
        if (date == QDate(2024, 3, 14) && !m_filterOn)
            colors = {Qt::white, kTask, false};
        if (date == Clock::today())
            colors = {Qt::black, kToday, false};
        return colors;
    };
    hooks.selectDate = [this](const QDate& date) { m_followed << date; };
    hooks.statusText = [] { return QStringLiteral("main status"); };
    hooks.showFilters = [this] {
        ++m_filterShown;
        // Stands in for the user changing the filter: each call flips it, and the cell colours
        // asked for afterwards follow.
        m_filterOn = !m_filterOn;
    };
    hooks.filtersActive = [this] { return m_filterOn; };
    auto view = std::make_unique<YearViewWindow>(selected, Qt::Sunday, 8, std::move(hooks));
    // A fixed size large enough for labels and headings; the small window test starts from this
    // state.
    view->resize(1000, 760);
    view->show();
    return view;
}

void tst_YearViewWindow::opensOnTheSelectedDate()
{
    auto view = open(QDate(2024, 3, 5));
    QCOMPARE(view->windowTitle(), QStringLiteral("Yearly calendar for 2024"));
    QCOMPARE(view->currentCalendar(), view->calendar(3));
    QCOMPARE(view->selectedDate(), QDate(2024, 3, 5));
    // Right after opening the status bar shows the key hint. The text from the statusText hook
    // appears later, as keys() checks.
    QCOMPARE(view->m_statusBar->currentMessage(),
             QStringLiteral("Use the arrow keys to move from date to date"));
    for (int month = 1; month <= 12; ++month) {
        QCOMPARE(view->calendar(month)->date().month(), month);
        QCOMPARE(view->calendar(month)->date().year(), 2024);
        QVERIFY(!view->calendar(month)->neighbourDaysVisible());
    }
    // January to April on top, four columns.
    QCOMPARE(view->calendar(2)->y(), view->calendar(1)->y());
    QVERIFY(view->calendar(2)->x() > view->calendar(1)->x());
    QCOMPARE(view->calendar(5)->x(), view->calendar(1)->x());
    QVERIFY(view->calendar(5)->y() > view->calendar(1)->y());
    QCOMPARE(view->m_todayButton->toolTip(), QStringLiteral("Ctrl-Home - go to today"));
}

void tst_YearViewWindow::dayColoursArePainted()
{
    auto view = open(QDate(2024, 1, 10));
    QCOMPARE(cellFill(view->calendar(12), QDate(2024, 12, 25)), kHoliday);
    QCOMPARE(cellFill(view->calendar(3), QDate(2024, 3, 14)), kTask);
    QCOMPARE(cellFill(view->calendar(6), QDate(2024, 6, 12)), kToday);
    // 13 June has no rule of its own and serves as the reference for an ordinary cell.
    const QColor plain = cellFill(view->calendar(6), QDate(2024, 6, 13));
    QVERIFY(plain != kHoliday && plain != kTask && plain != kToday);
    // The day selected in another calendar does not show.
    QCOMPARE(cellFill(view->calendar(5), view->calendar(5)->date()), plain);
}

void tst_YearViewWindow::keys_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<int>("year");
    QTest::newRow("right") << QDate(2024, 3, 5) << int(Qt::Key_Right) << 0 << QDate(2024, 3, 6)
                           << 2024;
    // 2024 is a leap year, so the day before 1 March is the 29th.
    QTest::newRow("left into the month before")
        << QDate(2024, 3, 1) << int(Qt::Key_Left) << 0 << QDate(2024, 2, 29) << 2024;
    // Seven days on from 28 March: three to the end of the month, four into April.
    QTest::newRow("down into the next month")
        << QDate(2024, 3, 28) << int(Qt::Key_Down) << 0 << QDate(2024, 4, 4) << 2024;
    QTest::newRow("up") << QDate(2024, 3, 28) << int(Qt::Key_Up) << 0 << QDate(2024, 3, 21) << 2024;
    QTest::newRow("right on 31 December does nothing")
        << QDate(2024, 12, 31) << int(Qt::Key_Right) << 0 << QDate(2024, 12, 31) << 2024;
    QTest::newRow("left on 1 January does nothing")
        << QDate(2024, 1, 1) << int(Qt::Key_Left) << 0 << QDate(2024, 1, 1) << 2024;
    QTest::newRow("page down: day 1 of the next month")
        << QDate(2024, 3, 20) << int(Qt::Key_PageDown) << 0 << QDate(2024, 4, 1) << 2024;
    // On the last month the page keys change the year and stay in the same month, landing on day 1
    // of December 2025.
    QTest::newRow("page down on December: next year, day 1")
        << QDate(2024, 12, 20) << int(Qt::Key_PageDown) << 0 << QDate(2025, 12, 1) << 2025;
    // The February calendar stands on day 1, and that day is taken over instead of the 20th from
    // March.
    QTest::newRow("page up keeps that month's day")
        << QDate(2024, 3, 20) << int(Qt::Key_PageUp) << 0 << QDate(2024, 2, 1) << 2024;
    // Going back a year from January keeps the 20th, unlike page down on December.
    QTest::newRow("page up on January: year before")
        << QDate(2024, 1, 20) << int(Qt::Key_PageUp) << 0 << QDate(2023, 1, 20) << 2023;
    QTest::newRow("ctrl+home: today") << QDate(2022, 3, 20) << int(Qt::Key_Home)
                                      << int(Qt::ControlModifier) << QDate(2024, 6, 12) << 2024;
}

void tst_YearViewWindow::keys()
{
    QFETCH(QDate, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QDate, selected);
    QFETCH(int, year);
    auto view = open(start);
    // The key goes to the calendar that holds the selection, as it would with keyboard focus.
    QTest::keyClick(view->currentCalendar(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(view->selectedDate(), selected);
    QCOMPARE(view->year(), year);
    QCOMPARE(view->currentCalendar(), view->calendar(selected.month()));
    // The main window follows, and its status text is copied.
    QCOMPARE(m_followed.value(m_followed.size() - 1), selected);
    QCOMPARE(view->m_statusBar->currentMessage(), QStringLiteral("main status"));
    QVERIFY(view->isVisible());
    // The current calendar is looked up again because the first key may have moved the selection
    // to another month.
    QTest::keyClick(view->currentCalendar(), Qt::Key_Escape);
    QVERIFY(!view->isVisible());
}

void tst_YearViewWindow::priorNextAndToday()
{
    auto view = open(QDate(2024, 2, 29));
    view->m_priorButton->click();
    QCOMPARE(view->windowTitle(), QStringLiteral("Yearly calendar for 2023"));
    // 2023 has no 29 February, so the day is cut back to the 28th. Two steps forward then give 28
    // February 2025; the 29th does not return on the way through 2024.
    QCOMPARE(view->selectedDate(), QDate(2023, 2, 28));
    view->m_nextButton->click();
    view->m_nextButton->click();
    QCOMPARE(view->year(), 2025);
    QCOMPARE(m_followed.last(), QDate(2025, 2, 28));
    view->m_todayButton->click();
    QCOMPARE(view->selectedDate(), QDate(2024, 6, 12));
    QCOMPARE(view->currentCalendar(), view->calendar(6));
    QCOMPARE(m_followed.last(), QDate(2024, 6, 12));

    // A click on a day of another month moves the selection there; a double-click closes.
    MonthCalendar* august = view->calendar(8);
    // Taken while 2024 is shown, since the place of a date in the grid depends on the year. The
    // same point serves the double-click below.
    const QPoint day = august->cellRect(QDate(2024, 8, 15)).center();
    QTest::mouseClick(august, Qt::LeftButton, {}, day);
    QCOMPARE(view->currentCalendar(), august);
    QCOMPARE(m_followed.last(), QDate(2024, 8, 15));
    QTest::mouseDClick(august, Qt::LeftButton, {}, day);
    QVERIFY(!view->isVisible());
}

void tst_YearViewWindow::smallWindowHidesLabels()
{
    auto view = open(QDate(2024, 3, 5));
    QVERIFY(view->calendar(1)->labelsVisible());
    QVERIFY(view->calendar(1)->weekdayHeadingsVisible());
    QVERIFY(view->calendar(1)->raisedLabels());
    // Four columns make three rows of calendars, so a height of 150 leaves less than 50 for each.
    // Labels and weekday headings then disappear and the day font drops to 4 points.
    view->resize(400, 150);
    QVERIFY(view->calendar(1)->height() < 50);
    QVERIFY(!view->calendar(1)->labelsVisible());
    QVERIFY(!view->calendar(1)->weekdayHeadingsVisible());
    QCOMPARE(view->calendar(1)->dayFont().pointSize(), 4);
}

void tst_YearViewWindow::filterRecolours()
{
    auto view = open(QDate(2024, 1, 10));
    QCOMPARE(cellFill(view->calendar(3), QDate(2024, 3, 14)), kTask);
    // The click runs the showFilters hook, which turns the filter on. The window must then ask for
    // the colours again, and 14 March loses its task fill.
    view->m_filterButton->click();
    QCOMPARE(m_filterShown, 1);
    QVERIFY(cellFill(view->calendar(3), QDate(2024, 3, 14)) != kTask);
}

void tst_YearViewWindow::geometryKept()
{
    {
        auto view = open(QDate(2024, 1, 10));
        // Differs from the size set in open(), so the stored values must come from this change.
        // The window is closed and destroyed before the settings are read.
        view->resize(720, 500);
        view->reject();
    }
    SettingsStore settings;
    QCOMPARE(read(settings, Opt::Root::YearWidth), 720);
    QCOMPARE(read(settings, Opt::Root::YearHeight), 500);
}

QTEST_MAIN(tst_YearViewWindow)
#include "tst_YearViewWindow.moc"
