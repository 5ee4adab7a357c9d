/*
 * Checks grid files and streams from both ends: tables are turned into bytes and back, and known
 * bytes are read into tables whose cells, sizes and widths are then compared. Failed loads must
 * leave the table as it was, and failed saves must leave the file on disk as it was. The later
 * tests cover the two ways a file is read: bytes in exactly the written form stay as loaded lines
 * behind the rows, while other input goes through tolerant rules into held texts. Both must give
 * equal tables, and rows of both kinds must behave alike under every edit tried here. Each test
 * builds its own tables and folders, so none depends on another having run.
 */
#include "store/GridFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "support/ScopedFileSizeLimit.h"

namespace {
// The path is joined at compile time, so ORVENDA_TEST_DATA has to be defined as a string literal.
QString fixture(const char* name)
{
    return QStringLiteral(ORVENDA_TEST_DATA "/grid/") + QLatin1String(name);
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A device that accepts nothing: every write fails.
class FailingDevice final : public QIODevice
{
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};
} // namespace

// Qt Test pairs each slot ending in _data with the slot of the same name, which then runs once for
// each row the first one adds.
class tst_GridFile final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesTheDocumentedBytes();
    void roundTrip_data();
    void roundTrip();
    void escapingRules_data();
    void escapingRules();
    void readsWindows1252Cells();
    void skipsCellsOutsideTheTable();
    void ctrlZEndsTheData();
    void zeroCountsGiveOneCell();
    void loadReplacesOldContent();
    void brokenHeaderIsRefused();
    void ctrlZInATextDoesNotEndTheFile();
    void byteOrderMarkIsSkipped_data();
    void byteOrderMarkIsSkipped();
    void emptyFileKeepsDimensions();
    void missingFileLeavesTableUnchanged();
    void saveFailureNamesThePathAndKeepsOldFile();
    void fullDiskKeepsOldFile();
    void streamRoundTripAndStop();
    void streamRejectsBadNumbers();
    void streamWriteToFailingDevice();
    void quickAndTolerantReadingsAgree_data();
    void quickAndTolerantReadingsAgree();
    void loadedRowsActLikeHeldRows_data();
    void loadedRowsActLikeHeldRows();
};

