// An archive written on a second thread: it holds the tables as they were when it began, even
// when they change meanwhile, it is the same archive a direct write makes, and a failure
// leaves the earlier archive whole.
#include "store/BackgroundArchive.h"
#include "store/GridFile.h"
#include "support/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Row 0 is left empty as the heading row, so the table gets one row more than asked for:
// tableOf(2, 5, "holiday") is 2 columns by 6 rows and its cell (1, 3) reads "holiday 3 1".
GridTable tableOf(int columns, int rows, const QString& text)
{
    GridTable table(columns, rows + 1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < columns; ++c)
            table.setCell(c, r, QStringLiteral("%1 %2 %3").arg(text).arg(r).arg(c));
    return table;
}

// Keeps the order of Archive::filePaths, so two archives compare file by file and a test can pick
// out one of them by its index.
QList<QByteArray> archiveBytes(const QString& base)
{
    QList<QByteArray> bytes;
    for (const QString& file : Archive::filePaths(base))
        bytes.append(fileBytes(file));
    return bytes;
}

struct Tables
{
    // The store as a load leaves it: rows held in the file's bytes.
    GridTable store;
    GridTable nonday = tableOf(3, 20, QStringLiteral("to do"));
    GridTable completed = tableOf(6, 30, QStringLiteral("done"));
    GridTable holidays = tableOf(2, 5, QStringLiteral("holiday"));
    QString abbrev;
    QString passwords;

    explicit Tables(const QTemporaryDir& dir)
        : abbrev(dir.filePath(QStringLiteral("abbrev.grd"))),
          passwords(dir.filePath(QStringLiteral("gridPass.grd")))
    {
        // The trip through bytes is what makes these loaded rows; assigning the result of tableOf
        // would hold plain texts. 5000 rows also give the writer enough work for the later edits
        // to overlap it.
        GridFile::fromBytes(store, GridFile::toBytes(tableOf(6, 5000, QStringLiteral("task"))));
        GridFile::SaveGridFile(tableOf(2, 3, QStringLiteral("abbrev")), abbrev);
        writeFileBytes(passwords, QByteArray(300, '\x5a'));
    }
    Archive::Sources sources() const
    {
        return {store, nonday, completed, holidays, abbrev, passwords, {}};
    }
};

} // namespace

class tst_BackgroundArchive final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void holdsTheTablesAsTheyWereWhenItBegan();
    void failureLeavesTheEarlierArchiveWhole();
};

void tst_BackgroundArchive::holdsTheTablesAsTheyWereWhenItBegan()
{
    QTemporaryDir dir;
    Tables tables(dir);
    const QString direct = dir.filePath(QStringLiteral("direct.arb"));
    // Written before any edit, this is the reference the background archive must match byte for
    // byte.
    Archive::MakeBackup(direct, tables.sources());

    const QString base = dir.filePath(QStringLiteral("Backup3.arb"));
    std::atomic<bool> reported{false};
    std::atomic<bool> onAnotherThread{false};
    const std::thread::id here = std::this_thread::get_id();
    BackgroundArchive archive;
    // The callback runs on the writing thread and captures the flags by reference, so they are
    // atomic and declared before the archive, which is destroyed first.
    archive.start(base, tables.sources(), [&](bool written) {
        onAnotherThread = std::this_thread::get_id() != here;
        reported = written;
    });
    // Changed at once, while the archive is being written.
    tables.store.setCell(3, 1, QStringLiteral("changed"));
    tables.store.removeRows(100, 2000);
    tables.completed.setCell(4, 1, QStringLiteral("changed"));
    // The flags and the files are settled only after the wait, so nothing is checked before it.
    QVERIFY(archive.wait());
    QVERIFY(reported);
    QVERIFY(onAnotherThread);
    QCOMPARE(archiveBytes(base), archiveBytes(direct));
}

void tst_BackgroundArchive::failureLeavesTheEarlierArchiveWhole()
{
    QTemporaryDir dir;
    Tables tables(dir);
    const QString base = dir.filePath(QStringLiteral("Backup3.arb"));
    Archive::MakeBackup(base, tables.sources());
    const QList<QByteArray> earlier = archiveBytes(base);
    tables.store.setCell(3, 1, QStringLiteral("newer"));
    const QString blocked = Archive::companionPath(base, QStringLiteral(".AR3"));
    // A folder takes the place of the .AR3 file, so no file can be written there and the archive
    // fails partway.
    QVERIFY(QFile::remove(blocked));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Backup3.AR3")));

    // -1 means the callback never ran, which keeps a missing report apart from a reported failure,
    // 0.
    std::atomic<int> reported{-1};
    BackgroundArchive archive;
    archive.start(base, tables.sources(), [&](bool written) { reported = written ? 1 : 0; });
    QVERIFY(!archive.wait());
    QCOMPARE(reported.load(), 0);
    QList<QByteArray> after = archiveBytes(base);
    // The test itself removed the .AR3 file, so its entry is taken from the earlier bytes; the
    // other files must be untouched.
    after[2] = earlier[2];
    QCOMPARE(after, earlier);
}

QTEST_GUILESS_MAIN(tst_BackgroundArchive)
#include "tst_BackgroundArchive.moc"
