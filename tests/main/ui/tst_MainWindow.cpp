/*
 * Drives a real main window from start-up to exit on copies of small task files, with the clock,
 * message boxes and data folder replaced for each test. init() installs these and sets the time to
 * 1 January 2007, 10:00; copyFixtures() and start() then bring up the window. Tests act through
 * actions, keys, dialog signals and timer triggers fired by hand, and read tables, labels, painted
 * cells and saved files. What the window reads at start-up must be set before start().
 */
#include "main/ui/MainActions.h"
#include "main/ui/MainDialogs.h"
#include "main/ui/MainWindow.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/TimerPool.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "support/FindControl.h"
#include "support/OnModal.h"
#include "support/ScopedManualClock.h"
#include "support/ScopedMessageRecorder.h"

#include "tasks/ui/NotesEdit.h"
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

#include "main/ui/CalendarColouring.h"
#include "main/ui/CalendarPanel.h"
#include "main/ui/FindDialog.h"
#include "main/ui/TaskDragController.h"
#include "main/ui/TaskGrid.h"
#include "main/ui/TaskListCommands.h"
#include "settings/ui/OptionsDialog.h"
#include "settings/ui/ScreenPositions.h"
#include "store/CategoryFile.h"
#include "support/ScopedTestFolders.h"
#include "tasks/ui/FilterDialog.h"
#include "tasks/ui/NotesEdit.h"
#include "tasks/ui/RescheduleDialog.h"
#include "tasks/ui/TaskEditDialog.h"
#include "widgets/Contrast.h"
#include "widgets/MonthCalendar.h"
#include "widgets/ShadowLabel.h"
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimeEdit>

namespace {
QString fixture(const QString& name)
{
    return QStringLiteral(ORVENDA_TEST_DATA "/startup/") + name;
}

// A file that cannot be opened gives an empty array, just like an empty file.
// missingOrBrokenFiles() uses this: a file that is absent before and after compares equal.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fill of a day cell, sampled in a corner clear of the day number.
QColor cellFill(MainWindow& window, const QDate& date)
{
    // Looks through cal1 to cal4 for the one that shows the month of the date, since the same day
    // can appear in a different calendar once the selection moves.
    for (int i = 0; i < 4; ++i) {
        auto* cal = window.findChild<MonthCalendar*>(QStringLiteral("cal%1").arg(i + 1));
        if (cal->date().month() != date.month() || cal->date().year() != date.year())
            continue;
        const QRect cell = cal->cellRect(date);
        // grab() paints the calendar at this moment, so a colour change is seen without waiting
        // for a repaint.
        return QColor(cal->grab().toImage().pixel(cell.left() + 3, cell.top() + 3));
    }
    // No calendar shows this month. The result is an invalid colour, which does not equal a
    // painted one.
    return {};
}

// Gives headings and times the same form on every machine, whatever its locale. In these patterns
// "mm" is the month and "nn" the minute.
LocaleFormats fixedFormats()
{
    LocaleFormats f;
    f.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    f.longDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    f.shortTimeFormat = QStringLiteral("hh:nn");
    f.longTimeFormat = QStringLiteral("hh:nn:ss");
    return f;
}
} // namespace

class tst_MainWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startsOnTodaysTasks();
    void regionsAndMenus();
    void exitSavesSortedFiles();
    void sessionEndSaves();
    void closeWithMinimizeChoiceKeepsRunning();
    void missingOrBrokenFiles_data();
    void missingOrBrokenFiles();
    void triggers();
    void versionReminder_data();
    void versionReminder();
    void countdownMenuItem_data();
    void countdownMenuItem();
    void formatsAdjustedAtShow();
    void navigationCommands_data();
    void navigationCommands();
    void arrowKeys();
    void dateMoveRefillsTheDayListOnly();
    void findAcrossDates();
    void addToAPastDateSortsByTime();
    void listCommandsSaveAtOnce();
    void editWithRescheduleMovesTheTask();
    void focusReturnsAfterTheEditor();
    void oneListShowsTheHighlight();
    void calendarColours_data();
    void calendarColours();
    void holidayHeading();
    void deleteTaskWithRepeats_data();
    void deleteTaskWithRepeats();
    void deleteOnlyTaskOfADay();
    void filterIndicatorAndNote();
    void notesPanel();
    void darkThemeKeepsNotesAndHeadingReadable();
    void keyboardExtras();
    void optionsTakeEffectAtOnce();
    void sizeBarFlash();
    void dragBetweenListsAndOntoACalendar();
    void windowPositionsKept();
    void todayMovesAtMidnight();
    void headingLeavesTodayWhenTheClockMovesADay();
    void hideCalendarStopsTheClock();
    void highlightedDatesFollowTheBoxes_data();
    void highlightedDatesFollowTheBoxes();

private:
    QString dataPath(const QString& name) const { return m_folders->homeFile(name); }
    void copyFixtures();
    std::unique_ptr<MainWindow> start();

    // Kept after cleanup() and replaced by the next init(), so each test starts with an empty data
    // folder.
    std::unique_ptr<ScopedTestFolders> m_folders;
    std::unique_ptr<ScopedManualClock> m_clock;
    std::unique_ptr<ScopedMessageRecorder> m_boxes;
    FilterState m_filter;
    // The tests change this object after start() and the window acts on the new values, so it has
    // to outlive each window.
    OptionValues m_options;
};

void tst_MainWindow::init()
{
    m_folders = std::make_unique<ScopedTestFolders>();
    QVERIFY(m_folders->isValid());
    // The main day of the fixtures: three of the tasks fall on it. Expected headings, serial
    // numbers and "Today" texts are all worked out from this date.
    m_clock = std::make_unique<ScopedManualClock>(QDateTime(QDate(2007, 1, 1), QTime(10, 0)));
    m_boxes = std::make_unique<ScopedMessageRecorder>();
    // Showing the window can rewrite the current formats, as formatsAdjustedAtShow() checks, so
    // they are set again for each test.
    LocaleFormats::setCurrent(fixedFormats());
    // No version reminder unless a test asks for one.
    SettingsStore settings;
    write(settings, Opt::Days, 0);
}

void tst_MainWindow::cleanup()
{
    m_boxes.reset();
    m_clock.reset();
}

void tst_MainWindow::copyFixtures()
{
    // QFile::copy() does not overwrite an existing file, so this can run once per data folder.
    QVERIFY(QFile::copy(fixture(QStringLiteral("grid.grd")), dataPath(QStringLiteral("grid.grd"))));
    QVERIFY(QFile::copy(fixture(QStringLiteral("gridNon.grd")),
                        dataPath(QStringLiteral("gridNon.grd"))));
    // The copies take over the permissions of the fixtures. In a read-only source tree they could
    // not be written, and the tests that compare saved files would fail.
    QFile::setPermissions(dataPath(QStringLiteral("grid.grd")),
                          QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(dataPath(QStringLiteral("gridNon.grd")),
                          QFile::ReadOwner | QFile::WriteOwner);
}

// Returns null if the files cannot be loaded. show() is part of the start, because the formats are
// adjusted there, so a test that changes settings, formats or the clock for the start does so
// before this call.
std::unique_ptr<MainWindow> tst_MainWindow::start()
{
    auto window = std::make_unique<MainWindow>(m_filter, m_options);
    if (!window->loadAndBuild())
        return nullptr;
    window->show();
    return window;
}

void tst_MainWindow::startsOnTodaysTasks()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvenda"));
    const GridTable& day = window->tasks().day();
    // A GridTable does not use row 0 for a task, so three tasks give 4 rows and the first task is
    // row 1. The model behind the view counts the tasks alone and starts at 0. The tests below use
    // rowCount() - 1 for the same reason.
    QCOMPARE(day.rowCount(), 4);
    QCOMPARE(day.cell(DayColumn::Time, 1), QStringLiteral("09:00"));
    QCOMPARE(day.cell(DayColumn::Notes, 2), QStringLiteral("Lunch with Anna"));
    QCOMPARE(day.cell(DayColumn::Time, 3), QStringLiteral("17:45"));
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    QCOMPARE(gridDay->model()->rowCount(), 3);
    QCOMPARE(gridDay->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("What"));
    // A row shows the first line of its notes; the notes panel shows them all.
    QCOMPARE(gridDay->model()->index(0, DayColumn::Notes).data().toString(),
             QStringLiteral("Team stand-up"));
    QCOMPARE(window->findChild<NotesEdit*>(QStringLiteral("memWhat"))->toPlainText(),
             QStringLiteral("Team stand-up\nBring the figures"));
    auto* gridNonday = window->findChild<QTableView*>(QStringLiteral("gridNonday"));
    QCOMPARE(gridNonday->model()->rowCount(), 2);
    QCOMPARE(gridNonday->model()->index(0, 1).data().toString(),
             QStringLiteral("Renew the licence"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblDate"))->text(),
             QStringLiteral("3 tasks Mon 01/01/2007  Today"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("EsLabel1"))->text(),
             QStringLiteral("2 To-do Tasks"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("StatusBar1Text"))->text(),
             QStringLiteral("Today is Monday, 1 January 2007 10:00"));
    QVERIFY((*m_boxes)->log().isEmpty());

    window->selectDate(QDate(2007, 1, 2));
    // 2 January holds a single task: the heading then leaves out the count and spells the weekday
    // in full, unlike "3 tasks Mon" above.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblDate"))->text(),
             QStringLiteral("Tuesday 02/01/2007  Tomorrow"));
}