// Compares with a stored file and not just with a second reading: a change made alike in the
// writer and the reader would pass a round trip, yet leave users' existing files unreadable.
void tst_GridFile::writesTheDocumentedBytes()
{
    GridTable table(3, 2);
    table.setColumnWidth(0, 84);
    table.setColumnWidth(1, 400);
    table.setColumnWidth(2, 54);
    table.setRow(0, {QStringLiteral("Category"), QStringLiteral("What"), QStringLiteral("Done?")});
    table.setRow(1, {QStringLiteral("Home"), QStringLiteral("Buy bread\r\nRing Anna"),
                     QStringLiteral("No")});
    QCOMPARE(GridFile::toBytes(table), readBytes(fixture("todo_two_lines.grd")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gridNon.grd"));
    GridFile::SaveGridFile(table, path);
    QCOMPARE(readBytes(path), readBytes(fixture("todo_two_lines.grd")));

    GridTable loaded;
    GridFile::LoadGridFile(loaded, fixture("todo_two_lines.grd"));
    QVERIFY(loaded == table);
}

void tst_GridFile::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("commas") << QStringLiteral("a,b,c");
    QTest::newRow("two lines") << QStringLiteral("x\r\ny");
    QTest::newRow("ends with line break") << QStringLiteral("note\r\n");
    QTest::newRow("tab without CR") << QStringLiteral("a\tb");
    QTest::newRow("LF without CR") << QStringLiteral("a\nb");
    QTest::newRow("accents and CJK") << QStringLiteral("Crème brûlée — 中文");
    QTest::newRow("outside the basic plane") << QStringLiteral("party 🎉 time");
    QTest::newRow("line breaks and accents") << QStringLiteral("día 1\r\nnoël");
    // Width lines begin with "cw" too. The cell's line begins with its column and row, "3,2,cw
    // 1,2", so the text must come back as text and change no width.
    QTest::newRow("starts with cw") << QStringLiteral("cw 1,2");
}

void tst_GridFile::roundTrip()
{
    QFETCH(QString, text);
    GridTable table(6, 4);
    table.setColumnWidth(3, 250);
    // Row 1 stays empty and column 3 is set before column 0, so the file must place cells by their
    // numbers and not by the order they were set.
    table.setCell(3, 2, text);
    table.setCell(0, 2, QStringLiteral("39083.101"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.grd"));
    GridFile::SaveGridFile(table, path);
    GridTable loaded;
    GridFile::LoadGridFile(loaded, path);
    QCOMPARE(loaded.cell(3, 2), text);
    QVERIFY(loaded == table);
}

// In a text with line breaks CR is written as TAB and LF as backspace, which keeps each cell on
// one line of the file. Texts without a CR are written as they are, so a lone TAB or LF survives.
void tst_GridFile::escapingRules_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("readBack");
    QTest::newRow("CR LF") << QByteArray("x\r\ny") << QByteArray("x\t\by") << QByteArray("x\r\ny");
    QTest::newRow("tab only") << QByteArray("a\tb") << QByteArray("a\tb") << QByteArray("a\tb");
    // The format cannot carry a TAB in a text that has line breaks.
    QTest::newRow("tab and CR") << QByteArray("a\tb\r\nc") << QByteArray("a\tb\t\bc")
                                << QByteArray("a\rb\r\nc");
    QTest::newRow("LF only") << QByteArray("a\nb") << QByteArray("a\nb") << QByteArray("a\nb");
}

// The rules are checked on the two functions alone and then through a whole table, so a reader or
// writer that skipped them would be noticed. The expected text is readBack and not cell, since one
// case does not survive the trip.
void tst_GridFile::escapingRules()
{
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, readBack);
    QCOMPARE(GridFile::EncodeCellText(cell), written);
    QCOMPARE(GridFile::DecodeCellText(written), readBack);

    GridTable table(2, 2);
    table.setCell(1, 1, QString::fromLatin1(cell));
    GridTable loaded;
    GridFile::fromBytes(loaded, GridFile::toBytes(table));
    QCOMPARE(loaded.cell(1, 1), QString::fromLatin1(readBack));
}

void tst_GridFile::readsWindows1252Cells()
{
    GridTable table;
    GridFile::LoadGridFile(table, fixture("windows1252.grd"));
    QCOMPARE(table.cell(0, 1), QStringLiteral("Café"));
    QCOMPARE(table.cell(1, 1), QStringLiteral("Crème brûlée € 5"));
    // Saved again as UTF-8, it reads back the same.
    GridTable again;
    GridFile::fromBytes(again, GridFile::toBytes(table));
    QCOMPARE(again.cell(1, 1), QStringLiteral("Crème brûlée € 5"));
    // In Windows-1252 the é is the single byte E9; after saving it must be the UTF-8 pair C3 A9.
    QVERIFY(GridFile::toBytes(table).contains("Caf\xc3\xa9"));
}

void tst_GridFile::skipsCellsOutsideTheTable()
{
    GridTable table;
    GridFile::LoadGridFile(table, fixture("out_of_range.grd"));
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(table.rowCount(), 10);
    QCOMPARE(table.columnWidth(0), 50);
    QCOMPARE(table.cell(0, 1), QStringLiteral("second")); // a later line replaces an earlier one
    QCOMPARE(table.cell(1, 2), QStringLiteral("a,b,c"));
    QCOMPARE(table.cell(2, 3), QStringLiteral("kept")); // reading goes on after a blank line
    QVERIFY(table.cell(1, 9).isEmpty());
}

void tst_GridFile::ctrlZEndsTheData()
{
    GridTable table;
    GridFile::LoadGridFile(table, fixture("ctrl_z.grd"));
    QCOMPARE(table.cell(0, 1), QStringLiteral("before"));
    QVERIFY(table.cell(1, 1).isEmpty());
}

void tst_GridFile::zeroCountsGiveOneCell()
{
    // Starts at 4 by 4, so the single cell must come from the file's header and not from a table
    // that was that small already.
    GridTable table(4, 4);
    GridFile::LoadGridFile(table, fixture("zero_counts.grd"));
    QCOMPARE(table.columnCount(), 1);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.cell(0, 0), QStringLiteral("only"));
}

