/*
 * Checks that a completed task is written as a new top record of the completed-tasks file, and
 * what happens to the rows and headings already there. Records go in through AddToCompleteFile,
 * which works on the file alone, or AddToCompleteGrid, which changes a table in memory and saves
 * it too; the tests then load the file again and compare rows. The tests share one path in one
 * temporary folder, and init() deletes the file before each run, so none depends on what another
 * left.
 */
#include "platform/LocaleFormats.h"
#include "store/GridFile.h"
#include "store/GridTable.h"
#include "tasks/CompletedTasks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using CompletedTasks::Record;

const Record First{QStringLiteral("3/04/2024"),
                   QStringLiteral("09:30"),
                   QStringLiteral("Work"),
                   QStringLiteral("Tue 2/04/2024"),
                   QStringLiteral("Send the report\r\n"),
                   QStringLiteral("Sent by mail\r\n")};
// The empty cells and the line break inside the text check that both survive saving and loading.
const Record Second{QStringLiteral("4/04/2024"),
                    QStringLiteral("14:05"),
                    QString(),
                    QStringLiteral("Non date task"),
                    QStringLiteral("Call Anna\r\nabout May\r\n"),
                    QString()};

// Lists the fields in column order, so a record can be compared with a whole table row.
QStringList cells(const Record& r)
{
    return {r.compDate, r.time, r.category, r.origDate, r.what, r.compNotes};
}

GridTable loadFile(const QString& path)
{
    GridTable table;
    GridFile::LoadGridFile(table, path);
    return table;
}

} // namespace

class tst_CompletedTasks final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void missingFileIsCreatedWithHeadings();
    void newestRecordGoesOnTop();
    void rowOneReuse_data();
    void rowOneReuse();
    void headingsReplaceWhatTheFileHolds();
    void unreadableFileIsLeftAlone();
    void tableIsWidenedAndSaved();
    void recordFormats();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// If this fails, Qt Test skips the test functions, so none runs without a usable folder.
void tst_CompletedTasks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("gridComp.grd"));
}

void tst_CompletedTasks::init()
{
    // The result is ignored because there is no file to remove before the first test.
    QFile::remove(m_path);
}

void tst_CompletedTasks::missingFileIsCreatedWithHeadings()
{
    CompletedTasks::AddToCompleteFile(First, m_path);
    const GridTable saved = loadFile(m_path);
    QCOMPARE(saved.columnCount(), 6);
    // Headings plus one record: a new file must not keep a blank row under the record.
    QCOMPARE(saved.rowCount(), 2);
    QCOMPARE(saved.row(0),
             (QStringList{"Comp Date", "Time", "Category", "Orig Date", "What", "Comp Notes"}));
    QCOMPARE(saved.row(1), cells(First));
}

void tst_CompletedTasks::newestRecordGoesOnTop()
{
    CompletedTasks::AddToCompleteFile(First, m_path);
    CompletedTasks::AddToCompleteFile(Second, m_path);
    const GridTable saved = loadFile(m_path);
    QCOMPARE(saved.rowCount(), 3);
    QCOMPARE(saved.row(1), cells(Second));
    QCOMPARE(saved.row(2), cells(First));
}

void tst_CompletedTasks::rowOneReuse_data()
{
    QTest::addColumn<QStringList>("rowOne");
    QTest::addColumn<int>("rows");

    // The number is the row count expected after adding, headings included: 2 means row 1 was
    // overwritten, 3 that it was pushed down.
    QTest::newRow("empty row of a cleared table is reused") << QStringList() << 2;
    QTest::newRow("record is kept below") << cells(First) << 3;
    // A row with an empty first cell is still a record: it must not be overwritten.
    QTest::newRow("row without a date is kept") << QStringList{QString(),
                                                               QString(),
                                                               QStringLiteral("Work"),
                                                               QString(),
                                                               QStringLiteral("Kept\r\n"),
                                                               QString()}
                                                << 3;
}

void tst_CompletedTasks::rowOneReuse()
{
    QFETCH(QStringList, rowOne);
    QFETCH(int, rows);

    // Six columns and two rows: the headings and the row under test.
    GridTable table(6, 2);
    table.setRow(1, rowOne);
    CompletedTasks::AddToCompleteGrid(table, Second, m_path);

    QCOMPARE(table.rowCount(), rows);
    QCOMPARE(table.row(1), cells(Second));
    if (rows == 3) {
        // Brings the expected row to the table's six columns, as row() returns a cell for each
        // column.
        rowOne.resize(6);
        QCOMPARE(table.row(2), rowOne);
    }
    // The grid call must save as well, so the file and the table in memory have to match.
    QCOMPARE(loadFile(m_path), table);
}

void tst_CompletedTasks::headingsReplaceWhatTheFileHolds()
{
    // Wrong headings in the file are replaced on loading, while the records under them stay.
    GridTable old(6, 2);
    old.setRow(0, {QStringLiteral("a"), QStringLiteral("b")});
    old.setRow(1, cells(First));
    GridFile::SaveGridFile(old, m_path);

    const GridTable table = CompletedTasks::load(m_path);
    QCOMPARE(table.row(0), CompletedTasks::headings());
    QCOMPARE(table.row(1), cells(First));
}

void tst_CompletedTasks::unreadableFileIsLeftAlone()
{
    const QByteArray garbage("not a grid file\r\n");
    {
        // The inner block ends the file object's life, which writes the bytes out and closes the
        // file before the next call reads it.
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    QVERIFY_THROWS_EXCEPTION(FileError, CompletedTasks::AddToCompleteFile(First, m_path));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Unchanged bytes show that the error came before anything was written; otherwise the user's
    // old records would be lost.
    QCOMPARE(file.readAll(), garbage);
}

void tst_CompletedTasks::tableIsWidenedAndSaved()
{
    // The table of a window that has not loaded anything yet: one cell.
    GridTable table(1, 1);
    CompletedTasks::AddToCompleteGrid(table, First, m_path);
    QCOMPARE(table.columnCount(), 6);
    QCOMPARE(table.row(1), cells(First));
    QCOMPARE(loadFile(m_path), table);
}

void tst_CompletedTasks::recordFormats()
{
    LocaleFormats formats;
    formats.shortDateFormat = QStringLiteral("m/d/yy");
    formats.longTimeFormat = QStringLiteral("h:nn:ss AMPM");
    formats.fix2000();
    // The formats are shared by the whole process, and makeRecord takes no formats argument, so
    // they must be installed before the call.
    LocaleFormats::setCurrent(formats);

    const Record record = CompletedTasks::makeRecord(
        QDate(2024, 4, 3), QTime(14, 5, 31), QStringLiteral("Work"), QStringLiteral("To-do task"),
        QStringLiteral("a\r\n"), QStringLiteral("b\r\n"));
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once and
    // would skip this line.
    LocaleFormats::setCurrent(LocaleFormats());

    // The year comes out with four digits despite "yy", and the time loses its seconds: 14:05:31
    // becomes 2:05 PM.
    QCOMPARE(cells(record),
             (QStringList{"4/3/2024", "2:05 PM", "Work", "To-do task", "a\r\n", "b\r\n"}));
}

QTEST_GUILESS_MAIN(tst_CompletedTasks)
#include "tst_CompletedTasks.moc"
