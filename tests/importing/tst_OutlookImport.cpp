#include "importing/CalendarSource.h"
#include "importing/OutlookImport.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"
#include "support/ScriptedCalendarSource.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
using Folder = ScriptedCalendarSource::Folder;
using Rows = QList<QStringList>;

// The first day to be imported. Test appointments lie on both sides of its midnight.
const QDate after(2026, 12, 15);
const QString crlf = QStringLiteral("\r\n");

QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// Row 0 is left out, so a table with one record has a rowCount() of 2. The row counts checked
// below include that row 0.
Rows rowsOf(const GridTable& table)
{
    Rows rows;
    for (int r = 1; r < table.rowCount(); ++r)
        rows.append(table.row(r));
    return rows;
}

// Any other program id throws, so an import that asked for the wrong program would end as
// ConnectFailed. The lambda holds its own shared pointer, which keeps the source alive as long as
// the factory.
AutomationFactory factoryOf(const std::shared_ptr<CalendarSource>& source)
{
    return [source](const QString& id) {
        if (id != QLatin1String("Outlook.Application"))
            throw AutomationError(QStringLiteral("no such program"));
        return CalendarSource::application(source);
    };
}
} // namespace

class tst_OutlookImport final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<TaskStore> m_tasks;

    // The two files appear only when the import saves them, so their absence proves that a list
    // was not written.
    QString storeFile() const { return m_dir->filePath(QStringLiteral("grid.grd")); }
    QString todoFile() const { return m_dir->filePath(QStringLiteral("gridNon.grd")); }
    // Reads the file into a fresh table, independent of the one in memory. The column count must
    // fit the file: 6 for dated tasks, 3 for to-dos.
    Rows saved(const QString& path, int columns) const
    {
        GridTable table(columns, 2);
        GridFile::LoadGridFile(table, path);
        return rowsOf(table);
    }

    // By default both parts are imported, without callbacks, and new to-dos go in at row 1. The
    // category set here is the "Outlook" found in the expected rows.
    OutlookImport::Outcome run(const std::shared_ptr<ScriptedCalendarSource>& source,
                               bool calendar = true, bool todos = true,
                               OutlookImport::Progress progress = OutlookImport::Progress(),
                               int todoRow = 1)
    {
        OutlookImport import(*m_tasks);
        OutlookImport::Request request;
        request.calendar = calendar;
        request.todos = todos;
        request.after = after;
        request.category = QStringLiteral("Outlook");
        request.todoRow = todoRow;
        return import.run(factoryOf(source), request, progress);
    }