void tst_MainWindow::regionsAndMenus()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    for (const char* name :
         {"pnlTop", "pnlTasks", "pnlCalendars", "cal1", "cal2", "cal3", "cal4", "pnlNav", "lblDate",
          "gridDay", "pnlMemo", "memWhat", "pnlTodo", "EsLabel1", "gridNonday", "StatusBar1"})
        QVERIFY2(window->findChild<QWidget*>(QLatin1String(name)), name);
    auto* toolBar1 = window->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    QVERIFY(toolBar1);
    QStringList hints;
    // Separators have no hint of their own to check, so they are skipped and the count is that of
    // the buttons.
    for (QAction* a : toolBar1->actions())
        if (!a->isSeparator())
            hints.append(a->toolTip());
    QCOMPARE(hints.size(), 12);
    QCOMPARE(hints.first(), QStringLiteral("Daily alarms"));
    QCOMPARE(hints.last(), QStringLiteral("Hide calendar"));
    QVERIFY(window->findChild<QToolBar*>(QStringLiteral("ToolBar2")));
    QVERIFY(window->findChild<QToolBar*>(QStringLiteral("ToolBar3")));
    QVERIFY(window->actions().fileExit->isEnabled());
    QCOMPARE(window->actions().fileExit->shortcut(), QKeySequence(QStringLiteral("Alt+X")));
    // The output commands are wired.
    QVERIFY(window->actions().printRange->isEnabled());
}

void tst_MainWindow::exitSavesSortedFiles()
{
    copyFixtures();
    {
        // The inner block destroys the window before the last comparison, so that the save made by
        // its destruction is checked too.
        auto window = start();
        QVERIFY(window);
        window->SayGoodBye();
        QVERIFY(window->exitRequested());
        QVERIFY(!window->timerPool().isEnabled(MainWindow::AlarmScanTrigger));
        // Compared byte for byte with the expected result, so the order of the tasks, their row
        // numbers and the line ends all count. The to-do file below has to come out exactly as it
        // went in.
        QCOMPARE(bytesOf(dataPath(QStringLiteral("grid.grd"))),
                 bytesOf(fixture(QStringLiteral("grid_saved.grd"))));
        QCOMPARE(bytesOf(dataPath(QStringLiteral("gridNon.grd"))),
                 bytesOf(fixture(QStringLiteral("gridNon.grd"))));
    }
    // The window's destruction saves the store once more, unchanged.
    QCOMPARE(bytesOf(dataPath(QStringLiteral("grid.grd"))),
             bytesOf(fixture(QStringLiteral("grid_saved.grd"))));
}

void tst_MainWindow::sessionEndSaves()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    // Written straight into the table, past the commands that save at once, so the text can reach
    // the disk only through the end of the session.
    window->tasks().nonday().setCell(1, 1, QStringLiteral("Changed before logout"));
    int ended = 0;
    // Replaces the step that ends the program; otherwise the test itself would stop here. The
    // counter also shows that it is called once, not twice.
    window->setProgramEnd([&ended] { ++ended; });
    window->endSession();
    QCOMPARE(ended, 1);
    QVERIFY(!window->isVisible());
    QCOMPARE(bytesOf(dataPath(QStringLiteral("grid.grd"))),
             bytesOf(fixture(QStringLiteral("grid_saved.grd"))));
    QVERIFY(bytesOf(dataPath(QStringLiteral("gridNon.grd"))).contains("Changed before logout"));
}

void tst_MainWindow::closeWithMinimizeChoiceKeepsRunning()
{
    copyFixtures();
    SettingsStore settings;
    // With this option off, closing the window does not end the program.
    write(settings, Opt::ExitF4, false);
    auto window = start();
    QVERIFY(window);
    // close() returns false when the window refuses the close event. The alarm scan must go on,
    // and grid.grd must still be the unsorted original, which shows that nothing was saved.
    QVERIFY(!window->close());
    QVERIFY(window->timerPool().isEnabled(MainWindow::AlarmScanTrigger));
    QCOMPARE(bytesOf(dataPath(QStringLiteral("grid.grd"))),
             bytesOf(fixture(QStringLiteral("grid.grd"))));
    // A real exit still works after the refused close and writes the sorted file.
    window->SayGoodBye();
    QCOMPARE(bytesOf(dataPath(QStringLiteral("grid.grd"))),
             bytesOf(fixture(QStringLiteral("grid_saved.grd"))));
}

void tst_MainWindow::missingOrBrokenFiles_data()
{
    // An empty name leaves that file out, and "broken" creates one that is not a grid file. The
    // message is only the beginning of the expected text, since the text may go on after it.
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("gridNon");
    QTest::addColumn<QString>("message");
    QTest::newRow("no grid.grd") << QString() << "gridNon.grd"
                                 << "Error: Grid.grd file not found!";
    QTest::newRow("no gridNon.grd")
        << "grid.grd" << QString() << "Error: GridNon.grd file not found!";
    QTest::newRow("grid.grd is not a grid file") << "broken"
                                                 << "gridNon.grd"
                                                 << "Error: Not a grid data file: ";
}

void tst_MainWindow::missingOrBrokenFiles()
{
    QFETCH(QString, grid);
    QFETCH(QString, gridNon);
    QFETCH(QString, message);
    const QString gridPath = dataPath(QStringLiteral("grid.grd"));
    if (grid == QLatin1String("broken")) {
        QFile f(gridPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("This is a letter, not a task list.\r\n");
    } else if (!grid.isEmpty()) {
        QVERIFY(QFile::copy(fixture(grid), gridPath));
    }
    if (!gridNon.isEmpty())
        QVERIFY(QFile::copy(fixture(gridNon), dataPath(QStringLiteral("gridNon.grd"))));
    const QByteArray before = bytesOf(gridPath);
    // The list of names catches a file that was newly created, which comparing the contents of
    // grid.grd would miss for the to-do file or a temporary one.
    const QStringList filesBefore = QDir(m_folders->homePath()).entryList(QDir::Files);
    {
        // The window is destroyed before the comparisons. Its destruction normally saves the
        // store, and after a failed load that would replace the user's file with an empty one.
        MainWindow window(m_filter, m_options);
        QVERIFY(!window.loadAndBuild());
    }
    QCOMPARE((*m_boxes)->log().size(), 1);
    QVERIFY2((*m_boxes)->log().first().startsWith(message), qPrintable((*m_boxes)->log().first()));
    // Nothing is written on the way out.
    QCOMPARE(bytesOf(gridPath), before);
    QCOMPARE(QDir(m_folders->homePath()).entryList(QDir::Files), filesBefore);
}

void tst_MainWindow::triggers()
{
    copyFixtures();
    // Made here and not through start(), so the window is never shown and the pool is seen as
    // loadAndBuild() leaves it.
    MainWindow window(m_filter, m_options);
    QVERIFY(window.loadAndBuild());
    TimerPool& pool = window.timerPool();
    // The position in this list is the id of the trigger, so the order matters as much as the
    // names and periods.
    const QList<std::pair<QString, int>> expected{
        {QStringLiteral("AlarmScanTrigger"), 60000},  {QStringLiteral("PanelFlashTrigger"), 1000},
        {QStringLiteral("LayoutTrigger"), 55},        {QStringLiteral("PopupTrigger"), 120},
        {QStringLiteral("StatusClockTrigger"), 1000}, {QStringLiteral("ChimeTrigger"), 15000}};
    QCOMPARE(pool.count(), 6);
    for (int id = 0; id < pool.count(); ++id) {
        QCOMPARE(pool.name(id), expected.at(id).first);
        QCOMPARE(pool.period(id), expected.at(id).second);
        // All triggers start enabled except the one that flashes the panel.
        QCOMPARE(pool.isEnabled(id), id != MainWindow::PanelFlashTrigger);
    }
    // The layout pass runs once and turns itself off.
    pool.timerPoolAllTriggers(MainWindow::LayoutTrigger);
    QVERIFY(!pool.isEnabled(MainWindow::LayoutTrigger));
}

void tst_MainWindow::versionReminder_data()
{
    QTest::addColumn<int>("stored"); // -2: absent
    QTest::addColumn<bool>("reminded");
    QTest::addColumn<int>("after");
    // The option stores a day as a serial number, so subtracting 43 gives the day 43 days earlier.
    const int today = DateSerial::fromDate(QDate(2007, 1, 1));
    // With nothing stored, today is written without a reminder, so the count starts from the first
    // run.
    QTest::newRow("absent") << -2 << false << today;
    QTest::newRow("zero never reminds") << 0 << false << 0;
    // These two rows enclose the limit of six weeks. After 43 days the reminder appears and today
    // is stored; after exactly 42 days there is no reminder and the old day stays.
    QTest::newRow("43 days ago") << today - 43 << true << today;
    QTest::newRow("42 days ago") << today - 42 << false << today - 42;
}

void tst_MainWindow::versionReminder()
{
    QFETCH(int, stored);
    QFETCH(bool, reminded);
    QFETCH(int, after);
    copyFixtures();
    SettingsStore settings;
    // init() has already written 0, so the absent case has to remove the value, not merely leave
    // it alone.
    if (stored == -2)
        settings.DeleteValue(QStringLiteral("Options"), QStringLiteral("Days"));
    else
        write(settings, Opt::Days, stored);
    auto window = start();
    QVERIFY(window);
    QCOMPARE((*m_boxes)->log().size(), reminded ? 1 : 0);
    if (reminded)
        QVERIFY((*m_boxes)->log().first().startsWith(
            QStringLiteral("Information: It has been over 6 weeks since checking")));
    QCOMPARE(read(settings, Opt::Days), after);
}

void tst_MainWindow::countdownMenuItem_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("present");
    QTest::newRow("without the countdown program") << "" << false;
    QTest::newRow("beside the program") << "programs" << true;
    // Programs are never taken from the data folder.
    QTest::newRow("only in the data folder") << "data" << false;
}

