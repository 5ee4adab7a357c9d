/*
 * Checks the text and the timing of the popup that sums up a day's tasks, and the decision whether
 * an hour or half-hour chime is due. No window or running timer takes part: the tests call the
 * mouse and timer handlers themselves, so a delay is a number of calls. The popup object keeps the
 * count and the last pointer position between calls, which makes the order of the calls part of
 * each popup test.
 */
#include "alarms/Chime.h"
#include "alarms/PopupSummary.h"
#include "platform/DateSerial.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "support/TestEnvironment.h"

#include <QtTest>

namespace {
const QDate kDay(2007, 1, 1);

// Each task is given as time, notes and completed flag, the last going into column 4.
GridTable storeOf(const QList<QStringList>& tasks)
{
    GridTable store(6, 1);
    int sequence = 101;
    for (const QStringList& t : tasks) {
        const int row = store.appendRow();
        store.setRow(row,
                     {QStringLiteral("%1.%2").arg(DateSerial::fromDate(kDay)).arg(sequence++),
                      t.at(0), QStringLiteral("Work"), t.at(1), t.at(2), QStringLiteral("No")});
    }
    return store;
}
} // namespace

class tst_PopupSummary final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fillPopupBox_data();
    void fillPopupBox();
    void restingOnADay();
    void movingInsideACellHides();
    void chimeWindow_data();
    void chimeWindow();
};

// Pending tasks come before completed ones, each group as a count, an empty line and its tasks. A
// task shows its time, a TAB and the first line of its notes, so "Meeting\r\nroom 4" becomes
// "Meeting" and a task without a time starts with the TAB. An empty line parts the groups only
// when both exist; no tasks give no lines.
void tst_PopupSummary::fillPopupBox_data()
{
    QTest::addColumn<QList<QStringList>>("tasks");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("none") << QList<QStringList>{} << QStringList{};
    QTest::newRow("pending and completed")
        << QList<QStringList>{{"09:00", "Meeting\r\nroom 4", "No"},
                              {"", "Post", "Yes"},
                              {"17:00", "Gym", "No"}}
        << QStringList{"2\t Pending tasks",   "", "09:00\tMeeting", "17:00\tGym", "",
                       "1\t Completed tasks", "", "\tPost"};
    QTest::newRow("only completed: no empty line before")
        << QList<QStringList>{{"08:00", "Walk", "Yes"}}
        << QStringList{"1\t Completed tasks", "", "08:00\tWalk"};
}

void tst_PopupSummary::fillPopupBox()
{
    QFETCH(QList<QStringList>, tasks);
    QFETCH(QStringList, lines);
    FilterState filter;
    QCOMPARE(PopupSummary::FillPopupBox(storeOf(tasks), filter, kDay), lines);
}

void tst_PopupSummary::restingOnADay()
{
    PopupSummary popup;
    popup.cal2MouseMove(1, kDay, QPoint(10, 10), false);
    // Ten ticks of 120 ms, then the day; then nothing until another day is entered.
    for (int i = 0; i < 9; ++i)
        QVERIFY(!popup.tmPopupTimer().isValid());
    QCOMPARE(popup.tmPopupTimer(), kDay);
    for (int i = 0; i < 50; ++i)
        QVERIFY(!popup.tmPopupTimer().isValid());
    // From one day to the next while the popup is open: two ticks.
    QVERIFY(!popup.cal2MouseMove(1, kDay.addDays(1), QPoint(14, 10), true));
    QVERIFY(!popup.tmPopupTimer().isValid());
    QCOMPARE(popup.tmPopupTimer(), kDay.addDays(1));
    // No day under the pointer: nothing to show.
    popup.cal2MouseMove(1, QDate(), QPoint(16, 10), false);
    for (int i = 0; i < 20; ++i)
        QVERIFY(!popup.tmPopupTimer().isValid());
}

void tst_PopupSummary::movingInsideACellHides()
{
    PopupSummary popup;
    popup.cal2MouseMove(0, kDay, QPoint(10, 10), false);
    for (int i = 0; i < 9; ++i)
        popup.tmPopupTimer();
    QCOMPARE(popup.tmPopupTimer(), kDay);
    // Small moves keep it; a move of more than 6 pixels in the same cell hides it for good.
    QVERIFY(!popup.cal2MouseMove(0, kDay, QPoint(14, 14), true));
    // The pointer is now 11 pixels right of where it entered and 7 from its last position, past
    // the limit of 6 by either measure. The move before was 4 pixels each way.
    QVERIFY(popup.cal2MouseMove(0, kDay, QPoint(21, 14), true));
    for (int i = 0; i < 20; ++i)
        QVERIFY(!popup.tmPopupTimer().isValid());
}

// A chime is due during the first 15 seconds of minute 0 or 30: second 14 still counts and second
// 15 does not. Muting overrides both.
void tst_PopupSummary::chimeWindow_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<int>("due");
    QTest::newRow("hour, second 0") << QTime(9, 0, 0) << false << int(Chime::Due::Hour);
    QTest::newRow("hour, second 14") << QTime(9, 0, 14) << false << int(Chime::Due::Hour);
    QTest::newRow("hour, second 15") << QTime(9, 0, 15) << false << int(Chime::Due::None);
    QTest::newRow("half hour") << QTime(9, 30, 7) << false << int(Chime::Due::HalfHour);
    QTest::newRow("muted") << QTime(9, 0, 3) << true << int(Chime::Due::None);
    QTest::newRow("quarter") << QTime(9, 15, 3) << false << int(Chime::Due::None);
}

void tst_PopupSummary::chimeWindow()
{
    QFETCH(QTime, now);
    QFETCH(bool, muted);
    QFETCH(int, due);
    QCOMPARE(int(Chime::dueAt(now, true, true, muted)), due);
    // With both chimes switched off, every row has to give None.
    QCOMPARE(int(Chime::dueAt(now, false, false, muted)), int(Chime::Due::None));
}

QTEST_GUILESS_MAIN(tst_PopupSummary)
#include "tst_PopupSummary.moc"
