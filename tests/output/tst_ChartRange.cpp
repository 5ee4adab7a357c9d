/*
 * Checks how a chart's date range is worked out: stepping back by whole months, and choosing start
 * and end for each kind of range. Each data function supplies rows that the test of the same name
 * fetches and compares. The expected dates are written out, so the month arithmetic is not
 * repeated here.
 */
#include "output/ChartRange.h"

#include <QtTest>

class ChartRangeTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decrement_data()
    {
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("result");
        // A day that the target month lacks becomes that month's last day, so 31 March goes to 29
        // February in a leap year and to the 28th otherwise.
        QTest::newRow("leap February") << 1 << QDate(2008, 3, 31) << QDate(2008, 2, 29);
        QTest::newRow("plain February") << 1 << QDate(2007, 3, 31) << QDate(2007, 2, 28);
        QTest::newRow("over the year") << 2 << QDate(2007, 1, 15) << QDate(2006, 11, 15);
        QTest::newRow("twelve") << 12 << QDate(2007, 12, 31) << QDate(2006, 12, 31);
        QTest::newRow("to thirty days") << 1 << QDate(2007, 5, 31) << QDate(2007, 4, 30);
    }
    void decrement()
    {
        QFETCH(int, months);
        QFETCH(QDate, date);
        QFETCH(QDate, result);
        QCOMPARE(decrementMonths(months, date), result);
    }

    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("between") << int(ChartRange::Kind::Between) << QDate(2001, 2, 3)
                                 << QDate(2004, 5, 6);
        QTest::newRow("months") << int(ChartRange::Kind::Months) << QDate(2008, 1, 31)
                                << QDate(2008, 3, 31);
        QTest::newRow("days") << int(ChartRange::Kind::Days) << QDate(2008, 3, 21)
                              << QDate(2008, 3, 31);
    }
    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        ChartRange range;
        range.kind = ChartRange::Kind(kind);
        // Months and days are both set for every kind, so a result can only be right if kind picks
        // the field to use.
        range.months = 2;
        range.days = 10;
        QDate s, e;
        // Between takes the first two dates as they are. The other kinds end on the third date and
        // count back from it: two months give 31 January, ten days give 21 March.
        range.computeStartEnd(QDate(2001, 2, 3), QDate(2004, 5, 6), QDate(2008, 3, 31), &s, &e);
        QCOMPARE(s, start);
        QCOMPARE(e, end);
    }
};

QTEST_GUILESS_MAIN(ChartRangeTest)
#include "tst_ChartRange.moc"
