/*
 * Imports iCalendar files into a store on disk and compares the resulting tasks, the counts the
 * import reports and the saved file. Nearly all tests go through importFile(), which runs a new
 * importer on the shared store, so a second call shows what the import recognises from the first.
 * init() gives each test, and each data row, its own environment, home folder and store. Tasks are
 * compared as joined lines of text, so one expected string covers day, time, category, notes and
 * marks. Inputs range from a hand-made series to damaged, oversized and foreign calendars.
 */
#include "importing/ICalendarExport.h"
#include "importing/ICalendarImport.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <ctime>

namespace {

// "yyyy-MM-dd time|category|notes|done|alarm" of every dated task, in store order.
QStringList datedTasks(const TaskStore& tasks)
{
    QStringList out;
    const GridTable& store = tasks.store();
    for (int r = 1; r < store.rowCount(); ++r) {
        // Rows without a key are blank and have no day to convert.
        if (store.cell(StoreColumn::Key, r).isEmpty())
            continue;
        const QDate day = DateSerial::toDate(KeyDate(store.cell(StoreColumn::Key, r)));
        // The columns from the time onwards are joined with bars. A task without time and category
        // therefore reads "2026-04-10 ||Trip to the coast|No|No", with nothing between the space
        // and the first bar.
        QStringList cells = store.row(r).mid(StoreColumn::Time);
        out << day.toString(Qt::ISODate) + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
    }
    return out;
}

// Gives each to-do as "category|notes|done". A row whose cells are all empty joins to an empty
// string and is left out.
QStringList todoTasks(const TaskStore& tasks)
{
    QStringList out;
    for (int r = 1; r < tasks.nonday().rowCount(); ++r)
        if (!tasks.nonday().row(r).join(QString()).isEmpty())
            out << tasks.nonday().row(r).join(QLatin1Char('|'));
    return out;
}

QByteArray ics(const QByteArray& body)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body;
    // The first replacement also hits line ends that were right already and turns "\r\n" into
    // "\r\r\n"; the second one repairs those. Bodies can thus be written with a plain "\n".
    return text.replace("\n", "\r\n").replace("\r\r\n", "\r\n");
}

} // namespace

