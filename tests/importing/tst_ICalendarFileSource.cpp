/*
 * Opens iCalendar files as a calendar source and checks both the source and the rows that the
 * Outlook import makes from it. ICalendarFileSource::open gives a source or null; the source
 * offers folders of items, and a factory hands it to OutlookImport in place of the Outlook
 * program. Expected rows are built in the store's column order and in local time, which
 * initTestCase fixes before the first test. Other tests give open input that is no calendar, is
 * cut off, or is stopped during the scan.
 */
#include "importing/ICalendarFileSource.h"
#include "importing/OutlookImport.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/TaskStore.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {
using Rows = QList<QStringList>;

// Builds the row the import should store: the day number with .100, then time, category, notes,
// done and alarm. For 15 December 2026 the key is 46371.100, whatever else lies on that day.
QStringList task(QDate date, const char* time, const QString& notes, bool done = false,
                 bool alarm = false)
{
    return {QString::number(DateSerial::fromDate(date)) + QStringLiteral(".100"),
            QString::fromLatin1(time),
            QStringLiteral("Imported"),
            notes,
            done ? QStringLiteral("Yes") : QStringLiteral("No"),
            alarm ? QStringLiteral("Yes") : QStringLiteral("No")};
}

// Sorted so that the tests do not depend on the order in which the import places its rows.
Rows sortedRows(const GridTable& table)
{
    Rows rows;
    for (int r = 1; r < table.rowCount(); ++r)
        rows.append(table.row(r));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The lambda holds a shared pointer, so the source lives at least as long as the factory. The
// program name it is asked for is ignored.
AutomationFactory factoryOf(std::shared_ptr<CalendarSource> source)
{
    return [source](const QString&) { return CalendarSource::application(source); };
}
} // namespace

