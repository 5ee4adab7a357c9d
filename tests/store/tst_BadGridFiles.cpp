// Grid files as a user may have them after a crash, a bad copy or a hand edit: a header that
// claims more than the file holds is refused or costs nothing, and a load that drops anything
// the file held keeps the original beside it and says so once.
#include "platform/MessageBoxes.h"
#include "store/DamagedFile.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/GridTable.h"
#include "store/TaskStore.h"
#include "support/TestEnvironment.h"
#include "tasks/CompletedTasks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString badFixture(const char* name)
{
    return fixture(QStringLiteral("grid/bad/") + QLatin1String(name));
}

// Copies a fixture into the program folder under `name`, writable.
QString place(const TestEnvironment& env, const char* fixtureName, const QString& name)
{
    const QString path = env.homeFile(name);
    QFile::remove(path);
    if (!QFile::copy(badFixture(fixtureName), path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

const QDateTime kNow(QDate(2026, 12, 15), QTime(9, 30));
} // namespace

class tst_BadGridFiles final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerBeyondLimitsIsRefused_data();
    void headerBeyondLimitsIsRefused();
    void declaredRowsCostNothing();
    void droppedContentIsTold_data();
    void droppedContentIsTold();
    void damagedFileIsKeptAndToldOnce();
    void storeLoadKeepsOnlyWrittenRows();
    void completedFileIsKeptBeforeItIsRewritten();
};

void tst_BadGridFiles::headerBeyondLimitsIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("100000000 each way") << "header_100M.grd";
    QTest::newRow("largest int each way") << "header_intmax.grd";
    QTest::newRow("20 million rows") << "header_rows_20M.grd";
    QTest::newRow("1001 columns") << "header_columns_1001.grd";
}

void tst_BadGridFiles::headerBeyondLimitsIsRefused()
{
    QFETCH(QString, file);
    const QString path = fixture(QStringLiteral("grid/bad/") + file);
    GridTable table(3, 2);
    table.setCell(0, 1, QStringLiteral("kept"));
    try {
        GridFile::LoadGridFile(table, path);
        QFAIL("the file was read");
    } catch (const FileError& error) {
        QCOMPARE(error.message(), QStringLiteral("Not a grid data file: ") + path);
    }
    QCOMPARE(table.cell(0, 1), QStringLiteral("kept"));

    // The same header in a stream (the password list) is refused too.
    QBuffer stream;
    stream.setData(bytesOf(path));
    QVERIFY(stream.open(QIODevice::ReadOnly));
    QVERIFY_THROWS_EXCEPTION(FileError, GridFile::LoadGridStream(table, stream));
}

void tst_BadGridFiles::declaredRowsCostNothing()
{
    GridTable table;
    bool dropped = true;
    GridFile::LoadGridFile(table, badFixture("header_rows_9999999.grd"), &dropped);
    QVERIFY(!dropped);
    QCOMPARE(table.rowCount(), 9999999);
    QCOMPARE(table.cell(2, 1), QStringLiteral("Work"));
    QCOMPARE(table.cell(1, 9999998), QStringLiteral("10:00"));
    // No row between the written ones is held.
    QCOMPARE(table.nextStoredRow(2), 9999998);
    QCOMPARE(table.usedRowCount(), 9999999);

    // Written and read again, the table is the same.
    GridTable again;
    GridFile::fromBytes(again, GridFile::toBytes(table));
    QVERIFY(again == table);
}

void tst_BadGridFiles::droppedContentIsTold_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstCell");
    QTest::newRow("header 0,0") << "header_zero.grd" << true << 1 << "39085.101";
    QTest::newRow("header -6,-8") << "header_negative.grd" << true << 1 << "39085.101";
    QTest::newRow("fewer columns than the cells")
        << "too_few_columns.grd" << true << 2 << "39085.101";
    QTest::newRow("Ctrl-Z in the middle") << "ctrl_z_middle.grd" << true << 3 << "39085.101";
    QTest::newRow("garbage after the cells")
        << "garbage_after_header.grd" << true << 2 << "39085.101";
    QTest::newRow("Ctrl-Z padding at the end") << "ctrl_z_padding.grd" << false << 2 << "39085.101";
    QTest::newRow("far rows") << "header_rows_9999999.grd" << false << 9999999 << "39085.101";
    // Ten digits do not fit an int: the lines are left out, the number not read past its end.
    QTest::newRow("ten-digit row and column")
        << "ten_digit_numbers.grd" << true << 3 << "39085.101";
}

