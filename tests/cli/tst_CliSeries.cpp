// orvenda-cli's series commands as a process: done and delete with --series later|all, and
// move KEY DATE with and without it, on the tasks of a series the Repeat dialog made.
#include "cli/CliRunner.h"
#include "platform/DateSerial.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/ScopedMessageRecorder.h"
#include "tasks/Recurrence.h"

#include <QtTest>

namespace {

int serial(const QDate& date)
{
    return DateSerial::fromDate(date);
}

// The tasks of the store file as "date time done" lines of the texts starting with "Class".
QStringList classes(const CliFolder& folder)
{
    GridTable store;
    GridFile::LoadGridFile(store, folder.path(QStringLiteral("grid.grd")));
    QStringList out;
    for (int r = 1; r < store.rowCount(); ++r)
        if (store.cell(StoreColumn::Notes, r).startsWith(QLatin1String("Class")))
            out << DateSerial::toDate(RowDate(store, r)).toString(Qt::ISODate) + QLatin1Char(' ') +
                       store.cell(StoreColumn::Done, r);
    out.sort();
    return out;
}

QString keyOn(const CliFolder& folder, const QDate& date)
{
    GridTable store;
    GridFile::LoadGridFile(store, folder.path(QStringLiteral("grid.grd")));
    for (int r = 1; r < store.rowCount(); ++r)
        if (RowDate(store, r) == serial(date) &&
            store.cell(StoreColumn::Notes, r).startsWith(QLatin1String("Class")))
            return store.cell(StoreColumn::Key, r);
    return {};
}

} // namespace

class tst_CliSeries final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void seriesCommands();
    void badInput_data();
    void badInput();

private:
    // Four Mondays of class from 7 December 2026 beside the fixture's tasks.
    static void addSeries(const CliFolder& folder)
    {
        ScopedMessageRecorder boxes;
        FilterState all;
        TaskStore tasks(all);
        tasks.setPaths(folder.path(QStringLiteral("grid.grd")),
                       folder.path(QStringLiteral("gridNon.grd")));
        tasks.load();
        RecurrenceSettings settings;
        settings.pattern = RecurrenceSettings::Pattern::Weekly;
        settings.weeklyDays[1] = true;
        settings.startDate = serial(QDate(2026, 12, 7));
        settings.endDate = serial(QDate(2026, 12, 31));
        const QList<int> dates = Recurrence::generate(settings);
        Recurrence::insertEvents(tasks, dates,
                                 {QStringLiteral("18:00"), QStringLiteral("School"),
                                  QStringLiteral("Class\r\n"), QStringLiteral("No")},
                                 Recurrence::seriesRuleOf(settings, dates));
    }
};

void tst_CliSeries::seriesCommands()
{
    CliFolder folder;
    const QByteArray own = folder.run({"day", "2026-12-15", "--all"}).out;
    QVERIFY(own.contains("Plan review"));
    addSeries(folder);
    QCOMPARE(classes(folder),
             (QStringList{"2026-12-07 No", "2026-12-14 No", "2026-12-21 No", "2026-12-28 No"}));
    // Done for the later tasks.
    CliRun r = folder.run({"done", keyOn(folder, QDate(2026, 12, 14)), "--series", "later"});
    QCOMPARE(r.code, 0);
    QCOMPARE(classes(folder),
             (QStringList{"2026-12-07 No", "2026-12-14 Yes", "2026-12-21 Yes", "2026-12-28 Yes"}));
    // A move of one task prints its new key; with --series all every task moves alike.
    r = folder.run({"move", keyOn(folder, QDate(2026, 12, 7)), "2026-12-08"});
    QCOMPARE(r.code, 0);
    QCOMPARE(KeyDate(QString::fromUtf8(r.out.trimmed())), serial(QDate(2026, 12, 8)));
    QCOMPARE(classes(folder).first(), QStringLiteral("2026-12-08 No"));
    r = folder.run({"move", keyOn(folder, QDate(2026, 12, 21)), "2026-12-23", "--series=all"});
    QCOMPARE(r.code, 0);
    // The later tasks became a series of their own at the first change: the task before
    // them stays where it was moved.
    QCOMPARE(classes(folder),
             (QStringList{"2026-12-08 No", "2026-12-16 Yes", "2026-12-23 Yes", "2026-12-30 Yes"}));
    r = folder.run({"delete", keyOn(folder, QDate(2026, 12, 8)), "--series", "all"});
    QCOMPARE(r.code, 0);
    QCOMPARE(classes(folder).size(), 3);
    r = folder.run({"delete", keyOn(folder, QDate(2026, 12, 16)), "--series", "all"});
    QCOMPARE(r.code, 0);
    QVERIFY(classes(folder).isEmpty());
    // The fixture's own tasks are as they were.
    QCOMPARE(folder.run({"day", "2026-12-15", "--all"}).out, own);
}

void tst_CliSeries::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no series") << QStringList{"done", "46371.101", "--series", "all"} << 1
                               << "not one of the tasks of a series";
    QTest::newRow("no such task") << QStringList{"move", "46371.999", "today"} << 1
                                  << "No task has the key 46371.999";
    QTest::newRow("unknown choice") << QStringList{"delete", "46371.101", "--series", "some"} << 2
                                    << "unknown series choice 'some'";
    QTest::newRow("no value") << QStringList{"done", "46371.101", "--series"} << 2
                              << "needs a value";
    QTest::newRow("not a date") << QStringList{"move", "46371.101", "someday"} << 2
                                << "not a date: 'someday'";
    QTest::newRow("no date") << QStringList{"move", "46371.101"} << 2
                             << "move needs a KEY and a DATE";
}

void tst_CliSeries::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    CliFolder folder;
    const QByteArray before = folder.bytes(QStringLiteral("grid.grd"));
    const CliRun r = folder.run(arguments);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), before);
}

QTEST_GUILESS_MAIN(tst_CliSeries)
#include "tst_CliSeries.moc"