void tst_MainWindow::countdownMenuItem()
{
    QFETCH(QString, where);
    QFETCH(bool, present);
    copyFixtures();
    QTemporaryDir programs;
    QVERIFY(programs.isValid());
    ProgramFolder::setProgramsFolder(programs.path());
    // The programs folder is shared by the whole process. The guard puts it back even when a
    // failing check returns early.
    const auto restore = qScopeGuard([] { ProgramFolder::setProgramsFolder({}); });
    if (!where.isEmpty()) {
        QFile program(where == "data" ? dataPath(QStringLiteral("countdown"))
                                      : programs.filePath(QStringLiteral("countdown")));
        // Opening for writing creates the file. It stays empty, because only its presence is
        // looked at and the shell that would run it is replaced below.
        QVERIFY(program.open(QIODevice::WriteOnly));
    }
    auto window = start();
    QVERIFY(window);
    QCOMPARE(window->actions().clepsa->isVisible(), present);

    // Menu item and toolbar button start the program, or say that it is missing.
    auto shell = std::make_unique<RecordingShell>();
    // Ownership moves to Shell on the next line. This pointer is kept for reading the log and may
    // be used only until another instance is set.
    RecordingShell* started = shell.get();
    Shell::setInstance(std::move(shell));
    (*m_boxes)->clear();
    window->actions().clepsa->trigger();
    window->actions().clepsaButton->trigger();
    const QString program = programs.filePath(QStringLiteral("countdown"));
    // Two entries are expected, one for the menu item and one for the toolbar button. Each
    // consists of "start ", the path in the programs folder and a closing space.
    QCOMPARE(started->log(),
             present ? QStringList(2, QStringLiteral("start ") + program + ' ') : QStringList());
    QCOMPARE((*m_boxes)->log(),
             present ? QStringList()
                     : QStringList(2, "Error: Unable to locate the countdown program file"));
    Shell::setInstance(nullptr);
}

void tst_MainWindow::formatsAdjustedAtShow()
{
    copyFixtures();
    LocaleFormats formats = fixedFormats();
    formats.shortDateFormat = QStringLiteral("M/d/yy");
    formats.longTimeFormat = QStringLiteral("h:mm:ss AMPM");
    // Set before start(), because the adjustment happens while the window comes up.
    LocaleFormats::setCurrent(formats);
    auto window = start();
    QVERIFY(window);
    // A two-digit year is widened to four digits, "M/d/yy" to "M/d/yyyy", and the long time loses
    // its seconds, "h:mm:ss AMPM" to "h:mm AMPM".
    QCOMPARE(LocaleFormats::current().shortDateFormat, QStringLiteral("M/d/yyyy"));
    QCOMPARE(LocaleFormats::current().longTimeFormat, QStringLiteral("h:mm AMPM"));
}

void tst_MainWindow::navigationCommands_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QDate>("to");
    // When the target month is shorter, the day is cut to its last one: 31 January leads to 28
    // February 2007, and 31 March to 29 February in the leap year 2008.
    QTest::newRow("31 January, next month")
        << QDate(2007, 1, 31) << "nextMonth" << QDate(2007, 2, 28);
    QTest::newRow("31 March, prior month")
        << QDate(2008, 3, 31) << "priorMonth" << QDate(2008, 2, 29);
    // The same rule across years: 2009 has no 29 February, so the date becomes the 28th and does
    // not roll over into March.
    QTest::newRow("29 February 2008, next year")
        << QDate(2008, 2, 29) << "nextYear" << QDate(2009, 2, 28);
    QTest::newRow("prior year") << QDate(2007, 1, 3) << "priorYear" << QDate(2006, 1, 3);
    // The days between are passed over because they hold no highlighted task; 29 December is the
    // next date that does.
    QTest::newRow("next highlighted")
        << QDate(2006, 12, 20) << "nextHighlightedTask" << QDate(2006, 12, 29);
    QTest::newRow("prior highlighted")
        << QDate(2007, 1, 2) << "priorHighlightedTask" << QDate(2007, 1, 1);
    QTest::newRow("today") << QDate(2007, 3, 3) << "Today1" << QDate(2007, 1, 1);
}

void tst_MainWindow::navigationCommands()
{
    QFETCH(QDate, from);
    QFETCH(QString, action);
    QFETCH(QDate, to);
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    window->changeDate(from);
    QCOMPARE(window->selectedDate(), from);
    auto* command = window->findChild<QAction*>(action);
    // The action must exist and be enabled, since triggering a disabled action does nothing and
    // the date check would then blame the navigation.
    QVERIFY2(command && command->isEnabled(), qPrintable(action));
    command->trigger();
    QCOMPARE(window->selectedDate(), to);
    // The day list follows the date.
    const bool firstOfJanuary = to == QDate(2007, 1, 1);
    // A day without tasks keeps one blank row in the table. A count of 1 therefore means either
    // one task, as on 29 December, or none at all.
    QCOMPARE(window->tasks().day().rowCount() - 1, firstOfJanuary ? 3 : 1);
}

void tst_MainWindow::arrowKeys()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    // The keys act on the grid, so the grid takes the focus first. Up changes the date only when
    // no row is left above the current one.
    gridDay->setFocus();
    gridDay->selectRow(1);
    QTest::keyClick(gridDay, Qt::Key_Up); // second row: only the selection moves
    QCOMPARE(window->selectedDate(), QDate(2007, 1, 1));
    QCOMPARE(gridDay->currentIndex().row(), 0);
    QTest::keyClick(gridDay, Qt::Key_Up); // first row: a week back
    QCOMPARE(window->selectedDate(), QDate(2006, 12, 25));
    // From here the steps add a day, add a week and take a day off: 25 December, 26 December, 2
    // January and back to 1 January.
    QTest::keyClick(gridDay, Qt::Key_Right);
    QCOMPARE(window->selectedDate(), QDate(2006, 12, 26));
    QTest::keyClick(gridDay, Qt::Key_Down); // a single (empty) row: a week on
    QCOMPARE(window->selectedDate(), QDate(2007, 1, 2));
    QTest::keyClick(gridDay, Qt::Key_Left);
    QCOMPARE(window->selectedDate(), QDate(2007, 1, 1));
}

