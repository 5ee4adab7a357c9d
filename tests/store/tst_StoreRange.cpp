// The rows of a few dates read from a large store file without reading the rest of it: the
// same rows as a whole reading gives for those dates, wherever they lie in the file; and
// nothing for a file that only a whole reading can make sense of.
#include "platform/ReadOnlyFile.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreRange.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/Files.h"
#include "support/LargeStore.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The range cases step outside these two dates on purpose: 40000 - 100 starts before the store and
// 40399 + 1 lies just past it.
constexpr int kFirst = 40000;
constexpr int kLast = 40399;

// The store's data rows of the dates first..last.
QList<QStringList> rowsOfDates(const GridTable& store, int first, int last)
{
    // A plain scan of the whole table, from row 1 since row 0 holds the titles. Both end dates
    // count, and the rows keep the store's order, which the comparison with the range reading
    // relies on.
    QList<QStringList> rows;
    for (int r = 1; r < store.rowCount(); ++r) {
        const int date = RowDate(store, r);
        if (date >= first && date <= last)
            rows.append(store.row(r));
    }
    return rows;
}

QList<QStringList> dataRows(const GridTable& table)
{
    // A range without tasks still comes back with one blank row under the titles; leaving blank
    // rows out makes it equal to an empty expected list.
    QList<QStringList> rows;
    for (int r = 1; r < table.rowCount(); ++r)
        if (!table.isRowEmpty(r))
            rows.append(table.row(r));
    return rows;
}

} // namespace

// The large store is written once and then only read; m_store stays in memory as the measure for
// what comes from the file. The files to be refused go to a path of their own and leave it alone.
class tst_StoreRange final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readsTheRowsOfTheDates_data();
    void readsTheRowsOfTheDates();
    void leavesOtherFilesToTheWholeReading_data();
    void leavesOtherFilesToTheWholeReading();

private:
    QTemporaryDir m_dir;
    QString m_path;
    GridTable m_store;
};

void tst_StoreRange::initTestCase()
{
    m_store = largeStore(kFirst, kLast, 12);
    m_path = m_dir.filePath(QStringLiteral("grid.grd"));
    GridFile::SaveGridFile(m_store, m_path);
    // Large enough for the search to take many steps over blocks of 16 KiB.
    QVERIFY(QFileInfo(m_path).size() > 2'000'000);
}

void tst_StoreRange::readsTheRowsOfTheDates_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("before every task") << kFirst - 100 << kFirst - 1;
    QTest::newRow("up to the first date") << kFirst - 100 << kFirst;
    QTest::newRow("the first dates") << kFirst << kFirst + 30;
    QTest::newRow("one date in the middle") << kFirst + 211 << kFirst + 211;
    QTest::newRow("four months in the middle") << kFirst + 150 << kFirst + 270;
    QTest::newRow("the last dates") << kLast - 20 << kLast;
    QTest::newRow("past the last date") << kLast - 5 << kLast + 90;
    QTest::newRow("after every task") << kLast + 1 << kLast + 90;
    QTest::newRow("every date") << kFirst - 1 << kLast + 1;
}

void tst_StoreRange::readsTheRowsOfTheDates()
{
    QFETCH(int, first);
    QFETCH(int, last);
    const ReadOnlyFile file(m_path);
    const std::optional<GridTable> rows = StoreRange::read(file, first, last);
    QVERIFY(rows);
    QCOMPARE(rows->columnCount(), StoreColumn::Count);
    QVERIFY(rows->rowCount() >= 2);
    const QList<QStringList> expected = rowsOfDates(m_store, first, last);
    // Titles plus tasks, but at least 2 rows: no tasks gives max(2, 0 + 1) = 2, the second row
    // blank, while 5 tasks give 6.
    QCOMPARE(rows->rowCount(), std::max<qsizetype>(2, expected.size() + 1));
    QCOMPARE(dataRows(*rows), expected);
    for (int c = 0; c < StoreColumn::Count; ++c)
        QCOMPARE(rows->columnWidth(c), m_store.columnWidth(c));
    // The by-date look-ups find the dates' tasks in them as in the whole store.
    FilterState filter;
    // Without tasks there is no first key to look up. Otherwise the earliest date must start at
    // row 1, right below the titles.
    if (!expected.isEmpty())
        QCOMPARE(FindFirstRowOfDate(*rows, KeyDate(expected.first().first()), filter), 1);
}

void tst_StoreRange::leavesOtherFilesToTheWholeReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Six columns and four rows, the titles counted, then the column widths. The cases below
    // append cells as column,row,text.
    const QByteArray head = "6,4\r\ncw 0,60\r\ncw 1,50\r\ncw 2,70\r\ncw 3,300\r\ncw 4,40\r\n"
                            "cw 5,40\r\n";
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no header") << QByteArray("0,1,40100.101\r\n");
    QTest::newRow("header past the limits") << QByteArray("6,20000000\r\n0,1,40100.101\r\n");
    QTest::newRow("first row without its key")
        << head + "1,1,9:00\r\n0,2,40100.101\r\n1,2,9:00\r\n";
    // 4.01E4 equals 40100, the very date asked for, so passing over a key in this form would lose
    // a row.
    QTest::newRow("a key in another form")
        << head + "0,1,40100.101\r\n0,2,4.01E4\r\n0,3,40100.103\r\n";
    QTest::newRow("keys out of order in the range")
        << head + "0,1,40100.102\r\n0,2,40100.101\r\n0,3,40101.101\r\n";
    QTest::newRow("rows going back")
        << head + "0,1,40100.101\r\n0,3,40100.102\r\n0,2,40100.103\r\n";
    QTest::newRow("a cell given twice")
        << head + "0,1,40100.101\r\n3,1,a\r\n3,1,b\r\n0,2,40100.102\r\n";
    // In UTF-8 the byte E9 opens a three-byte sequence, but a line end follows it here.
    QTest::newRow("a Windows-1252 text")
        << head + "0,1,40100.101\r\n3,1,caf\xe9\r\n0,2,40100.102\r\n";
    QTest::newRow("a line that is no cell")
        << head + "0,1,40100.101\r\nnonsense\r\n0,2,40100.102\r\n";
}

void tst_StoreRange::leavesOtherFilesToTheWholeReading()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("other.grd"));
    QVERIFY(writeFileBytes(path, bytes));
    const ReadOnlyFile file(path);
    // A refusal is an empty optional, which sets it apart from the two-row table given for a range
    // without tasks.
    QVERIFY(!StoreRange::read(file, 40100, 40100));
}

QTEST_GUILESS_MAIN(tst_StoreRange)
#include "tst_StoreRange.moc"
