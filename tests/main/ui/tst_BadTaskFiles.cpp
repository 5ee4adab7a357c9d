// The main window started on bad task files as a user may have them: a header that claims
// too much is refused with a message and the file is left as it was; a file that loses
// something on reading is kept beside it and the user told once; a bad abbreviation list is
// reported and the window goes on without it.
#include "main/ui/MainWindow.h"
#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
// An unopenable or missing file gives an empty array, the same result as an empty file, so
// comparing two results cannot tell those cases apart.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class tst_BadTaskFiles final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with startOnABadFile() by the _data suffix; each row is one separate run.
    void startOnABadFile_data();
    void startOnABadFile();
};

void tst_BadTaskFiles::startOnABadFile_data()
{
    QTest::addColumn<QString>("target");  // the data file replaced by the fixture
    QTest::addColumn<QString>("fixture"); // under tests/data/grid/bad
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("message"); // the start of the one message, empty for none
    QTest::addColumn<bool>("copyKept");

    QTest::newRow("grid.grd 100000000,100000000")
        << "grid.grd"
        << "header_100M.grd" << false << "Error: Not a grid data file: " << false;
    QTest::newRow("grid.grd 2147483647,2147483647")
        << "grid.grd"
        << "header_intmax.grd" << false << "Error: Not a grid data file: " << false;
    QTest::newRow("grid.grd 6,20000000")
        << "grid.grd"
        << "header_rows_20M.grd" << false << "Error: Not a grid data file: " << false;
    QTest::newRow("gridNon.grd 100000000,100000000")
        << "gridNon.grd"
        << "header_100M.grd" << false << "Error: Not a grid data file: " << false;
    // The same fixture that stops the start as grid.grd must let it go on as abbrev.grd, so the
    // outcome depends on the file replaced as well as on the header.
    QTest::newRow("abbrev.grd 6,20000000")
        << "abbrev.grd"
        << "header_rows_20M.grd" << true << "Error: Not a grid data file: " << false;
    // The accepted side of the row limit: 9999999 rows load without a message, while 20000000 in
    // the rows above are refused.
    QTest::newRow("grid.grd 6,9999999") << "grid.grd"
                                        << "header_rows_9999999.grd" << true << QString() << false;
    // From here on the file is read in part: the start succeeds, one warning appears and a copy of
    // the original stays beside the file.
    QTest::newRow("grid.grd 0,0") << "grid.grd"
                                  << "header_zero.grd" << true << "Warning: Part of " << true;
    QTest::newRow("grid.grd -6,-8") << "grid.grd"
                                    << "header_negative.grd" << true << "Warning: Part of " << true;
    QTest::newRow("grid.grd Ctrl-Z in the middle")
        << "grid.grd"
        << "ctrl_z_middle.grd" << true << "Warning: Part of " << true;
    QTest::newRow("grid.grd garbage")
        << "grid.grd"
        << "garbage_after_header.grd" << true << "Warning: Part of " << true;
    QTest::newRow("gridNon.grd fewer columns than the cells")
        << "gridNon.grd"
        << "too_few_columns.grd" << true << "Warning: Part of " << true;
}

void tst_BadTaskFiles::startOnABadFile()
{
    QFETCH(QString, target);
    QFETCH(QString, fixture);
    QFETCH(bool, starts);
    QFETCH(QString, message);
    QFETCH(bool, copyKept);

    // The fixed date matters because the name of the kept copy carries it: 2026-12-15 gives
    // ".damaged-2026-12-15" below.
    TestEnvironment env(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    {
        // The inner scope destroys this store before the window is built.
        SettingsStore settings;
        write(settings, Opt::Days, 0);
    }
    for (const char* name : {"grid.grd", "gridNon.grd"})
        QVERIFY(QFile::copy(::fixture(QStringLiteral("startup/") + QLatin1String(name)),
                            env.homeFile(QLatin1String(name))));
    const QString path = env.homeFile(target);
    // QFile::copy never overwrites, so the good file has to go first. The result is ignored
    // because abbrev.grd is not among the files copied above.
    QFile::remove(path);
    QVERIFY(QFile::copy(::fixture(QStringLiteral("grid/bad/") + fixture), path));
    // QFile::copy carries over the permissions of the source, so read-only fixtures would give
    // files that the exit save could not write.
    for (const QString& name : QDir(env.homePath()).entryList(QDir::Files))
        QFile::setPermissions(env.homeFile(name), QFile::ReadOwner | QFile::WriteOwner);
    // Read before the window exists, since loading or the exit save may rewrite the file.
    const QByteArray original = bytesOf(path);
    const QString copy = path + QStringLiteral(".damaged-2026-12-15");

    {
        // The filter and options are declared before the window that refers to them, so they are
        // destroyed after it.
        FilterState filter;
        OptionValues options;
        MainWindow window(filter, options);
        QCOMPARE(window.loadAndBuild(), starts);
        if (starts)
            window.show();
        const QStringList log = env.boxes().log();
        if (message.isEmpty()) {
            QVERIFY2(log.isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
        } else {
            // One message exactly: a second report of the same damage would fail here. It must
            // also name the full path of the file.
            QCOMPARE(log.size(), 1);
            QVERIFY2(log.first().startsWith(message) && log.first().contains(path),
                     qPrintable(log.first()));
        }
        // Each row that expects a copy also expects a message, so the log has a first entry here.
        if (copyKept) {
            QVERIFY(log.first().contains(copy));
            QCOMPARE(bytesOf(copy), original);
        }
        // The window goes, with its exit save.
    }
    // Checked again after the window is gone, to show that the exit save left the copy alone.
    // Without a copy the file may have been rewritten, so it is compared only for being empty or
    // not.
    if (copyKept)
        QCOMPARE(bytesOf(copy), original);
    else
        QCOMPARE(bytesOf(path).isEmpty(), original.isEmpty());
    // A refused start and a bad abbreviation list must both leave the file byte for byte as it
    // was, even after the exit save.
    if (!starts || target == QLatin1String("abbrev.grd"))
        QCOMPARE(bytesOf(path), original);
    // Counts the copies of every file in the home folder, so a stray one under another name or
    // date is caught too.
    QCOMPARE(QDir(env.homePath()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).size(),
             copyKept ? 1 : 0);
}

QTEST_MAIN(tst_BadTaskFiles)
#include "tst_BadTaskFiles.moc"
