/*
 * Checks that the program's data files can be copied into an archive of up to six files with a
 * common base name, and brought back from it. The Data fixture writes known tables to the program
 * folder and loads them into memory; its sources() feed a backup, its targets() receive a restore,
 * and the tests then compare file bytes and tables. A restore first archives the current data, so
 * the tests follow three sets: the archive, the live files and the pre-restore copy. The program
 * folder belongs to the TestEnvironment, which therefore has to exist before a Data. A second Data
 * overwrites the table files of the first, so the older set must be archived before the newer one
 * is built.
 */
#include "platform/ProgramFolder.h"
#include "store/Archive.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"
#include "support/Files.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The first row fixes the number of columns. With no rows, value(0) gives an empty list and the
// table is 0 by 0.
GridTable tableOf(const QList<QStringList>& rows)
{
    GridTable table(static_cast<int>(rows.value(0).size()), static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        table.setRow(r, rows[r]);
    return table;
}

// The data of one program folder: the six files written, the tables held in memory as the
// organiser holds them after loading the files.
struct Data
{
    // The tag goes into a text of each table, so that the files and tables of two fixtures differ
    // and a test can tell whose data it finds. Abbreviations and passwords are not written here; a
    // test that wants them calls the two write methods.
    explicit Data(const QString& tag) : tasks(filter)
    {
        const QString t = tag;
        // The cells include an empty one, a line break, double quotes and, further down, a
        // non-ASCII letter, so saving and loading have to cope with all of these.
        const GridTable store =
            tableOf({{"Key", "Time", "Category", "What", "Done", "Alarm"},
                     {"39083.100", "9:00", "Work", t + " first", "No", "No"},
                     {"39084.100", "", "Home", t + " two\r\nlines", "Yes", "No"}});
        const GridTable nonday =
            tableOf({{"Category", "What", "Done?"}, {"Home", t + " to do, \"quoted\"", "No"}});
        const GridTable comp =
            tableOf({{"Comp Date", "Time", "Category", "Orig Date", "What", "Comp Notes"},
                     {"01/01/2007", "10:00", "Work", "Mon 01/01/2007", t + " done", "notes ä"}});
        const GridTable holiday = tableOf({{"Name", "Rule"}, {t + " holiday", "1 1"}});
        GridFile::SaveGridFile(store, path("grid.grd"));
        GridFile::SaveGridFile(nonday, path("gridNon.grd"));
        GridFile::SaveGridFile(comp, path("gridComp.grd"));
        GridFile::SaveGridFile(holiday, path("holiday.grd"));
        // Loading follows the saves, so memory holds what the files give back and not the literals
        // above. Tests that compare tables after a restore rely on this.
        tasks.load();
        GridFile::LoadGridFile(completed, path("gridComp.grd"));
        GridFile::LoadGridFile(holidays, path("holiday.grd"));
    }

    static QString path(const QString& name) { return ProgramFolder::filePath(name); }

    // The file stays in the program folder when another Data is built in the same environment, as
    // the constructor does not touch it.
    void writeAbbreviations(const QString& tag)
    {
        GridFile::SaveGridFile(tableOf({{"Code", "Text"}, {"ty", tag + " thank you"}}),
                               path("abbrev.grd"));
    }
    // Raw bytes, not a grid: the archive treats the password list as an opaque file.
    void writePasswords(const QByteArray& bytes) { writeFileBytes(path("gridPass.grd"), bytes); }

    // The tables come from memory, while abbreviations and passwords are given as paths because
    // their files are copied as they are. With no hook set, the password bytes go into the archive
    // unchanged.
    Archive::Sources sources() const
    {
        return {tasks.store(),      tasks.nonday(),       completed, holidays,
                path("abbrev.grd"), path("gridPass.grd"), {}};
    }
    // Not const, as a restore replaces the tasks and the completed table in memory. For holidays
    // only the file's path is handed over, so the holidays member keeps its old content after a
    // restore; tests check the file instead.
    Archive::RestoreTargets targets()
    {
        return {tasks,
                completed,
                path("gridComp.grd"),
                path("holiday.grd"),
                path("abbrev.grd"),
                path("gridPass.grd"),
                path(Archive::beforeRestoreName()),
                {}};
    }

    // Has to stay ahead of tasks: members are initialised in the order they are declared, and the
    // constructor passes filter to tasks.
    FilterState filter;
    TaskStore tasks;
    GridTable completed;
    GridTable holidays;
};

// The order is that of Archive::filePaths(): grid.grd goes to the base file, gridNon.grd to .AR2,
// gridComp.grd to .AR3, holiday.grd to .AR4, abbrev.grd to .AR5 and gridPass.grd to .AR6.
// Comparisons of the two byte lists go by position, so a change here breaks them.
const QStringList kDataFiles{"grid.grd",    "gridNon.grd", "gridComp.grd",
                             "holiday.grd", "abbrev.grd",  "gridPass.grd"};

// The data files' bytes, in archive order.
QList<QByteArray> dataFileBytes()
{
    QList<QByteArray> bytes;
    for (const QString& name : kDataFiles)
        bytes.append(fileBytes(Data::path(name)));
    return bytes;
}

// Gives the archive's bytes in the same order as dataFileBytes(), so the two lists can be compared
// directly.
QList<QByteArray> archiveBytes(const QString& base)
{
    QList<QByteArray> bytes;
    for (const QString& file : Archive::filePaths(base))
        bytes.append(fileBytes(file));
    return bytes;
}

} // namespace