private Q_SLOTS:
    // Default formats keep the expected texts independent of the locale of the machine.
    void initTestCase() { LocaleFormats::setCurrent(LocaleFormats()); }

    // Qt Test calls this before every test function and every data row, so no test sees the
    // records or files of another.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_filter = std::make_unique<FilterState>();
        m_tasks = std::make_unique<TaskStore>(*m_filter);
        m_tasks->setPaths(storeFile(), todoFile());
        // Two to-dos are put in, which makes rowCount() 3 together with row 0. Tests that expect
        // an untouched list check for that 3.
        m_tasks->nonday().setRow(
            1, {QStringLiteral("Home"), QStringLiteral("Old"), QStringLiteral("No")});
        m_tasks->nonday().appendRow();
        m_tasks->nonday().setRow(
            2, {QStringLiteral("Home"), QStringLiteral("Older"), QStringLiteral("No")});
    }

    // Every field of the record table, the "on or after" day from its midnight, two
    // appointments of one day both kept under day.100, a cancelled meeting done.
    void calendarRecords()
    {
        // The Inbox item is dated inside the range, so it would show up if folders were not chosen
        // by their item type. In the calendar, 23:59 on the 14th falls just before the limit and
        // 00:00 on the 15th exactly on it.
        auto source = std::make_shared<ScriptedCalendarSource>(QList<Folder>{
            {QStringLiteral("Inbox"),
             0,
             {ScriptedCalendarSource::appointment(at(12, 20, 9), QStringLiteral("Mail"))},
             {}},
            {QStringLiteral("Calendar"),
             1,
             {ScriptedCalendarSource::appointment(at(12, 14, 23, 59), QStringLiteral("Day before")),
              ScriptedCalendarSource::appointment(at(12, 15, 0), QStringLiteral("Midnight")),
              ScriptedCalendarSource::appointment(
                  at(12, 16, 9, 30), QStringLiteral("Meeting"), QStringLiteral("Room 4"),
                  QStringLiteral("Agenda; a, b\r\nline 2"), 5, true),
              ScriptedCalendarSource::appointment(at(12, 16, 8), QStringLiteral("Früh"))},
             {}}});
        QStringList statuses;
        OutlookImport::Progress progress;
        progress.calendarStatus = [&](const QString& text) { statuses.append(text); };
        QCOMPARE(run(source, true, false, progress), OutlookImport::Outcome::Done);
        // The total of 4 counts every item in the calendar folder, including the one that is too
        // early; only the last message gives the number really added.
        QCOMPARE(
            statuses,
            QStringList({QStringLiteral("Working on 1 of 4"), QStringLiteral("Working on 2 of 4"),
                         QStringLiteral("Working on 3 of 4"), QStringLiteral("Working on 4 of 4"),
                         QStringLiteral("Items added 3")}));
        // 15 December becomes day 46371 and 16 December 46372, both with the suffix .100. "Früh"
        // at 08:00 was listed after the 09:30 meeting in the source, so the store has to order by
        // time within a day. The arguments 5 and true of the meeting turn its last two columns to
        // Yes.
        const Rows expected{
            {QStringLiteral("46371.100"), QStringLiteral("00:00"), QStringLiteral("Outlook"),
             QStringLiteral("Midnight"), QStringLiteral("No"), QStringLiteral("No")},
            {QStringLiteral("46372.100"), QStringLiteral("08:00"), QStringLiteral("Outlook"),
             QStringLiteral("Früh"), QStringLiteral("No"), QStringLiteral("No")},
            {QStringLiteral("46372.100"), QStringLiteral("09:30"), QStringLiteral("Outlook"),
             QStringLiteral("Meeting") + crlf + QStringLiteral("Room 4") + crlf +
                 QStringLiteral("Agenda; a, b\r\nline 2"),
             QStringLiteral("Yes"), QStringLiteral("Yes")}};
        QCOMPARE(rowsOf(m_tasks->store()), expected);
        // The same rows must come back from the file, including the line breaks inside the notes
        // and the umlaut.
        QCOMPARE(saved(storeFile(), 6), expected);
        // The to-do list is untouched and not written.
        QCOMPARE(m_tasks->nonday().rowCount(), 3);
        QVERIFY(!QFile::exists(todoFile()));
    }

    void notes_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("notes");
        QTest::newRow("all three") << "L"
                                   << "B"
                                   << "S\r\nL\r\nB";
        // An empty part must not leave a blank line behind: the result is "S", a line break and
        // "B".
        QTest::newRow("no location") << ""
                                     << "B"
                                     << "S\r\nB";
        QTest::newRow("no body") << "L"
                                 << ""
                                 << "S\r\nL";
        QTest::newRow("subject only") << ""
                                      << ""
                                      << "S";
    }

    void notes()
    {
        QFETCH(QString, location);
        QFETCH(QString, body);
        QFETCH(QString, notes);
        // The parts are joined in the order subject, location, body.
        QCOMPARE(OutlookImport::notesOf(QStringLiteral("S"), location, body), notes);
    }

    // Only to-dos: the store is neither changed nor saved; a completed task is a done to-do;
    // new to-dos go in at the current row and the list is saved.
    void todosOnly()
    {
        // A record that is already there and must stay as it is when only to-dos are imported.
        m_tasks->store().setRow(1, {QStringLiteral("46300.101"), QStringLiteral("10:00"), QString(),
                                    QStringLiteral("Kept"), QStringLiteral("No"),
                                    QStringLiteral("No")});
        // The appointment lies inside the date range, so only the switched-off calendar part keeps
        // it out.
        auto source = std::make_shared<ScriptedCalendarSource>(QList<Folder>{
            {QStringLiteral("Calendar"),
             1,
             {ScriptedCalendarSource::appointment(at(12, 20, 9), QStringLiteral("A"))},
             {}},
            {QStringLiteral("Tasks"),
             3,
             {ScriptedCalendarSource::task(QStringLiteral("Open")),
              ScriptedCalendarSource::task(QStringLiteral("Finished"), QString(),
                                           QStringLiteral("notes"), 2)},
             {}}});
        QStringList statuses;
        OutlookImport::Progress progress;
        progress.todoStatus = [&](const QString& text) { statuses.append(text); };
        // The current row is 2, between the two to-dos already in the list.
        QCOMPARE(run(source, false, true, progress, 2), OutlookImport::Outcome::Done);
        QCOMPARE(statuses.last(), QStringLiteral("Todos added 2"));
        // No file for the dated tasks: a part that was not requested is not saved either.
        QVERIFY(!QFile::exists(storeFile()));
        // cell() takes the column first and then the row, so this is the notes column of record 1.
        QCOMPARE(m_tasks->store().cell(3, 1), QStringLiteral("Kept"));
        QCOMPARE(m_tasks->store().rowCount(), 2);
        // Each new to-do goes in at row 2 and pushes the earlier one down. "Open" is read first
        // and ends up below "Finished", and "Older" moves from row 2 to row 4.
        const Rows expected{
            {QStringLiteral("Home"), QStringLiteral("Old"), QStringLiteral("No")},
            {QStringLiteral("Outlook"), QStringLiteral("Finished\r\nnotes"), QStringLiteral("Yes")},
            {QStringLiteral("Outlook"), QStringLiteral("Open"), QStringLiteral("No")},
            {QStringLiteral("Home"), QStringLiteral("Older"), QStringLiteral("No")}};
        QCOMPARE(rowsOf(m_tasks->nonday()), expected);
        QCOMPARE(saved(todoFile(), 3), expected);
    }

    // An item with a property that cannot be read is skipped and not counted.
    void unreadableItemsSkipped()
    {
        OutlookItem noStart =
            ScriptedCalendarSource::appointment(at(12, 20, 9), QStringLiteral("x"));
        // An empty optional stands for a property that cannot be read.
        noStart.start.reset();
        OutlookItem noReminder =
            ScriptedCalendarSource::appointment(at(12, 20, 9), QStringLiteral("x"));
        noReminder.reminderSet.reset();
        OutlookItem taskWithoutLocation = ScriptedCalendarSource::task(QStringLiteral("t"));
        // An unreadable location is not the same as an empty one: an empty one is merely left out
        // of the notes, while this one drops the whole task.
        taskWithoutLocation.location.reset();
        // The {3} marks the item at position 3, counted from 0, as failing. That is "Broken";
        // "Good" at position 2 must still be imported.
        auto source = std::make_shared<ScriptedCalendarSource>(QList<Folder>{
            {QStringLiteral("Calendar"),
             1,
             {noStart, noReminder,
              ScriptedCalendarSource::appointment(at(12, 20, 9), QStringLiteral("Good")),
              ScriptedCalendarSource::appointment(at(12, 21, 9), QStringLiteral("Broken"))},
             {3}},
            {QStringLiteral("Tasks"),
             3,
             {taskWithoutLocation, ScriptedCalendarSource::task(QStringLiteral("Fine"))},
             {}}});
        // Skipped items do not turn the outcome into a failure.
        QCOMPARE(run(source), OutlookImport::Outcome::Done);
        QCOMPARE(m_tasks->store().rowCount(), 2);
        QCOMPARE(m_tasks->store().cell(3, 1), QStringLiteral("Good"));
        QCOMPARE(m_tasks->nonday().cell(1, 1), QStringLiteral("Fine"));
        // Row 0, the two to-dos from init() and "Fine" make 4; the task without a location has
        // added nothing.
        QCOMPARE(m_tasks->nonday().rowCount(), 4);
    }

    // Each row lets the connection get one step further before it breaks, from creating the
    // program to reading the number of folders.
    void connectFails_data()
    {
        QTest::addColumn<AutomationFactory>("factory");
        QTest::newRow("no program") << AutomationFactory(
            [](const QString&) -> AutomationPtr { throw AutomationError(QStringLiteral("none")); });
        // Here nothing is thrown; the factory just returns a null pointer, which has to be noticed
        // before it is used.
        QTest::newRow("nothing created")
            << AutomationFactory([](const QString&) { return AutomationPtr(); });
        // The object exists but has no members, so asking it for the name space fails.
        QTest::newRow("no name space") << AutomationFactory(
            [](const QString&) { return AutomationPtr(std::make_shared<AutomationDispatch>()); });
        // The name space is reached, and the error comes only from asking it for its folders.
        QTest::newRow("folders fail") << AutomationFactory([](const QString&) {
            auto space = std::make_shared<AutomationDispatch>();
            space->on(QStringLiteral("folders"), [](const QVariantList&) -> QVariant {
                throw AutomationError(QStringLiteral("refused"));
            });
            auto application = std::make_shared<AutomationDispatch>();
            application->value(QStringLiteral("GetNameSpace"), AutomationObject::wrap(space));
            return AutomationPtr(application);
        });
        // The complete chain from the application through getnamespace, folders, getfirst and
        // folders is present, and only the count at its end is wrong. Text in place of a number
        // must end as a failed connection, not as zero folders.
        QTest::newRow("count is no number") << AutomationFactory([](const QString&) {
            auto collection = std::make_shared<AutomationDispatch>();
            collection->value(QStringLiteral("count"), QStringLiteral("many"));
            auto store = std::make_shared<AutomationDispatch>();
            store->value(QStringLiteral("folders"), AutomationObject::wrap(collection));
            auto stores = std::make_shared<AutomationDispatch>();
            stores->value(QStringLiteral("getfirst"), AutomationObject::wrap(store));
            auto space = std::make_shared<AutomationDispatch>();
            space->value(QStringLiteral("folders"), AutomationObject::wrap(stores));
            auto application = std::make_shared<AutomationDispatch>();
            application->value(QStringLiteral("getnamespace"), AutomationObject::wrap(space));
            return AutomationPtr(application);
        });
    }

    void connectFails()
    {
        QFETCH(AutomationFactory, factory);
        OutlookImport import(*m_tasks);
        // The errors thrown inside the factories must not leave run(); they come back as an
        // outcome.
        QCOMPARE(import.run(factory, OutlookImport::Request{}),
                 OutlookImport::Outcome::ConnectFailed);
        // After a failed connection the list still has its two to-dos, and neither file has been
        // written.
        QCOMPARE(m_tasks->nonday().rowCount(), 3);
        QVERIFY(!QFile::exists(storeFile()));
        QVERIFY(!QFile::exists(todoFile()));
    }

    // Names are matched without regard to case.
    void namesIgnoreCase()
    {
        auto source = std::make_shared<ScriptedCalendarSource>(QList<Folder>{
            {QStringLiteral("Calendar"),
             1,
             {ScriptedCalendarSource::appointment(at(12, 20, 9), QStringLiteral("A"))},
             {}}});
        const AutomationPtr application = CalendarSource::application(source);
        // Follows the object chain by hand, each name in a different mix of cases. Folder indexes
        // start at 1, so {1} is the only folder there is.
        const AutomationPtr folder =
            application->object(QStringLiteral("GetNamespace"), {QStringLiteral("mapi")})
                ->object(QStringLiteral("Folders"))
                ->object(QStringLiteral("GETFIRST"))
                ->object(QStringLiteral("folders"), {1});
        QCOMPARE(folder->integer(QStringLiteral("DefaultItemType")), 1);
        QCOMPARE(folder->object(QStringLiteral("Items"), {1})->text(QStringLiteral("Subject")),
                 QStringLiteral("A"));
        // There is one item, so index 2 is past the end and must throw, just like the unknown name
        // below.
        QVERIFY_THROWS_EXCEPTION(AutomationError, folder->call(QStringLiteral("Items"), {2}));
        QVERIFY_THROWS_EXCEPTION(AutomationError, folder->call(QStringLiteral("nothing")));
    }

    // Cancel stops at the next item; what was added stays and is saved; the to-do import
    // does not start.
    void cancelStopsAtNextItem()
    {
        // Ten appointments on one day, at 00:00 to 09:00, all inside the range, so only cancelling
        // can keep one out.
        QList<OutlookItem> many;
        for (int i = 0; i < 10; ++i)
            many.append(ScriptedCalendarSource::appointment(at(12, 20, i), QString::number(i)));
        auto source = std::make_shared<ScriptedCalendarSource>(QList<Folder>{
            {QStringLiteral("Calendar"), 1, many, {}},
            {QStringLiteral("Tasks"), 3, {ScriptedCalendarSource::task(QStringLiteral("T"))}, {}}});
        int calls = 0;
        OutlookImport::Progress progress;
        // The first three calls answer yes and the fourth no. The import asks before it reads an
        // item, so exactly three are read.
        progress.keepGoing = [&] { return ++calls <= 3; };
        QCOMPARE(run(source, true, true, progress), OutlookImport::Outcome::Cancelled);
        QCOMPARE(source->itemsRead(), 3);
        // Row 0 and the three appointments added before the cancel.
        QCOMPARE(m_tasks->store().rowCount(), 4);
        QCOMPARE(saved(storeFile(), 6).size(), 3);
        // Still only the to-dos from init(): the task "T" was never reached, although to-dos were
        // requested.
        QCOMPARE(m_tasks->nonday().rowCount(), 3);
    }
};

QTEST_GUILESS_MAIN(tst_OutlookImport)
#include "tst_OutlookImport.moc"
