// The countdown measured on a manual clock: what the display shows second by second, pause and
// re-start, and zero reported exactly once.
#include "countdown/CountdownRules.h"
#include "countdown/CountdownTimer.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using Event = CountdownTimer::Event;

// Drives a CountdownTimer without waiting: setTime and start set it going, the environment's clock
// is moved by hand, and poll then tells whether the shown value changed, zero was reached or
// nothing happened. The timer learns of passing time only when poll is called, so the tests poll
// after moving the clock and then read remainingSeconds. The environment is made before the timer,
// as the timer has to see the manual clock.
class tst_CountdownTimer final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countsAcrossBoundaries_data();
    void countsAcrossBoundaries();
    void threeSecondsShowThreeTwoOneThenZero();
    void lateTicksNeitherSlowNorSkip();
    void pauseHoldsAndStartGoesOn();
    void restartGoesBackToTheStartedTime();
    void zeroIsReportedOnce();
    void startAfterZeroCountsAgain();
    void zeroSecondsReachZeroAtOnce();
};

void tst_CountdownTimer::countsAcrossBoundaries_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<QString>("shown");

    // 0:01:02 is 62 seconds, so one second later 61 are left, shown as 00:01:01.
    QTest::newRow("minute boundary, before") << 0 << 1 << 2 << 1 << "00:01:01";
    QTest::newRow("minute boundary, at") << 0 << 1 << 2 << 2 << "00:01:00";
    QTest::newRow("minute boundary, after") << 0 << 1 << 2 << 3 << "00:00:59";
    QTest::newRow("hour boundary, at") << 1 << 0 << 1 << 1 << "01:00:00";
    QTest::newRow("hour boundary, after") << 1 << 0 << 1 << 2 << "00:59:59";
    QTest::newRow("longest") << 23 << 59 << 59 << 0 << "23:59:59";
    // 23:59:59 is 86399 seconds; after 86398 steps one second is left.
    QTest::newRow("longest, a day less one second on") << 23 << 59 << 59 << 86398 << "00:00:01";
}

void tst_CountdownTimer::countsAcrossBoundaries()
{
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(int, elapsed);
    QFETCH(QString, shown);
    TestEnvironment env;
    CountdownTimer timer;
    timer.setTime(hours, minutes, seconds);
    timer.start();
    // The first poll after a start reports a change although no time has passed, so the starting
    // value gets drawn.
    QCOMPARE(timer.poll(), Event::Changed);
    for (int second = 0; second < elapsed; ++second) {
        env.clock().advanceSecs(1);
        // Checked at each step, so a second that was skipped or shown twice on the way fails here
        // and not just at the end.
        QCOMPARE(timer.poll(), Event::Changed);
    }
    QCOMPARE(CountdownRules::displayText(timer.remainingSeconds(), true), shown);
}

void tst_CountdownTimer::threeSecondsShowThreeTwoOneThenZero()
{
    TestEnvironment env;
    CountdownTimer timer;
    timer.setTime(0, 0, 3);
    timer.start();
    QStringList shown;
    for (int second = 0; second < 3; ++second) {
        QCOMPARE(timer.poll(), Event::Changed);
        shown << CountdownRules::displayText(timer.remainingSeconds(), false);
        env.clock().advanceSecs(1);
    }
    QCOMPARE(shown, (QStringList{"00:03", "00:02", "00:01"}));
    // The loop has polled at 0, 1 and 2 seconds and left the clock at 3. Zero comes as an event of
    // its own, in place of Changed.
    QCOMPARE(timer.poll(), Event::ZeroReached);
    QVERIFY(timer.isAtZero());
    QVERIFY(!timer.isRunning());
}

void tst_CountdownTimer::lateTicksNeitherSlowNorSkip()
{
    TestEnvironment env;
    CountdownTimer timer;
    timer.setTime(0, 0, 10);
    timer.start();
    QCOMPARE(timer.poll(), Event::Changed);
    env.clock().set(env.clock().currentDateTime().addMSecs(999));
    // After 999 ms there are 9001 ms left. The rest is rounded up, so the display still shows 10.
    QCOMPARE(timer.poll(), Event::None);
    QCOMPARE(timer.remainingSeconds(), 10);
    env.clock().set(env.clock().currentDateTime().addMSecs(2));
    QCOMPARE(timer.poll(), Event::Changed);
    QCOMPARE(timer.remainingSeconds(), 9);
    // The clock now stands at 1001 + 8999 = 10000 ms after the start. Zero is due exactly then,
    // which holds only if time is measured from the start; counting from the late poll would add
    // its delay to the countdown.
    env.clock().set(env.clock().currentDateTime().addMSecs(8999));
    QCOMPARE(timer.poll(), Event::ZeroReached);
}

