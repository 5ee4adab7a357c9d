/*
 * Checks the row and cell edits of GridTable, and the key and empty-row helpers used with it,
 * against results worked out in another way. Small cases compare a table with literal text. The
 * random test applies one stream of edits to a table and to a plain list of rows, and then
 * compares the two cell by cell. The copy test writes a table to bytes, loads it, copies it and
 * edits one of the two, so the bytes of the other show whether the edit leaked. Slots ending in
 * _data supply the rows with which Qt Test runs the slot of the same name.
 */
#include "store/GridFile.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>

namespace {
// Column 0 of every row, as one text: "h,a,b".
QString firstColumn(const GridTable& table)
{
    // Empty cells keep their commas, so a blank row shows as a gap: "h,,a" is three rows with the
    // middle one blank.
    QStringList cells;
    for (int r = 0; r < table.rowCount(); ++r)
        cells.append(table.cell(0, r));
    return cells.join(QLatin1Char(','));
}

// One row per letter, with the letter in column 0 and column 1 left empty. Row 0 is the first
// letter, so in "habcd" the h stands for the header row.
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
    void rowsPastTheDenseBlock_data();
    void rowsPastTheDenseBlock();
    void copiesOfALoadedTableChangeApart_data();
    void copiesOfALoadedTableChangeApart();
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
    // The target is the index the row has after the move: a leaves row 1, b and c shift up, and a
    // ends at row 3.
    QTest::newRow("move down") << "move 1 3"
                               << "h,b,c,a,d";
    QTest::newRow("move up") << "move 4 1"
                             << "h,d,a,b,c";
    // The arguments are the first row, how many to remove and how many blank rows to insert: b at
    // row 2 goes and three blanks take its place.
    QTest::newRow("splice grows") << "splice 2 1 3"
                                  << "h,a,,,,c,d";
    QTest::newRow("splice shrinks") << "splice 1 3 1"
                                    << "h,,d";
    // Even with every row removed the table keeps one blank row. No rows at all would also join to
    // an empty text, so the row count is checked separately in the test.
    QTest::newRow("splice all") << "splice 0 5 0"
                                << "";
}

// The first word of the operation picks the method and the rest are its whole-number arguments. A
// word other than remove, insert or move runs as a splice and needs three numbers.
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
    // Shrinking to 2 by 2 drops the corner cell at column 2, row 2, while cell (0, 1) and the
    // width of column 0 still fit and stay.
    table.setDimensions(2, 2);
    QCOMPARE(table.cell(0, 1), QStringLiteral("kept"));
    QCOMPARE(table.columnWidth(0), 120);
    // Growing back must not bring old content up again: the corner is empty and column 2 has the
    // default width.
    table.setDimensions(3, 3);
    QVERIFY(table.cell(2, 2).isEmpty());
    QCOMPARE(table.columnWidth(2), GridTable::DefaultColumnWidth);
    // Sizes below one are raised to one, so a table has at least one cell, and reading outside it
    // gives an empty text.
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
    // Keys compare as decimal fractions, not as a date and a whole sequence number: .1000 equals
    // .1, which is less than .101.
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
    // Both texts round to 1.0 as doubles, so only a comparison of the digits can tell them apart.
    QTest::newRow("long fraction") << "1.0000000000000000001"
                                   << "1.000000000000000001";
}

void tst_GridTable::keyOrderMatchesNumericOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    // Not strict, because the long fractions are equal as doubles; ParseKey must still order them
    // strictly.
    QVERIFY(DotDecimalOrZero(a) <= DotDecimalOrZero(b));
    QVERIFY(ParseKey(a) < ParseKey(b));
    // The date part is cut toward zero, not rounded down: -1.5 gives -1.
    QCOMPARE(KeyDate(a), static_cast<int>(std::trunc(DotDecimalOrZero(a))));
    QVERIFY(ParseKey(QStringLiteral("39083.1")) == ParseKey(QStringLiteral("39083.1000")));
}

