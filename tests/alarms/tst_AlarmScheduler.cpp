/*
 * Checks which alarm the scheduler announces at a given minute and which ones it reports as
 * missed. A typical test builds a task store, a filter and a table of daily alarms, hands them to
 * a scheduler and feeds scan() chosen moments instead of waiting for a clock. The scheduler
 * remembers what it has scanned and announced, so the order of the scans matters within a test.
 * Many tests start with a scan at an earlier minute, because the first scan also catches up on
 * alarms already past, which would blur the result under test.
 */
#include "alarms/AlarmScheduler.h"
#include "alarms/DailyAlarms.h"
#include "platform/DateSerial.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "support/TestEnvironment.h"

#include <QtTest>

namespace {
const QDate kToday(2007, 1, 1); // a Monday

// A store (sorted by key) of today's tasks: {time, notes, alarm}.
GridTable storeOf(const QList<QStringList>& tasks, const QDate& date = kToday)
{
    // The store starts with one row, so the first task appended becomes row 1;
    // repeatedTaskAlarmNeedsItsTask() relies on that number.
    GridTable store(6, 1);
    int sequence = 101;
    for (const QStringList& t : tasks) {
        const int row = store.appendRow();
        // The key is the date's serial number, a dot and a sequence starting at 101, so the first
        // task ends in .101 and the second in .102. The keys therefore rise in the order the tasks
        // are listed, whatever their times. The alarm flag goes into column 5.
        store.setRow(row,
                     {QStringLiteral("%1.%2").arg(DateSerial::fromDate(date)).arg(sequence++),
                      t.at(0), QStringLiteral("Work"), t.at(1), QStringLiteral("No"), t.at(2)});
    }
    return store;
}

QDateTime at(int hour, int minute, const QDate& date = kToday)
{
    return QDateTime(date, QTime(hour, minute));
}

// An enabled alarm on all seven weekdays, without a sound file set here. Tests that need a silent
// weekday clear it afterwards.
DailyAlarm daily(int hour, int minute, const QString& text)
{
    DailyAlarm alarm;
    alarm.enabled = true;
    alarm.hour = hour;
    alarm.minute = minute;
    alarm.description = text;
    alarm.days.fill(true);
    return alarm;
}
} // namespace

// Qt Test runs the private slots as tests in the order declared; a slot ending in _data supplies
// the rows for the slot of the same name without the ending.
class tst_AlarmScheduler final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void taskAlarmWithAdvance_data();
    void taskAlarmWithAdvance();
    void startupCatchUpAnnouncesOnce();
    void catchUpStaysArmedWhileAlarmsAreOff();
    void dayChangeMinutesRunNoTest_data();
    void dayChangeMinutesRunNoTest();
    void repeatAcrossMidnight_data();
    void repeatAcrossMidnight();
    void repeatedTaskAlarmNeedsItsTask();
    void untickedWeekdayDoesNotRing();
    void orderRepeatedDailyTask();
    void firstInStoreOrderWins();
    void dailyAlarmsRoundTripAndBadValues();
    void missedAlarmsAfterSleep();
    void clockJumpsBackMissNothing();
    void alarmHeldBackIsNotAnnouncedWhenItsTimeComesAgain();
    void answeredAlarmsAreSkippedByTheCatchUp();
    void snoozeDelays();
};

// The task is at 10:00 and rings in the single minute that lies the advance before it: with 0 at
// 10:00 but not at 9:59 or 10:01, with 10 at 9:50 and then not again at 10:00.
void tst_AlarmScheduler::taskAlarmWithAdvance_data()
{
    QTest::addColumn<int>("advance");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("ready");
    QTest::newRow("advance 0, its minute") << 0 << at(10, 0) << true;
    QTest::newRow("advance 0, a minute early") << 0 << at(9, 59) << false;
    QTest::newRow("advance 0, a minute late") << 0 << at(10, 1) << false;
    QTest::newRow("advance 10, ten minutes before") << 10 << at(9, 50) << true;
    QTest::newRow("advance 10, at the task's time") << 10 << at(10, 0) << false;
}

