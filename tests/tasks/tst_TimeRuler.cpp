/*
 * Checks the arithmetic between pointer positions on a day ruler, clock times and hour labels. One
 * pixel stands for three minutes: Xtotime turns a position into a time rounded to five minutes,
 * and TimetoX goes back, one pixel further left. The table-driven cases pair a _data slot with the
 * slot of the same name, which QtTest runs once per row. Other cases walk a whole day to show that
 * the two directions agree.
 */
#include "tasks/TimeRuler.h"

#include <QtTest>

using namespace TimeRuler;

// QTest columns carry their values in QVariant, so Step has to be known to the metatype system.
// The macro belongs at global scope with the qualified name.
Q_DECLARE_METATYPE(TimeRuler::Step)

class tst_TimeRuler final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void adjustTo5Minutes_data();
    void adjustTo5Minutes();
    void xToTime_data();
    void xToTime();
    void timeToX_data();
    void timeToX();
    void wholeHoursRoundTrip();
    void pointerReturnsNearWherePicked();
    void artworkTicksReadAsTheirHour_data();
    void artworkTicksReadAsTheirHour();
    void pointerRange();
    void hourLabels_data();
    void hourLabels();
    void twelveHourRuler_data();
    void twelveHourRuler();
    void nightHours_data();
    void nightHours();
    void steppedTime_data();
    void steppedTime();
};

void tst_TimeRuler::adjustTo5Minutes_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QTime>("expected");

    // Entry i is the result for minute 3 * i, and 60 stands for the next full hour. This is not
    // plain nearest rounding: 18 gives 15, 27 gives 30 and 42 gives 45.
    const int out[] = {0, 5, 5, 10, 10, 15, 15, 20, 25, 30, 30, 35, 35, 40, 45, 45, 50, 50, 55, 60};
    for (int i = 0; i < 20; ++i) {
        const QTime expected = out[i] == 60 ? QTime(11, 0) : QTime(10, out[i]);
        QTest::addRow("10:%02d", i * 3) << 10 << i * 3 << expected;
    }
    QTest::newRow("9:57 rolls over") << 9 << 57 << QTime(10, 0);
    QTest::newRow("23:57 wraps to midnight") << 23 << 57 << QTime(0, 0);
    // A minute outside the table counts as 0, and so does hour 24.
    QTest::newRow("minute not in the table") << 10 << 7 << QTime(10, 0);
    QTest::newRow("minute 60") << 10 << 60 << QTime(10, 0);
    QTest::newRow("negative minute") << 10 << -3 << QTime(10, 0);
    QTest::newRow("hour above 23") << 24 << 15 << QTime(0, 15);
}

void tst_TimeRuler::adjustTo5Minutes()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QTime, expected);
    // The namespace has to be named here: inside the class the plain name would find this test
    // slot instead.
    QCOMPARE(TimeRuler::adjustTo5Minutes(hour, minute), expected);
}

void tst_TimeRuler::xToTime_data()
{
    QTest::addColumn<int>("p");
    QTest::addColumn<QTime>("expected");

    // Raw minutes are (p - 16) * 3, which are then rounded. For p 215 that is 199 * 3 = 597, or
    // 9:57, which becomes 10:00. Positions outside the day give midnight.
    QTest::newRow("p 16 is midnight") << 16 << QTime(0, 0);
    QTest::newRow("p 17 is raw 0:03") << 17 << QTime(0, 5);
    QTest::newRow("raw 0:18 gives :15") << 22 << QTime(0, 15);
    QTest::newRow("raw 0:27 gives :30") << 25 << QTime(0, 30);
    QTest::newRow("p 36 is 1:00") << 36 << QTime(1, 0);
    QTest::newRow("raw 9:57 gives 10:00") << 215 << QTime(10, 0);
    QTest::newRow("p 256 is noon") << 256 << QTime(12, 0);
    QTest::newRow("raw 23:54 gives 23:55") << 494 << QTime(23, 55);
    QTest::newRow("raw 23:57 gives 0:00") << 495 << QTime(0, 0);
    QTest::newRow("before midnight") << 15 << QTime(0, 0);
    QTest::newRow("left edge") << 0 << QTime(0, 0);
    QTest::newRow("past the day") << 496 << QTime(0, 0);
    QTest::newRow("far right") << 2000 << QTime(0, 0);
}