void tst_GridFile::loadReplacesOldContent()
{
    GridTable table(3, 2);
    table.setCell(2, 1, QStringLiteral("old"));
    table.setCell(0, 0, QStringLiteral("old header"));
    GridFile::LoadGridFile(table, fixture("todo_two_lines.grd"));
    QCOMPARE(table.cell(2, 1), QStringLiteral("No"));
    QCOMPARE(table.cell(0, 0), QStringLiteral("Category"));

    // A file with only its header line leaves no trace of earlier cells either.
    GridTable other(2, 3);
    other.setCell(1, 2, QStringLiteral("stale"));
    // The header repeats the table's own size, 2 by 3. A load that relied on resizing to drop old
    // cells would therefore leave "stale" in place.
    GridFile::fromBytes(other, QByteArray("2,3\r\n"));
    QVERIFY(other.cell(1, 2).isEmpty());
}

void tst_GridFile::brokenHeaderIsRefused()
{
    GridTable table(2, 2);
    table.setCell(1, 1, QStringLiteral("keep"));
    // QFAIL returns from the test at once, so it is reached only when no exception was thrown. The
    // cell check after the block shows that the header is judged before the table is touched.
    try {
        GridFile::LoadGridFile(table, fixture("broken_header.grd"));
        QFAIL("a file without a header line must not load");
    } catch (const FileError& e) {
        QVERIFY(e.message().contains(fixture("broken_header.grd")));
    }
    QCOMPARE(table.cell(1, 1), QStringLiteral("keep"));
}

void tst_GridFile::ctrlZInATextDoesNotEndTheFile()
{
    // A Ctrl-Z ends a file's data on reading: one pasted or imported into a text must not take
    // the cells after it along at the next start.
    GridTable table(6, 4);
    // One mark stands inside a text and two stand at the end of another, after a line break, so
    // both places are covered, as is a row that follows them.
    table.setRow(1, {"39083.100", "09:00", "Work", "Report\x1a due", "No", "No"});
    table.setRow(2, {"39084.100", "", "Home", "two\r\nlines \x1a\x1a", "No", "No"});
    table.setRow(3, {"39085.100", "", "Home", "after it", "No", "No"});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.grd"));
    GridFile::SaveGridFile(table, path);
    // Looks at the raw bytes: a single mark left in the file would end the data there on the next
    // load.
    QVERIFY(!readBytes(path).contains('\x1a'));
    GridTable loaded;
    bool dropped = true;
    GridFile::LoadGridFile(loaded, path, &dropped);
    QVERIFY(!dropped);
    // Each mark is replaced by one space, so "Report", the mark and " due" give two spaces, and
    // the space and two marks in the next row give three.
    QCOMPARE(loaded.cell(3, 1), QStringLiteral("Report  due"));
    QCOMPARE(loaded.cell(3, 2), QStringLiteral("two\r\nlines   "));
    QCOMPARE(loaded.row(3), table.row(3));

    // The stream form (the password list's plain text) has no end mark: it keeps the text.
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // The same table is written again with its marks still in it, which also shows that saving to
    // a file did not alter the texts in memory.
    GridFile::SaveGridStream(table, stream);
    stream.seek(0);
    GridTable fromStream;
    GridFile::LoadGridStream(fromStream, stream);
    QVERIFY(fromStream == table);
}

void tst_GridFile::byteOrderMarkIsSkipped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray written = readBytes(fixture("todo_two_lines.grd"));
    // The mark is the three bytes EF BB BF. Left in place it would stand before the first number
    // and spoil the header line.
    QTest::newRow("written form") << QByteArray("\xef\xbb\xbf") + written;
    // Lines ending in CR alone take the tolerant reading.
    QTest::newRow("tolerant form")
        << QByteArray("\xef\xbb\xbf") + QByteArray(written).replace("\r\n", "\r");
}

void tst_GridFile::byteOrderMarkIsSkipped()
{
    // Editors that save UTF-8 may put a byte-order mark before the header line.
    QFETCH(QByteArray, bytes);
    GridTable expected;
    GridFile::LoadGridFile(expected, fixture("todo_two_lines.grd"));
    GridTable table;
    bool dropped = true;
    GridFile::fromBytes(table, bytes, QStringLiteral("gridNon.grd"), &dropped);
    QVERIFY(!dropped);
    QVERIFY(table == expected);
    // The mark is not carried over: saving gives the plain written form, whichever of the two
    // readings was used.
    QCOMPARE(GridFile::toBytes(table), readBytes(fixture("todo_two_lines.grd")));

    GridTable fromFile;
    GridFile::LoadGridFile(fromFile, fixture("byte_order_mark.grd"));
    QCOMPARE(fromFile.row(0), expected.row(0));
    QCOMPARE(fromFile.cell(1, 1), QStringLiteral("Buy bread"));
}