void tst_MainWindow::dateMoveRefillsTheDayListOnly()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    auto* gridNonday = window->findChild<QTableView*>(QStringLiteral("gridNonday"));
    // A refill resets the model, so counting the resets tells which of the two lists was filled
    // again.
    QSignalSpy dayRefills(gridDay->model(), &QAbstractItemModel::modelReset);
    QSignalSpy todoRefills(gridNonday->model(), &QAbstractItemModel::modelReset);

    window->changeDate(QDate(2006, 12, 25));
    QCOMPARE(dayRefills.count(), 1);
    // To-do tasks have no date, so moving to another date must leave their list, and with it its
    // selection, alone.
    QCOMPARE(todoRefills.count(), 0);

    // The same date again shows both tables anew (they changed behind the window).
    window->tasks().nonday().setCell(TodoColumn::Notes, 1, QStringLiteral("Changed elsewhere"));
    window->changeDate(QDate(2006, 12, 25));
    QCOMPARE(dayRefills.count(), 2);
    QCOMPARE(todoRefills.count(), 1);
    QCOMPARE(gridNonday->model()->index(0, TodoColumn::Notes).data().toString(),
             QStringLiteral("Changed elsewhere"));
}

void tst_MainWindow::findAcrossDates()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    // Starts before the earliest task that matches, so the first hit is the one of 29 December.
    window->changeDate(QDate(2006, 12, 1));
    window->actions().find->trigger();
    auto* find = window->findChild<FindDialog*>();
    // The dialog is still open after trigger() has returned, so it does not block the window and
    // stays available for further searches.
    QVERIFY(find && find->isVisible());
    // Each call asks for the same text with the same flags. The step from one hit to the next
    // therefore comes from the place the last search reached.
    const auto next = [&] { Q_EMIT find->findNext(QStringLiteral("the"), false, false, true); };
    next(); // "Send the report", 29 December
    QCOMPARE(window->selectedDate(), QDate(2006, 12, 29));
    next(); // "Bring the figures" in the notes of the first task of 1 January
    QCOMPARE(window->selectedDate(), QDate(2007, 1, 1));
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    // The hit lies in the second line of the notes, which the list does not show; the row is
    // selected all the same.
    QCOMPARE(gridDay->currentIndex().row(), 0);
    next(); // "Water the roses", the third task of the same day
    QCOMPARE(window->selectedDate(), QDate(2007, 1, 1));
    QCOMPARE(gridDay->currentIndex().row(), 2);
    (*m_boxes)->clear();
    next(); // nothing after it
    // The to-do "Renew the licence" holds the word as well, but this search ends with the dated
    // tasks and reports that nothing more was found.
    QCOMPARE((*m_boxes)->log().size(), 1);
    QVERIFY((*m_boxes)->log().first().startsWith(QStringLiteral("Error: ")));
    next(); // the search starts over from the first task
    QCOMPARE(window->selectedDate(), QDate(2006, 12, 29));
}

void tst_MainWindow::addToAPastDateSortsByTime()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    window->changeDate(QDate(2006, 12, 29)); // before today, one task at 10:00
    QString heading;
    // runEditor is the hook through which the commands run the task editor. Here it fills in the
    // fields and returns Accepted, so the dialog never has to be shown.
    window->commands().runEditor = [&](TaskEditDialog& edit) {
        heading = edit.findChild<QLabel*>(QStringLiteral("lblTitle"))->text();
        edit.findChild<QTimeEdit*>(QStringLiteral("dtTime"))->setTime(QTime(8, 30));
        edit.findChild<QComboBox*>(QStringLiteral("cbCategory"))
            ->setEditText(QStringLiteral("Work"));
        edit.findChild<NotesEdit*>(QStringLiteral("memMain"))
            ->setStoredText(QStringLiteral("Early call  \r\n"));
        return int(QDialog::Accepted);
    };
    window->actions().insertNewTask->trigger();
    // For a date before today the title begins with a warning word, ahead of the usual weekday and
    // date.
    QVERIFY2(heading.startsWith(QStringLiteral("PAST Fri 29/12/2006")), qPrintable(heading));
    const GridTable& day = window->tasks().day();
    // The new task has the earlier time and stands above the one at 10:00, although it was added
    // later.
    QCOMPARE(day.cell(DayColumn::Time, 1), QStringLiteral("08:30"));
    // The text was entered with two blanks and a line break at the end; both are cut off when the
    // task is stored.
    QCOMPARE(day.cell(DayColumn::Notes, 1), QStringLiteral("Early call"));
    QCOMPARE(day.cell(DayColumn::Time, 2), QStringLiteral("10:00"));
    const QByteArray saved = bytesOf(dataPath(QStringLiteral("grid.grd")));
    // Each line reads column, row, text. 39080 is 29 December 2006, and the number after the point
    // follows the order of time: 08:30 gets 101 and 10:00 gets 102.
    QVERIFY(saved.contains("0,1,39080.101\r\n1,1,08:30\r\n"));
    QVERIFY(saved.contains("0,2,39080.102\r\n1,2,10:00\r\n"));
}

void tst_MainWindow::listCommandsSaveAtOnce()
{
    copyFixtures();
    SettingsStore settings;
    // With this option on, each deletion asks first, which the answers set below depend on.
    write(settings, Opt::Confirm, true);
    auto window = start();
    QVERIFY(window);
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    gridDay->selectRow(0);
    window->actions().toggleAlarm->trigger(); // 09:00 had its alarm on
    // The row number on disk is 2, because the task of 29 December comes before it in the store,
    // while in the list of the day the same task is row 1.
    QVERIFY(bytesOf(dataPath(QStringLiteral("grid.grd"))).contains("1,2,09:00\r\n"));
    QCOMPARE(window->tasks().day().cell(DayColumn::Alarm, 1), QStringLiteral("No"));

    gridDay->selectRow(1);
    window->actions().cloneDay->trigger();
    // The copy is placed right below its original, so rows 2 and 3 now hold the same notes. The
    // fourth row is the roses task, moved down by one.
    QCOMPARE(window->tasks().day().rowCount() - 1, 4);
    QCOMPARE(window->tasks().day().cell(DayColumn::Notes, 2), QStringLiteral("Lunch with Anna"));
    QCOMPARE(window->tasks().day().cell(DayColumn::Notes, 3), QStringLiteral("Lunch with Anna"));

    (*m_boxes)->setNextAnswer(MessageBoxes::Answer::No);
    // The answer has to be waiting before the trigger, because the question is asked and answered
    // while the command runs.
    gridDay->selectRow(0);
    window->actions().deleteExistingTask->trigger();
    QCOMPARE(window->tasks().day().rowCount() - 1, 4);
    (*m_boxes)->setNextAnswer(MessageBoxes::Answer::Yes);
    // Selected again, so that the second attempt acts on the same task whatever selection the
    // first one left behind.
    gridDay->selectRow(0);
    window->actions().deleteExistingTask->trigger();
    QVERIFY((*m_boxes)->log().last().contains(QStringLiteral("Really delete \"Team stand-up")));
    QCOMPARE(window->tasks().day().rowCount() - 1, 3);
    // The file is read straight after the command, without leaving the program, which shows that
    // each change is saved at once.
    QVERIFY(!bytesOf(dataPath(QStringLiteral("grid.grd"))).contains("Team stand-up"));

    auto* gridNonday = window->findChild<QTableView*>(QStringLiteral("gridNonday"));
    gridNonday->selectRow(1);
    (*m_boxes)->setNextAnswer(MessageBoxes::Answer::Yes);
    window->actions().deleteExistingTodo->trigger();
    QVERIFY(!bytesOf(dataPath(QStringLiteral("gridNon.grd"))).contains("Buy bread"));

    // Nothing selected: the message, and no change.
    window->changeDate(QDate(2007, 2, 1));
    (*m_boxes)->clear();
    window->actions().cloneDay->trigger();
    QCOMPARE((*m_boxes)->log(),
             QStringList{QStringLiteral("Error: There is nothing selected to clone.")});
}

// The list with the focus shows its selection highlighted, the other one not.
void tst_MainWindow::oneListShowsTheHighlight()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    auto* day = window->findChild<TaskGrid*>(QStringLiteral("gridDay"));
    auto* todo = window->findChild<TaskGrid*>(QStringLiteral("gridNonday"));
    QVERIFY(day && todo);
    // The events are sent by hand, so the result does not depend on the window system giving the
    // window the focus. One event object serves both grids.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(todo, &focusIn);
    QVERIFY(todo->selectionHighlighted());
    QVERIFY(!day->selectionHighlighted());
    QApplication::sendEvent(day, &focusIn);
    QVERIFY(day->selectionHighlighted());
    QVERIFY(!todo->selectionHighlighted());
}

