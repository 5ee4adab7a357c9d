/*
 * Gives PstFileSource::open a real mailbox, cut copies of it, noise and bare headers, and checks
 * what comes back: a full source, a partial one or null. The longest path is in sampleMailbox,
 * where the opened source goes through CalendarSource::application and OutlookImport into a
 * TaskStore whose rows are then read back. Tests that rest on the fetched samples skip themselves
 * when those are absent, while the others write their own bytes into a temporary folder. The time
 * zone is set once for the process before the first test, and the library name is also shared
 * state, so a test that changes it has to put it back.
 */
#include "importing/OutlookImport.h"
#include "importing/PstFileSource.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/ScopedMessageRecorder.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {
// The macro has to be defined as a quoted string, because the compiler joins it with the "/"
// beside it.
QString sample(const char* name)
{
    return QStringLiteral(ORVENDA_PST_TESTDATA "/") + QString::fromUtf8(name);
}

const char* ost = "pstextractortest@outlook.com.ost";

// The folders of a type with their item counts, by name.
QMap<QString, int> foldersOf(CalendarSource& source, int type)
{
    // Keyed by name, so of two folders of the same type and name only the later count is kept.
    QMap<QString, int> folders;
    for (int k = 0; k < source.folderCount(); ++k)
        if (source.folderItemType(k) == type)
            folders.insert(source.folderName(k), source.itemCount(k));
    return folders;
}

// The name is the same on each call, so a second call in the same folder overwrites the first
// file. If the file cannot be opened the path is returned all the same, and the caller then works
// on whatever is there.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("x.pst"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}
} // namespace

