/*
 * Checks the date arithmetic behind a month grid of six rows and seven columns, and the moving of
 * dates by months or years. The grid functions are tested as pairs of inverses: column to weekday
 * and back, cell to date and back, for weeks that begin on Sunday or Monday. Moving a date keeps
 * its day where the target month has it and otherwise takes that month's last day. The tests hold
 * no state and depend on neither files nor the clock.
 */
#include "store/CalendarMath.h"

#include <QTest>

using namespace CalendarMath;

class tst_CalendarMath final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weekdayColumns_data();
    void weekdayColumns();
    void cellDates_data();
    void cellDates();
    void cellOutsideGrid();
    void addMonthsClamped_data();
    void addMonthsClamped();
    void addYearsClamped_data();
    void addYearsClamped();
};

// Weekdays are Qt's numbers, Monday 1 to Sunday 7, so a Sunday week wraps after its first column:
// column 0 is 7 and column 1 is 1. Going back, Saturday is (6 - 7 + 7) modulo 7, column 6.
void tst_CalendarMath::weekdayColumns_data()
{
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("weekday");

    QTest::newRow("sunday week, first column") << int(Qt::Sunday) << 0 << int(Qt::Sunday);
    QTest::newRow("sunday week, second column") << int(Qt::Sunday) << 1 << int(Qt::Monday);
    QTest::newRow("sunday week, last column") << int(Qt::Sunday) << 6 << int(Qt::Saturday);
    QTest::newRow("monday week, first column") << int(Qt::Monday) << 0 << int(Qt::Monday);
    QTest::newRow("monday week, last column") << int(Qt::Monday) << 6 << int(Qt::Sunday);
}

void tst_CalendarMath::weekdayColumns()
{
    QFETCH(int, firstDay);
    QFETCH(int, column);
    QFETCH(int, weekday);
    QCOMPARE(weekdayOfColumn(column, Qt::DayOfWeek(firstDay)), weekday);
    QCOMPARE(columnOfWeekday(weekday, Qt::DayOfWeek(firstDay)), column);
}

void tst_CalendarMath::cellDates_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QDate>("firstCell");

    // 2024 has months starting on every weekday.
    const struct
    {
        // The name goes into a "%s" format, so it is a plain C string rather than a QString.
        const char* name;
        int month;
        QDate sundayFirstCell;
        // Differs from the Sunday value by one day forward, except when the month starts on
        // Sunday: for September 2024 the Monday week has to begin on 26 August, six days earlier.
        QDate mondayFirstCell;
    } months[] = {
        {"starts Sunday (Sep)", 9, QDate(2024, 9, 1), QDate(2024, 8, 26)},
        {"starts Monday (Apr)", 4, QDate(2024, 3, 31), QDate(2024, 4, 1)},
        {"starts Tuesday (Oct)", 10, QDate(2024, 9, 29), QDate(2024, 9, 30)},
        {"starts Wednesday (May)", 5, QDate(2024, 4, 28), QDate(2024, 4, 29)},
        {"starts Thursday (Feb)", 2, QDate(2024, 1, 28), QDate(2024, 1, 29)},
        {"starts Friday (Mar)", 3, QDate(2024, 2, 25), QDate(2024, 2, 26)},
        {"starts Saturday (Jun)", 6, QDate(2024, 5, 26), QDate(2024, 5, 27)},
    };
    // Two rows per month, one for each start of the week, give 14 rows from the seven entries.
    for (const auto& m : months) {
        QTest::addRow("%s, Sunday week", m.name)
            << 2024 << m.month << int(Qt::Sunday) << m.sundayFirstCell;
        QTest::addRow("%s, Monday week", m.name)
            << 2024 << m.month << int(Qt::Monday) << m.mondayFirstCell;
    }
    // February of a common year starting on Sunday fills exactly four rows.
    QTest::newRow("Feb 2015, Sunday week") << 2015 << 2 << int(Qt::Sunday) << QDate(2015, 2, 1);
}

void tst_CalendarMath::cellDates()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstDay);
    QFETCH(QDate, firstCell);
    const auto first = Qt::DayOfWeek(firstDay);

    QCOMPARE(cellDate(year, month, 0, 0, first), firstCell);
    // The leading days are the cells before the 1st, from 0 to 6. September 2024 in a Monday week
    // begins on 26 August and has 6. The cast is needed because daysTo() returns a 64-bit number
    // and QCOMPARE wants equal types.
    QCOMPARE(leadingDays(year, month, first), int(firstCell.daysTo(QDate(year, month, 1))));
    for (int row = 0; row < GridRows; ++row) {
        for (int column = 0; column < GridColumns; ++column) {
            const QDate date = cellDate(year, month, row, column, first);
            // Cells run on without gaps across month ends: row 2, column 3 is 2 * 7 + 3 = 17 days
            // after the first cell.
            QCOMPARE(date, firstCell.addDays(row * 7 + column));
            QCOMPARE(date.dayOfWeek(), weekdayOfColumn(column, first));
            QCOMPARE(cellIndexOf(date, year, month, first), row * 7 + column);
        }
    }
    // The whole month is shown, its 1st in the first row.
    QVERIFY(cellIndexOf(QDate(year, month, 1), year, month, first) < 7);
    // At most 6 leading days and 31 days of the month take 37 of the 42 cells, so the last day
    // always has an index.
    const QDate last(year, month, QDate(year, month, 1).daysInMonth());
    QVERIFY(cellIndexOf(last, year, month, first) >= 0);
}