void tst_MainWindow::focusReturnsAfterTheEditor()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    // focusWidget() is null while no window of the program is active, so the test waits before it
    // sets and checks the focus.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    gridDay->setFocus();
    gridDay->selectRow(2);
    QCOMPARE(QApplication::focusWidget(), gridDay);
    // The editor closes straight after a dialog it opened: Reschedule to another date.
    window->commands().runEditor = [](TaskEditDialog& edit) {
        // The answers are nested in the order in which the dialogs open: the editor first, then
        // the reschedule dialog opened by a click in it. Each one is set up before the step that
        // opens its dialog.
        onModal<TaskEditDialog>([](TaskEditDialog* dialog) {
            onModal<RescheduleDialog>([](RescheduleDialog* reschedule) {
                reschedule->findChild<QDateEdit*>(QStringLiteral("date1"))
                    ->setDate(QDate(2007, 1, 2));
                reschedule->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
            });
            dialog->findChild<QPushButton*>(QStringLiteral("btReschedule"))->click();
        });
        // The real modal loop runs here, unlike in the other tests, because the return of the
        // focus after closed dialogs is what is being checked.
        return edit.exec();
    };
    window->actions().editExistingTask->trigger();
    // One of the three tasks has moved to 2 January, so two are left.
    QCOMPARE(window->tasks().day().rowCount() - 1, 2);
    // The window system reports the activation as an event of its own.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The grid had the focus before the editor opened and must have it again, or the keyboard
    // would no longer act on the list.
    QCOMPARE(QApplication::focusWidget(), gridDay);
}

void tst_MainWindow::editWithRescheduleMovesTheTask()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    gridDay->selectRow(2); // 17:45 Water the roses
    window->commands().runEditor = [](TaskEditDialog& edit) {
        onModal<RescheduleDialog>([](RescheduleDialog* dialog) {
            dialog->findChild<QDateEdit*>(QStringLiteral("date1"))->setDate(QDate(2007, 1, 2));
            dialog->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
        });
        // The editor is shown without a loop of its own. The click returns after the reschedule
        // dialog has closed, and by then result() holds the outcome.
        edit.show();
        edit.findChild<QPushButton*>(QStringLiteral("btReschedule"))->click();
        return edit.result();
    };
    window->actions().editExistingTask->trigger();
    QCOMPARE(window->tasks().day().rowCount() - 1, 2);
    // 39084 in the expected text is 2 January, one more than 39083 for 1 January. The moved task
    // gets a new key and becomes row 5, the last of the store.
    const QByteArray saved = bytesOf(dataPath(QStringLiteral("grid.grd")));
    // The next free sequence of 2 January, after its 08:15 task.
    QVERIFY(saved.contains("0,5,39084.102\r\n1,5,17:45\r\n2,5,Garden\r\n3,5,Water the roses"));
}

// The macro needs just the class definition, so the member functions may go on below it.
QTEST_MAIN(tst_MainWindow)
void tst_MainWindow::calendarColours_data()
{
    // The rows settle which colour wins when several apply: today, then not done, then done, then
    // holiday, then the plain button colour. A colour whose box is off is passed over, and the
    // next one that applies is used.
    QTest::addColumn<QDate>("probe");
    QTest::addColumn<bool>("doneBox");
    QTest::addColumn<bool>("notDoneBox");
    QTest::addColumn<bool>("holidayBox");
    QTest::addColumn<QString>("expected"); // done, notDone, holiday, today, plain

    // Today is 2 January 2007 (not done); 1 January holds a done and a not-done task;
    // 29 December only a done one; 5 January is a holiday without tasks, 1 January one with.
    QTest::newRow("done and not done, both boxes")
        << QDate(2007, 1, 1) << true << true << true << "notDone";
    // This day is also a holiday and has a task not done. With the not-done box off the done
    // colour shows, ahead of the holiday.
    QTest::newRow("done and not done, done box")
        << QDate(2007, 1, 1) << true << false << true << "done";
    QTest::newRow("done only, not-done box")
        << QDate(2006, 12, 29) << false << true << true << "plain";
    // The day has tasks and a holiday, yet with all boxes off it looks like any other day.
    QTest::newRow("no box") << QDate(2007, 1, 1) << false << false << false << "plain";
    QTest::newRow("today with a not-done task")
        << QDate(2007, 1, 2) << true << true << true << "today";
    QTest::newRow("holiday") << QDate(2007, 1, 5) << true << true << true << "holiday";
    QTest::newRow("holiday box off") << QDate(2007, 1, 5) << true << true << false << "plain";
    QTest::newRow("task colours over holiday")
        << QDate(2007, 1, 1) << true << true << true << "notDone";
}

void tst_MainWindow::calendarColours()
{
    QFETCH(QDate, probe);
    QFETCH(bool, doneBox);
    QFETCH(bool, notDoneBox);
    QFETCH(bool, holidayBox);
    QFETCH(QString, expected);

    copyFixtures();
    // The old clock goes first. A plain assignment would construct the new one while the old one
    // is still there and run the old destructor last.
    m_clock.reset();
    m_clock = std::make_unique<ScopedManualClock>(QDateTime(QDate(2007, 1, 2), QTime(10, 0)));
    SettingsStore settings;
    write(settings, Opt::DoneColor, doneBox);
    write(settings, Opt::NotDoneColor, notDoneBox);
    write(settings, Opt::HolidayColor, holidayBox);
    auto window = start();
    QVERIFY(window);
    // Returns the name of the holiday, or an empty string for a day that is none.
    window->setHolidayNames([](const QDate& date) {
        return date == QDate(2007, 1, 5) || date == QDate(2007, 1, 1) ? QStringLiteral("Feast")
                                                                      : QString();
    });
    window->changeDate(QDate(2007, 1, 20)); // the probes are not the selected day

    // The task and holiday colours are read from the settings, so the test still holds when their
    // defaults change. Today's green is not an option and is written out.
    const QHash<QString, QColor> colours{
        {QStringLiteral("done"), CalendarColouring::toQColor(read(settings, Opt::DoneColorBG))},
        {QStringLiteral("notDone"),
         CalendarColouring::toQColor(read(settings, Opt::NotDoneColorBG))},
        {QStringLiteral("holiday"),
         CalendarColouring::toQColor(read(settings, Opt::HolidayColorBG))},
        {QStringLiteral("today"), QColor(0, 255, 0)},
        {QStringLiteral("plain"), window->palette().color(QPalette::Button)},
    };
    QCOMPARE(cellFill(*window, probe), colours.value(expected));
}

void tst_MainWindow::holidayHeading()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    window->setHolidayNames([](const QDate& date) {
        return date == QDate(2007, 1, 1) ? QStringLiteral("New Year; Bank holiday") : QString();
    });
    auto* heading = window->findChild<ShadowLabel*>(QStringLiteral("lblDate"));
    // The date has not changed since the names were set, so the heading is refreshed by that call
    // itself. The holiday name takes the place of the task count.
    QCOMPARE(heading->text(), QStringLiteral("New Year; Bank holiday Mon 01/01/2007  Today"));
    window->changeDate(QDate(2007, 1, 2));
    QCOMPARE(heading->text(), QStringLiteral("Tuesday 02/01/2007  Tomorrow"));
}

void tst_MainWindow::deleteTaskWithRepeats_data()
{
    QTest::addColumn<bool>("alsoRepeats");
    QTest::newRow("Yes: the repeats go too") << true;
    QTest::newRow("No: only this one") << false;
}

void tst_MainWindow::deleteTaskWithRepeats()
{
    QFETCH(bool, alsoRepeats);
    copyFixtures();
    SettingsStore settings;
    write(settings, Opt::Confirm, true);
    auto window = start();
    QVERIFY(window);
    // The 17:45 roses task repeats on two later days.
    GridTable& store = window->tasks().store();
    // 39090 and 39097 are 8 and 15 January, one and two weeks after 39083, the day of the original
    // task. Time, category and notes are the same as in the original.
    for (const char* key : {"39090.101", "39097.101"}) {
        const int row = store.appendRow();
        store.setRow(row, {QString::fromLatin1(key), QStringLiteral("17:45"),
                           QStringLiteral("Garden"), QStringLiteral("Water the roses"),
                           QStringLiteral("No"), QStringLiteral("No")});
    }
    // The rows were appended at the end of the store, so it is sorted before the command looks for
    // repeats.
    window->tasks().SortGridStore();
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    gridDay->selectRow(2);
    (*m_boxes)->setNextAnswer(MessageBoxes::Answer::Yes); // really delete
    (*m_boxes)->setNextAnswer(alsoRepeats ? MessageBoxes::Answer::Yes : MessageBoxes::Answer::No);
    window->actions().deleteExistingTask->trigger();

    // Two questions are asked in turn: whether to delete, and whether the repeats should go too.
    QCOMPARE((*m_boxes)->log().size(), 2);
    QCOMPARE(window->tasks().day().rowCount() - 1, 2);
    const QByteArray saved = bytesOf(dataPath(QStringLiteral("grid.grd")));
    QVERIFY(!saved.contains("39083.103"));
    // The original is gone in either case. With Yes no roses task is left, with No the two later
    // ones remain.
    QCOMPARE(saved.count("Water the roses"), alsoRepeats ? 0 : 2);
}