// The counts in the results belong to a single import, while the text lists show the whole store;
// the tests check both, since a count could be right with a wrong task behind it.
class tst_ICalendarImport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        LocaleFormats::setCurrent(LocaleFormats());
    }

    void init()
    {
        // The clock stands at 1 March 2026, the same day importFile() uses as its default start.
        m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        m_tasks = std::make_unique<TaskStore>(m_filter);
        m_tasks->setPaths(m_env->homeFile(QStringLiteral("grid.grd")),
                          m_env->homeFile(QStringLiteral("gridNon.grd")));
        m_tasks->SortGridStore();
        m_tasks->saveNonday();
    }
    void cleanup()
    {
        // The store goes first because its files lie in the home folder of the environment.
        m_tasks.reset();
        m_env.reset();
    }

    // A weekly series with COUNT, an EXDATE and a moved occurrence becomes its dated tasks,
    // the moved one in place of the one it replaces; whole-day events are tasks without a
    // time, one a day; a to-do keeps its due day; every task is linked to its event.
    void seriesBecomeLinkedTasks()
    {
        const ICalendarImport::Result result = importFile(fixture("importing/weekly_series.ics"));
        QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join('\n')));
        const QStringList dated = datedTasks(*m_tasks);
        // COUNT=6 gives six Thursdays from 5 March to 9 April. The EXDATE takes out 19 March and
        // the occurrence of 26 March has moved to the 27th, which leaves five tasks. The moved one
        // brings its own text and has no category or alarm.
        QCOMPARE(
            dated.filter(QStringLiteral("Yoga")),
            QStringList({"2026-03-05 18:00|Health, Fitness|Yoga class\r\nBring a mat|No|Yes",
                         "2026-03-12 18:00|Health, Fitness|Yoga class\r\nBring a mat|No|Yes",
                         "2026-03-27 19:00||Yoga class (moved)|No|No",
                         "2026-04-02 18:00|Health, Fitness|Yoga class\r\nBring a mat|No|Yes",
                         "2026-04-09 18:00|Health, Fitness|Yoga class\r\nBring a mat|No|Yes"}));
        QCOMPARE(dated.filter(QStringLiteral("Trip")),
                 QStringList({"2026-04-10 ||Trip to the coast|No|No",
                              "2026-04-11 ||Trip to the coast|No|No",
                              "2026-04-12 ||Trip to the coast|No|No"}));
        QCOMPARE(dated.filter(QStringLiteral("rent")).size(), 3);
        // To-dos have no day column, so the due day is kept within the text.
        QCOMPARE(todoTasks(*m_tasks), QStringList({"|File the taxes (due 31/5/2026)|No"}));
        // Five classes, three days of the trip and three rent tasks; the to-do is counted
        // separately.
        QCOMPARE(result.added, 11);
        QCOMPARE(result.todosAdded, 1);

        const SeriesLink link = SeriesLink::load(SeriesLink::pathFor(m_tasks->storePath()));
        // The task is looked up on the day it moved to, but its recurrence id still names the
        // original start, 26 March at 18:00. That is how a later import can find it again wherever
        // it has gone.
        const auto found = link.linkOf(m_tasks->store(), rowOf("2026-03-27"));
        QVERIFY(found);
        QCOMPARE(found->series.uid, QStringLiteral("weekly-class@fixture"));
        QCOMPARE(found->recurrenceId, QStringLiteral("20260326T180000"));
        QVERIFY(found->series.rule.contains(QLatin1String("RRULE:FREQ=WEEKLY;COUNT=6")));
        // The moved occurrence still counts as part of its series.
        QCOMPARE(
            link.occurrencesOf(m_tasks->store(), QStringLiteral("weekly-class@fixture")).size(), 5);
        // Days of a longer event are numbered from 0, so 11 April, the second day of the trip, is
        // 1.
        QCOMPARE(link.linkOf(m_tasks->store(), rowOf("2026-04-11"))->day, 1);
    }

    // The same file imported again changes nothing and doubles nothing; a file changed since
    // updates the tasks in place: a moved occurrence moves, an EXDATE added removes its task,
    // a changed text changes the task.
    void secondImportUpdatesInPlace()
    {
        importFile(fixture("importing/weekly_series.ics"));
        const QStringList first = datedTasks(*m_tasks);
        // The bytes are kept as well as the text, because datedTasks() leaves out the keys; a
        // store renumbered by the second import would show up here.
        const QByteArray firstFile = fileBytes(m_tasks->storePath());
        const ICalendarImport::Result again = importFile(fixture("importing/weekly_series.ics"));
        QCOMPARE(datedTasks(*m_tasks), first);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.updated, 0);
        QCOMPARE(again.unchanged, 11);
        QCOMPARE(again.todosUnchanged, 1);
        QCOMPARE(todoTasks(*m_tasks).size(), 1);
        QCOMPARE(fileBytes(m_tasks->storePath()), firstFile);

        // The fixture is changed in memory and saved under another name, so tasks have to be
        // matched by what the events say and not by the path of the file.
        QByteArray changed = fileBytes(fixture("importing/weekly_series.ics"));
        // A second excluded day, 2 April, whose task already exists from the first import and must
        // now go.
        changed.replace("EXDATE;TZID=Europe/Berlin:20260319T180000",
                        "EXDATE;TZID=Europe/Berlin:20260319T180000,20260402T180000");
        // The moved occurrence moves once more, from 27 March at 19:00 to 28 March at 10:00.
        changed.replace("DTSTART;TZID=Europe/Berlin:20260327T190000",
                        "DTSTART;TZID=Europe/Berlin:20260328T100000");
        changed.replace("SUMMARY:Trip to the coast", "SUMMARY:Trip to the sea");
        const QString path = m_env->homeFile(QStringLiteral("changed.ics"));
        QVERIFY(writeFileBytes(path, changed));
        const ICalendarImport::Result third = importFile(path);
        const QStringList dated = datedTasks(*m_tasks);
        QCOMPARE(
            dated.filter(QStringLiteral("Yoga")),
            QStringList({"2026-03-05 18:00|Health, Fitness|Yoga class\r\nBring a mat|No|Yes",
                         "2026-03-12 18:00|Health, Fitness|Yoga class\r\nBring a mat|No|Yes",
                         "2026-03-28 10:00||Yoga class (moved)|No|No",
                         "2026-04-09 18:00|Health, Fitness|Yoga class\r\nBring a mat|No|Yes"}));
        QCOMPARE(
            dated.filter(QStringLiteral("Trip")),
            QStringList({"2026-04-10 ||Trip to the sea|No|No", "2026-04-11 ||Trip to the sea|No|No",
                         "2026-04-12 ||Trip to the sea|No|No"}));
        QCOMPARE(third.added, 0);
        QCOMPARE(third.removed, 1);
        QCOMPARE(third.updated, 4); // the moved occurrence and three days of the trip
    }

    // ical.js's sample: the moved instance replaces the master's occurrence of 2 October 2012.
    void overrideReplacesItsOccurrence()
    {
        ICalendarImport::Request request;
        // Set here because importFile() would otherwise start in March 2026, long after these
        // events.
        request.after = QDate(2012, 9, 1);
        importFile(fixture("importing/icaljs/recur_instances.ics"), request);
        // The pattern takes in both the original day and the new one. A single match on 3 October
        // shows that nothing stayed behind on the 2nd.
        const QStringList october =
            datedTasks(*m_tasks).filter(QRegularExpression("^2012-10-0[23]"));
        QCOMPARE(october.size(), 1);
        QVERIFY2(
            october.first().startsWith("2012-10-03 00:00||Crazy Event Thingy!\r\nI HAZ CHANGED!"),
            qPrintable(october.first()));
    }

    // Tasks exported by this program and imported back are known by their UIDs: nothing is
    // doubled, and a category with a comma stays whole.
    void ownExportComesBackInPlace()
    {
        GridTable& store = m_tasks->store();
        // Row 0 and two tasks.
        store.setDimensions(6, 3);
        // A comma in the category and a semicolon and a backslash in the notes all need escaping
        // in the file, so this row comes back unchanged if writing and reading agree.
        store.setRow(1, {MakeKey(DateSerial::fromDate(QDate(2026, 3, 2)), 101), "09:30",
                         "Health, Fitness", "Run;\\ far", "No", "Yes"});
        // An empty time makes this a whole-day task.
        store.setRow(2, {MakeKey(DateSerial::fromDate(QDate(2026, 3, 3)), 101), QString(), "Home",
                         "Whole day", "No", "No"});
        m_tasks->SortGridStore();
        const QString path = m_env->homeFile(QStringLiteral("out.ics"));
        ICalendarExport::write(path, *m_tasks, {QDate(2026, 3, 1), QDate(2026, 3, 31), false});
        const QStringList before = datedTasks(*m_tasks);
        const ICalendarImport::Result result = importFile(path);
        QCOMPARE(datedTasks(*m_tasks), before);
        // Equal text alone could also come from tasks deleted and added again; this count shows
        // that both were recognised.
        QCOMPARE(result.unchanged, 2);
        QCOMPARE(result.added, 0);
    }

    // The column "told" holds a piece of the message expected, and an empty one means there must
    // be no message at all. "added" is the number of dated tasks that still have to come in.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("added");
        // A sound event placed beside broken ones, to show that reading goes on after them.
        const QByteArray good = "BEGIN:VEVENT\nUID:good\nDTSTART:20260310T090000Z\n"
                                "SUMMARY:Good one\nEND:VEVENT\n";
        QTest::newRow("END lines missing")
            << ics("BEGIN:VEVENT\nUID:cut\nDTSTART:20260310T090000Z\nSUMMARY:Cut\n" + good +
                   "BEGIN:VEVENT\nUID:end\nDTSTART:20260311T090000Z\nSUMMARY:Cut too\n")
            << "line 4 has no END:VEVENT line" << 1;
        // The letter E is written as \x45 because a hex escape takes in all hex digits that
        // follow; "\x7fE" would be read as one number too large for a char.
        QTest::newRow("garbage") << QByteArray("\x7f\x45LF garbage\x01\x02")
                                 << "not an iCalendar file" << 0;
        // An unknown zone is reported, yet the event still becomes a task.
        QTest::newRow("unknown zone")
            << ics("BEGIN:VEVENT\nUID:z\nDTSTART;TZID=Mars/Olympus:20260310T090000\n"
                   "SUMMARY:On Mars\nEND:VEVENT\nEND:VCALENDAR\n")
            << "\"Mars/Olympus\" is not known here" << 1;
        // The expansion stops at 10000 tasks, and the good event after it still comes in, hence
        // 10001.
        QTest::newRow("secondly billion")
            << ics("BEGIN:VEVENT\nUID:s\nDTSTART:20260310T090000Z\n"
                   "RRULE:FREQ=SECONDLY;COUNT=1000000000\nSUMMARY:Often\nEND:VEVENT\n" +
                   good + "END:VCALENDAR\n")
            << "more than 10000 times" << 10001;
        // An event whose rule cannot be read is kept as a single task.
        QTest::newRow("bad rule")
            << ics("BEGIN:VEVENT\nUID:r\nDTSTART:20260310T090000Z\nRRULE:FREQ=FORTNIGHTLY\n"
                   "SUMMARY:Odd\nEND:VEVENT\nEND:VCALENDAR\n")
            << "cannot be read" << 1;
        // The description alone is ten times the limit for one object. That event is left out and
        // the good one after it is imported.
        QByteArray huge = "BEGIN:VEVENT\nUID:big\nDTSTART:20260310T090000Z\nSUMMARY:Big\n"
                          "DESCRIPTION:";
        huge += QByteArray(10 * 1024 * 1024, 'x');
        huge += "\nEND:VEVENT\n";
        QTest::newRow("10 MB object")
            << ics(huge + good + "END:VCALENDAR\n") << "is 10.0 MB, more than the 1.0 MB" << 1;
        // This event is also above 1.0 MB, but its bulk is an attachment. It has to come in
        // without any message, so an attachment must not count towards the limit.
        QByteArray attached = "BEGIN:VEVENT\nUID:att\nDTSTART:20260310T090000Z\nSUMMARY:Slides\n"
                              "ATTACH;ENCODING=BASE64;VALUE=BINARY:";
        attached += QByteArray(3 * 1024 * 1024, 'A');
        attached += "\nEND:VEVENT\n";
        QTest::newRow("large attachment") << ics(attached + "END:VCALENDAR\n") << QString() << 1;
    }

    // Bad input is told in a sentence, in bounded time; what can be read is imported and the
    // rest left out, nothing written over the tasks there are.
    void badInput()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, told);
        QFETCH(int, added);
        GridTable& store = m_tasks->store();
        // A task of the user's own, on the same day as the events in most of the files; it has to
        // survive whatever the import does.
        store.setRow(1, {MakeKey(DateSerial::fromDate(QDate(2026, 3, 10)), 101), "08:00", "Own",
                         "Mine", "No", "No"});
        m_tasks->SortGridStore();
        const QString path = m_env->homeFile(QStringLiteral("bad.ics"));
        QVERIFY(writeFileBytes(path, file));
        QElapsedTimer timer;
        timer.start();
        const ICalendarImport::Result result = importFile(path);
        // A bound on the time, so that a billion repeats or ten megabytes of text cannot hang the
        // program unnoticed.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        // A refusal is told in error and lesser trouble in problems; joined, they can be searched
        // alike for every data row.
        const QString said = result.error + result.problems.join(QLatin1Char('\n'));
        if (told.isEmpty())
            QVERIFY2(said.isEmpty(), qPrintable(said));
        else
            QVERIFY2(said.contains(told), qPrintable(said));
        QCOMPARE(result.added, added);
        QVERIFY(datedTasks(*m_tasks).contains("2026-03-10 08:00|Own|Mine|No|No"));
        GridTable saved;
        GridFile::LoadGridFile(saved, m_tasks->storePath());
        // The file on disk holds row 0, the user's own task and the imported ones: 10003 rows for
        // the secondly rule, 2 for the garbage.
        QCOMPARE(saved.rowCount(), added + 2);
    }

    // Makes one data row per calendar file found in the two folders, so a file added there is
    // tested without a change here.
    void otherProjectsFiles_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* folder : {"importing/icalendar", "importing/icaljs"})
            for (const QString& name : QDir(fixture(QLatin1String(folder))).entryList({"*.ics"}))
                QTest::newRow(qPrintable(name))
                    << fixture(QLatin1String(folder) + QLatin1Char('/') + name);
    }

    // The test calendars of python-icalendar and ical.js, broken ones among them: each is read
    // in bounded time or refused with a reason, the store written stays whole, and a second
    // import of the same file adds nothing.
    void otherProjectsFiles()
    {
        QFETCH(QString, file);
        ICalendarImport::Request request;
        // Early enough for the old dates in these samples, which the default start day would cut
        // off.
        request.after = QDate(1900, 1, 1);
        QElapsedTimer timer;
        timer.start();
        const ICalendarImport::Result first = importFile(file, request);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        // A refused file needs a reason and must leave no dated task behind. There is nothing to
        // import twice, so the test ends here.
        if (first.failed) {
            QVERIFY(!first.error.isEmpty());
            QVERIFY(!QFile::exists(m_tasks->storePath()) || datedTasks(*m_tasks).isEmpty());
            return;
        }
        for (const QString& problem : first.problems)
            QVERIFY2(problem.endsWith(QLatin1Char('.')), qPrintable(problem));
        const QStringList dated = datedTasks(*m_tasks);
        const QStringList todos = todoTasks(*m_tasks);
        // Any event that is not recognised the second time shows up as added or as a changed list.
        const ICalendarImport::Result second = importFile(file, request);
        QCOMPARE(second.added, 0);
        QCOMPARE(second.todosAdded, 0);
        QCOMPARE(datedTasks(*m_tasks), dated);
        QCOMPARE(todoTasks(*m_tasks), todos);
        GridTable saved;
        bool dropped = false;
        // Loading reports through the flag whether something had to be dropped; it starts as false
        // and must stay so.
        GridFile::LoadGridFile(saved, m_tasks->storePath(), &dropped);
        QVERIFY(!dropped);
    }

    // A task without a time (a whole-day event) survives its day being written back.
    void wholeDayTaskSurvivesWriteBack()
    {
        importFile(fixture("importing/weekly_series.ics"));
        const int date = DateSerial::fromDate(QDate(2026, 4, 10));
        // Reads the day's tasks into the day grid and writes them back, the path on which a row
        // with an empty time could be mistaken for a blank one.
        m_tasks->readFromStore(date);
        m_tasks->writeToStore(date);
        QVERIFY(datedTasks(*m_tasks).contains("2026-04-10 ||Trip to the coast|No|No"));
        QVERIFY(DayRowHoldsTask(m_tasks->day(), 1));
    }

private:
    // Each call makes a new importer, so two calls share nothing but the store and its files. The
    // path in a given request is overwritten, and the start day is filled in only when none was
    // set, which lets tests on older calendars choose their own.
    ICalendarImport::Result
    importFile(const QString& path, ICalendarImport::Request request = ICalendarImport::Request())
    {
        request.path = path;
        if (!request.after.isValid())
            request.after = QDate(2026, 3, 1);
        return ICalendarImport(*m_tasks).run(request);
    }
    // A search by lower bound, so it suits days known to hold a task; the callers check what they
    // find there.
    int rowOf(const char* day) const
    {
        const int date = DateSerial::fromDate(QDate::fromString(QLatin1String(day), Qt::ISODate));
        return LowerBoundOfDate(m_tasks->store(), date);
    }

    // Never given any categories in these tests, and declared first so that it outlives the store
    // built with it.
    FilterState m_filter;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TaskStore> m_tasks;
};

QTEST_GUILESS_MAIN(tst_ICalendarImport)
#include "tst_ICalendarImport.moc"
