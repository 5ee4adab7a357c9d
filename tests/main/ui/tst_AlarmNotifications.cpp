// An alarm is also a desktop notification, answered there as on the panel: "Repeat" with the
// panel's repeat delay, "Do not repeat", or a click that brings the window back.
#include "alarms/ui/AlarmPanel.h"
#include "main/ui/AlarmCenter.h"
#include "main/ui/MainWindow.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/SettingsStore.h"
#include "platform/TimerPool.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <optional>

namespace {
// The stored task, the faked clock and the expected repeat record "20070101" all rest on this one
// day, so they have to change together.
const QDate kToday(2007, 1, 1);

QDateTime at(int hour, int minute)
{
    return QDateTime(kToday, QTime(hour, minute));
}
} // namespace

// Each test builds its window itself through alarmAtTen(), since the task text may differ from
// test to test; init() only prepares the environment and the settings.
class tst_AlarmNotifications final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void alarmIsNotified();
    void answeredInTheNotification_data();
    void answeredInTheNotification();
    void answeredOnThePanel();
    void seenWithTheWindowHidden();

private:
    // The window with one task of today at 10:00 whose alarm is on, its alarm shown.
    MainWindow& alarmAtTen(const QString& text = QStringLiteral("Dentist"));
    // Looked up by object name inside the window, so it can be called only after alarmAtTen() has
    // set m_window.
    AlarmPanel* panel() { return m_window->findChild<AlarmPanel*>(QStringLiteral("pnlAlarm")); }

    // Declared in the order they depend on each other: the window is constructed from references
    // to the filter and the options, so it must be the first to go.
    std::optional<TestEnvironment> m_env;
    std::optional<FilterState> m_filter;
    std::optional<OptionValues> m_options;
    std::unique_ptr<MainWindow> m_window;
};

void tst_AlarmNotifications::init()
{
    // One minute before the task's time, so that the alarm comes due only when alarmAtTen() moves
    // the clock on.
    m_env.emplace(at(9, 59));
    SettingsStore settings;
    // Stored before alarmAtTen() creates the options and the window, so the value is in place by
    // then.
    write(settings, Opt::Days, 0);
}

void tst_AlarmNotifications::cleanup()
{
    // Reverse order of creation: the window goes while the filter and options it was given still
    // exist, and the environment goes last.
    m_window.reset();
    m_options.reset();
    m_filter.reset();
    m_env.reset();
}

MainWindow& tst_AlarmNotifications::alarmAtTen(const QString& text)
{
    GridTable store(6, 1);
    store.setRow(store.appendRow(), {QStringLiteral("%1.101").arg(DateSerial::fromDate(kToday)),
                                     QStringLiteral("10:00"), QStringLiteral("Work"), text,
                                     QStringLiteral("No"), QStringLiteral("Yes")});
    // Both grid files must be in the home folder before loadAndBuild() runs.
    GridFile::SaveGridFile(store, m_env->homeFile(QStringLiteral("grid.grd")));
    GridFile::SaveGridFile(GridTable(3, 2), m_env->homeFile(QStringLiteral("gridNon.grd")));
    m_filter.emplace();
    m_options.emplace();
    m_window = std::make_unique<MainWindow>(*m_filter, *m_options);
    // QVERIFY cannot stand here: on failure it does a plain return, which does not compile in a
    // function that returns a reference.
    if (!m_window->loadAndBuild())
        qFatal("the main window did not load");
    m_window->show();
    // The scans are triggered by hand, so no test waits for real time. This one runs at 9:59, the
    // next at 10:00, and the task falls due between them.
    m_window->timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    m_env->setNow(at(10, 0));
    m_window->timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    return *m_window;
}

void tst_AlarmNotifications::alarmIsNotified()
{
    MainWindow& window = alarmAtTen();
    QVERIFY(window.alarms().alarmShowing());
    // The whole log is compared, so this also proves that the 9:59 scan notified nothing and the
    // 10:00 scan notified once. With no delay chosen, the text offers 2 minutes.
    QCOMPARE(m_env->notifications().log(),
             QStringList{QStringLiteral("show Orvenda|Alarm \"Dentist\"\nRepeat the alarm? (2 "
                                        "minutes)|repeat=Repeat,do-not-repeat=Do not "
                                        "repeat,default=Show")});
    // The panel and the sound are there as before.
    QVERIFY(panel()->isVisible());
    QVERIFY(m_env->sound().log().last().startsWith(QLatin1String("file ")));
}

