// The timer pool's minute trigger: its handler runs once a minute, just after the minute of
// the clock begins, set anew after every run, after a suspend and after a clock change.
#include "platform/TimerPool.h"
#include "support/ScopedManualClock.h"

#include <QtTest>

namespace {
QDateTime at(int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(2007, 1, 1), QTime(hour, minute, second, ms));
}
} // namespace

class tst_TimerPool final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void minuteTriggerFiresJustAfterTheMinuteBegins_data();
    void minuteTriggerFiresJustAfterTheMinuteBegins();
    void minuteTriggerRunsOnceAMinute();
    void minuteTriggerAfterSuspendAndClockChanges();
    void minuteTriggerFiresOnItsOwn();
    void offTriggerStaysOff();
};

void tst_TimerPool::minuteTriggerFiresJustAfterTheMinuteBegins_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("wait");
    // The pool looks at the clock at least every AlignedCheckMs.
    QTest::newRow("two seconds before") << at(17, 37, 58) << 2250;
    QTest::newRow("just before") << at(17, 37, 59, 900) << 350;
    QTest::newRow("just after the offset") << at(17, 38, 0, 300) << TimerPool::AlignedCheckMs;
    QTest::newRow("inside the offset") << at(17, 38, 0, 100) << 150;
}

void tst_TimerPool::minuteTriggerFiresJustAfterTheMinuteBegins()
{
    QFETCH(QDateTime, now);
    QFETCH(int, wait);
    ScopedManualClock clock(now);
    TimerPool pool;
    const int id = pool.add(QStringLiteral("minute"), 60000, [] {});
    pool.alignToMinute(id, 250);
    // A timer counts down from when it is set; allow for the time the test itself takes.
    QVERIFY2(pool.nextInMs(id) <= wait && pool.nextInMs(id) > wait - 200,
             qPrintable(QString::number(pool.nextInMs(id))));
    QCOMPARE(pool.period(id), 60000);
    QVERIFY(pool.isEnabled(id));
}

void tst_TimerPool::minuteTriggerRunsOnceAMinute()
{
    ScopedManualClock clock(at(17, 37, 58));
    TimerPool pool;
    int runs = 0;
    const int id = pool.add(QStringLiteral("minute"), 60000, [&runs] { ++runs; });
    pool.alignToMinute(id, 250);
    pool.timerPoolAllTriggers(id);
    QCOMPARE(runs, 1);
    // Looks at the clock within the same minute run nothing.
    clock.clock().set(at(17, 37, 59, 999));
    pool.timerPoolAllTriggers(id);
    QCOMPARE(runs, 1);
    clock.clock().set(at(17, 38, 0, 250));
    pool.timerPoolAllTriggers(id);
    QCOMPARE(runs, 2);
    // Set for the next minute again.
    QVERIFY(pool.nextInMs(id) <= TimerPool::AlignedCheckMs);
}

void tst_TimerPool::minuteTriggerAfterSuspendAndClockChanges()
{
    ScopedManualClock clock(at(17, 38, 0, 300));
    TimerPool pool;
    QList<QDateTime> ran;
    const int id = pool.add(QStringLiteral("minute"), 60000, [&ran] { ran.append(Clock::now()); });
    pool.alignToMinute(id, 250);
    pool.timerPoolAllTriggers(id);
    // Asleep from 17:38 to 18:06:40: the next look, within AlignedCheckMs, runs at once.
    clock.clock().set(at(18, 6, 40));
    pool.timerPoolAllTriggers(id);
    // The clock put back an hour: a new minute too.
    clock.clock().set(at(17, 6, 41));
    pool.timerPoolAllTriggers(id);
    QCOMPARE(ran, (QList<QDateTime>{at(17, 38, 0, 300), at(18, 6, 40), at(17, 6, 41)}));
    QVERIFY(pool.nextInMs(id) <= TimerPool::AlignedCheckMs);
}

void tst_TimerPool::minuteTriggerFiresOnItsOwn()
{
    // Half a second before a minute: the handler runs just after it begins, by the timer.
    ScopedManualClock clock(at(17, 37, 59, 500));
    TimerPool pool;
    int runs = 0;
    const int id = pool.add(QStringLiteral("minute"), 60000, [&runs, &clock] {
        ++runs;
        clock.clock().set(at(17, 38, 0, 250));
    });
    pool.alignToMinute(id, 250);
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 3000);
}

void tst_TimerPool::offTriggerStaysOff()
{
    ScopedManualClock clock(at(17, 37, 58));
    TimerPool pool;
    int runs = 0;
    const int id = pool.add(QStringLiteral("minute"), 60000, [&runs] { ++runs; });
    pool.alignToMinute(id, 250);
    pool.setEnabled(id, false);
    QVERIFY(!pool.isEnabled(id));
    pool.timerPoolAllTriggers(id);
    QCOMPARE(runs, 1);
    QVERIFY(!pool.isEnabled(id));
    QCOMPARE(pool.nextInMs(id), -1);
    pool.setEnabled(id, true);
    QVERIFY(pool.isEnabled(id));
    pool.stopAll();
    QVERIFY(!pool.isEnabled(id));
}

QTEST_GUILESS_MAIN(tst_TimerPool)
#include "tst_TimerPool.moc"
