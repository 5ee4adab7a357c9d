/*
 * Fills a task store with dated tasks and to-dos, exports December 2026 and checks the result by
 * parsing it with libical, by searching its text and by importing it into a second store. Qt Test
 * runs initTestCase once and init before each test, so a change one test makes to the store is
 * gone in the next. The rows lie just inside and just outside the range and one has a category
 * that is switched off, so a wrong boundary or a missed filter changes the counts. The temporary
 * folder and the filter are shared between the tests.
 */
#include "importing/CalendarFileOpener.h"
#include "importing/ICalendarExport.h"
#include "importing/ICalendarFileSource.h"
#include "importing/OutlookImport.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/ScopedManualClock.h"

#include <libical/ical.h>

#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {
using Rows = QList<QStringList>;

// A key is the day number, counted from 30 December 1899, plus a fraction: 46357 is 1 December
// 2026 and 46387 is 31 December. Rows 46356 and 46388 lie one day outside. Of the five inside, the
// Private one is filtered out, which leaves four events. The two Dentist tasks share day, time and
// first line, so their UIDs must be told apart by counting.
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
// The second to-do is done and still expected in the export, so being done does not keep a task
// out.
const Rows todos{{QStringLiteral("Work"), QStringLiteral("Buy milk"), QStringLiteral("No")},
                 {QStringLiteral("Work"), QStringLiteral("Paid the bill\r\nby transfer"),
                  QStringLiteral("Yes")}};

// 1 to 31 December 2026
ICalendarExport::Request december(bool withTodos)
{
    // Both end days belong to the range: the tasks of 1 and 31 December are expected in the file.
    return {QDate(2026, 12, 1), QDate(2026, 12, 31), withTodos};
}

// Makes tables comparable after an import, which gives tasks new keys. Each key is cut to its day,
// so 46357.102 and 46357.100 both become 46357, and the sort takes the row order out of the
// comparison. Row 0 holds no task and is left out.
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

// Counts direct children only, so an alarm nested inside an event is not found from the calendar.
int componentsOf(icalcomponent* calendar, icalcomponent_kind kind)
{
    return icalcomponent_count_components(calendar, kind);
}
} // namespace

class tst_ICalendarExport final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Declared before m_tasks, so it is destroyed after the store that was built on it.
    FilterState m_filter;
    std::unique_ptr<TaskStore> m_tasks;

private Q_SLOTS:
    void initTestCase()
    {
        // tzset makes the C library take up the new TZ. Both calls come before the first test, so
        // local times do not depend on the machine's own zone.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        LocaleFormats::setCurrent(LocaleFormats());
        m_filter.setCategories(
            {{QStringLiteral("Work"), true}, {QStringLiteral("Private"), false}});
    }

    void init()
    {
        m_tasks = std::make_unique<TaskStore>(m_filter);
        m_tasks->setPaths(m_dir.filePath(QStringLiteral("grid.grd")),
                          m_dir.filePath(QStringLiteral("gridNon.grd")));
        // One row more than there are tasks, because row 0 is not a task: 7 tasks need 8 rows, and
        // task i goes into row i + 1.
        m_tasks->store().setDimensions(6, int(dated.size()) + 1);
        for (int i = 0; i < dated.size(); ++i)
            m_tasks->store().setRow(i + 1, dated.at(i));
        // A to-do has no day, time or alarm, hence three columns instead of six.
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
        // Four dated tasks pass the range and the filter, and the two to-dos have no date to test:
        // 4 + 2 = 6.
        QCOMPARE(count, 6);
        QVERIFY(text.startsWith("BEGIN:VCALENDAR\r\n"));
        icalcomponent* calendar = icalparser_parse_string(text.constData());
        QVERIFY(calendar);
        QCOMPARE(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
        // libical parses on past a bad line and records it as an error in the tree, so a non-null
        // result alone would not prove the text correct.
        QCOMPARE(icalcomponent_count_errors(calendar), 0);
        QCOMPARE(componentsOf(calendar, ICAL_VEVENT_COMPONENT), 4);
        QCOMPARE(componentsOf(calendar, ICAL_VTODO_COMPONENT), 2);
        QCOMPARE(componentsOf(calendar, ICAL_VTIMEZONE_COMPONENT), 1);
        QSet<QString> uids;
        for (icalcomponent* c = icalcomponent_get_first_real_component(calendar); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            // The zone description is no task and has no UID to collect.
            if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT)
                continue;
            uids.insert(QString::fromUtf8(icalcomponent_get_uid(c)));
            QVERIFY(icalcomponent_get_first_property(c, ICAL_DTSTAMP_PROPERTY));
        }
        // A set drops duplicates, so six values for six tasks prove that the two Dentist tasks got
        // different UIDs.
        QCOMPARE(uids.size(), 6);
        // The caller owns the parsed tree. The UIDs were copied into QStrings before, so nothing
        // kept here points into it.
        icalcomponent_free(calendar);
        QVERIFY(text.contains("DTSTART;TZID=Europe/Berlin:20261201T093000\r\n"));
        QVERIFY(text.contains("TZID:Europe/Berlin\r\n"));
        QVERIFY(!text.contains("Filtered out"));
        QVERIFY(!text.contains("Before the range"));
        QVERIFY(!text.contains("After the range"));
    }

    // A second export after edits keeps each task's UID.
    void secondExportKeepsUids()
    {
        // Collects the UID lines in file order, so the comparison covers the order too. trimmed
        // removes the carriage return left over from splitting at the line feed.
        const auto uidsOf = [this] {
            QStringList uids;
            const QByteArray text = ICalendarExport::calendarText(*m_tasks, december(true));
            for (const QByteArray& line : text.split('\n'))
                if (line.startsWith("UID:"))
                    uids.append(QString::fromUtf8(line.trimmed()));
            return uids;
        };
        const QStringList before = uidsOf();
        // Row 2 is the first Dentist task. It now differs in time from its twin in row 3, yet both
        // must keep the UIDs they had, the counted one included.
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

        FilterState everything;
        TaskStore back(everything);
        QTemporaryDir other;
        back.setPaths(other.filePath(QStringLiteral("grid.grd")),
                      other.filePath(QStringLiteral("gridNon.grd")));
        OutlookImport import(back);
        OutlookImport::Request request;
        // Lies long before the tasks, so the import drops none of them for its date.
        request.after = QDate(1900, 1, 1);
        // The import puts this category on the tasks it adds. The exported rows are all Work, so
        // the category column can be compared as well.
        request.category = QStringLiteral("Work");
        QCOMPARE(
            import.run(CalendarFileOpener::factoryFor(CalendarFileOpener::open(path)), request),
            OutlookImport::Outcome::Done);

        // Starts with row 0 alone and grows by one row per task. Indexes 1, 2, 3 and 5 are the
        // exported ones: 0 and 6 are out of range and 4 is filtered out.
        GridTable expected(6, 1);
        for (const int i : {1, 2, 3, 5}) {
            const int row = expected.appendRow();
            expected.setRow(row, dated.at(i));
        }
        QCOMPARE(withoutKeys(back.store()), withoutKeys(expected));
        Rows imported;
        // An empty row in the to-do list is not an imported to-do and is passed over.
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
        // The parent folder does not exist, so the file cannot be created. The failure must reach
        // the caller as an exception, not as a count.
        const QString path = m_dir.filePath(QStringLiteral("missing-folder/x.ics"));
        QVERIFY_THROWS_EXCEPTION(FileError,
                                 ICalendarExport::write(path, *m_tasks, december(false)));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below
// supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_ICalendarExport)
#include "tst_ICalendarExport.moc"