void tst_TimeRuler::xToTime()
{
    QFETCH(int, p);
    QFETCH(QTime, expected);
    QCOMPARE(Xtotime(p), expected);
}

void tst_TimeRuler::timeToX_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("expected");

    // The result is 15 + minutes / 3 in whole numbers, so 23:59 gives 15 + 479 = 494.
    QTest::newRow("midnight") << 0 << 0 << 15;
    QTest::newRow("0:02 same pixel") << 0 << 2 << 15;
    QTest::newRow("0:03 next pixel") << 0 << 3 << 16;
    QTest::newRow("10:00") << 10 << 0 << 215;
    QTest::newRow("noon") << 12 << 0 << 255;
    QTest::newRow("23:59") << 23 << 59 << 494;
}

void tst_TimeRuler::timeToX()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, expected);
    QCOMPARE(TimetoX(hour, minute), expected);
}

void tst_TimeRuler::wholeHoursRoundTrip()
{
    // TimetoX lies one pixel left of the exact position, so the round trip depends on the
    // rounding: 10:00 gives 215, which is raw 9:57, and 57 rounds up to the hour. The half hours
    // need 27 to round up to 30 in the same way.
    for (int hour = 0; hour < 24; ++hour)
        QCOMPARE(Xtotime(TimetoX(hour, 0)), QTime(hour, 0));
    for (int hour = 0; hour < 24; ++hour)
        QCOMPARE(Xtotime(TimetoX(hour, 30)), QTime(hour, 30));
}

void tst_TimeRuler::pointerReturnsNearWherePicked()
{
    // A time picked at p puts the pointer back at most two pixels to the left; only the last
    // position, which wraps to midnight, jumps.
    for (int p = 16; p < LastPointer; ++p) {
        const QTime time = Xtotime(p);
        const int back = TimetoX(time.hour(), time.minute());
        // For p 22 the time is 0:15, which goes back to 20, two pixels left; p 25 gives 0:30 and
        // comes back to 25.
        QVERIFY2(back <= p && back >= p - 2, qPrintable(QStringLiteral("p %1").arg(p)));
    }
}

void tst_TimeRuler::artworkTicksReadAsTheirHour_data()
{
    QTest::addColumn<bool>("twelveHour");
    QTest::newRow("24-hour ruler") << false;
    QTest::newRow("12-hour ruler") << true;
}

void tst_TimeRuler::artworkTicksReadAsTheirHour()
{
    QFETCH(bool, twelveHour);
    // The line of pointer p stands at ruler pixel p - 8; the hour drawn there reads back.
    QCOMPARE(rulerPixelOfMinutes(0), 8);
    QCOMPARE(rulerPixelOfMinutes(24 * 60), 488);
    QVERIFY(rulerPixelOfMinutes(24 * 60) < Width);
    for (int hour = 0; hour < 24; ++hour) {
        // An hour is drawn at 8 + 20 * hour, and the offset of 8 puts the pointer at 16 + 20 *
        // hour, where the raw minutes are exactly the full hour and need no rounding.
        const int p = rulerPixelOfMinutes(hour * 60) + LineOffset;
        QCOMPARE(Xtotime(p), QTime(hour, 0));
        // Noon and midnight carry a letter on the 12-hour ruler, which must go before the label
        // can be read as a number.
        const int shown = hourLabel(hour, twelveHour).remove(QRegularExpression("[ap]")).toInt();
        QCOMPARE(shown, twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour);
    }
}

void tst_TimeRuler::pointerRange()
{
    QVERIFY(!pointerInRange(14));
    // 15 is where TimetoX puts midnight, so it must count as in range although the raw minutes of
    // Xtotime start at 16.
    QVERIFY(pointerInRange(15));
    QVERIFY(pointerInRange(495));
    QVERIFY(!pointerInRange(496));
}