void tst_GridTable::findOrAddEmptyRow()
{
    GridTable table(3, 3);
    table.setCell(0, 1, QStringLiteral("Home"));
    table.setCell(2, 2, QStringLiteral("No")); // columns 0 and 1 empty
    // Row 2 counts as empty although column 2 holds "No", since only its first two columns are
    // blank. Row 0 is blank as well but is not offered, being the header.
    QCOMPARE(FindOrAddEmptyRow(table), 2);
    table.setCell(1, 2, QStringLiteral("text"));
    // With text in row 2 no row is free, so one is appended and its index, 3, comes back.
    QCOMPARE(FindOrAddEmptyRow(table), 3);
    QCOMPARE(table.rowCount(), 4);
    // Clearing empties the rows but keeps their number, including the row just added.
    ClearGridRows(table);
    QVERIFY(table.isRowEmpty(1) && table.isRowEmpty(2));
    QCOMPARE(table.rowCount(), 4);
}

// A plain list of rows that does what the table should.
struct ReferenceTable
{
    int columns;
    QList<QStringList> rows;

    ReferenceTable(int c, int r) : columns(c), rows(r, QStringList(c)) {}
    void setCell(int c, int r, const QString& text)
    {
        if (c >= 0 && c < columns && r >= 0 && r < rows.size())
            rows[r][c] = text;
    }
    void remove(int r, int count)
    {
        // Same limits as the table: a start outside the rows or a count below one does nothing,
        // and a count past the end is cut. With 5 rows, removing 3 from row 4 takes one.
        if (r < 0 || count <= 0 || r >= rows.size())
            return;
        count = std::min<int>(count, int(rows.size()) - r);
        rows.remove(r, count);
        if (rows.isEmpty())
            rows.append(QStringList(columns));
    }
    void splice(int r, int removeCount, int insertCount)
    {
        // The start may equal the row count, which makes the splice an append. It is clamped first
        // because the limit for the removal depends on it.
        r = std::clamp<int>(r, 0, int(rows.size()));
        removeCount = std::clamp<int>(removeCount, 0, int(rows.size()) - r);
        rows.remove(r, removeCount);
        for (int i = 0; i < insertCount; ++i)
            rows.insert(r, QStringList(columns));
        if (rows.isEmpty())
            rows.append(QStringList(columns));
    }
};