void tst_BadGridFiles::droppedContentIsTold()
{
    QFETCH(QString, file);
    QFETCH(bool, dropped);
    QFETCH(int, rows);
    QFETCH(QString, firstCell);
    GridTable table;
    bool lost = !dropped;
    GridFile::LoadGridFile(table, fixture(QStringLiteral("grid/bad/") + file), &lost);
    QCOMPARE(lost, dropped);
    QCOMPARE(table.rowCount(), rows);
    // The reading rules stay: what fits is read.
    QCOMPARE(table.cell(0, 1), rows > 1 ? firstCell : QString());
}

void tst_BadGridFiles::damagedFileIsKeptAndToldOnce()
{
    TestEnvironment env(kNow);
    const QString path = place(env, "ctrl_z_middle.grd", QStringLiteral("grid.grd"));
    QVERIFY(!path.isEmpty());
    const QByteArray original = bytesOf(path);
    const QString copy = path + QStringLiteral(".damaged-2026-12-15");

    GridTable table;
    DamagedFile::LoadGridFile(table, path);
    QCOMPARE(table.cell(1, 1), QStringLiteral("09:00"));
    QCOMPARE(bytesOf(copy), original);
    QCOMPARE(bytesOf(path), original);
    QCOMPARE(env.boxes().log().size(), 1);
    const QString message = env.boxes().log().first();
    QVERIFY2(message.startsWith(QStringLiteral("Warning: ")) && message.contains(path) &&
                 message.contains(copy),
             qPrintable(message));

    // Read again before any save: the copy is there already and nothing more is said.
    DamagedFile::LoadGridFile(table, path);
    QCOMPARE(env.boxes().log().size(), 1);

    // A save then replaces the damaged file; the copy stays. Another damaged file of the same
    // day gets a copy of its own.
    GridFile::SaveGridFile(table, path);
    QCOMPARE(bytesOf(copy), original);
    QVERIFY(!place(env, "header_zero.grd", QStringLiteral("grid.grd")).isEmpty());
    DamagedFile::LoadGridFile(table, path);
    QCOMPARE(bytesOf(copy + QStringLiteral("-2")), bytesOf(badFixture("header_zero.grd")));
    QCOMPARE(env.boxes().log().size(), 2);

    // A file that loses nothing is not copied.
    QVERIFY(!place(env, "ctrl_z_padding.grd", QStringLiteral("gridNon.grd")).isEmpty());
    DamagedFile::LoadGridFile(table, env.homeFile(QStringLiteral("gridNon.grd")));
    QCOMPARE(env.boxes().log().size(), 2);
    QCOMPARE(QDir(env.homePath()).entryList({QStringLiteral("gridNon.grd.*")}, QDir::Files),
             QStringList());
}

void tst_BadGridFiles::storeLoadKeepsOnlyWrittenRows()
{
    TestEnvironment env(kNow);
    const QString path = place(env, "header_rows_9999999.grd", QStringLiteral("grid.grd"));
    FilterState filter;
    TaskStore tasks(filter);
    tasks.loadStore();
    QCOMPARE(tasks.store().rowCount(), 3);
    QCOMPARE(tasks.store().cell(1, 1), QStringLiteral("09:00"));
    QCOMPARE(tasks.store().cell(1, 2), QStringLiteral("10:00"));
    QVERIFY(env.boxes().log().isEmpty());
    tasks.readFromStore(39086);
    QCOMPARE(tasks.day().cell(0, 1), QStringLiteral("10:00"));
}

void tst_BadGridFiles::completedFileIsKeptBeforeItIsRewritten()
{
    TestEnvironment env(kNow);
    const QString path = place(env, "too_few_columns.grd", QStringLiteral("gridComp.grd"));
    const QByteArray original = bytesOf(path);
    const CompletedTasks::Record record{QStringLiteral("15/12/2026"), QStringLiteral("09:30"),
                                        QStringLiteral("Home"),       QStringLiteral("14/12/2026"),
                                        QStringLiteral("Post"),       QString()};
    CompletedTasks::AddToCompleteFile(record, path);
    QCOMPARE(bytesOf(path + QStringLiteral(".damaged-2026-12-15")), original);
    QCOMPARE(env.boxes().log().size(), 1);
    GridTable saved;
    GridFile::LoadGridFile(saved, path);
    QCOMPARE(saved.cell(4, 1), QStringLiteral("Post"));

    // A header beyond the limits is an error; the file is left as it was.
    const QString huge = place(env, "header_100M.grd", QStringLiteral("gridComp.grd"));
    QVERIFY_THROWS_EXCEPTION(FileError, CompletedTasks::AddToCompleteFile(record, huge));
    QCOMPARE(bytesOf(huge), bytesOf(badFixture("header_100M.grd")));
}

QTEST_GUILESS_MAIN(tst_BadGridFiles)
#include "tst_BadGridFiles.moc"