void tst_AlarmNotifications::answeredInTheNotification_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("records");
    // Repeating leaves one record with the scheduler, refusing leaves none; the count also decides
    // whether the test goes on to the second alarm.
    QTest::newRow("Repeat") << "repeat" << 1;
    QTest::newRow("Do not repeat") << "do-not-repeat" << 0;
}

void tst_AlarmNotifications::answeredInTheNotification()
{
    QFETCH(QString, key);
    QFETCH(int, records);
    MainWindow& window = alarmAtTen();
    // The delay chosen on the panel is the one the notification's "Repeat" uses.
    panel()->findChild<QComboBox*>(QStringLiteral("cbSnooze"))->setCurrentIndex(3); // 5 minutes
    QVERIFY(m_env->notifications().choose(key));
    QVERIFY(!window.alarms().alarmShowing());
    QVERIFY(!panel()->isVisible());
    QCOMPARE(m_env->sound().log().last(), QStringLiteral("stop"));
    QCOMPARE(window.alarms().scheduler().repeatRecords().size(), records);
    SettingsStore settings;
    // Checked before the early return, because the chosen delay is stored after either answer.
    QCOMPARE(read(settings, Opt::SnoozeIndex), 3);
    if (records == 0)
        return;
    // The answer is given at 10:00 with a delay of 5 minutes, so the record carries 10:05. The
    // time is formatted with "tt", not written out, so the expected text follows the time format
    // in force.
    QCOMPARE(window.alarms().scheduler().repeatRecords().first(),
             QStringLiteral("a\t20070101\t%1\tDentist\t")
                 .arg(FormatDateTime(QStringLiteral("tt"), at(10, 5))));
    // The repeated alarm is notified again.
    m_env->setNow(at(10, 5));
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    // The 5 minutes in the text show that the chosen delay has replaced the 2 minutes of the first
    // notification.
    QVERIFY(m_env->notifications().log().last().startsWith(
        QLatin1String("show Orvenda|Repeated alarm \"Dentist\"\nRepeat the alarm? (5 minutes)")));
}

void tst_AlarmNotifications::answeredOnThePanel()
{
    // The text holds characters that are special in markup; the log must show them unescaped.
    MainWindow& window = alarmAtTen(QStringLiteral("Tea & <cake>"));
    QVERIFY(m_env->notifications().log().first().contains(QLatin1String("\"Tea & <cake>\"")));
    panel()->findChild<QPushButton*>(QStringLiteral("btCancelSnooze"))->click();
    // The notification goes with the alarm: an answer there comes too late and does nothing.
    QCOMPARE(m_env->notifications().log().last(), QStringLiteral("withdraw"));
    QVERIFY(!m_env->notifications().choose(QStringLiteral("repeat")));
    QVERIFY(window.alarms().scheduler().repeatRecords().isEmpty());
}

void tst_AlarmNotifications::seenWithTheWindowHidden()
{
    MainWindow& window = alarmAtTen();
    // The first alarm is ended before the window goes away, so what is showing at the end can only
    // be the repeated one.
    window.alarms().TurnOffAlarm();
    window.alarms().hideToTray();
    // The next alarm while the window is away: notified; a click on it brings the window back.
    window.alarms().scheduler().addRepeat(at(10, 0), false, 1, QStringLiteral("Dentist"));
    // The repeat was added for 10:00 with a 1, and the scan finds it once the clock stands at
    // 10:01.
    m_env->setNow(at(10, 1));
    window.timerPool().timerPoolAllTriggers(MainWindow::AlarmScanTrigger);
    QVERIFY(m_env->notifications().log().last().startsWith(
        QLatin1String("show Orvenda|Repeated alarm \"Dentist\"")));
    // Makes sure the window is not visible, so the check after the click can succeed only if the
    // click showed it.
    window.hide();
    QVERIFY(m_env->notifications().choose(QStringLiteral("default")));
    QVERIFY(window.isVisible());
    // Still to be answered.
    QVERIFY(window.alarms().alarmShowing());
}

QTEST_MAIN(tst_AlarmNotifications)
#include "tst_AlarmNotifications.moc"