// Positions outside the grid and an invalid month give an invalid date, dates outside give -1. May
// 2024 in a Sunday week runs from 28 April to 8 June, so 27 April and 9 June are the nearest dates
// on either side that are not shown.
void tst_CalendarMath::cellOutsideGrid()
{
    QVERIFY(!cellDate(2024, 5, 6, 0, Qt::Sunday).isValid());
    QVERIFY(!cellDate(2024, 5, 0, 7, Qt::Sunday).isValid());
    QVERIFY(!cellDate(2024, 5, -1, 0, Qt::Sunday).isValid());
    QVERIFY(!cellDate(2024, 13, 0, 0, Qt::Sunday).isValid());
    QCOMPARE(cellIndexOf(QDate(2024, 4, 27), 2024, 5, Qt::Sunday), -1);
    QCOMPARE(cellIndexOf(QDate(2024, 6, 9), 2024, 5, Qt::Sunday), -1);
    QCOMPARE(cellIndexOf(QDate(), 2024, 5, Qt::Sunday), -1);
}

// The move is one jump from the original day, not a chain of single months. From 31 January 2024
// back 13 months gives 31 December 2022; step by step, February 2023 would have cut the day to 28.
// An invalid date stays invalid.
void tst_CalendarMath::addMonthsClamped_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("31 Jan + 1, leap year") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
    QTest::newRow("31 Jan + 1, common year") << QDate(2023, 1, 31) << 1 << QDate(2023, 2, 28);
    QTest::newRow("31 Mar - 1") << QDate(2023, 3, 31) << -1 << QDate(2023, 2, 28);
    QTest::newRow("31 May - 1") << QDate(2024, 5, 31) << -1 << QDate(2024, 4, 30);
    QTest::newRow("29 Feb 2008 + 12") << QDate(2008, 2, 29) << 12 << QDate(2009, 2, 28);
    QTest::newRow("29 Feb 2008 + 48") << QDate(2008, 2, 29) << 48 << QDate(2012, 2, 29);
    QTest::newRow("29 Feb 1896 + 48, 1900 no leap year")
        << QDate(1896, 2, 29) << 48 << QDate(1900, 2, 28);
    QTest::newRow("31 Dec + 1 crosses the year") << QDate(2023, 12, 31) << 1 << QDate(2024, 1, 31);
    QTest::newRow("15 Jan - 1 crosses the year") << QDate(2024, 1, 15) << -1 << QDate(2023, 12, 15);
    QTest::newRow("31 Jan - 13") << QDate(2024, 1, 31) << -13 << QDate(2022, 12, 31);
    QTest::newRow("30 Nov + 3") << QDate(2023, 11, 30) << 3 << QDate(2024, 2, 29);
    QTest::newRow("zero months") << QDate(2024, 7, 31) << 0 << QDate(2024, 7, 31);
    QTest::newRow("invalid date") << QDate() << 1 << QDate();
}

void tst_CalendarMath::addMonthsClamped()
{
    QFETCH(QDate, from);
    QFETCH(int, months);
    QFETCH(QDate, expected);
    // The namespace has to be written out, because inside this class the plain name finds the test
    // slot itself.
    QCOMPARE(CalendarMath::addMonthsClamped(from, months), expected);
}

// Only 29 February can lose its day when years are added: 2009 and 2007 have no such day and give
// the 28th, 2012 has it again.
void tst_CalendarMath::addYearsClamped_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("years");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("29 Feb 2008 + 1") << QDate(2008, 2, 29) << 1 << QDate(2009, 2, 28);
    QTest::newRow("29 Feb 2008 - 1") << QDate(2008, 2, 29) << -1 << QDate(2007, 2, 28);
    QTest::newRow("29 Feb 2008 + 4") << QDate(2008, 2, 29) << 4 << QDate(2012, 2, 29);
    QTest::newRow("ordinary day") << QDate(2024, 10, 31) << 1 << QDate(2025, 10, 31);
}

void tst_CalendarMath::addYearsClamped()
{
    QFETCH(QDate, from);
    QFETCH(int, years);
    QFETCH(QDate, expected);
    QCOMPARE(CalendarMath::addYearsClamped(from, years), expected);
}

// No application object is created, as plain date arithmetic needs none.
QTEST_APPLESS_MAIN(tst_CalendarMath)
#include "tst_CalendarMath.moc"