class tst_ICalendarFileSource final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Local time is Tokyo's, nine hours ahead of UTC all year, so conversions show.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        LocaleFormats::setCurrent(LocaleFormats());
    }

    // Every mapping of the hand-written file, through the import.
    void everyMapping()
    {
        // open returns a unique pointer; it is turned into a shared one because the factory takes
        // a share in the source.
        std::shared_ptr<CalendarSource> source =
            ICalendarFileSource::open(fixture(QStringLiteral("importing/every_mapping.ics")));
        QVERIFY(source);
        QCOMPARE(source->folderCount(), 2);
        // Type 1 is the folder of appointments and type 3 the folder of to-dos.
        QCOMPARE(source->folderItemType(0), 1);
        QCOMPARE(source->folderItemType(1), 3);
        QCOMPARE(source->itemCount(0), 14);
        QCOMPARE(source->itemCount(1), 2);

        QTemporaryDir dir;
        FilterState filter;
        TaskStore tasks(filter);
        tasks.setPaths(dir.filePath(QStringLiteral("grid.grd")),
                       dir.filePath(QStringLiteral("gridNon.grd")));
        OutlookImport import(tasks);
        OutlookImport::Request request;
        // Day 0 of the day numbers, so even the event of 1900 is on or after it.
        request.after = QDate(1899, 12, 30);
        request.category = QStringLiteral("Imported");
        QCOMPARE(import.run(factoryOf(source), request), OutlookImport::Outcome::Done);
        // One of the 14 items does not become a task; the other 13 are the expected rows below.
        QCOMPARE(import.calendarAdded(), 13);
        QCOMPARE(import.todosAdded(), 2);

        // Summary, location and description become one text joined by line breaks, with the folded
        // line put together again and the escapes resolved.
        const QString text = QStringLiteral(
            "Commas, semicolons; a backslash \\ and Grüße 東京 — in one long summary that is "
            "folded over two lines\r\nCafé, 1st floor\r\nLine one\r\nLine two\r\nLine three");
        // Times are Tokyo's: the New York event at 23:00 is at 09:00 there, 14 hours behind in
        // winter. A whole day is stored as 00:00, and the weekly event is expected as a single
        // row.
        Rows expected{task(QDate(2026, 7, 10), "16:30",
                           QStringLiteral("Zoned in summer\r\nRoom 4\r\nAgenda")),
                      task(QDate(2026, 12, 15), "17:00", QStringLiteral("UTC time")),
                      task(QDate(2026, 12, 15), "23:00", QStringLiteral("New York time")),
                      task(QDate(2026, 12, 15), "09:00", QStringLiteral("Unknown zone")),
                      task(QDate(2026, 12, 16), "07:15", QStringLiteral("Floating time")),
                      task(QDate(2026, 12, 24), "00:00", QStringLiteral("Whole day")),
                      task(QDate(2026, 12, 17), "18:00", QStringLiteral("Cancelled meeting"), true),
                      task(QDate(2026, 12, 18), "18:00", QStringLiteral("With alarm"), false, true),
                      task(QDate(2026, 12, 19), "18:00", text),
                      task(QDate(1900, 1, 2), "21:00", QStringLiteral("In 1900")),
                      task(QDate(2200, 7, 1), "21:00", QStringLiteral("In 2200")),
                      task(QDate(2026, 12, 21), "18:00", QStringLiteral("Weekly")),
                      task(QDate(2026, 12, 22), "18:00", QStringLiteral("Broken line"))};
        std::sort(expected.begin(), expected.end());
        const Rows actual = sortedRows(tasks.store());
        // The sizes are compared first so that at() stays in range below. Comparing row by row
        // then shows which task differs.
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < actual.size(); ++i)
            QCOMPARE(actual.at(i), expected.at(i));

        // Only the presence of the two to-dos is checked, so their order and other rows of the
        // list do not matter.
        const Rows todos = sortedRows(tasks.nonday());
        QVERIFY(todos.contains(
            QStringList({QStringLiteral("Imported"), QStringLiteral("Open to-do\r\nDetails"),
                         QStringLiteral("No")})));
        QVERIFY(todos.contains(QStringList(
            {QStringLiteral("Imported"), QStringLiteral("Done to-do"), QStringLiteral("Yes")})));
    }

    void notCalendars_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank lines") << QByteArray("\r\n\r\n  \r\n");
        // The length is given because the data contains zero bytes. Made from the pointer alone,
        // the array would end at the first one and this case would be just another empty file.
        QTest::newRow("random bytes") << QByteArray("\x00\x13\xff\xfe garbage \x01\x02", 16);
        QTest::newRow("Outlook data file") << QByteArray("!BDN\x00\x00\x00\x00SM", 10);
        QTest::newRow("a contact card") << QByteArray("BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n");
    }

    void notCalendars()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.ics"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out the buffered bytes before open reads the file by its path.
        file.close();
        // A file with the wrong content and a missing file give the same answer, a null source.
        QVERIFY(!ICalendarFileSource::open(path));
        QVERIFY(!ICalendarFileSource::open(dir.filePath(QStringLiteral("missing.ics"))));
    }

    // A file cut off inside an event: the events before it are read; no crash, no hang.
    void truncated()
    {
        std::unique_ptr<ICalendarFileSource> source =
            ICalendarFileSource::open(fixture(QStringLiteral("importing/truncated.ics")));
        QVERIFY(source);
        // The cut-off event still counts as an item: one whole event and one broken one make 2.
        QCOMPARE(source->itemCount(0), 2);
        QCOMPARE(source->item(0, 0).subject.value(), QStringLiteral("Zoned in summer"));
        // Reading the broken item may give a value or throw AutomationError; both pass. An
        // exception of another type would fail the test.
        try {
            source->item(0, 1);
        } catch (const AutomationError&) {
        }
    }

    // The scan reports its progress and stops when told to.
    void scanStops()
    {
        int calls = 0;
        // The first call raises calls to 1, and 1 < 1 is false, so the scan is told to stop at
        // once. open must then give null although the file is valid, and must not ask a second
        // time.
        QVERIFY(!ICalendarFileSource::open(fixture(QStringLiteral("importing/every_mapping.ics")),
                                           [&](qint64, qint64) { return ++calls < 1; }));
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(tst_ICalendarFileSource)
#include "tst_ICalendarFileSource.moc"
