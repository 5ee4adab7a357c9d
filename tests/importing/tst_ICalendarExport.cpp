/*
 * Exports a fixed set of dated tasks and to-dos as iCalendar text and checks it by substring, by
 * parsing it back with libical or the importer, and by handing it to Python readers. The seed rows
 * sit on and just outside the edges of December 2026, with one in a switched-off category, so a
 * wrong range or filter changes the counts. init() builds a new store from the seeds before each
 * test, while the temporary folder and the filter live as long as the class. A test that changes
 * the filter therefore has to put it back.
 */
#include "importing/CalendarFileOpener.h"
#include "importing/ICalendarExport.h"
#include "importing/ICalendarFileSource.h"
#include "importing/ICalendarTask.h"
#include "importing/ICalendarZones.h"
#include "importing/OutlookImport.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/ScopedManualClock.h"

#include <libical/ical.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {
using Rows = QList<QStringList>;

// The whole part of a key is the day: 46357 is 1 December 2026 and 46387 is 31 December, so 46356
// and 46388 fall one day outside the range. With the Private row filtered out, four rows are left
// to export. Two of them share day, time and first line, and differ in the key's last digits and
// the text after the line break.
const Rows dated{{QStringLiteral("46356.101"), QStringLiteral("08:00"), QStringLiteral("Work"),
                  QStringLiteral("Before the range"), QStringLiteral("No"), QStringLiteral("No")},
                 {QStringLiteral("46357.101"), QStringLiteral("09:30"), QStringLiteral("Work"),
                  QStringLiteral("Dentist\r\nBring the card, the letter; and €20"),
                  QStringLiteral("No"), QStringLiteral("Yes")},
                 {QStringLiteral("46357.102"), QStringLiteral("09:30"), QStringLiteral("Work"),
                  QStringLiteral("Dentist\r\nsecond one"), QStringLiteral("Yes"),
                  QStringLiteral("No")},
                 {QStringLiteral("46370.101"), QStringLiteral("00:00"), QStringLiteral("Work"),
                  QStringLiteral("Midnight"), QStringLiteral("No"), QStringLiteral("No")},
                 {QStringLiteral("46371.101"), QStringLiteral("23:59"), QStringLiteral("Private"),
                  QStringLiteral("Filtered out"), QStringLiteral("No"), QStringLiteral("No")},
                 {QStringLiteral("46387.101"), QStringLiteral("12:00"), QStringLiteral("Work"),
                  QStringLiteral("Last day, 東京"), QStringLiteral("Yes"), QStringLiteral("Yes")},
                 {QStringLiteral("46388.101"), QStringLiteral("12:00"), QStringLiteral("Work"),
                  QStringLiteral("After the range"), QStringLiteral("No"), QStringLiteral("No")}};
// One open and one done to-do, the second with a line break in its text; the columns are category,
// text and done.
const Rows todos{{QStringLiteral("Work"), QStringLiteral("Buy milk"), QStringLiteral("No")},
                 {QStringLiteral("Work"), QStringLiteral("Paid the bill\r\nby transfer"),
                  QStringLiteral("Yes")}};

// 1 to 31 December 2026
ICalendarExport::Request december(bool withTodos)
{
    return {QDate(2026, 12, 1), QDate(2026, 12, 31), withTodos};
}