// Empty bytes have no header to take a size from, so the table keeps its 4 columns and 3 rows but
// loses its cells. This differs from a header line that cannot be read, which is refused.
void tst_GridFile::emptyFileKeepsDimensions()
{
    GridTable table(4, 3);
    table.setCell(1, 1, QStringLiteral("x"));
    GridFile::fromBytes(table, QByteArray());
    QCOMPARE(table.columnCount(), 4);
    QCOMPARE(table.rowCount(), 3);
    QVERIFY(table.cell(1, 1).isEmpty());
}

void tst_GridFile::missingFileLeavesTableUnchanged()
{
    GridTable table(2, 2);
    table.setCell(1, 1, QStringLiteral("keep"));
    const QString path = QStringLiteral("/nonexistent/folder/grid.grd");
    try {
        GridFile::LoadGridFile(table, path);
        QFAIL("loading a missing file must fail");
    } catch (const FileError& e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot open file ") + path);
    }
    QCOMPARE(table.cell(1, 1), QStringLiteral("keep"));
}

void tst_GridFile::saveFailureNamesThePathAndKeepsOldFile()
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("grid.grd"));
    QFile::copy(fixture("todo_two_lines.grd"), old);
    // A folder standing where the file should go cannot be replaced by a file.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("blocked")));
    // Here the parent of the target is a regular file, so nothing can be created below it. The
    // loop thus meets two failures: a target that cannot be replaced and a folder that does not
    // exist.
    const QString inside = dir.filePath(QStringLiteral("grid.grd/child.grd"));
    for (const QString& path : {blocked, inside}) {
        try {
            GridFile::SaveGridFile(GridTable(2, 2), path);
            QFAIL("saving must fail");
        } catch (const FileError& e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot Create ") + path);
        }
    }
    QCOMPARE(readBytes(old), readBytes(fixture("todo_two_lines.grd")));
    // The exact list also shows that no partly written file stays behind; folders such as
    // "blocked" are not listed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("grid.grd")});
}

void tst_GridFile::fullDiskKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.grd"));
    QVERIFY(QFile::copy(fixture("todo_two_lines.grd"), path));
    GridTable big(6, 100); // about 5 KB: less than the write buffer
    for (int r = 1; r < big.rowCount(); ++r)
        big.setCell(3, r, QStringLiteral("a task text long enough to fill the disk"));
    {
        // With 1024 bytes allowed and about 5 KB waiting in the buffer, the error may show only
        // when the buffer is flushed, so a save that checked just its own write calls would report
        // success. The limit ends with this block, before the files are examined.
        const ScopedFileSizeLimit limit(1024);
        QVERIFY_THROWS_EXCEPTION(FileError, GridFile::SaveGridFile(big, path));
    }
    QCOMPARE(readBytes(path), readBytes(fixture("todo_two_lines.grd")));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("grid.grd")});
}