void tst_MainWindow::deleteOnlyTaskOfADay()
{
    copyFixtures();
    SettingsStore settings;
    // With this option off the task goes without a question, which the empty log below confirms.
    write(settings, Opt::Confirm, false);
    auto window = start();
    QVERIFY(window);
    window->changeDate(QDate(2007, 1, 2));
    QCOMPARE(window->tasks().day().cell(DayColumn::Notes, 1), QStringLiteral("Dentist"));
    // No row is selected by the test; after the change of date the command takes the only task of
    // the day.
    window->actions().deleteExistingTask->trigger();
    QVERIFY((*m_boxes)->log().isEmpty());
    const GridTable& day = window->tasks().day();
    // The table keeps one blank row after its last task is gone, so the count is 2 with row 0, and
    // not 1.
    QCOMPARE(day.rowCount(), 2);
    QVERIFY(day.row(1).join(QString()).isEmpty());
    QVERIFY(!bytesOf(dataPath(QStringLiteral("grid.grd"))).contains("Dentist"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblDate"))->text(),
             QStringLiteral("Tuesday 02/01/2007  Tomorrow"));
}

void tst_MainWindow::filterIndicatorAndNote()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    QCOMPARE(window->actions().filters->text(), QStringLiteral("Fi&lters"));
    // Work ticked and Home not, as the filter files say.
    CategoryFile::write(CategoryFile::listPath(), {QStringLiteral("Work"), QStringLiteral("Home")});
    CategoryFile::write(CategoryFile::tickedPath(), {QStringLiteral("Work")});
    // The two files were written behind the dialog's back, so its lists have to be loaded again
    // before they count.
    window->dialogs().filters().LoadUpFilterLists();
    // The dialog is cancelled, and still the indicator turns on: the loaded lists already leave
    // Home unticked.
    onModal<FilterDialog>([](FilterDialog* dialog) { dialog->reject(); });
    window->actions().filterTasks->trigger();
    QCOMPARE(window->actions().filters->text(), QStringLiteral("FI&LTERS ON"));
    auto* heading = window->findChild<QLabel*>(QStringLiteral("lblDate"));
    // The heading changes its background as well, so an active filter can be seen next to the list
    // it shortens.
    QCOMPARE(heading->palette().color(QPalette::Window), QColor(248, 252, 201));

    // A task the filter hides: stored, gone from the list, and the note once per run.
    window->commands().runEditor = [](TaskEditDialog& edit) {
        edit.findChild<QComboBox*>(QStringLiteral("cbCategory"))
            ->setEditText(QStringLiteral("Home"));
        edit.findChild<NotesEdit*>(QStringLiteral("memMain"))
            ->setStoredText(QStringLiteral("Hidden chore"));
        return int(QDialog::Accepted);
    };
    window->actions().insertNewTask->trigger();
    // The second hidden task is stored like the first but brings no second note, so the log must
    // hold exactly one entry.
    window->actions().insertNewTask->trigger();
    QCOMPARE(
        (*m_boxes)->log(),
        QStringList{QStringLiteral(
            "Information: Note that since you have filters turned on it may look like the new task "
            "has disappeared. Turn the filters off and it will re-appear.")});
    // Hidden tasks are saved like any others; the filter affects only what the list shows.
    QCOMPARE(bytesOf(dataPath(QStringLiteral("grid.grd"))).count("Hidden chore"), 2);
    for (int row = 1; row < window->tasks().day().rowCount(); ++row)
        QVERIFY(window->tasks().day().cell(DayColumn::Category, row) != QLatin1String("Home"));

    onModal<FilterDialog>([](FilterDialog* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("btFiltersOff"))->click();
    });
    window->actions().filters->trigger();
    QCOMPARE(window->actions().filters->text(), QStringLiteral("Fi&lters"));
    // With the filters off the heading returns to the button colour of the window and not to a
    // colour of its own.
    QCOMPARE(heading->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
}

void tst_MainWindow::notesPanel()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    auto* memo = window->findChild<NotesEdit*>(QStringLiteral("memWhat"));
    auto* panel = window->findChild<QWidget*>(QStringLiteral("pnlMemo"));
    QVERIFY(panel->isVisible());
    // The background shows the state of the selected task: light yellow while it is not done, the
    // button colour once it is.
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(248, 252, 201)); // not done
    gridDay->selectRow(1);                                                  // lunch, done
    QCOMPARE(memo->palette().color(QPalette::Base), window->palette().color(QPalette::Button));

    // An edit is written back when the focus leaves the panel.
    gridDay->selectRow(0);
    memo->setStoredText(QStringLiteral("Team stand-up\r\nBring the slides\r\n"));
    // Marks the text as edited, as typing would, so that leaving the panel has something to write
    // back.
    memo->document()->setModified(true);
    Q_EMIT memo->focusLost();
    // The closing line break is kept here, while the task editor cuts it off.
    QCOMPARE(window->tasks().day().cell(DayColumn::Notes, 1),
             QStringLiteral("Team stand-up\r\nBring the slides\r\n"));
    QVERIFY(bytesOf(dataPath(QStringLiteral("grid.grd"))).contains("Bring the slides"));

    // A day without tasks has no notes to show.
    window->changeDate(QDate(2007, 2, 1));
    QVERIFY(!panel->isVisible());
}

void tst_MainWindow::darkThemeKeepsNotesAndHeadingReadable()
{
    // The palette belongs to the whole application, so the old one is kept and the guard below
    // puts it back even if a check fails.
    const QPalette before = QApplication::palette();
    QPalette dark;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor text(0xe8, 0xe8, 0xe8);
    // Each background role gets the same dark grey and each text role the same light grey, as in a
    // plain dark theme.
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        dark.setColor(role, window);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, text);
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });

    // The window is started after the palette is set, because its panels and heading choose their
    // colours from it.
    copyFixtures();
    auto main = start();
    QVERIFY(main);
    auto* memo = main->findChild<NotesEdit*>(QStringLiteral("memWhat"));
    // The light yellow of a task not done, under the theme's light text colour.
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(248, 252, 201));
    // The light theme text would hardly show on the light yellow, so the panel has to use a text
    // colour that suits its own background.
    QVERIFY(Contrast::ratio(memo->palette().color(QPalette::Text),
                            memo->palette().color(QPalette::Base)) >= Contrast::MinimumRatio);

    // The blue date heading, as painted on the dark window.
    auto* heading = main->findChild<ShadowLabel*>(QStringLiteral("lblDate"));
    const QImage image = heading->grab().toImage();
    // The colour that lies behind the letters, taken from the role the label really paints with.
    const QColor background = heading->palette().color(heading->backgroundRole());
    // 1.0 is the contrast of a colour with itself, the lowest there is. The loops keep the best
    // pixel, because the edges of letters are blended with the background and would give too low a
    // value.
    double best = 1.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, Contrast::ratio(QColor(image.pixel(x, y)), background));
    QVERIFY2(best >= Contrast::MinimumRatio, qPrintable(QString::number(best)));
}

void tst_MainWindow::keyboardExtras()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    auto* gridNonday = window->findChild<QTableView*>(QStringLiteral("gridNonday"));
    QStringList opened;
    // Notes the title of each editor that is opened and returns Rejected, so no task is added.
    window->commands().runEditor = [&opened](TaskEditDialog& edit) {
        opened.append(edit.findChild<QLabel*>(QStringLiteral("lblTitle"))->text());
        return int(QDialog::Rejected);
    };
    // The key opens the editor that belongs to the list it was pressed in, which the two titles
    // show.
    QTest::keyClick(gridDay, Qt::Key_Insert);
    QTest::keyClick(gridNonday, Qt::Key_Insert);
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened.at(0).startsWith(QStringLiteral("Mon 01/01/2007")));
    QCOMPARE(opened.at(1), QStringLiteral("To-do task"));

    // Every key release shows today's date; Escape goes nowhere.
    auto* status = window->findChild<QLabel*>(QStringLiteral("StatusBar1Text"));
    // Emptied first, so that the text found afterwards can come only from the key release.
    status->clear();
    QTest::keyClick(gridDay, Qt::Key_Escape);
    // This text ends with the date, while the one shown at the start goes on with the time.
    QCOMPARE(status->text(), QStringLiteral("Today is Monday, 1 January 2007"));

    // A double-click on the status bar or the date heading goes back to today.
    window->changeDate(QDate(2007, 3, 9));
    QTest::mouseDClick(status, Qt::LeftButton);
    QCOMPARE(window->selectedDate(), QDate(2007, 1, 1));
    window->changeDate(QDate(2007, 3, 9));
    QTest::mouseDClick(window->findChild<QLabel*>(QStringLiteral("lblDate")), Qt::LeftButton);
    QCOMPARE(window->selectedDate(), QDate(2007, 1, 1));
}