void tst_AlarmScheduler::taskAlarmWithAdvance()
{
    QFETCH(int, advance);
    QFETCH(QDateTime, now);
    QFETCH(bool, ready);
    TestEnvironment env(now);
    const GridTable store = storeOf({{"10:00", "Dentist\r\nbring card", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    AlarmScheduler scheduler(store, filter, dailies);
    scheduler.setAdvanceMinutes(advance);
    // The first scan after start-up catches up; let it pass on an earlier minute.
    scheduler.scan(at(6, 0));
    const AlarmScheduler::ScanResult result = scheduler.scan(now);
    // Comparing the truth of the match lets the rows that expect no ring accept whatever other
    // kind is returned.
    QCOMPARE(result.kind == AlarmScheduler::Kind::Task, ready);
    if (ready) {
        QCOMPARE(result.description, QStringLiteral("Dentist\r\nbring card"));
        // The detail is the task's own time, so it reads 10:00 even when the advance makes it ring
        // at 9:50.
        QCOMPARE(result.detail, QStringLiteral("10:00"));
    }
}

// At 15:00 the alarms of 11:00 and 09:00 are both past. The catch-up goes by store order and not
// by time, so the 11:00 task listed first is the one announced.
void tst_AlarmScheduler::startupCatchUpAnnouncesOnce()
{
    TestEnvironment env(at(15, 0));
    const GridTable store =
        storeOf({{"11:00", "Second", "Yes"}, {"09:00", "First", "Yes"}, {"16:00", "Later", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    AlarmScheduler scheduler(store, filter, dailies);
    QVERIFY(scheduler.startupCatchUp());
    AlarmScheduler::ScanResult result = scheduler.scan(at(15, 0));
    // The first of the two in store order is announced, once.
    QCOMPARE(result.kind, AlarmScheduler::Kind::Task);
    QCOMPARE(result.description, QStringLiteral("Second"));
    // One announcement uses up the catch-up: the 09:00 task stays quiet from 15:01 to 15:04, and
    // the 16:00 task rings at its own minute as usual.
    QVERIFY(!scheduler.startupCatchUp());
    for (int minute = 1; minute < 5; ++minute)
        QCOMPARE(scheduler.scan(at(15, minute)).kind, AlarmScheduler::Kind::None);
    QCOMPARE(scheduler.scan(at(16, 0)).description, QStringLiteral("Later"));
}

// A scan made while task alarms are off must not use up the catch-up. The 09:00 alarm is still
// announced at 15:01, the first scan after they are turned on.
void tst_AlarmScheduler::catchUpStaysArmedWhileAlarmsAreOff()
{
    TestEnvironment env(at(15, 0));
    const GridTable store = storeOf({{"09:00", "Early", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    AlarmScheduler scheduler(store, filter, dailies);
    scheduler.setTaskAlarmsEnabled(false);
    QCOMPARE(scheduler.scan(at(15, 0)).kind, AlarmScheduler::Kind::None);
    QVERIFY(scheduler.startupCatchUp());
    scheduler.setTaskAlarmsEnabled(true);
    QCOMPARE(scheduler.scan(at(15, 1)).description, QStringLiteral("Early"));
}

// A day-change minute has both hour and minute equal to 0 or 1. So 01:01 counts, while 00:02 fails
// on the minute and 02:00 on the hour.
void tst_AlarmScheduler::dayChangeMinutesRunNoTest_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("dayChange");
    QTest::newRow("00:00") << QTime(0, 0) << true;
    QTest::newRow("00:01") << QTime(0, 1) << true;
    QTest::newRow("01:00") << QTime(1, 0) << true;
    QTest::newRow("01:01") << QTime(1, 1) << true;
    QTest::newRow("00:02") << QTime(0, 2) << false;
    QTest::newRow("01:02") << QTime(1, 2) << false;
    QTest::newRow("02:00") << QTime(2, 0) << false;
}

void tst_AlarmScheduler::dayChangeMinutesRunNoTest()
{
    QFETCH(QTime, time);
    QFETCH(bool, dayChange);
    const QDateTime now(kToday, time);
    TestEnvironment env(now);
    const QString hhmm = time.toString(QStringLiteral("hh:mm"));
    // A task and a daily alarm are both due at the tested minute, so a DayChange result shows that
    // neither was announced. In the other rows the daily alarm comes before the task.
    const GridTable store = storeOf({{hhmm, "Task", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    dailies.set(0, daily(time.hour(), time.minute(), QStringLiteral("Daily")));
    AlarmScheduler scheduler(store, filter, dailies);
    // A scan at noon on the day before makes the next one cross a date, so dateChanged is expected
    // in every row, also where an alarm rings.
    scheduler.scan(at(12, 0, kToday.addDays(-1)));
    const AlarmScheduler::ScanResult result = scheduler.scan(now);
    QCOMPARE(result.kind,
             dayChange ? AlarmScheduler::Kind::DayChange : AlarmScheduler::Kind::Daily);
    QVERIFY(result.dateChanged);
}

// The alarm is repeated from 23:50. Index 6 is 20 minutes and lands on 00:10 the next day; index 4
// is 10 minutes and lands on 00:00, a day-change minute in which no alarm is announced.
void tst_AlarmScheduler::repeatAcrossMidnight_data()
{
    QTest::addColumn<int>("snoozeIndex");
    QTest::addColumn<QString>("dueDate");
    QTest::addColumn<QString>("dueTime");
    QTest::addColumn<bool>("sounds");
    QTest::newRow("20 minutes: 00:10 next day") << 6 << "20070102"
                                                << "00:10:00" << true;
    QTest::newRow("10 minutes: 00:00 never sounds") << 4 << "20070102"
                                                    << "00:00:00" << false;
}

void tst_AlarmScheduler::repeatAcrossMidnight()
{
    QFETCH(int, snoozeIndex);
    QFETCH(QString, dueDate);
    QFETCH(QString, dueTime);
    QFETCH(bool, sounds);
    TestEnvironment env(at(23, 50));
    const GridTable store = storeOf({});
    FilterState filter;
    DailyAlarms dailies;
    AlarmScheduler scheduler(store, filter, dailies);
    // The flag true marks a repeat of a daily alarm, which needs no task, so the empty store will
    // do. The returned record is tab-separated: the letter d, the due date, the due time, the text
    // and an empty last field.
    const QString record =
        scheduler.addRepeat(at(23, 50), true, AlarmScheduler::snoozeMinutes(snoozeIndex),
                            QStringLiteral("Take the pills"));
    QCOMPARE(record, QStringLiteral("d\t%1\t%2\tTake the pills\t").arg(dueDate, dueTime));
    // Characters 3 and 4 of the time are its minutes: "00:10:00" gives 10. The hour is 0 in both
    // rows.
    const QDateTime due = at(0, dueTime.mid(3, 2).toInt(), kToday.addDays(1));
    // Scanning the minute before leaves no gap, so the next scan tests just the due minute.
    scheduler.scan(due.addSecs(-60));
    const AlarmScheduler::ScanResult result = scheduler.scan(due);
    QCOMPARE(result.kind == AlarmScheduler::Kind::Repeated, sounds);
    // Never at that clock time of the day it was asked on.
    QString text, sound;
    QVERIFY(!scheduler.IsASnoozeAlarmReady(at(0, dueTime.mid(3, 2).toInt()), text, sound));
}

// A repeat of a task alarm, flag false, sounds only while its task still has the alarm set. Asked
// for at 10:00 with 5 minutes, it is due at 10:05.
void tst_AlarmScheduler::repeatedTaskAlarmNeedsItsTask()
{
    TestEnvironment env(at(10, 0));
    GridTable store = storeOf({{"10:00", "Call the plumber", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    AlarmScheduler scheduler(store, filter, dailies);
    scheduler.addRepeat(at(10, 0), false, 5, QStringLiteral("Call the plumber"));
    QString text, sound;
    QVERIFY(scheduler.IsASnoozeAlarmReady(at(10, 5), text, sound));
    QCOMPARE(text, QStringLiteral("Call the plumber"));
    // Turns off the alarm of the first task. The scheduler reads the store it was given and not a
    // copy, so it sees the change at once; the store has to outlive it.
    store.setCell(5, 1, QStringLiteral("No"));
    QVERIFY(!scheduler.IsASnoozeAlarmReady(at(10, 5), text, sound));
}

// The days array starts with Sunday, so index 1 is Monday. The alarm is silent on 1 January 2007,
// a Monday, and ready on the Tuesday.
void tst_AlarmScheduler::untickedWeekdayDoesNotRing()
{
    TestEnvironment env(at(8, 0));
    const GridTable store = storeOf({});
    FilterState filter;
    DailyAlarms dailies;
    DailyAlarm alarm = daily(8, 0, QStringLiteral("Stand-up"));
    alarm.days[1] = false; // Monday
    dailies.set(0, alarm);
    QString text, sound;
    QVERIFY(!dailies.IsADailyAlarmReady(at(8, 0), text, sound));
    QVERIFY(dailies.IsADailyAlarmReady(at(8, 0, kToday.addDays(1)), text, sound));
    alarm.days[1] = true;
    // A description of nothing but spaces counts as blank and keeps the alarm silent, although it
    // is enabled and its day is ticked again.
    alarm.description = QStringLiteral("  ");
    dailies.set(0, alarm);
    QVERIFY(!dailies.IsADailyAlarmReady(at(8, 0), text, sound));
}

// Three alarms fall on 09:30: a repeat (09:00 plus 30 minutes), a daily alarm and a task. Taking
// away one source at a time shows the order of precedence: repeated, then daily, then task.
void tst_AlarmScheduler::orderRepeatedDailyTask()
{
    TestEnvironment env(at(9, 0));
    const GridTable store = storeOf({{"09:30", "Task", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    dailies.set(3, daily(9, 30, QStringLiteral("Daily")));
    AlarmScheduler scheduler(store, filter, dailies);
    scheduler.addRepeat(at(9, 0), true, 30, QStringLiteral("Repeated"));
    scheduler.scan(at(9, 29));
    AlarmScheduler::ScanResult result = scheduler.scan(at(9, 30));
    QCOMPARE(result.kind, AlarmScheduler::Kind::Repeated);
    QCOMPARE(result.description, QStringLiteral("Repeated"));

    // Repeats belong to the scheduler they were added to, so a new one on the same store and table
    // has none.
    AlarmScheduler withoutRepeat(store, filter, dailies);
    withoutRepeat.scan(at(9, 29));
    result = withoutRepeat.scan(at(9, 30));
    QCOMPARE(result.kind, AlarmScheduler::Kind::Daily);
    QCOMPARE(result.description, QStringLiteral("Daily"));

    DailyAlarms none;
    AlarmScheduler onlyTask(store, filter, none);
    onlyTask.scan(at(9, 29));
    QCOMPARE(onlyTask.scan(at(9, 30)).kind, AlarmScheduler::Kind::Task);
}

// A scan announces at most one alarm. Of two tasks at 09:30 the one first in the store is chosen,
// and the other does not follow at 09:31.
void tst_AlarmScheduler::firstInStoreOrderWins()
{
    TestEnvironment env(at(9, 0));
    const GridTable store = storeOf({{"09:30", "One", "Yes"}, {"09:30", "Two", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    AlarmScheduler scheduler(store, filter, dailies);
    scheduler.scan(at(9, 29));
    QCOMPARE(scheduler.scan(at(9, 30)).description, QStringLiteral("One"));
    QCOMPARE(scheduler.scan(at(9, 31)).kind, AlarmScheduler::Kind::None);
}

void tst_AlarmScheduler::dailyAlarmsRoundTripAndBadValues()
{
    TestEnvironment env(at(9, 0));
    DailyAlarms written;
    DailyAlarm alarm = daily(7, 45, QString(100, u'x'));
    alarm.days = {false, true, true, true, true, true, false};
    alarm.soundFile = QStringLiteral("/music/wake.mp3");
    written.set(9, alarm);
    // set() cuts the description to 80 characters, so the table already holds what will be read
    // back and the comparison below can ask for equality.
    QCOMPARE(written.at(9).description.size(), 80);
    SettingsStore store;
    QVERIFY(written.SaveDailyAlarmSettings(store));
    DailyAlarms read;
    read.ReadDailyAlarmSettings(store);
    for (int i = 0; i < DailyAlarms::Count; ++i)
        QCOMPARE(read.at(i), written.at(i));

    const QString section = QString::fromLatin1(Opt::Section::DailyOptions);
    // The settings number the alarms from 1 and the table from 0, so the entries ending in 3 are
    // read into at(2).
    store.WriteString(section, QStringLiteral("Time3"), QStringLiteral("25:00:00"));
    store.WriteString(section, QStringLiteral("Daily3"), QStringLiteral("abc"));
    store.WriteString(section, QStringLiteral("Mon3"), QStringLiteral("abc"));
    DailyAlarms bad;
    bad.ReadDailyAlarmSettings(store);
    // An hour that does not exist reads as now; a flag that is no number as its default.
    QCOMPARE(bad.at(2).hour, 9);
    QCOMPARE(bad.at(2).enabled, false);
    QCOMPARE(bad.at(2).days[1], true);
}

// After a gap between scans, the alarms that fell inside it are listed as missed rather than
// announced. The list runs in time order with tasks and daily alarms mixed; the 10:30 task has no
// alarm and the 11:00 one is still ahead, so neither is in it.
void tst_AlarmScheduler::missedAlarmsAfterSleep()
{
    TestEnvironment env(at(8, 0));
    const GridTable store = storeOf(
        {{"09:00", "Meeting", "Yes"}, {"10:30", "No alarm", "No"}, {"11:00", "Lunch", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    dailies.set(0, daily(9, 15, QStringLiteral("Pills")));
    AlarmScheduler scheduler(store, filter, dailies);
    scheduler.scan(at(8, 0));
    QVERIFY(scheduler.scan(at(8, 1)).missed.isEmpty());
    // Asleep from 08:01 to 10:45.
    const AlarmScheduler::ScanResult result = scheduler.scan(at(10, 45));
    QCOMPARE(result.kind, AlarmScheduler::Kind::None);
    const QList<AlarmScheduler::MissedAlarm> expected{{at(9, 0), QStringLiteral("Meeting"), false},
                                                      {at(9, 15), QStringLiteral("Pills"), true}};
    QCOMPARE(result.missed, expected);
    // The gap is reported once: the next scan follows directly and has nothing to list.
    QVERIFY(scheduler.scan(at(10, 46)).missed.isEmpty());
}

void tst_AlarmScheduler::clockJumpsBackMissNothing()
{
    TestEnvironment env(at(12, 0));
    const GridTable store = storeOf({{"11:30", "Meeting", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    AlarmScheduler scheduler(store, filter, dailies);
    scheduler.scan(at(12, 0));
    // Going from 12:00 back to 11:00 leaves no gap to search, so nothing counts as missed.
    QVERIFY(scheduler.scan(at(11, 0)).missed.isEmpty());
    // Announced at 12:00 by the catch-up: not again when the clock shows 11:30 once more.
    QCOMPARE(scheduler.scan(at(11, 30)).kind, AlarmScheduler::Kind::None);
    // A day forward: the gap is searched, and the date change reported.
    const AlarmScheduler::ScanResult next = scheduler.scan(at(11, 0, kToday.addDays(1)));
    QVERIFY(next.dateChanged);
    QCOMPARE(next.missed.size(), 0); // the task was today's, its minute already seen
}

void tst_AlarmScheduler::alarmHeldBackIsNotAnnouncedWhenItsTimeComesAgain()
{
    TestEnvironment env(at(10, 0));
    const GridTable store = storeOf({{"10:30", "Call Anna", "Yes"}, {"10:50", "Post", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    dailies.set(0, daily(10, 31, QStringLiteral("Pills")));
    AlarmScheduler scheduler(store, filter, dailies);
    scheduler.scan(at(10, 0));
    // The missed-alarms panel was up from 10:29 to 10:40: the scans were skipped.
    for (int minute = 29; minute <= 40; ++minute)
        scheduler.markScanned(at(10, minute));
    QCOMPARE(scheduler.scan(at(10, 41)).kind, AlarmScheduler::Kind::None);
    // The clock put back an hour: 10:30 and 10:31 come round again and stay quiet; 10:50
    // was not due yet and rings.
    for (int minute = 42; minute < 60; ++minute)
        QCOMPARE(scheduler.scan(at(9, minute)).kind, AlarmScheduler::Kind::None);
    for (int minute = 2; minute < 50; ++minute)
        QCOMPARE(scheduler.scan(at(10, minute)).kind, AlarmScheduler::Kind::None);
    const AlarmScheduler::ScanResult post = scheduler.scan(at(10, 50));
    QCOMPARE(post.kind, AlarmScheduler::Kind::Task);
    QCOMPARE(post.description, QStringLiteral("Post"));
    // The next day the alarms ring again.
    QCOMPARE(scheduler.scan(at(10, 31, kToday.addDays(1))).kind, AlarmScheduler::Kind::Daily);
}

// Alarms answered in an earlier run are given back to a new scheduler as keys made of the daily
// flag, the time and the text. This has to happen before the first scan, since that is the one
// that catches up.
void tst_AlarmScheduler::answeredAlarmsAreSkippedByTheCatchUp()
{
    TestEnvironment env(at(15, 0));
    const GridTable store =
        storeOf({{"09:00", "First", "Yes"}, {"11:00", "Second", "Yes"}, {"16:00", "Later", "Yes"}});
    FilterState filter;
    DailyAlarms dailies;
    {
        // The block ends this scheduler's life, so the one after it starts like a new run of the
        // program with its own catch-up.
        AlarmScheduler scheduler(store, filter, dailies);
        // "First" was answered in an earlier run today: the catch-up announces "Second".
        scheduler.restoreAnswered(kToday, {AlarmScheduler::alarmKey(false, QTime(9, 0), "First")});
        const AlarmScheduler::ScanResult result = scheduler.scan(at(15, 0));
        QCOMPARE(result.kind, AlarmScheduler::Kind::Task);
        QCOMPARE(result.description, QStringLiteral("Second"));
        // The result carries a key in the same form that restoreAnswered() takes, so it can be
        // kept once the alarm is answered and handed to the next run.
        QCOMPARE(result.key, AlarmScheduler::alarmKey(false, QTime(11, 0), "Second"));
    }
    AlarmScheduler scheduler(store, filter, dailies);
    scheduler.restoreAnswered(kToday, {AlarmScheduler::alarmKey(false, QTime(9, 0), "First"),
                                       AlarmScheduler::alarmKey(false, QTime(11, 0), "Second")});
    QCOMPARE(scheduler.scan(at(15, 0)).kind, AlarmScheduler::Kind::None);
    // With both past alarms answered the catch-up finds nothing, yet it is used up all the same.
    // The 16:00 alarm is not affected.
    QVERIFY(!scheduler.startupCatchUp());
    QCOMPARE(scheduler.scan(at(16, 0)).description, QStringLiteral("Later"));
}

// The ten choices have indexes 0 to 9, from 1 to 120 minutes. An index outside them, such as -1
// for no selection or 10, gives 0.
void tst_AlarmScheduler::snoozeDelays()
{
    QCOMPARE(AlarmScheduler::snoozeItems().size(), 10);
    QCOMPARE(AlarmScheduler::snoozeMinutes(-1), 0);
    QCOMPARE(AlarmScheduler::snoozeMinutes(0), 1);
    QCOMPARE(AlarmScheduler::snoozeMinutes(8), 60);
    QCOMPARE(AlarmScheduler::snoozeMinutes(9), 120);
    QCOMPARE(AlarmScheduler::snoozeMinutes(10), 0);
}

// No widgets are involved, so the test runs without a GUI application object. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_AlarmScheduler)
#include "tst_AlarmScheduler.moc"