void tst_GridFile::streamRoundTripAndStop()
{
    GridTable table(6, 3);
    table.setCell(1, 1, QStringLiteral("user"));
    table.setCell(2, 2, QStringLiteral("two\r\nlines, with commas"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    GridFile::SaveGridStream(table, buffer);
    const qint64 end = buffer.pos();
    // The padding opens with a line break, which gives the reader an empty line after the last
    // cell. Without such a stop it would go on into "padding" as if it were grid data.
    buffer.write(QByteArray("\r\npadding"));
    buffer.seek(0);
    GridTable loaded;
    GridFile::LoadGridStream(loaded, buffer);
    QVERIFY(loaded == table);
    // Reading stops at the line with an empty column field, and the device is left there.
    QCOMPARE(buffer.pos(), end);
}

// The third line has "x" where the column number belongs. A stream is refused for this as a whole,
// while a grid file is still read without the lines that do not fit.
void tst_GridFile::streamRejectsBadNumbers()
{
    QBuffer buffer;
    buffer.setData("2,2\r\ncw 0,64\r\nx,1,text\r\n");
    buffer.open(QIODevice::ReadOnly);
    GridTable table;
    QVERIFY_THROWS_EXCEPTION(FileError, GridFile::LoadGridStream(table, buffer));
}

void tst_GridFile::streamWriteToFailingDevice()
{
    FailingDevice device;
    device.open(QIODevice::WriteOnly);
    QVERIFY_THROWS_EXCEPTION(FileError, GridFile::SaveGridStream(GridTable(2, 2), device));
}

namespace {
// Every cell of both tables, as one text per row, and their dimensions and widths.
QStringList dump(const GridTable& table)
{
    // For storeBytes the first entry is "6x6 64 40 64 300 64 64": size, then the widths in column
    // order. Comparing lists of texts lets a failing test show which row differs, which comparing
    // two tables with == would not.
    QStringList out{QStringLiteral("%1x%2").arg(table.columnCount()).arg(table.rowCount())};
    for (int c = 0; c < table.columnCount(); ++c)
        out.last() += QStringLiteral(" %1").arg(table.columnWidth(c));
    for (int r = 0; r < table.rowCount(); ++r)
        out.append(table.row(r).join(QLatin1Char('|')));
    return out;
}

// The same cells held as texts (no loaded rows).
GridTable heldCopy(const GridTable& table)
{
    // Setting every row from its texts is what cuts the tie to the file's bytes. Widths are copied
    // one by one because a new table has its own.
    GridTable out(table.columnCount(), table.rowCount());
    for (int c = 0; c < table.columnCount(); ++c)
        out.setColumnWidth(c, table.columnWidth(c));
    for (int r = 0; r < table.rowCount(); ++r)
        out.setRow(r, table.row(r));
    return out;
}

// Rows 3 and 5 have no cells, so there is a gap between used rows and an empty one at the end. The
// last line has no CR LF, and the texts include accents, commas, markup and an encoded line break.
const QByteArray storeBytes = "6,6\r\ncw 0,64\r\ncw 1,40\r\ncw 2,64\r\ncw 3,300\r\ncw 4,64\r\n"
                              "cw 5,64\r\n0,0,Key\r\n3,0,What\r\n"
                              "0,1,46000.101\r\n1,1,09:00\r\n3,1,Caf\xc3\xa9, \"quoted\" & <b>\r\n"
                              "0,2,46000.102\r\n3,2,two\t\blines\r\n4,2,Yes\r\n"
                              "0,4,46001.101\r\n2,4,Work\r\n5,4,No";
} // namespace

// The second column tells whether the bytes are in the form the writer itself makes, and so may
// stay as loaded lines. It concerns only the way of reading; the cells must be right either way.
void tst_GridFile::quickAndTolerantReadingsAgree_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("quick");
    QTest::newRow("written form") << storeBytes << true;
    QTest::newRow("written form, final CR LF") << storeBytes + "\r\n" << true;
    // No row is used here, so there are no loaded lines to find even though the form is right; the
    // test allows for that through usedRowCount.
    QTest::newRow("header only") << QByteArray("3,2\r\n") << true;
    // Anything else is read by the tolerant rules, with the same result as before.
    QTest::newRow("empty line") << storeBytes + "\r\n\r\n" << false;
    QTest::newRow("CR without LF") << QByteArray("2,3\r0,1,a\r1,1,b\r\n") << false;
    QTest::newRow("rows out of order") << QByteArray("2,3\r\n0,2,b\r\n0,1,a\r\n") << false;
    // Row 1 comes back after row 2, so its cells are not one unbroken stretch of the bytes and
    // cannot be held as such.
    QTest::newRow("row split") << QByteArray("2,3\r\n0,1,a\r\n0,2,b\r\n1,1,c\r\n") << false;
    QTest::newRow("cell twice") << QByteArray("2,3\r\n0,1,a\r\n0,1,b\r\n") << false;
    QTest::newRow("empty text") << QByteArray("2,3\r\n0,1,\r\n1,1,b\r\n") << false;
    QTest::newRow("leading zero") << QByteArray("2,3\r\n0,01,a\r\n") << false;
    QTest::newRow("outside the table") << QByteArray("2,3\r\n0,1,a\r\n0,7,b\r\n") << false;
    QTest::newRow("Windows-1252") << QByteArray("2,3\r\n0,1,caf\xe9\r\n") << false;
    QTest::newRow("width after cells") << QByteArray("2,3\r\n0,1,a\r\ncw 1,90\r\n") << false;
    // One end mark after the data does not cost the quick reading.
    QTest::newRow("end mark") << storeBytes + "\r\n\x1a" << true;
    // Line ends are found a 64-byte block at a time: texts of every length from 1 to 150,
    // so that CRs fall on, before and after every block edge.
    QByteArray lengths("2,151\r\n");
    // Row n holds n letters, so each line is at least one byte longer than the one before and its
    // CR drifts across the block edges. Row 1 is "1,1,b"; the rows run to 150, hence 151 in the
    // header.
    for (int n = 1; n <= 150; ++n)
        lengths += "1," + QByteArray::number(n) + ',' + QByteArray(n, char('a' + n % 26)) + "\r\n";
    QTest::newRow("texts across blocks") << lengths << true;
    // Bytes above 127 are checked a block at a time too: valid UTF-8 on both sides of block
    // edges keeps the quick reading, one Windows-1252 byte far into a long text does not.
    QByteArray accents("2,41\r\n");
    // Each row puts one more letter before the two-byte é, so that the pair falls at shifting
    // places and is at times split by a block edge.
    for (int n = 1; n <= 40; ++n)
        accents += "1," + QByteArray::number(n) + ',' + QByteArray(n, 'a') + "\xc3\xa9\r\n";
    QTest::newRow("accents across blocks") << accents << true;
    QTest::newRow("Windows-1252 first in a text") << QByteArray("2,3\r\n0,1,\xe9tt\r\n") << false;
    QTest::newRow("Windows-1252 far into a long text")
        << QByteArray("2,3\r\n0,1,a\r\n1,1," + QByteArray(150, 'b') + "\xe9" + QByteArray(20, 'c') +
                      "\r\n")
        << false;
    // Rows 1, 10 and 12 begin with the same digit. A comparison of too few digits would take
    // "0,10,c" for a further cell of row 1.
    QTest::newRow("row numbers sharing digits")
        << QByteArray("2,13\r\n0,1,a\r\n1,1,b\r\n0,10,c\r\n1,10,d\r\n0,12,e\r\n") << true;
    // Columns go from 0 to 11 and from 3 to 10, so they must be compared as numbers: as texts "10"
    // sorts before "3" and the second row would seem to go backwards.
    QTest::newRow("two-digit columns")
        << QByteArray("12,3\r\n0,1,a\r\n11,1,b\r\n3,2,c\r\n10,2,d\r\n") << true;
    // The second line is long enough for the shortcut that compares only the row field of a
    // line in the row before.
    QTest::newRow("column going back within a row")
        << QByteArray("3,3\r\n1,1,a\r\n0,1,bbbbbbbbbb\r\n") << false;
    QTest::newRow("column repeated within a row")
        << QByteArray("3,3\r\n1,1,a\r\n1,1,bbbbbbbbbb\r\n") << false;
    // A tenth digit in a number field is no number of the written form.
    QTest::newRow("ten-digit column") << QByteArray("2,3\r\n0,1,a\r\n9999999999,1,b\r\n") << false;
    QTest::newRow("ten-digit row") << QByteArray("2,3\r\n0,1,a\r\n1,9999999999,b\r\n") << false;
}

void tst_GridFile::quickAndTolerantReadingsAgree()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, quick);
    GridTable table;
    bool dropped = true;
    GridFile::fromBytes(table, bytes, QString(), &dropped);
    // Stays true only when no row has loaded lines, which is how the test tells from outside that
    // the tolerant reading was taken.
    bool held = true;
    for (int r = 0; r < table.rowCount(); ++r)
        held = held && table.loadedRowLines(r).empty();
    QCOMPARE(!held, quick && table.usedRowCount() > 0);

    // An empty line after the data sends the same cells through the tolerant rules.
    GridTable tolerant;
    bool tolerantDropped = true;
    // The empty line must go before an end mark: after it, the reader would never see it and both
    // tables would be read the same way.
    const qsizetype end = bytes.endsWith("\x1a") ? bytes.size() - 1 : bytes.size();
    GridFile::fromBytes(tolerant, QByteArray(bytes).insert(end, "\r\n\r\n"), QString(),
                        &tolerantDropped);
    // Guards the comparison below: if this table were read quickly too, the two readings would not
    // be compared at all.
    QVERIFY(tolerant.loadedRowLines(1).empty());
    QCOMPARE(dump(table), dump(tolerant));
    // Both readings must also agree on whether anything was lost, as for the cell in row 7 of a
    // table with 3 rows.
    QCOMPARE(dropped, tolerantDropped);
    QCOMPARE(GridFile::toBytes(table), GridFile::toBytes(tolerant));
    QVERIFY(table == tolerant);
}

