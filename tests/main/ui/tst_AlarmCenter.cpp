// The alarm panel, repeats, missed alarms, the chime, the popup summary and the tray fallback,
// driven through the main window's trigger pool on a set clock.
#include "alarms/ui/AlarmPanel.h"
#include "alarms/ui/PopupPanel.h"
#include "help/ui/HelpWindow.h"
#include "main/ui/AlarmCenter.h"
#include "main/ui/MainActions.h"
#include "main/ui/MainDialogs.h"
#include "main/ui/MainWindow.h"
#include "main/ui/TrayIcon.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/TimerPool.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "settings/ui/OptionsDialog.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "support/TestEnvironment.h"
#include "widgets/MonthCalendar.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <optional>

namespace {
// The day on which the stored tasks and nearly all clock settings lie. It is a Monday.
const QDate kToday(2007, 1, 1);

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(kToday, QTime(hour, minute, second));
}

// grid.grd with today's tasks {time, notes, done, alarm}, and an empty to-do list.
void writeTasks(const TestEnvironment& env, const QList<QStringList>& tasks)
{
    // Begins with the heading row alone. The rows are appended below it.
    GridTable store(6, 1);
    int sequence = 101;
    for (const QStringList& t : tasks) {
        const int row = store.appendRow();
        // The first column joins the day's serial number and a running number, so two tasks of one
        // day end in .101 and .102. The four given values go to columns 1, 3, 4 and 5, and the
        // category in column 2 is fixed.
        store.setRow(row,
                     {QStringLiteral("%1.%2").arg(DateSerial::fromDate(kToday)).arg(sequence++),
                      t.at(0), QStringLiteral("Work"), t.at(1), t.at(2), t.at(3)});
    }
    GridFile::SaveGridFile(store, env.homeFile(QStringLiteral("grid.grd")));
    // The to-do list gets its heading and one blank row.
    GridFile::SaveGridFile(GridTable(3, 2), env.homeFile(QStringLiteral("gridNon.grd")));
}
// The mouse comes to rest on today in the second calendar; false when it is not there.
bool pointAtToday(QWidget& window)
{
    auto* cal = window.findChild<MonthCalendar*>(QStringLiteral("cal2"));
    if (!cal)
        return false;
    const QPoint centre = cal->cellRect(kToday).center();
    // A move without buttons, sent straight to the calendar. The real pointer stays where it is,
    // so the tests do not depend on the desktop.
    QMouseEvent move(QEvent::MouseMove, centre, cal->mapToGlobal(centre), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cal, &move);
    return true;
}
} // namespace

class tst_AlarmCenter final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void captions_data();
    void captions();
    void repeatAddsARecord_data();
    void repeatAddsARecord();
    void panelColourCycle();
    void missedAlarmsAfterSleep();
    void dismissedAlarmDoesNotReturnAtTheNextStart();
    void chime();
    void popupSummary();
    void popupHidesOverTheTaskArea_data();
    void popupHidesOverTheTaskArea();
    void calendarMenuSwitchesThePopup();
    void scanRunsJustAfterTheMinuteBegins();
    void hideWithoutTrayMinimises();
    void trayComingLaterGetsTheIcon();
    void trayMenu();
    void dayIconDrawnOncePerDay();
    void helpTopics_data();
    void helpTopics();
    void recommendMail();

private:
    // Writes the task files, sets the clock and shows a new main window. The reference holds until
    // the window is reset by cleanup() or replaced by another start.
    MainWindow& start(const QList<QStringList>& tasks, const QDateTime& now);
    // Searches anew at each call, because the panel does not exist before the first alarm shows.
    // It gives null until then, and needs a started window.
    AlarmPanel* panel() { return m_window->findChild<AlarmPanel*>(QStringLiteral("pnlAlarm")); }

    // Declared in the order of dependence: the window is built on the options and the filter, and
    // all of them live in the environment. Destruction in reverse order keeps that valid.
    std::optional<TestEnvironment> m_env;
    std::optional<FilterState> m_filter;
    std::optional<OptionValues> m_options;
    std::unique_ptr<MainWindow> m_window;
};