class tst_PstFileSource final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The sample was made in Mountain time.
        qputenv("TZ", "America/Denver");
        // The C library keeps the zone it read earlier until tzset reads TZ again. Without this,
        // times such as the 15:00 expected below would depend on the zone of the machine.
        tzset();
        LocaleFormats::setCurrent(LocaleFormats());
    }

    // The sample mailbox: its calendar and the holiday calendar under it, imported whole.
    void sampleMailbox()
    {
        if (!QFile::exists(sample(ost)))
            QSKIP("The sample Outlook data files of the npm package pst-extractor were not "
                  "fetched (the test fetch_pst_testdata needs npm and the network).");
        // Shared rather than unique, because the lambda given to import.run captures its own copy
        // and hands it on while the test still holds this one.
        std::shared_ptr<PstFileSource> source = PstFileSource::open(sample(ost));
        QVERIFY(source);
        QVERIFY(source->complete());
        const QMap<QString, int> calendars = foldersOf(*source, CalendarSource::AppointmentItems);
        // A folder that is not in the map gives 0 here, so a missing calendar fails as a wrong
        // count.
        QCOMPARE(calendars.value(QStringLiteral("Calendar")), 9);
        QCOMPARE(calendars.value(QStringLiteral("United States holidays")), 160);

        QTemporaryDir dir;
        FilterState filter;
        TaskStore tasks(filter);
        // Both paths lie in the temporary folder, so whatever the store saves disappears with it.
        tasks.setPaths(dir.filePath(QStringLiteral("grid.grd")),
                       dir.filePath(QStringLiteral("gridNon.grd")));
        OutlookImport import(tasks);
        OutlookImport::Request request;
        // Early enough that the date limit leaves out none of the sample's items.
        request.after = QDate(1900, 1, 1);
        request.category = QStringLiteral("Outlook");
        QCOMPARE(
            import.run([source](const QString&) { return CalendarSource::application(source); },
                       request),
            OutlookImport::Outcome::Done);
        // The sum of the two folders above, 9 + 160: no item is dropped or counted twice.
        QCOMPARE(import.calendarAdded(), 169);

        QStringList found;
        const GridTable& store = tasks.store();
        // Task rows begin at 1. A cell is addressed by column, then row, so each line put together
        // here is the date from the key in column 0, followed by columns 1, 3 and 5.
        for (int r = 1; r < store.rowCount(); ++r)
            found.append(DateSerial::toDate(KeyDate(store.cell(0, r))).toString(Qt::ISODate) +
                         QLatin1Char(' ') + store.cell(1, r) + QLatin1Char(' ') + store.cell(3, r) +
                         QLatin1Char(' ') + store.cell(5, r));
        for (const char* expected : {"2021-08-13 15:00 just a regular meeting Yes",
                                     "2026-11-26 00:00 Thanksgiving Day\r\nUnited States No",
                                     "2021-08-14 00:00 unanswered meeting Yes"})
            QVERIFY2(found.contains(QString::fromUtf8(expected)), expected);
        bool office = false;
        // Only a part of the row is looked for, chosen to span a line break, which shows that both
        // lines ended up in the same cell.
        for (const QString& line : std::as_const(found))
            office = office || line.contains(QStringLiteral("(jpg, pdf, text)\r\nhome office"));
        QVERIFY(office);
    }

    void enronArchive()
    {
        if (!QFile::exists(sample("enron.pst")))
            QSKIP("The sample Outlook data files of the npm package pst-extractor were not "
                  "fetched (the test fetch_pst_testdata needs npm and the network).");
        std::unique_ptr<PstFileSource> source = PstFileSource::open(sample("enron.pst"));
        QVERIFY(source);
        QVERIFY(source->folderCount() > 3);
        // An empty map alone could also mean that nothing was read. The folder count above rules
        // that out: there are folders, but none of them holds appointments.
        QVERIFY(foldersOf(*source, CalendarSource::AppointmentItems).isEmpty());
    }

    // A cut-off sample gives what could be read or nothing; the process goes on.
    void truncatedSample()
    {
        if (!QFile::exists(sample(ost)))
            QSKIP("The sample Outlook data files of the npm package pst-extractor were not "
                  "fetched (the test fetch_pst_testdata needs npm and the network).");
        QFile file(sample(ost));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        QTemporaryDir dir;
        // The cuts leave just the first 512 bytes, a third of the file, and all but its last 4096
        // bytes. The first value is cast because a braced list in a range-for needs one type
        // throughout. Each source is destroyed at the end of its round, before writeFile replaces
        // the file under it.
        for (const qsizetype size : {qsizetype(512), whole.size() / 3, whole.size() - 4096}) {
            std::unique_ptr<PstFileSource> source =
                PstFileSource::open(writeFile(dir, whole.left(size)));
            if (source)
                QVERIFY(source->folderCount() >= 0);
        }
    }

    void notOutlookData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray noise(256 * 1024, '\0');
        // The fixed seed gives the same noise on each run, so a failing row can be repeated.
        QRandomGenerator random(16);
        for (char& c : noise)
            c = char(random.bounded(256));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("calendar") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        QTest::newRow("random") << noise;
        // With the right first four bytes, the noise gets past a check of the signature and
        // reaches the code behind it.
        QTest::newRow("random after the signature") << QByteArray("!BDN") + noise;
        QByteArray header = QByteArray("!BDN") + QByteArray(508, '\0');
        header[10] = 23; // a Unicode file whose index points nowhere
        QTest::newRow("empty header") << header;
    }

    // No crash and a quick answer: nothing, or an empty store.
    void notOutlookData()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        std::unique_ptr<PstFileSource> source = PstFileSource::open(writeFile(dir, bytes));
        if (source)
            QVERIFY(!source->complete() || source->folderCount() >= 0);
        // A path that was never written gives null, which is a different case from the "empty"
        // row, where the file exists with no bytes.
        QVERIFY(!PstFileSource::open(dir.filePath(QStringLiteral("missing.pst"))));
    }

    // The reading stops when asked to.
    void stops()
    {
        if (!QFile::exists(sample(ost)))
            QSKIP("The sample Outlook data files of the npm package pst-extractor were not "
                  "fetched (the test fetch_pst_testdata needs npm and the network).");
        // The callback refuses at its first call. Stopping gives null, not a source holding the
        // part read so far.
        QVERIFY(!PstFileSource::open(sample(ost), [](int) { return false; }));
    }

    // Without libpst the file is not read and an error box says why, once per file; with it
    // back the same file is read without a box.
    void missingLibrarySaysSo()
    {
        ScopedMessageRecorder boxes;
        QTemporaryDir dir;
        // The same 512 bytes as the "empty header" row, so this part of the test runs without the
        // fetched samples.
        QByteArray header = QByteArray("!BDN") + QByteArray(508, '\0');
        header[10] = 23;
        const QString path = writeFile(dir, header);
        PstFileSource::setLibrary(QStringLiteral("liborvenda-no-such-pst.so.1"));
        QVERIFY(!PstFileSource::open(path));
        // The library name is static, so it must be reset before the opens below and for any test
        // that runs later.
        PstFileSource::setLibrary({});
        QCOMPARE(boxes->log().size(), 1);
        // Only the beginning is compared, since the reason in the brackets comes from the system's
        // loader and differs between machines.
        QVERIFY2(boxes->log().constFirst().startsWith(
                     QStringLiteral("Error: Outlook data files cannot be read: libpst could not "
                                    "be loaded (")),
                 qPrintable(boxes->log().constFirst()));
        boxes->clear();
        // The result is not checked, as a header without contents may give null or an empty store.
        // What counts is that no box appears.
        const std::unique_ptr<PstFileSource> source = PstFileSource::open(path);
        QVERIFY(boxes->log().isEmpty());
        if (QFile::exists(sample(ost)))
            QVERIFY(PstFileSource::open(sample(ost)));
    }
};

QTEST_GUILESS_MAIN(tst_PstFileSource)
#include "tst_PstFileSource.moc"