// Each operation is a word and its arguments, split at spaces by the test. Columns come before
// rows, as in the calls: "set 3 2 changed" sets column 3 of row 2, and "-" stands for an empty
// text.
void tst_GridFile::loadedRowsActLikeHeldRows_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("nothing") << "none";
    QTest::newRow("set a cell") << "set 3 2 changed";
    QTest::newRow("empty a cell") << "set 3 1 -";
    // Row 3 has no line in storeBytes, so the new text has no loaded row to be added to.
    QTest::newRow("set in an empty row") << "set 1 3 new";
    QTest::newRow("insert before") << "insert 1";
    QTest::newRow("remove before") << "remove 1";
    QTest::newRow("splice") << "splice 2 1 3";
    QTest::newRow("move") << "move 4 1";
    QTest::newRow("permute") << "permute";
    QTest::newRow("fewer rows") << "dimensions 6 3";
    QTest::newRow("fewer columns") << "dimensions 3 6";
    QTest::newRow("more of both") << "dimensions 8 9";
    QTest::newRow("clear") << "clear";
    QTest::newRow("remove all") << "splice 0 6 0";
}

void tst_GridFile::loadedRowsActLikeHeldRows()
{
    QFETCH(QString, operation);
    GridTable loaded;
    GridFile::fromBytes(loaded, storeBytes);
    // Without this check and the one on the copy, a change in how rows are held could leave the
    // test comparing two tables of the same kind.
    QVERIFY(!loaded.loadedRowLines(2).empty());
    GridTable held = heldCopy(loaded);
    QVERIFY(held.loadedRowLines(2).empty());
    QCOMPARE(dump(loaded), dump(held));

    const QStringList op = operation.split(QLatin1Char(' '));
    const auto arg = [&](int i) { return op.at(i).toInt(); };
    // The same call is made on both tables, so the held one serves as the model and no expected
    // result has to be written out for each operation.
    for (GridTable* table : {&loaded, &held}) {
        if (op[0] == QLatin1String("set"))
            table->setCell(arg(1), arg(2), op[3] == QLatin1String("-") ? QString() : op[3]);
        else if (op[0] == QLatin1String("insert"))
            table->insertRow(arg(1));
        else if (op[0] == QLatin1String("remove"))
            table->removeRow(arg(1));
        else if (op[0] == QLatin1String("splice"))
            table->spliceRows(arg(1), arg(2), arg(3));
        else if (op[0] == QLatin1String("move"))
            table->moveRow(arg(1), arg(2));
        else if (op[0] == QLatin1String("permute"))
            table->permuteRows(1, {4, 2, 5, 1, 3});
        else if (op[0] == QLatin1String("dimensions"))
            table->setDimensions(arg(1), arg(2));
        else if (op[0] == QLatin1String("clear"))
            table->clearCells();
    }
    // Compared in four ways, since each can miss something: the cells and sizes, the count of used
    // rows, the written bytes, where loaded lines might be copied out stale, and the table's own
    // ==.
    QCOMPARE(dump(loaded), dump(held));
    QCOMPARE(loaded.usedRowCount(), held.usedRowCount());
    // The rows nextStoredRow skips hold no text.
    for (int r = 0; r < loaded.rowCount(); ++r)
        for (int skipped = r; skipped < loaded.nextStoredRow(r); ++skipped)
            QVERIFY(held.isRowEmpty(skipped));
    QCOMPARE(GridFile::toBytes(loaded), GridFile::toBytes(held));
    QVERIFY(loaded == held);
}

QTEST_GUILESS_MAIN(tst_GridFile)
#include "tst_GridFile.moc"