void tst_AlarmCenter::init()
{
    // The environment comes before the settings are written, so that they go to this test's own
    // store.
    m_env.emplace(at(6, 0));
    SettingsStore settings;
    write(settings, Opt::Days, 0);
    // captions() expects this path in the sound log. The sounds are logged there, so four bytes
    // are content enough for the file.
    write(settings, Opt::AlarmPath, m_env->homeFile(QStringLiteral("ring.wav")));
    QFile ring(m_env->homeFile(QStringLiteral("ring.wav")));
    QVERIFY(ring.open(QIODevice::WriteOnly));
    ring.write("RIFF");
}

void tst_AlarmCenter::cleanup()
{
    // The window goes first because it was given the filter and the options by reference.
    m_window.reset();
    m_options.reset();
    m_filter.reset();
    m_env.reset();
}

MainWindow& tst_AlarmCenter::start(const QList<QStringList>& tasks, const QDateTime& now)
{
    // The files and the clock have to be ready before the window is built, since loading reads the
    // tasks and the start-up announces alarms that are already past.
    writeTasks(*m_env, tasks);
    m_env->setNow(now);
    // Builds new objects in place and destroys any former ones. A window from an earlier start
    // must therefore be gone before this point.
    m_filter.emplace();
    m_options.emplace();
    m_window = std::make_unique<MainWindow>(*m_filter, *m_options);
    // A function that returns a reference cannot leave through QVERIFY, so a failed load ends the
    // whole test program.
    if (!m_window->loadAndBuild())
        qFatal("the main window did not load");
    m_window->show();
    return *m_window;
}

void tst_AlarmCenter::captions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    // The two leading spaces go first, then the text is cut to 40 characters, which ends it at
    // "kitch". Cutting before trimming would leave 38 characters, ending at "kit".
    QTest::newRow("task") << "task"
                          << "Alarm \"Call the plumber about the leaking kitch\"";
    QTest::newRow("daily") << "daily"
                           << "Daily alarm \"Pills\"";
    QTest::newRow("repeated") << "repeated"
                              << "Repeated alarm \"Again\"";
}

void tst_AlarmCenter::captions()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    // The task has its alarm switched on just for the "task" row. In the other rows the daily
    // alarm or the repeat is the sole thing due at 10:00.
    MainWindow& window = start({{"10:00", "  Call the plumber about the leaking kitchen tap", "No",
                                 kind == "task" ? "Yes" : "No"}},
                               at(9, 59));
    // The panel is built when the first alarm shows.
    QVERIFY(!panel());
    AlarmCenter& alarms = window.alarms();
    if (kind == "daily") {
        DailyAlarm pills;
        pills.enabled = true;
        pills.hour = 10;
        pills.description = QStringLiteral("Pills");
        // With all weekdays set, the alarm does not depend on which day kToday is.
        pills.days.fill(true);
        alarms.dailyAlarms().set(4, pills);
    } else if (kind == "repeated") {
        // Added at 9:59 with a delay of 1, the repeat is due at the 10:00 scan.
        alarms.scheduler().addRepeat(at(9, 59), true, 1, QStringLiteral("Again"));
    }
    m_env->setNow(at(10, 0));
    // Runs the scan at once. The clock is moved by hand, so no real minute has to pass.
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    QVERIFY(panel()->isVisible());
    QVERIFY(alarms.alarmShowing());
    QCOMPARE(panel()->findChild<QLabel*>(QStringLiteral("lblAlarm"))->text(), caption);
    QVERIFY(window.timerPool().isEnabled(MainWindow::PanelFlashTrigger));
    // The sound loops, so it goes on until the panel is answered. repeatAddsARecord() checks that
    // either button stops it.
    QCOMPARE(m_env->sound().log().last(),
             QStringLiteral("file %1 loop").arg(m_env->homeFile(QStringLiteral("ring.wav"))));
    // While the alarm is up no scan shows another.
    m_env->setNow(at(10, 1));
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    QCOMPARE(panel()->findChild<QLabel*>(QStringLiteral("lblAlarm"))->text(), caption);
}

void tst_AlarmCenter::repeatAddsARecord_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("records");
    // Both buttons close the panel and silence it. They differ in the number of repeat records
    // left behind.
    QTest::newRow("Repeat") << "btSnooze" << 1;
    QTest::newRow("Do not repeat") << "btCancelSnooze" << 0;
}