// Qt Test runs a slot once for each row that its _data twin adds. Tests that touch files build
// their own TestEnvironment, so none depends on what another left behind.
class tst_Archive final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void companionPath_data();
    void companionPath();
    void backupCopiesEveryFileByteForByte_data();
    void backupCopiesEveryFileByteForByte();
    void backupWithoutAbbreviationsOrPasswords();
    void failedBackupNamesTheFileAndKeepsTheEarlierArchive_data();
    void failedBackupNamesTheFileAndKeepsTheEarlierArchive();
    void autoBackupNameFollowsTheWeekday_data();
    void autoBackupNameFollowsTheWeekday();
    void autoBackupOfATuesdayWritesBackup3();
    void restoreBringsEverythingBackAndArchivesTheCurrentDataFirst();
    void restoreOfAnArchiveWithoutAbbreviationsAndPasswords();
    void restoreWithACorruptCompletedTable();
    void restoreWithAMissingFileChangesNothing_data();
    void restoreWithAMissingFileChangesNothing();
    void restoreStopsWhenTheCurrentDataCannotBeArchived();
    void restoreOfThePreRestoreArchiveItself();
    void restoreOfAnArchiveMadeWithoutPasswordsRemovesTheList();
    void archiveAndRestoredFilesAreTheUsersAlone();
    void passwordCopyGoesThroughTheHooks();
};

void tst_Archive::companionPath_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    QTest::newRow("arb") << "/d/backup.arb"
                         << "/d/backup.AR2";
    QTest::newRow("no extension") << "/d/backup"
                                  << "/d/backup.AR2";
    // Only a dot in the file name starts an extension. Cutting at the last dot of the whole path
    // would give "/d.AR2".
    QTest::newRow("dot in folder only") << "/d.x/backup"
                                        << "/d.x/backup.AR2";
    // Only the last extension is replaced, so "my.old" survives.
    QTest::newRow("two dots") << "/d/my.old.arb"
                              << "/d/my.old.AR2";
    QTest::newRow("spaces, quotes, umlauts") << "/d/Mein \"altes\" Büro.arb"
                                             << "/d/Mein \"altes\" Büro.AR2";
}

void tst_Archive::companionPath()
{
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QCOMPARE(Archive::companionPath(base, QStringLiteral(".AR2")), expected);
}

void tst_Archive::backupCopiesEveryFileByteForByte_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::newRow("backup.arb") << "backup.arb"
                                << "backup.arb";
    // No ".arb" is added to the name: the base file is "backup" itself, next to backup.AR2 to
    // backup.AR6.
    QTest::newRow("no extension: that name and five companions") << "backup"
                                                                 << "backup";
    QTest::newRow("spaces, quotes and non-ASCII letters") << "Sicherung \"vom\" Mai – été.arb"
                                                          << "Sicherung \"vom\" Mai – été.arb";
}

