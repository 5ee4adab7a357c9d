#include "store/GridTable.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "support/Files.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QtTest>

namespace {

QStringList row(int date, int sequence, const QString& notes, const QString& time = "09:00")
{
    return {MakeKey(date, sequence), time, QStringLiteral("Work"), notes, QStringLiteral("No"),
            QStringLiteral("No")};
}

GridTable storeOf(const QList<QStringList>& rows)
{
    GridTable store(6, int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i)
        store.setRow(i + 1, rows.at(i));
    return store;
}

} // namespace

class tst_SeriesLink final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What is written reads back whole: texts with tabs and line breaks, to-do links,
    // occurrences of every form, day numbers.
    void bytesRoundTrip()
    {
        const GridTable store =
            storeOf({row(46000, 100, "Class\r\nRoom 4"), row(46007, 101, "Class"),
                     row(46007, 102, "Lone"), row(46008, 100, "Odd")});
        SeriesLink link;
        link.setSeries(QStringLiteral("a\tb\\c@x"),
                       QStringLiteral("DTSTART:20260105T090000\nRRULE:FREQ=WEEKLY"));
        link.linkRow(QStringLiteral("a\tb\\c@x"), store, 1, QStringLiteral("20260105T090000"));
        link.linkRow(QStringLiteral("a\tb\\c@x"), store, 2, QStringLiteral("20260112T080000Z"), 2);
        link.linkRow(QStringLiteral("lone"), store, 3, QStringLiteral("20260112"));
        link.linkRow(QStringLiteral("odd"), store, 4, QStringLiteral("2026-01-12 9:00"));
        link.linkTodo(QStringLiteral("todo-uid"), QStringLiteral("Buy milk"), QString());
        bool damaged = true, newer = true;
        const SeriesLink back = SeriesLink::fromBytes(link.toBytes(), &damaged, &newer);
        QVERIFY(!damaged && !newer);
        QCOMPARE(back.toBytes(), link.toBytes());
        QCOMPARE(back.series(QStringLiteral("a\tb\\c@x"))->rule,
                 QStringLiteral("DTSTART:20260105T090000\nRRULE:FREQ=WEEKLY"));
        QCOMPARE(
            back.rowOf(store, QStringLiteral("a\tb\\c@x"), QStringLiteral("20260112T080000Z"), 2),
            2);
        QCOMPARE(back.rowOf(store, QStringLiteral("odd"), QStringLiteral("2026-01-12 9:00")), 4);
        QCOMPARE(back.rowOf(store, QStringLiteral("lone"), QStringLiteral("20260112")), 3);
        QCOMPARE(back.rowOf(store, QStringLiteral("a\tb\\c@x"), QStringLiteral("20260112T080000Z")),
                 -1);
        GridTable todos(3, 3);
        todos.setRow(2, {QString(), QStringLiteral("Buy milk"), QStringLiteral("No")});
        QCOMPARE(back.todoRowOf(todos, QStringLiteral("todo-uid"), QString()), 2);
    }

    // The tasks of a date renumbered (another task put before them) stay linked, each to its
    // own task; a task whose first line changed, or that was deleted, is no longer found.
    void renumberedTasksStayLinked()
    {
        GridTable store =
            storeOf({row(46000, 100, "Class"), row(46000, 100, "Class"), row(46001, 100, "Other")});
        SeriesLink link;
        link.linkRow(QStringLiteral("s"), store, 1, QStringLiteral("20260105"), 0);
        link.linkRow(QStringLiteral("s"), store, 2, QStringLiteral("20260105"), 1);
        link.linkRow(QStringLiteral("t"), store, 3, QStringLiteral("20260106"));
        // One task is linked once: the first link of it wins.
        QVERIFY(!SeriesLink(link).linkOf(store, 1)->series.uid.isEmpty());
        // The day written back: a new task first, then the two, renumbered.
        store = storeOf({row(46000, 101, "New"), row(46000, 102, "Class", "10:00"),
                         row(46000, 103, "Class"), row(46001, 101, "Edited")});
        QCOMPARE(link.rowOf(store, QStringLiteral("s"), QStringLiteral("20260105"), 0), 2);
        QCOMPARE(link.rowOf(store, QStringLiteral("s"), QStringLiteral("20260105"), 1), 3);
        QVERIFY(!link.linkOf(store, 1));
        QCOMPARE(link.linkOf(store, 3)->recurrenceId, QStringLiteral("20260105"));
        QCOMPARE(link.rowOf(store, QStringLiteral("t"), QStringLiteral("20260106")), -1);
        QVERIFY(!link.linkOf(store, 4));
        const QList<SeriesLink::Occurrence> all = link.occurrencesOf(store, QStringLiteral("s"));
        QCOMPARE(all.size(), 2);
        // After a rebind the keys bind again.
        link.rebind(store);
        QVERIFY(link.toBytes().contains("T\t46000.102\t"));
        QVERIFY(link.toBytes().contains("T\t46000.103\t"));
        // A deleted task: ignored, its link kept.
        store = storeOf({row(46000, 101, "New")});
        QCOMPARE(link.rowOf(store, QStringLiteral("s"), QStringLiteral("20260105"), 0), -1);
        QCOMPARE(link.memberCount(), 3);
    }

    void damagedOrNewerFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("members");
        QTest::addColumn<QString>("warning");
        const QByteArray good = "orvenda series links 1\nS\tu\tRRULE:FREQ=DAILY\n"
                                "T\t46000.100\t0000abcd\t0\t20260105\n";
        QTest::newRow("bad line") << good + "T\t46001.100\tzz\t0\t20260106\n"
                                  << 1 << "could not be read";
        QTest::newRow("series out of range") << good + "T\t46001.100\t0000abcd\t7\t20260106\n"
                                             << 1 << "could not be read";
        QTest::newRow("bad escape") << good + "S\tv\\q\tx\n" << 1 << "could not be read";
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage\n", 10) << 0 << "could not be read";
        QTest::newRow("newer") << QByteArray("orvenda series links 2\nS\tu\tnew form\n") << 0
                               << "newer version";
    }

    // A damaged or newer link file is copied aside before anything could be saved over it,
    // the user is told once, and the task file is not touched.
    void damagedOrNewerFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, members);
        QFETCH(QString, warning);
        TestEnvironment env(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        const QString path = env.homeFile(QStringLiteral("series-links.txt"));
        QVERIFY(writeFileBytes(path, bytes));
        const SeriesLink link = SeriesLink::load(path);
        QCOMPARE(link.memberCount(), members);
        QCOMPARE(env.boxes().log().size(), 1);
        QVERIFY2(env.boxes().log().first().contains(warning),
                 qPrintable(env.boxes().log().first()));
        const QString copy = path + QStringLiteral(".damaged-2026-03-01");
        QCOMPARE(fileBytes(copy), bytes);
        // Read again: the same copy, no second warning; a save writes the link's own form.
        SeriesLink::load(path);
        QCOMPARE(env.boxes().log().size(), 1);
        QVERIFY(link.save(path));
        QCOMPARE(fileBytes(copy), bytes);
    }

    // A save that cannot be made (a full disk) leaves the old file whole.
    void failedSaveKeepsTheOldFile()
    {
        TestEnvironment env;
        const QString path = env.homeFile(QStringLiteral("series-links.txt"));
        SeriesLink link;
        link.setSeries(QStringLiteral("u"), QString());
        QVERIFY(link.save(path));
        const QByteArray before = fileBytes(path);
        for (int i = 0; i < 200; ++i)
            link.setSeries(QStringLiteral("series %1").arg(i), QStringLiteral("RRULE:FREQ=DAILY"));
        {
            ScopedFileSizeLimit limit(1024);
            QVERIFY(!link.save(path));
        }
        QCOMPARE(fileBytes(path), before);
    }
};

QTEST_GUILESS_MAIN(tst_SeriesLink)
#include "tst_SeriesLink.moc"