void tst_CountdownTimer::pauseHoldsAndStartGoesOn()
{
    TestEnvironment env;
    CountdownTimer timer;
    timer.setTime(0, 1, 0);
    timer.start();
    // Takes the first Changed, so that the next one can only come from the 15 seconds.
    timer.poll();
    env.clock().advanceSecs(15);
    QCOMPARE(timer.poll(), Event::Changed);
    QCOMPARE(timer.remainingSeconds(), 45);
    timer.pause();
    // The pause is longer than the whole countdown, so any paused time that was counted would
    // show.
    env.clock().advanceSecs(600);
    QCOMPARE(timer.poll(), Event::None);
    QCOMPARE(timer.remainingSeconds(), 45);
    // After a pause, start goes on from the 45 seconds left and does not return to the full
    // minute.
    timer.start();
    env.clock().advanceSecs(5);
    QCOMPARE(timer.poll(), Event::Changed);
    QCOMPARE(timer.remainingSeconds(), 40);
    env.clock().advanceSecs(40);
    QCOMPARE(timer.poll(), Event::ZeroReached);
}

void tst_CountdownTimer::restartGoesBackToTheStartedTime()
{
    TestEnvironment env;
    CountdownTimer timer;
    QVERIFY(!timer.hasStartTime());
    // -1 stands for "no time set", since 0 is a valid hour.
    QCOMPARE(timer.startHours(), -1);
    timer.setTime(1, 2, 3);
    QCOMPARE(timer.startHours(), 1);
    QCOMPARE(timer.startMinutes(), 2);
    QCOMPARE(timer.startSeconds(), 3);
    timer.start();
    env.clock().advanceSecs(100);
    timer.poll();
    timer.pause();
    // Called while paused, restart both returns to the full 3723 seconds and sets the timer
    // running, with no call to start.
    timer.restart();
    QVERIFY(timer.isRunning());
    QCOMPARE(timer.remainingSeconds(), 3723);
    env.clock().advanceSecs(1);
    QCOMPARE(timer.poll(), Event::Changed);
    QCOMPARE(timer.remainingSeconds(), 3722);
}

void tst_CountdownTimer::zeroIsReportedOnce()
{
    TestEnvironment env;
    CountdownTimer timer;
    timer.setTime(0, 0, 4);
    timer.start();
    int zeros = 0;
    // Forty polls 250 ms apart cover 0 to 9750 ms. Zero falls due at 4000 ms, in step 16, and the
    // 23 polls after it must not report it again.
    for (int step = 0; step < 40; ++step) {
        if (timer.poll() == Event::ZeroReached)
            ++zeros;
        env.clock().set(env.clock().currentDateTime().addMSecs(250));
    }
    QCOMPARE(zeros, 1);
    // Pausing after the end brings back neither the event nor an older rest.
    timer.pause();
    QCOMPARE(timer.poll(), Event::None);
    QCOMPARE(timer.remainingSeconds(), 0);
}

void tst_CountdownTimer::startAfterZeroCountsAgain()
{
    TestEnvironment env;
    CountdownTimer timer;
    timer.setTime(0, 0, 5);
    timer.start();
    env.clock().advanceSecs(5);
    // This is the first poll since the start, yet zero takes precedence over the Changed that a
    // first poll otherwise gives.
    QCOMPARE(timer.poll(), Event::ZeroReached);
    // At zero there is nothing to go on from, so start begins again with the time last set.
    timer.start();
    QVERIFY(!timer.isAtZero());
    QCOMPARE(timer.poll(), Event::Changed);
    QCOMPARE(timer.remainingSeconds(), 5);
    env.clock().advanceSecs(5);
    QCOMPARE(timer.poll(), Event::ZeroReached);
}

void tst_CountdownTimer::zeroSecondsReachZeroAtOnce()
{
    TestEnvironment env;
    CountdownTimer timer;
    timer.setTime(0, 0, 0);
    timer.start();
    // Even without any time passing, the first poll reports zero, and the next one is quiet.
    QCOMPARE(timer.poll(), Event::ZeroReached);
    QCOMPARE(timer.poll(), Event::None);
}

QTEST_GUILESS_MAIN(tst_CountdownTimer)
#include "tst_CountdownTimer.moc"