void tst_TimeRuler::hourLabels_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<QString>("expected");

    QTest::newRow("24h midnight") << 0 << false << "0";
    QTest::newRow("24h 13") << 13 << false << "13";
    QTest::newRow("24h end") << 24 << false << "24";
    // Only the twelves carry a letter. Hour 24 labels the right end of the ruler, as "24" or once
    // more as "12a".
    QTest::newRow("12h midnight") << 0 << true << "12a";
    QTest::newRow("12h 11 am") << 11 << true << "11";
    QTest::newRow("12h noon") << 12 << true << "12p";
    QTest::newRow("12h 1 pm") << 13 << true << "1";
    QTest::newRow("12h end") << 24 << true << "12a";
}

void tst_TimeRuler::hourLabels()
{
    QFETCH(int, hour);
    QFETCH(bool, twelveHour);
    QFETCH(QString, expected);
    QCOMPARE(hourLabel(hour, twelveHour), expected);
}

void tst_TimeRuler::twelveHourRuler_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("expected");

    // The marker counts in either spelling and at either end of the format; without one the ruler
    // shows 24 hours.
    QTest::newRow("AMPM") << "h:nn AMPM" << true;
    QTest::newRow("AMPM first") << "AMPM h:nn" << true;
    QTest::newRow("am/pm") << "h:nn am/pm" << true;
    QTest::newRow("24-hour") << "hh:nn" << false;
    QTest::newRow("24-hour with seconds") << "hh:nn:ss" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_TimeRuler::twelveHourRuler()
{
    QFETCH(QString, format);
    QFETCH(bool, expected);
    QCOMPARE(usesTwelveHourRuler(format), expected);
}

void tst_TimeRuler::nightHours_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<bool>("night");

    // Day runs from 7 to 18 inclusive, and the rows stand on both sides of each edge.
    QTest::newRow("0") << 0 << true;
    QTest::newRow("6") << 6 << true;
    QTest::newRow("7") << 7 << false;
    QTest::newRow("18") << 18 << false;
    QTest::newRow("19") << 19 << true;
    QTest::newRow("23") << 23 << true;
}

void tst_TimeRuler::nightHours()
{
    QFETCH(int, hour);
    QFETCH(bool, night);
    QCOMPARE(isNightHour(hour), night);
}

void tst_TimeRuler::steppedTime_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QTime>("expected");

    // A step that would leave the day keeps the hour and minute, so an hour after 23:30 is still
    // 23:30. At the edge of an hour, 10:59 goes on to 11:00 and 10:00 goes back to 9:00.
    QTest::newRow("minute later") << QTime(10, 15) << Step::MinuteLater << QTime(10, 16);
    QTest::newRow("later at :59") << QTime(10, 59) << Step::MinuteLater << QTime(11, 0);
    QTest::newRow("later at 23:59") << QTime(23, 59) << Step::MinuteLater << QTime(23, 59);
    QTest::newRow("minute earlier") << QTime(10, 15) << Step::MinuteEarlier << QTime(10, 14);
    QTest::newRow("earlier at :00") << QTime(10, 0) << Step::MinuteEarlier << QTime(9, 0);
    QTest::newRow("earlier at 0:01") << QTime(0, 1) << Step::MinuteEarlier << QTime(0, 0);
    QTest::newRow("earlier at 0:00") << QTime(0, 0) << Step::MinuteEarlier << QTime(0, 0);
    QTest::newRow("hour later") << QTime(9, 30) << Step::HourLater << QTime(10, 30);
    QTest::newRow("hour later at 23") << QTime(23, 30) << Step::HourLater << QTime(23, 30);
    QTest::newRow("hour earlier") << QTime(9, 30) << Step::HourEarlier << QTime(8, 30);
    QTest::newRow("hour earlier at 0") << QTime(0, 15) << Step::HourEarlier << QTime(0, 15);
    QTest::newRow("seconds cleared") << QTime(10, 15, 42) << Step::MinuteLater << QTime(10, 16);
}

void tst_TimeRuler::steppedTime()
{
    QFETCH(QTime, start);
    QFETCH(Step, step);
    QFETCH(QTime, expected);
    QCOMPARE(TimeRuler::steppedTime(start, step), expected);
}

QTEST_APPLESS_MAIN(tst_TimeRuler)
#include "tst_TimeRuler.moc"