void tst_AlarmCenter::repeatAddsARecord()
{
    QFETCH(QString, button);
    QFETCH(int, records);
    MainWindow& window = start({{"10:00", "Dentist", "No", "Yes"}}, at(9, 59));
    // A scan before the due minute, then one at 10:00, as the running program would have them.
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    m_env->setNow(at(10, 0));
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    QVERIFY(panel()->isVisible());
    panel()->findChild<QComboBox*>(QStringLiteral("cbSnooze"))->setCurrentIndex(3); // 5 minutes
    panel()->findChild<QPushButton*>(button)->click();
    // From here to the sound check the expectations are the same for both buttons.
    QVERIFY(!panel()->isVisible());
    QVERIFY(!window.alarms().alarmShowing());
    QVERIFY(!window.timerPool().isEnabled(MainWindow::PanelFlashTrigger));
    QCOMPARE(m_env->sound().log().last(), QStringLiteral("stop"));
    QCOMPARE(window.alarms().scheduler().repeatRecords().size(), records);
    // A new settings object reads the choice back from storage. The chosen interval is remembered
    // even when the alarm is not repeated.
    SettingsStore settings;
    QCOMPARE(read(settings, Opt::SnoozeIndex), 3);
    if (records == 0)
        return;
    // The fields are separated by tabs: the date without separators, the time, the text and an
    // empty last field. The due time is 10:00 plus the chosen 5 minutes. It is formatted by the
    // program's own function, so the expected text follows the current time format.
    QCOMPARE(window.alarms().scheduler().repeatRecords().first(),
             QStringLiteral("a\t20070101\t%1\tDentist\t")
                 .arg(FormatDateTime(QStringLiteral("tt"), at(10, 5))));
    // Moves to the due time, to show that the record really brings the alarm back, now with the
    // caption of a repeat.
    m_env->setNow(at(10, 5));
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    QCOMPARE(panel()->findChild<QLabel*>(QStringLiteral("lblAlarm"))->text(),
             QStringLiteral("Repeated alarm \"Dentist\""));
}

void tst_AlarmCenter::panelColourCycle()
{
    MainWindow& window = start({{"10:00", "Call Anna", "No", "Yes"}}, at(9, 59));
    m_env->setNow(at(10, 0));
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    AlarmPanel* alarmPanel = panel();
    QVERIFY(alarmPanel);
    // The panel opens in Aqua, and four flashes lead through Yellow, White and Lime back to Aqua.
    const QList<QColor> cycle{AlarmPanel::Yellow, AlarmPanel::White, AlarmPanel::Lime,
                              AlarmPanel::Aqua};
    QCOMPARE(alarmPanel->colour(), AlarmPanel::Aqua);
    for (const QColor& next : cycle) {
        // Called directly in place of the flash timer, so each call is exactly one step.
        window.alarms().onPanelFlash();
        QCOMPARE(alarmPanel->colour(), next);
    }
    // A colour outside the cycle has no successor, so the flash leaves it as it is.
    alarmPanel->setColour(Qt::red);
    window.alarms().onPanelFlash();
    QCOMPARE(alarmPanel->colour(), QColor(Qt::red));
}

void tst_AlarmCenter::missedAlarmsAfterSleep()
{
    // Both alarms lie after the start at 8:00, so the start-up has nothing to catch up on and the
    // later scan has to find them.
    MainWindow& window =
        start({{"09:00", "Meeting", "No", "Yes"}, {"09:30", "Call Anna", "No", "Yes"}}, at(8, 0));
    m_env->setNow(at(8, 1));
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    QVERIFY(!panel());
    // The machine slept from 08:01 to 10:00.
    m_env->setNow(at(10, 0));
    // One scan after a gap of 119 minutes covers both alarms and puts them into a single panel, in
    // order of time.
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    QVERIFY(panel()->isVisible());
    QCOMPARE(panel()->caption(), QStringLiteral("Missed alarms"));
    QCOMPARE(panel()->missedText(), QStringLiteral("09:00  Meeting\n09:30  Call Anna"));
    panel()->findChild<QComboBox*>(QStringLiteral("cbSnooze"))->setCurrentIndex(0);
    panel()->findChild<QPushButton*>(QStringLiteral("btSnooze"))->click();
    // One press makes a record for each missed alarm, so both can return separately.
    QCOMPARE(window.alarms().scheduler().repeatRecords().size(), 2);
    // Shown once.
    m_env->setNow(at(10, 1));
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    // At 10:01 the first repeat is due and shows alone. The second has to wait, as an alarm on
    // show blocks the next one.
    QCOMPARE(panel()->caption(), QStringLiteral("Repeated alarm \"Meeting\""));
    QVERIFY(panel()->missedText().isEmpty());
}