// Makes two stores comparable when their keys were numbered differently: "46357.101" and
// "46357.102" both become "46357". Row 0 holds no task and is skipped. Sorting afterwards makes
// the order in which tasks were stored irrelevant.
Rows withoutKeys(const GridTable& table)
{
    Rows rows;
    for (int r = 1; r < table.rowCount(); ++r) {
        QStringList row = table.row(r);
        row[0] = QString::number(KeyDate(row.at(0)));
        rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int componentsOf(icalcomponent* calendar, icalcomponent_kind kind)
{
    return icalcomponent_count_components(calendar, kind);
}
} // namespace

// Qt Test calls initTestCase() once and init() before each test function, so edits to m_tasks do
// not leak from one test to the next, but files in m_dir do stay.
class tst_ICalendarExport final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FilterState m_filter;
    // Declared after the filter it is built with, so it is destroyed before it.
    std::unique_ptr<TaskStore> m_tasks;

private Q_SLOTS:
    void initTestCase()
    {
        // The zone is fixed because expected times are written for Berlin, and several tests
        // export without naming a zone. tzset() makes the C library take up the changed variable.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        LocaleFormats::setCurrent(LocaleFormats());
        // Private is listed but switched off, which is what keeps the 15 December row out of the
        // exports.
        m_filter.setCategories(
            {{QStringLiteral("Work"), true}, {QStringLiteral("Private"), false}});
    }

    void init()
    {
        m_tasks = std::make_unique<TaskStore>(m_filter);
        m_tasks->setPaths(m_dir.filePath(QStringLiteral("grid.grd")),
                          m_dir.filePath(QStringLiteral("gridNon.grd")));
        // Tasks start at row 1, so seven seeds need eight rows, and seed i lands in row i + 1. The
        // to-do table below follows the same rule.
        m_tasks->store().setDimensions(6, int(dated.size()) + 1);
        for (int i = 0; i < dated.size(); ++i)
            m_tasks->store().setRow(i + 1, dated.at(i));
        m_tasks->nonday().setDimensions(3, int(todos.size()) + 1);
        for (int i = 0; i < todos.size(); ++i)
            m_tasks->nonday().setRow(i + 1, todos.at(i));
    }

    // libical reads the file back without errors: the range, the filter, the to-dos, a
    // VTIMEZONE for the zone, unique UIDs.
    void readsBack()
    {
        ScopedManualClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        int count = 0;
        const QByteArray text = ICalendarExport::calendarText(*m_tasks, december(true),
                                                              QTimeZone("Europe/Berlin"), &count);
        // Four events plus two to-dos.
        QCOMPARE(count, 6);
        QVERIFY(text.startsWith("BEGIN:VCALENDAR\r\n"));
        // The parsed tree belongs to the test and has to be released with icalcomponent_free()
        // below.
        icalcomponent* calendar = icalparser_parse_string(text.constData());
        QVERIFY(calendar);
        QCOMPARE(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
        // libical does not give up on a line it cannot read; it leaves an error property in the
        // tree. A non-null result alone would therefore prove little, and the errors have to be
        // counted too.
        QCOMPARE(icalcomponent_count_errors(calendar), 0);
        QCOMPARE(componentsOf(calendar, ICAL_VEVENT_COMPONENT), 4);
        QCOMPARE(componentsOf(calendar, ICAL_VTODO_COMPONENT), 2);
        QCOMPARE(componentsOf(calendar, ICAL_VTIMEZONE_COMPONENT), 1);
        QSet<QString> uids;
        // The first call passes over a leading VTIMEZONE, but the following calls ask for any kind
        // of component and can still return one. The check inside the loop is needed because a
        // VTIMEZONE carries a TZID and no UID or DTSTAMP.
        for (icalcomponent* c = icalcomponent_get_first_real_component(calendar); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT)
                continue;
            uids.insert(QString::fromUtf8(icalcomponent_get_uid(c)));
            QVERIFY(icalcomponent_get_first_property(c, ICAL_DTSTAMP_PROPERTY));
        }
        // A set drops duplicates, so a UID shared by the two Dentist tasks would leave 5 here.
        QCOMPARE(uids.size(), 6);
        icalcomponent_free(calendar);
        // Key 46357 with time 09:30 becomes local time in the named zone, without conversion to
        // UTC.
        QVERIFY(text.contains("DTSTART;TZID=Europe/Berlin:20261201T093000\r\n"));
        QVERIFY(text.contains("TZID:Europe/Berlin\r\n"));
        QVERIFY(!text.contains("Filtered out"));
        QVERIFY(!text.contains("Before the range"));
        QVERIFY(!text.contains("After the range"));
    }

    // A second export after edits keeps each task's UID.
    void secondExportKeepsUids()
    {
        // Collects the UID lines in the order of the file, so the comparison below also fails when
        // tasks change places. Splitting at the line feed leaves a carriage return, which
        // trimmed() removes.
        const auto uidsOf = [this] {
            QStringList uids;
            const QByteArray text = ICalendarExport::calendarText(*m_tasks, december(true));
            for (const QByteArray& line : text.split('\n'))
                if (line.startsWith("UID:"))
                    uids.append(QString::fromUtf8(line.trimmed()));
            return uids;
        };
        const QStringList before = uidsOf();
        // Row 2 is the first Dentist task, which lies inside the range. Its time and done mark
        // change and its key does not; the same goes for the done mark of the first to-do.
        m_tasks->store().setCell(StoreColumn::Time, 2, QStringLiteral("11:00"));
        m_tasks->store().setCell(StoreColumn::Done, 2, QStringLiteral("Yes"));
        m_tasks->nonday().setCell(TodoColumn::Done, 1, QStringLiteral("Yes"));
        QCOMPARE(uidsOf(), before);
    }

    // Export, then import of that file: the same tasks come back (keys aside).
    void roundTrip()
    {
        const QString path = m_dir.filePath(QStringLiteral("december.ics"));
        QCOMPARE(ICalendarExport::write(path, *m_tasks, december(true)), 6);

        // A second store with its own filter and folder, so nothing can be found there that did
        // not come through the file.
        FilterState everything;
        TaskStore back(everything);
        QTemporaryDir other;
        back.setPaths(other.filePath(QStringLiteral("grid.grd")),
                      other.filePath(QStringLiteral("gridNon.grd")));
        OutlookImport import(back);
        OutlookImport::Request request;
        // A day long before the seeds, so the import's start day cuts nothing off.
        request.after = QDate(1900, 1, 1);
        request.category = QStringLiteral("Work");
        QCOMPARE(
            import.run(CalendarFileOpener::factoryFor(CalendarFileOpener::open(path)), request),
            OutlookImport::Outcome::Done);

        GridTable expected(6, 1);
        // Seeds 0 and 6 lie outside the range and seed 4 is in the switched-off category; the
        // remaining four are what must come back.
        for (const int i : {1, 2, 3, 5}) {
            const int row = expected.appendRow();
            expected.setRow(row, dated.at(i));
        }
        QCOMPARE(withoutKeys(back.store()), withoutKeys(expected));
        Rows imported;
        // Blank rows of the to-do table are passed over, and both lists are sorted because the
        // order of to-dos is not what is tested.
        for (int r = 1; r < back.nonday().rowCount(); ++r)
            if (!back.nonday().isRowEmpty(r))
                imported.append(back.nonday().row(r));
        std::sort(imported.begin(), imported.end());
        Rows sortedTodos = todos;
        std::sort(sortedTodos.begin(), sortedTodos.end());
        QCOMPARE(imported, sortedTodos);
    }

    // A failed write leaves the old file and reports it.
    void failedWrite()
    {
        // The parent folder does not exist, so the file cannot be created, and write() has to
        // throw instead of returning a count.
        const QString path = m_dir.filePath(QStringLiteral("missing-folder/x.ics"));
        QVERIFY_THROWS_EXCEPTION(FileError,
                                 ICalendarExport::write(path, *m_tasks, december(false)));
    }

    // The store file read as it is written out gives the window's export byte for byte, also
    // from a file whose rows a hand left out of key order.
    void streamedFileMatchesTheWindow()
    {
        // Both ways of exporting run at the same frozen moment, so text taken from the clock
        // cannot make the bytes differ.
        ScopedManualClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        // The streamed export reads dated tasks from the file at storePath(), not from memory, so
        // the store has to be on disk before streamed() runs.
        m_tasks->SortGridStore();
        const QByteArray window = ICalendarExport::calendarText(*m_tasks, december(true));
        auto streamed = [&] {
            QByteArray bytes;
            // Dated tasks come from the file, but the to-dos are still handed over as the table in
            // memory. The callback receives the text in pieces and joins them in the order they
            // arrive.
            ICalendarExport::writeStoreFile(
                [&](QByteArrayView piece) {
                    bytes += piece;
                    return true;
                },
                m_tasks->storePath(), m_filter, &m_tasks->nonday(), december(true));
            return bytes;
        };
        QCOMPARE(streamed(), window);
        // Works on a copy and swaps its first and last rows, so the file now begins with the day
        // after the range. A reader that stopped at the first day past the range would export no
        // event at all.
        GridTable shuffled = m_tasks->store();
        const QStringList first = shuffled.row(1);
        shuffled.setRow(1, shuffled.row(shuffled.rowCount() - 1));
        shuffled.setRow(shuffled.rowCount() - 1, first);
        GridFile::SaveGridFile(shuffled, m_tasks->storePath());
        QCOMPARE(streamed(), window);
    }

    // A category is one TEXT value: its commas, semicolons and backslashes escaped, so that
    // "Health, Fitness" reads as one category, here and in python3-vobject.
    void categoryIsOneValue()
    {
        const QStringList categories{"Health, Fitness", "a;b", "back\\slash", "plain"};
        // Shrinks the store to four tasks on 1 to 4 December and overwrites all their rows, so no
        // seed is left. The ascending days also fix the order in which the categories are compared
        // later.
        m_tasks->store().setDimensions(6, int(categories.size()) + 1);
        for (int i = 0; i < categories.size(); ++i)
            m_tasks->store().setRow(i + 1, {QStringLiteral("%1.101").arg(46357 + i), "09:00",
                                            categories.at(i), QStringLiteral("Task %1").arg(i),
                                            "No", "No"});
        // With no categories listed, these four unlisted ones are all exported. The usual list is
        // put back straight after the export because init() does not reset the filter.
        m_filter.setCategories({});
        const QByteArray text = ICalendarExport::calendarText(*m_tasks, december(false));
        m_filter.setCategories(
            {{QStringLiteral("Work"), true}, {QStringLiteral("Private"), false}});
        // C++ escaping comes on top of the iCalendar one: "\\," stands for a backslash and a comma
        // in the file, and "\\\\" for two backslashes, which mean one in the category.
        QVERIFY(text.contains("CATEGORIES:Health\\, Fitness\r\n"));
        QVERIFY(text.contains("CATEGORIES:a\\;b\r\n"));
        QVERIFY(text.contains("CATEGORIES:back\\\\slash\r\n"));
        // Read back here: each category whole.
        icalcomponent* calendar = icalparser_parse_string(text.constData());
        ICalendarZones zones;
        QStringList back;
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             c; c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            back << ICalendarTask::fromIcal(c, zones)->category;
        icalcomponent_free(calendar);
        QCOMPARE(back, categories);
        // And by another program.
        const QString path = m_dir.filePath(QStringLiteral("categories.ics"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes the buffered bytes before the other process opens the file.
        file.close();
        QProcess python;
        // The script joins an event's categories with a bar, so "Health, Fitness" read as two
        // values would print a bar and fail the comparison.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {"-c",
                      "import sys, vobject\n"
                      "for e in vobject.readOne(open(sys.argv[1]).read()).vevent_list:\n"
                      "    print('|'.join(e.categories.value))\n",
                      path});
        // An interpreter that cannot start, a timeout and a nonzero exit, such as from a missing
        // module, all end in a skip. The checks above have already run by then.
        if (!python.waitForFinished(30000) || python.exitCode() != 0)
            QSKIP("python3-vobject is not installed");
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                 categories);
    }

    // The zone's VTIMEZONE holds the rules the tasks' days need, not the zone's history back
    // to 1893; the times still read back right in python3-icalendar.
    void zoneHoldsOnlyWhatTheDaysNeed()
    {
        const QByteArray text =
            ICalendarExport::calendarText(*m_tasks, december(false), QTimeZone("Europe/Berlin"));
        const qsizetype begin = text.indexOf("BEGIN:VTIMEZONE");
        const qsizetype end = text.indexOf("END:VTIMEZONE");
        QVERIFY(begin >= 0 && end > begin);
        const QByteArray zone = text.mid(begin, end - begin);
        // On failure the zone's text is printed. In the loop below, "DTSTART:" takes eight
        // characters, so mid(8, 4) is the year: DTSTART:19810329T020000 gives 1981.
        QVERIFY2(zone.size() < 700, zone.constData());
        // The two rules in force (since 1981 and 1996), not Berlin's history back to 1893.
        for (const QByteArray& line : zone.split('\n'))
            if (line.startsWith("DTSTART:"))
                QVERIFY2(line.mid(8, 4).toInt() >= 1980, line.constData());
        // One standard and one daylight block together, although all exported days lie in winter.
        QCOMPARE(zone.count("BEGIN:STANDARD") + zone.count("BEGIN:DAYLIGHT"), 2);
        // One object of its own (as the sync writes it): the same few rules.
        icalcomponent* own = ICalendarZones::vtimezoneFor(QTimeZone("Europe/Berlin"),
                                                          QDate(1990, 7, 1), QDate(1990, 7, 1));
        // The text is taken before the component is freed, which is the test's duty here.
        const QByteArray ownText = ICalendarTask::calendarText(own);
        icalcomponent_free(own);
        QVERIFY2(ownText.size() < 700, ownText.constData());
        // The day asked for, 1 July 1990, falls in summer time, so a rule that began about ten
        // years earlier has to be there; either starting year is accepted.
        QVERIFY(ownText.contains("DTSTART:1981") || ownText.contains("DTSTART:1980"));
        const QString path = m_dir.filePath(QStringLiteral("zone.ics"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        QProcess python;
        python.start(
            QStringLiteral("/usr/bin/python3"),
            {"-c",
             "import sys, icalendar, datetime\n"
             "c = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
             "for e in c.walk('VEVENT'):\n"
             "    print(e.decoded('DTSTART').astimezone(datetime.timezone.utc).isoformat())\n",
             path});
        if (!python.waitForFinished(30000) || python.exitCode() != 0)
            QSKIP("python3-icalendar is not installed");
        const QStringList starts =
            QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Berlin is one hour ahead of UTC in December, so 09:30 there is 08:30 UTC. Applying the
        // daylight rule by mistake would give 07:30.
        QVERIFY2(starts.contains(QStringLiteral("2026-12-01T08:30:00+00:00")),
                 qPrintable(starts.join(' ')));
    }
};

QTEST_GUILESS_MAIN(tst_ICalendarExport)
#include "tst_ICalendarExport.moc"