void tst_MainWindow::optionsTakeEffectAtOnce()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
    auto* cal1 = window->findChild<MonthCalendar*>(QStringLiteral("cal1"));
    auto* heading = window->findChild<ShadowLabel*>(QStringLiteral("lblDate"));
    QCOMPARE(cal1->firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(heading->shadowDepth(), 4);

    QFont listFont(QStringLiteral("DejaVu Serif"));
    listFont.setPointSize(13);
    // Sending the signal of the options dialog has the effect of a choice made in it, without
    // opening it. The window must follow at once.
    Q_EMIT window->dialogs().options().gridFontChanged(listFont);
    QCOMPARE(gridDay->font().pointSize(), 13);
    QCOMPARE(window->findChild<NotesEdit*>(QStringLiteral("memWhat"))->font().pointSize(), 13);
    // The rows grow with the font; with the old height the larger text would be cut off.
    QVERIFY(gridDay->verticalHeader()->defaultSectionSize() > QFontMetrics(listFont).height());

    QFont calendarFont(QStringLiteral("DejaVu Sans"));
    calendarFont.setPointSize(12);
    Q_EMIT window->dialogs().options().calendarFontChanged(calendarFont);
    QCOMPARE(cal1->font().pointSize(), 12);

    // The colour boxes act at once: 29 December loses its done colour.
    window->changeDate(QDate(2006, 12, 20));
    const QColor doneFill = cellFill(*window, QDate(2006, 12, 29));
    // The value is changed first and the signal sent second, because the window reads the option
    // when it colours the calendars again.
    m_options.setValue(Opt::DoneColor, false);
    Q_EMIT window->dialogs().options().calendarsRecolourRequested(false);
    QVERIFY(cellFill(*window, QDate(2006, 12, 29)) != doneFill);
    // Being different from before is not enough: without its colour the day must look like a plain
    // one.
    QCOMPARE(cellFill(*window, QDate(2006, 12, 29)), window->palette().color(QPalette::Button));

    // Changes in the dialog stay after Cancel; ReadSettings applies them.
    m_options.setValue(Opt::Sunday, false);
    m_options.setValue(Opt::Shadows, false);
    onModal<OptionsDialog>(
        [](OptionsDialog* dialog) { findControl<QPushButton>(*dialog, "btCancel")->click(); });
    window->actions().programOptions->trigger();
    QCOMPARE(cal1->firstDayOfWeek(), Qt::Monday);
    QCOMPARE(gridDay->font().pointSize(), 13);
    // The main window's shadows follow the stored value, which Cancel did not write.
    QCOMPARE(heading->shadowDepth(), 4);
    // This makes the window take up the options as they stand now, so the value set above reaches
    // the heading and its shadow shrinks from 4 to 1.
    Q_EMIT window->dialogs().options().applySettingsRequested();
    QCOMPARE(heading->shadowDepth(), 1);

    // Without fly-by hints no control of the window gets its hint event.
    struct TipCounter : QObject
    {
        // Counts the hint events that get as far as the grid. Returning false lets each event go
        // on, so the counter does not change what happens.
        int tips = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            tips += event->type() == QEvent::ToolTip ? 1 : 0;
            return false;
        }
    } counter;
    gridDay->installEventFilter(&counter);
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), gridDay->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(gridDay, &tip);
    // With hints on the event arrives, which proves that the counter works before its silence is
    // taken as a result.
    QCOMPARE(counter.tips, 1);
    m_options.setValue(Opt::FlyBy, false);
    Q_EMIT window->dialogs().options().applySettingsRequested();
    QApplication::sendEvent(gridDay, &tip);
    // The same event was sent again and the count is still 1, so it was stopped before it reached
    // the grid.
    QCOMPARE(counter.tips, 1);
}

void tst_MainWindow::sizeBarFlash()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    window->actions().dayToTodoTasks->trigger();
    QSplitterHandle* handle = window->sizeBarFlash().handle();
    QVERIFY(handle);
    // handle(1) of a splitter lies between its first and second pane; handle(0) is always hidden
    // in Qt.
    QCOMPARE(handle, window->findChild<QSplitter*>(QStringLiteral("sbTodo"))->handle(1));
    QVERIFY(window->timerPool().isEnabled(MainWindow::LayoutTrigger));
    int highlighted = 0;
    // The trigger is fired by hand, once per step of the flash, so the test does not wait for real
    // time.
    for (int tick = 0; tick < SizeBarFlash::Ticks; ++tick) {
        window->timerPool().timerPoolAllTriggers(MainWindow::LayoutTrigger);
        highlighted += window->sizeBarFlash().highlighted() ? 1 : 0;
    }
    // The bar is lit after seven of the steps and dark after the others, which is what makes it
    // flash.
    QCOMPARE(highlighted, 7);
    QVERIFY(!window->sizeBarFlash().active());
    QVERIFY(!window->sizeBarFlash().highlighted());
    // One more layout pass after the end of the flash turns the trigger off, so it does not run on
    // for nothing.
    window->timerPool().timerPoolAllTriggers(MainWindow::LayoutTrigger);
    QVERIFY(!window->timerPool().isEnabled(MainWindow::LayoutTrigger));
}

void tst_MainWindow::dragBetweenListsAndOntoACalendar()
{
    copyFixtures();
    SettingsStore settings;
    // With this option on, every move by dragging asks first.
    write(settings, Opt::DragConfirm, true);
    auto window = start();
    QVERIFY(window);
    auto* drags = window->findChild<TaskDragController*>();
    auto* gridDay = window->findChild<TaskGrid*>(QStringLiteral("gridDay"));
    auto* gridNonday = window->findChild<TaskGrid*>(QStringLiteral("gridNonday"));
    QVERIFY(drags && gridDay && gridNonday);

    // 09:00 Work "Team stand-up" (alarm on) onto the first to-do row.
    (*m_boxes)->setNextAnswer(MessageBoxes::Answer::Yes);
    // The target grid comes first and the source second. Rows count from 1 here, as in the tables,
    // not from 0 as in the views.
    drags->moveRow(gridNonday, gridDay, 1, 1);
    QCOMPARE((*m_boxes)->log().size(), 1);
    QVERIFY((*m_boxes)->log().first().contains(QStringLiteral(
        "Really move task between grids?  You will lose the Time and Alarm fields.")));
    const GridTable& todo = window->tasks().nonday();
    // A to-do has no time and no alarm, so only the category, the notes and the done mark come
    // across. The task takes the row it was dropped on, the first one.
    QCOMPARE(todo.row(1), (QStringList{QStringLiteral("Work"),
                                       QStringLiteral("Team stand-up\r\nBring the figures"),
                                       QStringLiteral("No")}));
    QCOMPARE(window->tasks().day().rowCount() - 1, 2);
    QVERIFY(!bytesOf(dataPath(QStringLiteral("grid.grd"))).contains("Team stand-up"));
    QVERIFY(bytesOf(dataPath(QStringLiteral("gridNon.grd"))).contains("Team stand-up"));

    // And back: the current time, no alarm; No to the question changes nothing first.
    m_clock.reset();
    m_clock = std::make_unique<ScopedManualClock>(QDateTime(QDate(2007, 1, 1), QTime(14, 25)));
    (*m_boxes)->setNextAnswer(MessageBoxes::Answer::No);
    drags->moveRow(gridDay, gridNonday, 1, 1);
    QCOMPARE(todo.cell(TodoColumn::Category, 1), QStringLiteral("Work"));
    (*m_boxes)->setNextAnswer(MessageBoxes::Answer::Yes);
    drags->moveRow(gridDay, gridNonday, 1, 1);
    // The stand-up has left the list, so the licence task is the first row again.
    QCOMPARE(todo.cell(TodoColumn::Notes, 1), QStringLiteral("Renew the licence"));
    const QByteArray saved = bytesOf(dataPath(QStringLiteral("grid.grd")));
    // The row in the store is not known beforehand. The group takes whatever number stands there,
    // and \1 demands the same number on the two following lines, so all three belong to one task.
    QVERIFY(QRegularExpression(QStringLiteral("1,(\\d+),14:25\r\n2,\\1,Work\r\n3,\\1,Team "))
                .match(QString::fromUtf8(saved))
                .hasMatch());
    bool found = false;
    const GridTable& day = window->tasks().day();
    // The list is sorted by time, so the task is looked for by its notes and not expected in a
    // certain row.
    for (int row = 1; row < day.rowCount(); ++row)
        if (day.cell(DayColumn::Notes, row).startsWith(QStringLiteral("Team stand-up"))) {
            found = true;
            QCOMPARE(day.cell(DayColumn::Time, row), QStringLiteral("14:25"));
            QCOMPARE(day.cell(DayColumn::Alarm, row), QStringLiteral("No"));
        }
    QVERIFY(found);

    // A drop on a day of the first calendar moves the task there and selects that calendar.
    (*m_boxes)->clear();
    (*m_boxes)->setNextAnswer(MessageBoxes::Answer::Yes);
    drags->moveToCalendar(0, QDate(2006, 12, 5), TaskGrid::Kind::Day, 1); // the stand-up
    QCOMPARE((*m_boxes)->log().size(), 1);
    QVERIFY((*m_boxes)->log().first().contains(QStringLiteral("Really move task?")));
    // The window follows the task to its new date. The key checked below starts with 39056, which
    // is 5 December, 27 days before 39083.
    QCOMPARE(window->selectedDate(), QDate(2006, 12, 5));
    QCOMPARE(window->findChild<CalendarPanel*>()->selectedIndex(), 0);
    QCOMPARE(window->tasks().day().cell(DayColumn::Time, 1), QStringLiteral("14:25"));
    // A date without tasks gives sequence 100.
    QVERIFY(bytesOf(dataPath(QStringLiteral("grid.grd")))
                .contains("0,1,39056.100\r\n1,1,14:25\r\n2,1,Work\r\n3,1,Team stand-up"));
}