void tst_AlarmCenter::dismissedAlarmDoesNotReturnAtTheNextStart()
{
    const QList<QStringList> tasks{{"09:00", "Meeting", "No", "Yes"}};
    // No scan is triggered here: the start itself puts up the panel for the alarm of an hour
    // before.
    start(tasks, at(10, 0));
    // The start-up catch-up announces the task of 09:00; "Do not repeat".
    QVERIFY(panel() && panel()->isVisible());
    QCOMPARE(panel()->caption(), QStringLiteral("Alarm \"Meeting\""));
    panel()->findChild<QPushButton*>(QStringLiteral("btCancelSnooze"))->click();
    // Three starts more that day: the answered alarm stays answered.
    for (int minute : {5, 20, 40}) {
        // The old window has to go first, because start() rebuilds the filter and the options it
        // was built on. start() also writes the task file anew with the alarm still set, so the
        // answer has to be remembered outside that file.
        m_window.reset();
        MainWindow& again = start(tasks, at(10, minute));
        QVERIFY(!again.alarms().alarmShowing());
        // Either outcome will do: the panel was not built in this run, or it was built and is
        // hidden.
        QVERIFY(!panel() || !panel()->isVisible());
    }
}

void tst_AlarmCenter::chime()
{
    MainWindow& window = start({}, at(9, 0));
    RecordingSound& sound = m_env->sound();
    // Sets the clock, runs the chime and returns just the log entries this call added. An empty
    // list means silence.
    const auto tick = [&](const QDateTime& now) {
        m_env->setNow(now);
        const qsizetype before = sound.log().size();
        window.alarms().HourlyChime();
        return sound.log().mid(before);
    };
    // Fourteen seconds past the hour still sounds, and the call one second later adds nothing. The
    // half hour has a sound of its own.
    QCOMPARE(tick(at(10, 0, 14)), QStringList{"file :/sounds/BIGBENWAV"});
    QCOMPARE(tick(at(10, 0, 15)), QStringList());
    QCOMPARE(tick(at(10, 30, 0)), QStringList{"file :/sounds/CHIMES"});
    // A file of this name in the home folder replaces the built-in hour sound. It is left empty
    // here, so its presence decides, not its content.
    QFile own(m_env->homeFile(QStringLiteral("hour.wav")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    QCOMPARE(tick(at(11, 0, 5)), QStringList{"file " + own.fileName()});
    // After this the full hour of 12:00 stays silent, although the own sound file is still there.
    window.actions().trayMuteChimes->trigger();
    QCOMPARE(tick(at(12, 0, 5)), QStringList());
    // The options' test buttons still sound.
    window.alarms().HourlyChime(false, true);
    QCOMPARE(sound.log().last(), QStringLiteral("file :/sounds/CHIMES"));
    // A missing resource would have size 0, so this shows that the sound was built into the
    // program in full.
    QVERIFY(QFile(QStringLiteral(":/sounds/BIGBENWAV")).size() > 100000);
}

void tst_AlarmCenter::popupSummary()
{
    // One open task with two lines of notes and one completed task, so that both groups of the
    // summary are filled.
    MainWindow& window = start(
        {{"09:00", "Meeting\r\nroom 4", "No", "No"}, {"11:00", "Post", "Yes", "No"}}, at(8, 0));
    // The checks count towards the popup just while the mouse rests on a day, so the move has to
    // come first.
    QVERIFY(pointAtToday(window));
    // Nine checks are not enough and the tenth shows the popup. They are called directly, so the
    // test does not wait for the timer.
    for (int i = 0; i < 9; ++i)
        window.alarms().onPopupCheck();
    // The popup is built when it first shows.
    QVERIFY(!window.alarms().popup());
    window.alarms().onPopupCheck();
    PopupPanel* popup = window.alarms().popup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    // Each group has its count, a tab and its title, with empty lines between the parts. Of the
    // notes just the first line appears, so "room 4" is missing.
    QCOMPARE(popup->lines(), (QStringList{"1\t Pending tasks", "", "09:00\tMeeting", "",
                                          "1\t Completed tasks", "", "11:00\tPost"}));
    // A move over the day list hides it.
    QWidget* grid = window.findChild<QWidget*>(QStringLiteral("gridDay"));
    QMouseEvent away(QEvent::MouseMove, QPoint(5, 5), grid->mapToGlobal(QPoint(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &away);
    QVERIFY(!popup->isVisible());
}

void tst_AlarmCenter::popupHidesOverTheTaskArea_data()
{
    QTest::addColumn<QString>("part");
    // The names are object names in the main window and serve as row names too, so a failure names
    // the part concerned.
    for (const char* name : {"gridDay", "gridNonday", "memWhat", "lblDate", "EsLabel1", "ToolBar1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every part of the window beside the calendars hides the popup when the mouse moves over it.
void tst_AlarmCenter::popupHidesOverTheTaskArea()
{
    QFETCH(QString, part);
    MainWindow& window = start({{"09:00", "Meeting", "No", "No"}}, at(8, 0));
    QVERIFY(pointAtToday(window));
    // Ten checks are what it takes to show the popup, as popupSummary() establishes.
    for (int i = 0; i < 10; ++i)
        window.alarms().onPopupCheck();
    PopupPanel* popup = window.alarms().popup();
    QVERIFY(popup && popup->isVisible());
    QWidget* widget = window.findChild<QWidget*>(part);
    QVERIFY(widget);
    QMouseEvent away(QEvent::MouseMove, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent directly to the part itself, so each one has to pass the move on to the popup by its
    // own route.
    QCoreApplication::sendEvent(widget, &away);
    QVERIFY(!popup->isVisible());
}

void tst_AlarmCenter::calendarMenuSwitchesThePopup()
{
    MainWindow& window = start({{"09:00", "Meeting", "No", "No"}}, at(8, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The four calendars open the same menu, which is found by its name under the window.
    for (const char* name : {"cal1", "cal2", "cal3", "cal4"}) {
        auto* cal = window.findChild<MonthCalendar*>(QLatin1String(name));
        const QPoint centre = cal->cellRect(kToday.addDays(3)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, centre, cal->mapToGlobal(centre));
        QCoreApplication::sendEvent(cal, &click);
        auto* menu = window.findChild<QMenu*>(QStringLiteral("popPopup"));
        QVERIFY2(menu && menu->isVisible(), name);
        QStringList items;
        // The ampersands mark shortcut letters. They are removed so that only the wording is
        // compared.
        for (QAction* action : menu->actions())
            items << action->text().remove(u'&');
        QCOMPARE(items, (QStringList{"Enable popup summary", "Disable popup summary"}));
        // Without this the menu would still be visible from the last calendar, and the next round
        // would prove nothing.
        menu->hide();
    }
    QVERIFY(window.timerPool().isEnabled(MainWindow::PopupTrigger));
    // One choice has to reach four places: the option in memory, the saved setting, the timer that
    // runs the checks, and the tick in the menu.
    window.actions().memPopupDisable->trigger();
    QVERIFY(!m_options->value(Opt::qPopup));
    QVERIFY(!read(SettingsStore(), Opt::qPopup));
    QVERIFY(!window.timerPool().isEnabled(MainWindow::PopupTrigger));
    QVERIFY(window.actions().memPopupDisable->isChecked());
    window.actions().memPopupEnable->trigger();
    QVERIFY(read(SettingsStore(), Opt::qPopup));
    QVERIFY(window.timerPool().isEnabled(MainWindow::PopupTrigger));
}

void tst_AlarmCenter::scanRunsJustAfterTheMinuteBegins()
{
    // Started 17:37:59.5: the first scan of the trigger comes just after 17:38 begins, not a
    // minute after the start.
    MainWindow& window =
        start({{"17:38", "Dentist", "No", "Yes"}}, QDateTime(kToday, QTime(17, 37, 59, 500)));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TimerPool& pool = window.timerPool();
    QVERIFY(pool.isEnabled(MainWindow::AlarmScanTrigger));
    // From 17:37:59.5 to the full minute is 500 ms, so 1000 leaves some room. A scan timed a
    // minute from the start would show nearly 60000 here.
    QVERIFY2(pool.nextInMs(MainWindow::AlarmScanTrigger) <= 1000,
             qPrintable(QString::number(pool.nextInMs(MainWindow::AlarmScanTrigger))));
    // The clock does not run by itself, so it is moved past the minute before the timer fires.
    m_env->setNow(QDateTime(kToday, QTime(17, 38, 0, 250)));
    // Here the real timer has to run the scan. No trigger is called by hand, and the wait keeps
    // the event loop going.
    QTRY_VERIFY_WITH_TIMEOUT(panel() && panel()->isVisible(), 3000);
    QCOMPARE(panel()->caption(), QStringLiteral("Alarm \"Dentist\""));
}

void tst_AlarmCenter::hideWithoutTrayMinimises()
{
    MainWindow& window = start({}, at(9, 0));
    // The test rests on a platform without a tray, so this is checked before anything else.
    QVERIFY(!TrayIcon::available());
    window.actions().fileHide->trigger();
    QVERIFY(window.isMinimized() || window.isVisible());
    // Without a tray icon a hidden window could not be brought back, so the command must not hide
    // it.
    QVERIFY(!window.isHidden());
    window.actions().trayShowCalendar->trigger();
    QVERIFY(window.isVisible());
    QVERIFY(window.timerPool().isEnabled(MainWindow::StatusClockTrigger));
}

void tst_AlarmCenter::trayComingLaterGetsTheIcon()
{
    // At login the panel with the tray may start after the organiser.
    MainWindow& window = start({}, at(9, 0));
    TrayIcon* tray = window.alarms().tray();
    bool panelUp = false;
    // Replaces the question whether a tray exists with a variable, so the test can let the tray
    // appear when it likes.
    tray->setTrayCheck([&panelUp] { return panelUp; });
    // The start puts the icon into the tray after the window's first paint, with the weekday
    // archive; the panel comes later still.
    const QString archive =
        m_env->homeFile(QStringLiteral("Backup%1.AR6").arg(Clock::today().dayOfWeek() % 7 + 1));
    // Qt counts Monday as 1 and Sunday as 7, while the archive counts from Sunday as 1. The Monday
    // of this test gives 1 % 7 + 1 = 2, so the name is Backup2.AR6. Its arrival shows that the
    // delayed part of the start has run.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(archive), 10000);
    // Two full watch periods pass without a tray, and the icon must not have been created in them.
    QTest::qWait(2 * TrayIcon::TrayWatchMs);
    QVERIFY(!tray->inTray());
    QVERIFY(!window.findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon")));
    panelUp = true;
    // The watch has to notice the tray by itself, as nothing here tells it of the change. Three
    // periods give it time.
    QTRY_VERIFY_WITH_TIMEOUT(tray->inTray(), 3 * TrayIcon::TrayWatchMs);
    auto* icon = window.findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon"));
    QVERIFY(icon);
    QCOMPARE(icon->contextMenu(), window.alarms().trayMenu());
    QCOMPARE(icon->toolTip(), tray->hint());
    QVERIFY(!icon->icon().isNull());
}

void tst_AlarmCenter::trayMenu()
{
    MainWindow& window = start({}, at(9, 0));
    QMenu* menu = window.alarms().trayMenu();
    QStringList texts;
    // Separators have no text of their own, so a dash stands for them and their positions are
    // compared too.
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(texts, (QStringList{"&Calendar", "Daily &alarms", "&Password list",
                                 window.actions().clepsa->text(), "-", "&Mute chimes?", "-",
                                 "E&xit Orvenda"}));
    QVERIFY(window.alarms().tray()->hint().startsWith(QStringLiteral("Today is ")));
    QVERIFY(!TrayIcon::dayIcon(15).isNull());
}

void tst_AlarmCenter::dayIconDrawnOncePerDay()
{
    MainWindow& window = start({}, at(9, 0));
    TrayIcon& tray = *window.alarms().tray();
    // An icon's cache key changes when a new icon is set, so equal keys show that nothing was
    // drawn again.
    const qint64 first = window.windowIcon().cacheKey();
    const QString hint = tray.hint();
    // The same day again (the options closed): the page is not drawn again.
    tray.UpdateTrayIcon();
    QCOMPARE(window.windowIcon().cacheKey(), first);
    // Past midnight the page bears the new day.
    m_env->setNow(at(9, 0).addDays(1));
    tray.UpdateTrayIcon();
    QVERIFY(window.windowIcon().cacheKey() != first);
    QVERIFY(tray.hint() != hint);
}

void tst_AlarmCenter::helpTopics_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("title");
    QTest::newRow("F1") << "F1"
                        << "Orvenda help";
    QTest::newRow("options") << "options"
                             << "Options - Orvenda help";
    // An empty title marks the row in which the error is expected in place of a page.
    QTest::newRow("missing pages") << "none"
                                   << "";
}

void tst_AlarmCenter::helpTopics()
{
    QFETCH(QString, from);
    QFETCH(QString, title);
    // The pages come from the install's shared folder, here one of the test's own.
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    ProgramFolder::setSharedFolder(shared.path());
    // The folder is a global setting. The guard restores it on every way out, including a failed
    // check and the early return, and it runs before the temporary folder is deleted because it
    // was declared later.
    const auto restore = qScopeGuard([] { ProgramFolder::setSharedFolder({}); });
    // For "none" the shared folder stays empty, which makes the help pages missing.
    if (from != "none") {
        const QDir pages(QStringLiteral(ORVENDA_TEST_DATA "/../../docs/help"));
        QVERIFY(QDir(shared.path()).mkdir(QStringLiteral("help")));
        for (const QString& name : pages.entryList(QDir::Files))
            QVERIFY(
                QFile::copy(pages.filePath(name), shared.filePath(QStringLiteral("help/") + name)));
    }
    MainWindow& window = start({}, at(9, 0));
    // The dialog's signal is sent directly, so the options need not be opened. The other rows use
    // the main window's help action.
    if (from == "options")
        Q_EMIT window.dialogs().options().helpRequested(OptionsDialog::HelpTopic);
    else
        window.actions().help->trigger();
    if (title.isEmpty()) {
        QCOMPARE(m_env->boxes().log().size(), 1);
        QVERIFY(m_env->boxes().log().first().startsWith(
            QLatin1String("Error: The help page is missing.")));
        return;
    }
    QVERIFY(window.alarms().helpWindow());
    QVERIFY(window.alarms().helpWindow()->isVisible());
    QCOMPARE(window.alarms().helpWindow()->pageTitle(), title);
    // The link bar's links stand apart, not run together.
    auto* browser = window.alarms().helpWindow()->findChild<QTextBrowser*>();
    QVERIFY(browser);
    // The first line of the plain text is the link bar. Comparing all of it catches links that run
    // together.
    QCOMPARE(browser->toPlainText().section(u'\n', 0, 0).trimmed(),
             QStringLiteral("Orvenda | Filters | Holidays | Options"));
}

void tst_AlarmCenter::recommendMail()
{
    MainWindow& window = start({}, at(9, 0));
    // The answer has to be set before the action, which asks for the address as soon as it is
    // triggered.
    m_env->boxes().setNextInput(QStringLiteral("anna@example.org"));
    window.actions().recommend->trigger();
    // The mail goes out as a mailto address handed to the shell, whose log shows it. The spaces in
    // the subject are percent-encoded.
    QCOMPARE(m_env->shell().log().size(), 1);
    QVERIFY(m_env->shell().log().first().startsWith(QLatin1String(
        "open mailto:anna@example.org?subject=Software%20recommendation&body=Hello")));
    // Text that would add fields to the mail is refused with a message.
    m_env->boxes().setNextInput(QStringLiteral("anna@example.org?bcc=all@example.org"));
    window.actions().recommend->trigger();
    // The count is still 1 from the first mail, so nothing was opened for the refused address.
    QCOMPARE(m_env->shell().log().size(), 1);
    QVERIFY(m_env->boxes().log().last().startsWith(QLatin1String("Error: ")));
}

QTEST_MAIN(tst_AlarmCenter)
#include "tst_AlarmCenter.moc"
