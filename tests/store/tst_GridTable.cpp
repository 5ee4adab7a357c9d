#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <QtTest>

namespace {
// Column 0 of every row, as one text: "h,a,b".
QString firstColumn(const GridTable& table)
{
    QStringList cells;
    for (int r = 0; r < table.rowCount(); ++r)
        cells.append(table.cell(0, r));
    return cells.join(QLatin1Char(','));
}

GridTable lettered(const QString& letters)
{
    GridTable table(2, static_cast<int>(letters.size()));
    for (int r = 0; r < letters.size(); ++r)
        table.setCell(0, r, letters.mid(r, 1));
    return table;
}
} // namespace

class tst_GridTable final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowOperations_data();
    void rowOperations();
    void dimensionsKeepFittingCells();
    void keyOrderMatchesNumericOrder_data();
    void keyOrderMatchesNumericOrder();
    void findOrAddEmptyRow();
};

void tst_GridTable::rowOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("expected");
    QTest::newRow("remove middle") << "remove 2"
                                   << "h,a,c,d";
    QTest::newRow("remove past end") << "remove 9"
                                     << "h,a,b,c,d";
    QTest::newRow("insert") << "insert 1"
                            << "h,,a,b,c,d";
    QTest::newRow("move down") << "move 1 3"
                               << "h,b,c,a,d";
    QTest::newRow("move up") << "move 4 1"
                             << "h,d,a,b,c";
    QTest::newRow("splice grows") << "splice 2 1 3"
                                  << "h,a,,,,c,d";
    QTest::newRow("splice shrinks") << "splice 1 3 1"
                                    << "h,,d";
    QTest::newRow("splice all") << "splice 0 5 0"
                                << "";
}

void tst_GridTable::rowOperations()
{
    QFETCH(QString, operation);
    QFETCH(QString, expected);
    GridTable table = lettered(QStringLiteral("habcd"));
    const QStringList op = operation.split(QLatin1Char(' '));
    const auto arg = [&](int i) { return op.at(i).toInt(); };
    if (op[0] == QLatin1String("remove"))
        table.removeRow(arg(1));
    else if (op[0] == QLatin1String("insert"))
        table.insertRow(arg(1));
    else if (op[0] == QLatin1String("move"))
        table.moveRow(arg(1), arg(2));
    else
        table.spliceRows(arg(1), arg(2), arg(3));
    QCOMPARE(firstColumn(table), expected);
    QVERIFY(table.rowCount() >= 1);
}

void tst_GridTable::dimensionsKeepFittingCells()
{
    GridTable table(3, 3);
    table.setCell(2, 2, QStringLiteral("corner"));
    table.setCell(0, 1, QStringLiteral("kept"));
    table.setColumnWidth(0, 120);
    table.setDimensions(2, 2);
    QCOMPARE(table.cell(0, 1), QStringLiteral("kept"));
    QCOMPARE(table.columnWidth(0), 120);
    table.setDimensions(3, 3);
    QVERIFY(table.cell(2, 2).isEmpty());
    QCOMPARE(table.columnWidth(2), GridTable::DefaultColumnWidth);
    table.setDimensions(0, -4);
    QCOMPARE(table.columnCount(), 1);
    QCOMPARE(table.rowCount(), 1);
    QVERIFY(table.cell(5, 5).isEmpty());
}

void tst_GridTable::keyOrderMatchesNumericOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("sequence") << "39083.101"
                              << "39083.102";
    QTest::newRow("sequence 1000 reads as .1") << "39083.1000"
                                               << "39083.101";
    QTest::newRow("date first") << "39083.999"
                                << "39084.100";
    QTest::newRow("no fraction") << "39083"
                                 << "39083.0001";
    QTest::newRow("not a number is 0") << "abc"
                                       << "0.5";
    QTest::newRow("negative") << "-1.5"
                              << "0.2";
    QTest::newRow("long fraction") << "1.0000000000000000001"
                                   << "1.000000000000000001";
}

void tst_GridTable::keyOrderMatchesNumericOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY(StrToFloatDot(a) <= StrToFloatDot(b));
    QVERIFY(ParseKey(a) < ParseKey(b));
    QCOMPARE(KeyDate(a), static_cast<int>(std::trunc(StrToFloatDot(a))));
    QVERIFY(ParseKey(QStringLiteral("39083.1")) == ParseKey(QStringLiteral("39083.1000")));
}

void tst_GridTable::findOrAddEmptyRow()
{
    GridTable table(3, 3);
    table.setCell(0, 1, QStringLiteral("Home"));
    table.setCell(2, 2, QStringLiteral("No")); // columns 0 and 1 empty
    QCOMPARE(FindOrAddEmptyRow(table), 2);
    table.setCell(1, 2, QStringLiteral("text"));
    QCOMPARE(FindOrAddEmptyRow(table), 3);
    QCOMPARE(table.rowCount(), 4);
    ClearGridRows(table);
    QVERIFY(table.isRowEmpty(1) && table.isRowEmpty(2));
    QCOMPARE(table.rowCount(), 4);
}

QTEST_GUILESS_MAIN(tst_GridTable)
#include "tst_GridTable.moc"