void tst_Archive::backupCopiesEveryFileByteForByte()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    TestEnvironment env;
    Data data(QStringLiteral("now"));
    data.writeAbbreviations(QStringLiteral("now"));
    // The length is passed because the literal starts with a zero byte, where a constructor
    // without a length would stop.
    data.writePasswords(QByteArray("\x00\x01\xfe\xff enciphered\r\n", 16));

    const QString path = env.homeFile(name);
    Archive::MakeBackup(path, data.sources());

    const QStringList files = Archive::filePaths(env.homeFile(base));
    QCOMPARE(files.first(), env.homeFile(base));
    QCOMPARE(archiveBytes(path), dataFileBytes());
    for (const QString& file : files)
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
    // No temporary file is left behind.
    QCOMPARE(QDir(env.homePath()).entryList(QDir::Files).size(), kDataFiles.size() + 6);
}

void tst_Archive::backupWithoutAbbreviationsOrPasswords()
{
    TestEnvironment env;
    // Only the constructor runs, so this environment has neither abbrev.grd nor gridPass.grd.
    Data data(QStringLiteral("now"));
    const QString path = env.homeFile(QStringLiteral("b.arb"));
    // An earlier archive of the same name that had abbreviations.
    writeFileBytes(Archive::companionPath(path, QStringLiteral(".AR5")), "2,2\r\n");

    Archive::MakeBackup(path, data.sources());

    // The .AR5 left by the earlier archive has to go. If it stayed, restoring this backup would
    // bring in abbreviations that were not part of it.
    QVERIFY(!QFileInfo::exists(Archive::companionPath(path, QStringLiteral(".AR5"))));
    const QString passwords = Archive::companionPath(path, QStringLiteral(".AR6"));
    // Unlike .AR5, the password companion is written even with nothing to copy. Its zero length
    // records that there was no list, which a restore treats differently from a missing .AR6:
    // empty removes the current list, missing leaves it alone.
    QVERIFY(QFileInfo(passwords).isFile());
    QCOMPARE(QFileInfo(passwords).size(), 0);
    QCOMPARE(fileBytes(Archive::companionPath(path, QStringLiteral(".AR4"))),
             fileBytes(Data::path(QStringLiteral("holiday.grd"))));
}

void tst_Archive::failedBackupNamesTheFileAndKeepsTheEarlierArchive_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("base blocked") << "b.arb" << false;
    QTest::newRow("completed tasks blocked") << "b.AR3" << false;
    // The last file in archive order. This row catches a backup that replaces the earlier files
    // one after the other and only then finds that it cannot finish.
    QTest::newRow("password copy blocked") << "b.AR6" << false;
    QTest::newRow("full disk") << "b.arb" << true;
}

void tst_Archive::failedBackupNamesTheFileAndKeepsTheEarlierArchive()
{
    QFETCH(QString, blocked);
    QFETCH(bool, fullDisk);
    TestEnvironment env;
    Data old(QStringLiteral("old"));
    const QString path = env.homeFile(QStringLiteral("b.arb"));
    Archive::MakeBackup(path, old.sources());
    // Taken before the newer Data is built; this is the state a failed backup has to leave behind.
    const QList<QByteArray> earlier = archiveBytes(path);

    // Built before the limit is set, so that the fixture's own files can still be written.
    Data data(QStringLiteral("a much longer text of the newer data"));
    QString message;
    {
        // Optional, so that only the full disk row sets a limit. It ends with this block, before
        // the results are read and compared.
        std::optional<ScopedFileSizeLimit> limit;
        if (fullDisk) {
            limit.emplace(20);
        } else {
            // A folder in the file's place stops the write whatever rights the user running the
            // tests has. The file has to exist for remove() to succeed, so ".AR5" could not be a
            // row here: the old data have no abbreviations.
            QVERIFY(QFile::remove(env.homeFile(blocked)));
            QVERIFY(QDir(env.homePath()).mkdir(blocked));
        }
        try {
            // Has to throw FileError: if it returns normally, message stays empty and the
            // comparison below fails.
            Archive::MakeBackup(path, data.sources());
        } catch (const FileError& e) {
            message = e.message();
        }
    }
    // The message names the archive file the user knows, even if the write failed on a temporary
    // file.
    QCOMPARE(message, QStringLiteral("Cannot Create ") + env.homeFile(blocked));
    QList<QByteArray> after = archiveBytes(path);
    if (!fullDisk) {
        // The blocked one is a folder now; every other file is the earlier archive's.
        const int blockedIndex = Archive::filePaths(path).indexOf(env.homeFile(blocked));
        // For "b.AR3" the index is 2, for "b.AR6" it is 5. Filling in that one entry lets the
        // whole lists be compared.
        after[blockedIndex] = earlier[blockedIndex];
    }
    QCOMPARE(after, earlier);
}