void tst_GridTable::rowsPastTheDenseBlock_data()
{
    QTest::addColumn<int>("seed");
    // The seed is in the row name, so a failing sequence of edits can be run again by itself.
    for (int seed = 1; seed <= 8; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

void tst_GridTable::rowsPastTheDenseBlock()
{
    // Random edits of a table whose rows lie far apart (held as single rows past the dense
    // block) give the same cells as a plain list of rows.
    QFETCH(int, seed);
    QRandomGenerator random(seed);
    constexpr int columns = 3;
    constexpr int rows = 20000;
    GridTable table(columns, rows);
    ReferenceTable reference(columns, rows);
    // One draw in four lands in the last five rows, to exercise the end of the table; the others
    // fall anywhere. With 20000 rows those are 19995 to 19999. The result is a valid index as long
    // as the table has a row.
    auto someRow = [&] {
        const int count = table.rowCount();
        return random.bounded(4) == 0 ? count - 1 - random.bounded(std::min(count, 5))
                                      : random.bounded(count);
    };
    // A step removes at most 3 rows, so at least 18800 of the 20000 remain after 400 steps and the
    // table stays large throughout.
    for (int step = 0; step < 400; ++step) {
        const int row = someRow();
        switch (random.bounded(8)) {
        case 0:
        case 1: {
            // One text in five is empty, so cells are also cleared, not only filled.
            const QString text = random.bounded(5) == 0 ? QString() : QString::number(step);
            const int column = random.bounded(columns);
            table.setCell(column, row, text);
            reference.setCell(column, row, text);
            break;
        }
        case 2:
            table.insertRow(row);
            reference.rows.insert(row, QStringList(columns));
            break;
        case 3: {
            const int count = 1 + random.bounded(3);
            table.removeRows(row, count);
            reference.remove(row, count);
            break;
        }
        case 4: {
            const int removeCount = random.bounded(3);
            const int insertCount = random.bounded(3);
            table.spliceRows(row, removeCount, insertCount);
            reference.splice(row, removeCount, insertCount);
            break;
        }
        case 5: {
            const int to = someRow();
            table.moveRow(row, to);
            if (row != to)
                reference.rows.move(row, to);
            break;
        }
        case 6: {
            // The block is cut at the last row, so the order names only rows that exist.
            const int count = std::min(table.rowCount() - row, 1 + random.bounded(5));
            std::vector<int> order(count);
            std::iota(order.begin(), order.end(), row);
            std::shuffle(order.begin(), order.end(), std::mt19937(step));
            // Entry i of the order is the old index of the row that lands at row + i, counted from
            // the top of the table. From row 10, the order 12, 10, 11 puts old row 12 at 10.
            table.permuteRows(row, order);
            // The rows are collected first, because writing them back in place would overwrite
            // some not yet read.
            QList<QStringList> moved;
            for (int from : order)
                moved.append(reference.rows.at(from));
            for (int i = 0; i < count; ++i)
                reference.rows[row + i] = moved.at(i);
            break;
        }
        default:
            table.appendRow();
            reference.rows.append(QStringList(columns));
            break;
        }
        // Checked after each step, since the next row is drawn from the table's count and also
        // indexes the reference.
        QCOMPARE(table.rowCount(), reference.rows.size());
    }
    // One past the last row with text, or 0 when all are blank; blank rows before it count as
    // used.
    int used = 0;
    for (int r = 0; r < table.rowCount(); ++r) {
        QCOMPARE(table.row(r), reference.rows.at(r));
        if (!table.isRowEmpty(r))
            used = r + 1;
    }
    QCOMPARE(table.usedRowCount(), used);
    // A second table is filled from the stored rows alone. If nextStoredRow skipped a row with
    // text, the copy would lack it, and equality must hold although the two were built by
    // different edits.
    GridTable copy(columns, 1);
    copy.setDimensions(columns, table.rowCount());
    for (int r = table.nextStoredRow(0); r < table.rowCount(); r = table.nextStoredRow(r + 1))
        copy.setRow(r, table.row(r));
    QVERIFY(copy == table);
}

void tst_GridTable::copiesOfALoadedTableChangeApart_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("onTheCopy");
    for (const char* operation : {"set", "remove", "insert", "reverse", "shrink", "clear"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 on the original").arg(operation)))
            << operation << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 on the copy").arg(operation)))
            << operation << true;
    }
}

void tst_GridTable::copiesOfALoadedTableChangeApart()
{
    QFETCH(QString, operation);
    QFETCH(bool, onTheCopy);
    GridTable written(3, 41);
    for (int r = 1; r < written.rowCount(); ++r)
        written.setRow(r,
                       {QString::number(r), QStringLiteral("text %1").arg(r), QStringLiteral("x")});
    const QByteArray bytes = GridFile::toBytes(written);
    GridTable original;
    GridFile::fromBytes(original, bytes);
    // Makes sure row 5 still has its loaded lines before the copy is taken; otherwise the test
    // would not cover tables in that state.
    QVERIFY(!original.loadedRowLines(5).empty());
    GridTable copy = original;
    // The edit goes to either side, because a leak could run from the copy to the original or the
    // other way.
    GridTable& changed = onTheCopy ? copy : original;
    const GridTable& kept = onTheCopy ? original : copy;
    if (operation == QLatin1String("set")) {
        changed.setCell(1, 5, QStringLiteral("changed"));
    } else if (operation == QLatin1String("remove")) {
        changed.removeRows(3, 10);
    } else if (operation == QLatin1String("insert")) {
        changed.insertRow(2);
    } else if (operation == QLatin1String("reverse")) {
        std::vector<int> order(40);
        // Filling from the back gives 40, 39, down to 1, so row 1 receives old row 40 and the
        // header stays in place.
        std::iota(order.rbegin(), order.rend(), 1);
        changed.permuteRows(1, order);
    } else if (operation == QLatin1String("shrink")) {
        changed.setRowCount(7);
    } else {
        changed.clearCells();
    }
    // Proves the edit took effect; without it, an operation that did nothing would pass the check
    // on the other table.
    QVERIFY(GridFile::toBytes(changed) != bytes);
    QCOMPARE(GridFile::toBytes(kept), bytes);
    QCOMPARE(kept.cell(1, 5), QStringLiteral("text 5"));
}

QTEST_GUILESS_MAIN(tst_GridTable)
#include "tst_GridTable.moc"
