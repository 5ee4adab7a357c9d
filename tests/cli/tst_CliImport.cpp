// orvenda-cli import as a process on a data folder of its own (no organiser runs).
#include "cli/CliRunner.h"

#include <QtTest>

namespace {
// ORVENDA_TEST_DATA has to be a string literal from the build, since it is joined to the next
// literal at compile time.
QString sample(const char* name)
{
    return QStringLiteral(ORVENDA_TEST_DATA "/importing/") + QLatin1String(name);
}
} // namespace

// Qt Test runs exitCodes once for each row that exitCodes_data adds. Both tests make a CliFolder
// of their own, so no row sees what another one imported.
class tst_CliImport final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The window's import from the shell: a series and its whole-day and to-do neighbours
    // come in, told line by line; the same file again updates in place and adds nothing.
    void importsThenUpdatesInPlace()
    {
        CliFolder folder;
        // Set before the first run so that each of the processes below gets the same local time
        // zone, whatever the machine is set to.
        folder.env().insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
        CliRun r = folder.run({"import", sample("weekly_series.ics"), "--after", "2026-03-01"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("Items added 11\nTodos added 1\n"));
        QCOMPARE(r.err, QByteArray());
        const QByteArray once = folder.bytes(QStringLiteral("grid.grd"));
        QVERIFY(once.contains("Yoga class (moved)"));
        QVERIFY(QFile::exists(folder.path(QStringLiteral("series-links.txt"))));
        // The new category is what makes all 11 items and the to-do differ from the first import,
        // so they count as updated. The third run repeats these arguments exactly and must find
        // them unchanged. Both ways of giving an option value, --after DATE and --after=DATE, are
        // used.
        r = folder.run(
            {"import", sample("weekly_series.ics"), "--after=2026-03-01", "--category", "Sport"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("Items added 0, updated 11\nTodos added 0, updated 1\n"));
        r = folder.run(
            {"import", sample("weekly_series.ics"), "--after=2026-03-01", "--category", "Sport"});
        QCOMPARE(r.out, QByteArray("Items added 0, 11 unchanged\nTodos added 0, 1 unchanged\n"));
        // One line is printed per task, so the newlines count the tasks. More than 11 would mean
        // that a repeated import had added copies.
        QCOMPARE(folder.run({"range", "2026-03-01", "2026-05-31", "--all", "--category", "Sport"})
                     .out.count('\n'),
                 11);
    }

    void exitCodes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("told");
        // An empty file column means that exitCodes writes no file and passes the arguments as
        // they stand.
        QTest::newRow("no file") << QByteArray() << QStringList{"import"} << 2
                                 << QByteArray("import needs one FILE");
        QTest::newRow("missing") << QByteArray() << QStringList{"import", "/nonexistent.ics"} << 2
                                 << QByteArray("Cannot open file /nonexistent.ics");
        QTest::newRow("garbage") << QByteArray("\x89PNG\r\n") << QStringList{"import"} << 2
                                 << QByteArray("not an iCalendar file");
        QTest::newRow("empty calendar")
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n")
            << QStringList{"import"} << 1 << QByteArray("no events or to-dos");
        // The only event is from 2020, so --after leaves nothing to import: that is code 1 with a
        // count, not an error.
        QTest::newRow("all before")
            << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20200101T090000Z"
                          "\r\nSUMMARY:Old\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            << QStringList{"import", "--after", "2026-01-01"} << 1
            << QByteArray("1 events before 2026-01-01 were left out");
        QTest::newRow("END lines missing")
            << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20270101T090000Z"
                          "\r\nSUMMARY:Cut\r\n")
            << QStringList{"import"} << 2 << QByteArray("has no END:VEVENT line");
        // There is no x.ics either, yet the message looked for is the one about the date.
        QTest::newRow("bad date") << QByteArray()
                                  << QStringList{"import", "x.ics", "--after", "soon"} << 2
                                  << QByteArray("not a date: 'soon'");
    }

    // 0 imported, 1 nothing to import, 2 usage or data error; the task files stay as they
    // were on an error.
    void exitCodes()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QByteArray, told);
        CliFolder folder;
        if (!file.isEmpty()) {
            QFile f(folder.path(QStringLiteral("in.ics")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
            f.close();
            // The path goes right behind the sub-command, so {import, --after, 2026-01-01} becomes
            // {import, <folder>/in.ics, --after, 2026-01-01}.
            arguments.insert(1, f.fileName());
        }
        const QByteArray before = folder.bytes(QStringLiteral("grid.grd"));
        const CliRun r = folder.run(arguments);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(told), r.err.constData());
        QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), before);
    }
};

QTEST_GUILESS_MAIN(tst_CliImport)
#include "tst_CliImport.moc"