void tst_Archive::autoBackupNameFollowsTheWeekday_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    // The number counts from Sunday as 1 to Saturday as 7, whereas QDate::dayOfWeek() has Monday
    // as 1 and Sunday as 7. Taking that value modulo 7 and adding 1 gives the name's number:
    // Sunday 7 becomes 1, Saturday 6 becomes 7.
    QTest::newRow("Sunday") << QDate(2007, 1, 7) << "Backup1.arb";
    QTest::newRow("Monday") << QDate(2007, 1, 1) << "Backup2.arb";
    QTest::newRow("Tuesday") << QDate(2007, 1, 2) << "Backup3.arb";
    QTest::newRow("Saturday") << QDate(2007, 1, 6) << "Backup7.arb";
}

void tst_Archive::autoBackupNameFollowsTheWeekday()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QCOMPARE(Archive::autoBackupName(date), name);
}

void tst_Archive::autoBackupOfATuesdayWritesBackup3()
{
    // 15 December 2026 is a Tuesday, hence the 3 in the names below.
    TestEnvironment env(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    Data data(QStringLiteral("now"));
    QVERIFY(Archive::AutoBackup(data.sources(), Clock::today()));
    const QStringList written = QDir(env.homePath()).entryList({"Backup*"}, QDir::Files);
    // No .AR5, as there are no abbreviations yet, but an .AR6 even without passwords. The listing
    // is sorted by name with digits ahead of letters, which puts ".arb" last.
    QCOMPARE(written, QStringList({"Backup3.AR2", "Backup3.AR3", "Backup3.AR4", "Backup3.AR6",
                                   "Backup3.arb"}));

    // With abbreviations, the next start that day writes ".AR5" too.
    data.writeAbbreviations(QStringLiteral("now"));
    QVERIFY(Archive::AutoBackup(data.sources(), Clock::today()));
    QVERIFY(QFileInfo::exists(env.homeFile(QStringLiteral("Backup3.AR5"))));

    // A failure is swallowed.
    QVERIFY(QFile::remove(env.homeFile(QStringLiteral("Backup3.arb"))));
    QVERIFY(QDir(env.homePath()).mkdir(QStringLiteral("Backup3.arb")));
    // The caller learns of the failure only from the false result. MakeBackup() throws FileError
    // for the same obstacle, and no message box may appear here either.
    QVERIFY(!Archive::AutoBackup(data.sources(), Clock::today()));
    QVERIFY(env.boxes().log().isEmpty());
}

void tst_Archive::restoreBringsEverythingBackAndArchivesTheCurrentDataFirst()
{
    TestEnvironment env;
    Data old(QStringLiteral("old"));
    old.writeAbbreviations(QStringLiteral("old"));
    old.writePasswords("old passwords");
    const QString path = env.homeFile(QStringLiteral("b.arb"));
    Archive::MakeBackup(path, old.sources());
    const QList<QByteArray> archived = archiveBytes(path);

    // Overwrites the files of the old fixture, whose tables stay in memory for the comparisons
    // below.
    Data now(QStringLiteral("now"));
    now.writeAbbreviations(QStringLiteral("now"));
    now.writePasswords("new passwords");
    const QList<QByteArray> current = dataFileBytes();

    // The same fixture is source and target: its sources are what gets archived first, its targets
    // are what the archive then replaces.
    QCOMPARE(Archive::Restore(path, now.sources(), now.targets()),
             Archive::RestoreOutcome::Complete);
    QVERIFY(env.boxes().log().isEmpty());
    QCOMPARE(dataFileBytes(), archived);
    // The files matching is not enough: the tables in memory have to change as well, or the next
    // save would write the newer data back.
    QCOMPARE(now.tasks.store(), old.tasks.store());
    QCOMPARE(now.tasks.nonday(), old.tasks.nonday());
    QCOMPARE(now.completed, old.completed);
    QCOMPARE(archiveBytes(Data::path(Archive::beforeRestoreName())), current);
}

void tst_Archive::restoreOfAnArchiveWithoutAbbreviationsAndPasswords()
{
    TestEnvironment env;
    Data old(QStringLiteral("old"));
    const QString path = env.homeFile(QStringLiteral("b.arb"));
    Archive::MakeBackup(path, old.sources());
    // With .AR5 never written and .AR6 removed, both optional files are missing. The restore still
    // counts as complete.
    QVERIFY(QFile::remove(Archive::companionPath(path, QStringLiteral(".AR6"))));

    Data now(QStringLiteral("now"));
    now.writeAbbreviations(QStringLiteral("now"));
    now.writePasswords("new passwords");
    const QByteArray abbreviations = fileBytes(Data::path(QStringLiteral("abbrev.grd")));

    QCOMPARE(Archive::Restore(path, now.sources(), now.targets()),
             Archive::RestoreOutcome::Complete);
    // A file missing from the archive leaves the current one as it is, for abbreviations and
    // passwords alike.
    QCOMPARE(fileBytes(Data::path(QStringLiteral("abbrev.grd"))), abbreviations);
    QCOMPARE(fileBytes(Data::path(QStringLiteral("gridPass.grd"))), QByteArray("new passwords"));
    QCOMPARE(now.tasks.store(), old.tasks.store());
}

void tst_Archive::restoreWithACorruptCompletedTable()
{
    TestEnvironment env;
    Data old(QStringLiteral("old"));
    const QString path = env.homeFile(QStringLiteral("b.arb"));
    Archive::MakeBackup(path, old.sources());
    const QString ar3 = Archive::companionPath(path, QStringLiteral(".AR3"));
    // QFile::copy() does not overwrite, so the good file has to be removed first.
    QVERIFY(QFile::remove(ar3));
    QVERIFY(QFile::copy(fixture(QStringLiteral("archive/not_a_grid.AR3")), ar3));

    Data now(QStringLiteral("now"));
    // A copy, as the restore is given now.completed itself to change.
    const GridTable completedBefore = now.completed;
    const QByteArray storeBefore = fileBytes(Data::path(QStringLiteral("grid.grd")));

    // One unreadable table does not stop the others: the outcome is Partial and the user sees a
    // single error.
    QCOMPARE(Archive::Restore(path, now.sources(), now.targets()),
             Archive::RestoreOutcome::Partial);
    QCOMPARE(env.boxes().log(), QStringList{"Error: " + Archive::corruptMessage()});
    // The rest is restored, the completed tasks stay as they were.
    QCOMPARE(now.tasks.store(), old.tasks.store());
    QCOMPARE(now.tasks.nonday(), old.tasks.nonday());
    QCOMPARE(now.completed, completedBefore);
    // The data before the restore are archived.
    QCOMPARE(fileBytes(Data::path(Archive::beforeRestoreName())), storeBefore);
}

void tst_Archive::restoreWithAMissingFileChangesNothing_data()
{
    QTest::addColumn<QString>("missing");
    // Without the base, .AR2 or .AR3 there is no restore at all, while a missing .AR5 or .AR6 is
    // accepted.
    QTest::newRow("base") << "b.arb";
    QTest::newRow("to-do tasks") << "b.AR2";
    QTest::newRow("completed tasks") << "b.AR3";
}

void tst_Archive::restoreWithAMissingFileChangesNothing()
{
    QFETCH(QString, missing);
    TestEnvironment env;
    Data old(QStringLiteral("old"));
    const QString path = env.homeFile(QStringLiteral("b.arb"));
    Archive::MakeBackup(path, old.sources());
    QVERIFY(QFile::remove(env.homeFile(missing)));

    Data now(QStringLiteral("now"));
    const QList<QByteArray> current = dataFileBytes();
    const GridTable store = now.tasks.store();
    QCOMPARE(Archive::Restore(path, now.sources(), now.targets()),
             Archive::RestoreOutcome::MissingFile);
    QCOMPARE(env.boxes().log(), QStringList{"Error: " + Archive::missingFileMessage()});
    QCOMPARE(dataFileBytes(), current);
    QCOMPARE(now.tasks.store(), store);
    // The check for missing files comes before the current data are archived, so a refused restore
    // does not replace an earlier pre-restore archive.
    QVERIFY(!QFileInfo::exists(Data::path(Archive::beforeRestoreName())));
}

void tst_Archive::restoreStopsWhenTheCurrentDataCannotBeArchived()
{
    TestEnvironment env;
    Data old(QStringLiteral("old"));
    const QString path = env.homeFile(QStringLiteral("b.arb"));
    Archive::MakeBackup(path, old.sources());

    Data now(QStringLiteral("now"));
    const QList<QByteArray> current = dataFileBytes();
    const GridTable store = now.tasks.store();
    // A folder where the pre-restore archive needs its second file makes that backup fail.
    QVERIFY(QDir(env.homePath()).mkdir(QStringLiteral("BeforeRestore.AR2")));

    // Without a copy of the current data the restore must not go on, since it could not be undone.
    // Files and tables therefore have to be unchanged below.
    QCOMPARE(Archive::Restore(path, now.sources(), now.targets()),
             Archive::RestoreOutcome::NotArchivedFirst);
    QCOMPARE(env.boxes().log().size(), 1);
    QVERIFY(env.boxes().log().first().contains(Data::path(QStringLiteral("BeforeRestore.AR2"))));
    QCOMPARE(dataFileBytes(), current);
    QCOMPARE(now.tasks.store(), store);
}

void tst_Archive::restoreOfThePreRestoreArchiveItself()
{
    TestEnvironment env;
    Data old(QStringLiteral("old"));
    const QString path = env.homeFile(QStringLiteral("b.arb"));
    Archive::MakeBackup(path, old.sources());
    const QList<QByteArray> oldBytes = dataFileBytes();

    Data now(QStringLiteral("now"));
    const QList<QByteArray> nowBytes = dataFileBytes();
    QCOMPARE(Archive::Restore(path, now.sources(), now.targets()),
             Archive::RestoreOutcome::Complete);
    QCOMPARE(dataFileBytes(), oldBytes);

    // Undoing the restore brings the newer data back and keeps the older in its place.
    const QString before = Data::path(Archive::beforeRestoreName());
    // Here the archive being restored is also the one the restore writes the current data to. Its
    // content has to be read before it is overwritten; otherwise the older data would be restored
    // over themselves and the newer would be lost.
    QCOMPARE(Archive::Restore(before, now.sources(), now.targets()),
             Archive::RestoreOutcome::Complete);
    QCOMPARE(dataFileBytes(), nowBytes);
    QCOMPARE(archiveBytes(before).first(), oldBytes.first());
}

void tst_Archive::restoreOfAnArchiveMadeWithoutPasswordsRemovesTheList()
{
    TestEnvironment env;
    Data old(QStringLiteral("old"));
    const QString path = env.homeFile(QStringLiteral("b.arb"));
    Archive::MakeBackup(path, old.sources());
    // The old data have no password list, which the archive records as an empty .AR6.
    QCOMPARE(QFileInfo(Archive::companionPath(path, QStringLiteral(".AR6"))).size(), 0);

    Data now(QStringLiteral("now"));
    now.writePasswords("new passwords");
    QCOMPARE(Archive::Restore(path, now.sources(), now.targets()),
             Archive::RestoreOutcome::Complete);
    // No empty file that the list would report as damaged; the list is in the pre-restore
    // archive.
    QVERIFY(!QFileInfo::exists(Data::path(QStringLiteral("gridPass.grd"))));
    QCOMPARE(fileBytes(Archive::companionPath(Data::path(Archive::beforeRestoreName()),
                                              QStringLiteral(".AR6"))),
             QByteArray("new passwords"));
}

void tst_Archive::archiveAndRestoredFilesAreTheUsersAlone()
{
    TestEnvironment env;
    Data data(QStringLiteral("now"));
    data.writeAbbreviations(QStringLiteral("now"));
    data.writePasswords("passwords");
    // An archive the user puts outside the program folder holds the same tasks and passwords.
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("name.arb"));
    Archive::MakeBackup(path, data.sources());
    // A Sunday, so this adds the Backup1 files to the program folder.
    QVERIFY(Archive::AutoBackup(data.sources(), QDate(2007, 1, 7)));
    QCOMPARE(Archive::Restore(path, data.sources(), data.targets()),
             Archive::RestoreOutcome::Complete);

    QStringList files = Archive::filePaths(path);
    for (const QString& name : QDir(env.homePath()).entryList(QDir::Files))
        files.append(env.homeFile(name));
    // Four sets of six: the archive elsewhere, the data files, the automatic backup and the
    // pre-restore archive that Restore() made. The check guards against the loop below passing
    // because files were never written.
    QVERIFY(files.size() >= 6 + 6 + 6 + 6);
    // The mask 0x0077 covers the read, write and execute bits of group and others; none of them
    // may be set.
    for (const QString& file : files)
        QVERIFY2((QFileInfo(file).permissions() & 0x0077) == QFileDevice::Permissions(),
                 qPrintable(file));
}