void tst_MainWindow::windowPositionsKept()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    // Nothing has been memorized yet, so there is no layout to go back to and the command says so.
    window->actions().restoreScreen->trigger();
    QCOMPARE((*m_boxes)->log(),
             QStringList{QStringLiteral("Error: Screen has not yet been memorized")});

    auto* sbTodo = window->findChild<QSplitter*>(QStringLiteral("sbTodo"));
    const int todoHeight = sbTodo->sizes().at(1);
    (*m_boxes)->setNextAnswer(MessageBoxes::Answer::Yes);
    window->actions().memorizeScreen->trigger();
    window->actions().maximizeTodoTasks->trigger();
    // Makes sure that the layout really changed; otherwise the restore below would prove nothing.
    QVERIFY(sbTodo->sizes().at(1) > todoHeight);
    (*m_boxes)->clear();
    window->actions().restoreScreen->trigger();
    QVERIFY((*m_boxes)->log().isEmpty());
    QCOMPARE(sbTodo->sizes().at(1), todoHeight);
    window->actions().maximizeDailyTasks->trigger();
    // Maximizing one list does not close the other: the to-do list keeps a fixed smallest height.
    QCOMPARE(sbTodo->sizes().at(1), ScreenPositions::MinimizedTodoHeight);
    window->actions().restoreScreen->trigger();

    // Every orderly end writes the automatic section and the print font.
    SettingsStore settings;
    // The value must be absent before the exit, so that finding it afterwards shows that the exit
    // wrote it.
    QVERIFY(!settings.ValueExists(QLatin1String(Opt::Memorize::Width.section),
                                  QLatin1String(Opt::Memorize::Width.name)));
    window->SayGoodBye();
    QCOMPARE(read(settings, Opt::Memorize::Width), window->width());
    // The second split is kept as the height of the to-do pane.
    QCOMPARE(read(settings, Opt::Memorize::Split2Pos), todoHeight);
    QCOMPARE(read(settings, Opt::PrintFontName), QStringLiteral("Arial"));
}

void tst_MainWindow::todayMovesAtMidnight()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    // Selects a day away from both probed cells, so that the colour of the selection does not
    // cover them.
    window->changeDate(QDate(2007, 1, 20));
    const QColor lime(0, 255, 0);
    QCOMPARE(cellFill(*window, QDate(2007, 1, 1)), lime);
    m_clock.reset();
    m_clock = std::make_unique<ScopedManualClock>(QDateTime(QDate(2007, 1, 2), QTime(0, 0, 1)));
    // Fires the clock trigger by hand in place of waiting for it. The new date alone changes
    // nothing until the trigger has run.
    window->timerPool().timerPoolAllTriggers(MainWindow::StatusClockTrigger);
    QCOMPARE(cellFill(*window, QDate(2007, 1, 2)), lime);
    // The old day has to lose the colour as well, or two days would look like today.
    QVERIFY(cellFill(*window, QDate(2007, 1, 1)) != lime);
}

void tst_MainWindow::headingLeavesTodayWhenTheClockMovesADay()
{
    // The clock put forward a day while the window shows today: the heading follows within
    // the second, without a click.
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    auto* heading = window->findChild<ShadowLabel*>(QStringLiteral("lblDate"));
    QVERIFY(heading->text().endsWith(QStringLiteral("  Today")));
    m_clock.reset();
    m_clock = std::make_unique<ScopedManualClock>(QDateTime(QDate(2007, 1, 2), QTime(10, 0)));
    window->timerPool().timerPoolAllTriggers(MainWindow::StatusClockTrigger);
    // The selected date is still 1 January. Only its relation to the clock has changed, from
    // "Today" to "Yesterday".
    QVERIFY2(heading->text().endsWith(QStringLiteral("  Yesterday")), qPrintable(heading->text()));
}

void tst_MainWindow::highlightedDatesFollowTheBoxes_data()
{
    QTest::addColumn<bool>("doneBox");
    QTest::addColumn<bool>("notDoneBox");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // 29 December holds a done task, 1 January both kinds, 2 January a not-done one.
    QTest::newRow("done box only: the done day")
        << true << false << "nextHighlightedTask" << QDate(2006, 12, 20) << QDate(2006, 12, 29);
    // 29 December holds nothing but a done task, so with the done box off it is not highlighted
    // and the search goes on to 1 January.
    QTest::newRow("not-done box only: skips the done day")
        << false << true << "nextHighlightedTask" << QDate(2006, 12, 20) << QDate(2007, 1, 1);
    QTest::newRow("not-done box only, back")
        << false << true << "priorHighlightedTask" << QDate(2007, 1, 5) << QDate(2007, 1, 2);
    // 1 January holds both kinds of task, so it counts with either box.
    QTest::newRow("done box only, back: skips the not-done day")
        << true << false << "priorHighlightedTask" << QDate(2007, 1, 5) << QDate(2007, 1, 1);
    // Without a highlighted date there is nowhere to go, and the selection stays where it is.
    QTest::newRow("no box: stays")
        << false << false << "nextHighlightedTask" << QDate(2006, 12, 20) << QDate(2006, 12, 20);
}

void tst_MainWindow::highlightedDatesFollowTheBoxes()
{
    QFETCH(bool, doneBox);
    QFETCH(bool, notDoneBox);
    QFETCH(QString, action);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    copyFixtures();
    SettingsStore settings;
    // Written before start(), so the window comes up with these boxes already in force.
    write(settings, Opt::DoneColor, doneBox);
    write(settings, Opt::NotDoneColor, notDoneBox);
    auto window = start();
    QVERIFY(window);
    window->changeDate(from);
    window->findChild<QAction*>(action)->trigger();
    QCOMPARE(window->selectedDate(), to);
}

void tst_MainWindow::hideCalendarStopsTheClock()
{
    copyFixtures();
    auto window = start();
    QVERIFY(window);
    QVERIFY(window->timerPool().isEnabled(MainWindow::StatusClockTrigger));
    window->actions().hideCalendarButton->trigger();
    // A hidden calendar needs no clock in its status bar and no flashing panel, so both triggers
    // go off.
    QVERIFY(!window->timerPool().isEnabled(MainWindow::StatusClockTrigger));
    QVERIFY(!window->timerPool().isEnabled(MainWindow::PanelFlashTrigger));
    // Without a tray the window stays reachable from the task bar, and coming back from it
    // starts the clock again.
    QVERIFY(window->isMinimized());
    window->showNormal();
    // The window system may report the new state a little later, so the check is repeated until it
    // holds or time runs out.
    QTRY_VERIFY(window->timerPool().isEnabled(MainWindow::StatusClockTrigger));
}

#include "tst_MainWindow.moc"