void tst_Archive::passwordCopyGoesThroughTheHooks()
{
    TestEnvironment env;
    Data old(QStringLiteral("old"));
    old.writePasswords("enciphered");
    Archive::Sources sources = old.sources();
    // What the hook returns is written to .AR6 in place of the file's own bytes.
    sources.packPasswords = [](const QByteArray& file) { return "packed:" + file; };
    const QString path = env.homeFile(QStringLiteral("b.arb"));
    Archive::MakeBackup(path, sources);
    QCOMPARE(fileBytes(Archive::companionPath(path, QStringLiteral(".AR6"))),
             QByteArray("packed:enciphered"));

    Data now(QStringLiteral("now"));
    now.writePasswords("current");
    Archive::RestoreTargets targets = now.targets();
    QByteArray seen;
    // Nothing: the password file stays as it is, the rest is restored.
    targets.unpackPasswords = [&seen](const QByteArray& archived) {
        // Kept to show that the hook is given the bytes of .AR6 as archived, still with the
        // prefix.
        seen = archived;
        return std::optional<QByteArray>();
    };
    QCOMPARE(Archive::Restore(path, now.sources(), targets), Archive::RestoreOutcome::Complete);
    QCOMPARE(seen, QByteArray("packed:enciphered"));
    QCOMPARE(fileBytes(Data::path(QStringLiteral("gridPass.grd"))), QByteArray("current"));
    QCOMPARE(now.tasks.store(), old.tasks.store());

    targets.unpackPasswords = [](const QByteArray& archived) {
        // "packed:" has seven characters, so mid(7) leaves "enciphered", which becomes the new
        // password file.
        return std::optional<QByteArray>(archived.mid(7));
    };
    QCOMPARE(Archive::Restore(path, now.sources(), targets), Archive::RestoreOutcome::Complete);
    QCOMPARE(fileBytes(Data::path(QStringLiteral("gridPass.grd"))), QByteArray("enciphered"));
}

// Runs without a GUI application, so no test here may create a widget; message boxes are checked
// through the environment's log.
QTEST_GUILESS_MAIN(tst_Archive)
#include "tst_Archive.moc"
