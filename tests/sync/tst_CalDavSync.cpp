/*
 * Runs the sync engine against real local CalDAV servers and checks both ends after each step: the
 * organiser's tables through tasksText() and the stored calendar objects through a separate
 * CalDavClient. A typical case fills a SyncOrganiser, syncs once to get a common starting point,
 * changes one or both sides, syncs again and compares the summary counts with both ends. The
 * engine is built anew for each run, so what one sync knows of the last comes from the organiser's
 * tables and the state file at statePath(). Later cases also run the engine through SyncRunner and
 * against a Python client.
 */
#include "platform/DateTimeFormat.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/RadicaleServer.h"
#include "support/SyncOrganiser.h"
#include "support/TestEnvironment.h"
#include "support/XandikosServer.h"
#include "sync/CalDavClient.h"
#include "sync/CalDavSyncEngine.h"
#include "sync/SyncICalendarMapping.h"
#include "sync/SyncRunner.h"
#include "sync/SyncState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Dates are day numbers, so kDay + 3 is 4 January 2007 and kDay + 14 is 15 January. The iCalendar
// dates written out in the cases below rely on this.
constexpr int kDay = 39083; // 1 January 2007

// Brings an expected list into the order in which tasksText() and serverNotes() are compared, so a
// case can name its tasks in any order. It works on its own copy, because sort() changes the list
// in place.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Holds one environment and one server at a time, both replaced for every run of a case. The
// helpers that read the server go there afresh on each call and keep nothing, so they show its
// state at that moment and can be called before and after a sync.
class tst_CalDavSync final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();
    void firstSyncBothWays();
    void changeOnEachSide_data();
    void changeOnEachSide();
    void completingAToDoIsAChange();
    void deleteOnEachSide_data();
    void deleteOnEachSide();
    void deletedOnOneSideChangedOnTheOtherIsKept();
    void conflictKeepsBothVersions_data();
    void conflictKeepsBothVersions();
    void resumesAfterTheServerStoppedMidway();
    void twoOrganisersConverge();
    void unknownPropertiesAndRecurrenceAreKept();
    void wrongPasswordChangesNothing();
    void lostSyncTokenFallsBackToAFullListing();
    void workerThreadResult_data();
    void workerThreadResult();
    void anotherClientAndThisOne();
    void calendarLostAndSentAgain();

private:
    CalDavAccount account() const;
    // Runs one complete sync with a new engine. An invalid localChange, the default, leaves the
    // engine's own idea of when the local edit was made; only the conflict case sets it.
    SyncSummary sync(SyncOrganiser& organiser, const QDateTime& localChange = {},
                     std::function<void(int, int)> progress = {});
    // href -> parsed object of everything on the server.
    QHash<QString, SyncTaskMapping::Parsed> serverObjects();
    QHash<QString, QByteArray> serverTexts();
    QStringList serverNotes();
    QString hrefOf(const QString& notes);
    // The href of an object of that name in the calendar.
    QString hrefIn(const QString& name);
    // python3-caldav as another client of the calendar: what it prints.
    QByteArray peer(const QStringList& arguments);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<LocalCalDavServer> m_server;
    SyncICalendarMapping m_mapping;
};

// Every case against each server.
void tst_CalDavSync::initTestCase_data()
{
    // This is Qt Test's global data table, so it multiplies with a case's own rows:
    // changeOnEachSide() with its two rows runs four times, twice for each server.
    QTest::addColumn<QString>("server");
    QTest::newRow("Radicale") << QStringLiteral("radicale");
    QTest::newRow("Xandikos") << QStringLiteral("xandikos");
}

// Runs before each case and each of its rows, so no calendar, task file or sync state is carried
// from one to the next.
void tst_CalDavSync::init()
{
    QFETCH_GLOBAL(QString, server);
    m_env = std::make_unique<TestEnvironment>();
    if (server == QLatin1String("radicale"))
        m_server = std::make_unique<RadicaleServer>();
    else
        m_server = std::make_unique<XandikosServer>();
    // A server that is not installed skips the run instead of failing it, so the suite still works
    // on a machine with only one of them.
    if (!m_server->available())
        QSKIP(qPrintable(server + QStringLiteral(" is not installed")));
    QVERIFY(m_server->start());
}

void tst_CalDavSync::cleanup()
{
    // Taken down in the reverse order of init(), so the environment is still there while the
    // server is being destroyed.
    m_server.reset();
    m_env.reset();
}

CalDavAccount tst_CalDavSync::account() const
{
    return m_server->account();
}

SyncSummary tst_CalDavSync::sync(SyncOrganiser& organiser, const QDateTime& localChange,
                                 std::function<void(int, int)> progress)
{
    // The engine gets references into the organiser and its state path, so a second call with the
    // same organiser carries on from the first, while another organiser starts with no memory of
    // the server.
    CalDavSyncEngine engine(account(), m_mapping, organiser.tasks(), organiser.statePath());
    if (localChange.isValid())
        engine.setLocalChangeTime(localChange);
    if (progress)
        engine.setProgress(std::move(progress));
    return engine.run();
}

// Reads the calendar without the sync engine: discover() finds the collection, listEtags() names
// its objects and multiget() fetches their text. The result therefore shows what the server really
// stores, not what the engine believes it sent.
QHash<QString, QByteArray> tst_CalDavSync::serverTexts()
{
    CalDavClient client(account());
    const CalDavClient::Collection collection = client.discover();
    const QStringList hrefs = client.listEtags(collection.url).keys();
    QHash<QString, QByteArray> out;
    for (const CalDavClient::Object& object : client.multiget(collection.url, hrefs))
        out.insert(object.href, object.data);
    return out;
}

QHash<QString, SyncTaskMapping::Parsed> tst_CalDavSync::serverObjects()
{
    QHash<QString, SyncTaskMapping::Parsed> out;
    const QHash<QString, QByteArray> texts = serverTexts();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        out.insert(it.key(), m_mapping.fromCalendarObject(it.value()));
    return out;
}

// The notes of all objects, sorted because the hash has no fixed order. Repeated notes stay in the
// list, so comparing it with an expected list also catches a task that was uploaded twice.
QStringList tst_CalDavSync::serverNotes()
{
    QStringList notes;
    for (const SyncTaskMapping::Parsed& parsed : serverObjects())
        notes << parsed.task.notes;
    notes.sort();
    return notes;
}

// Builds the href from the path of the collection's URL, without scheme or host, because that is
// the form in which serverTexts() has its keys. It does not check that the object exists.
QString tst_CalDavSync::hrefIn(const QString& name)
{
    CalDavClient client(account());
    return client.discover().url.path() + name;
}

// Starts the script with the server's address and login first and the caller's command after them,
// and waits up to 60 seconds. A timeout or an exit code other than 0 logs the script's error
// output and gives a null array, which callers look for with isNull().
QByteArray tst_CalDavSync::peer(const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{fixture(QStringLiteral("sync/caldav_peer.py")),
                             m_server->url().toString(), account().user, account().password,
                             account().calendar} +
                     arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    return python.readAllStandardOutput();
}

// Fetches and parses the whole calendar to find one object. With the same notes on two objects the
// hash order would decide which is returned, so cases use it for notes that occur once. Without a
// match the href is empty.
QString tst_CalDavSync::hrefOf(const QString& notes)
{
    const QHash<QString, SyncTaskMapping::Parsed> objects = serverObjects();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        if (it->task.notes == notes)
            return it.key();
    return {};
}

// Writes a task to the server as another calendar program would.
static void putOnServer(const CalDavAccount& account, const SyncTaskMapping& mapping,
                        const QString& href, const SyncTask& task, const QString& uid)
{
    CalDavClient client(account);
    const CalDavClient::Collection collection = client.discover();
    const QHash<QString, QString> etags = client.listEtags(collection.url);
    QByteArray previous;
    const QList<CalDavClient::Object> there = etags.contains(href)
                                                  ? client.multiget(collection.url, {href})
                                                  : QList<CalDavClient::Object>{};
    if (!there.isEmpty())
        previous = there.first().data;
    // QCOMPARE returns from the function it stands in, so a failure here marks the test as failed
    // but the calling case still runs on.
    QCOMPARE(client.put(collection.url, href, mapping.toCalendarObject(task, uid, previous),
                        etags.value(href), nullptr),
             CalDavClient::PutResult::Stored);
}

static SyncTask datedTask(const QString& notes, int date = kDay)
{
    SyncTask task;
    task.date = date;
    task.category = QStringLiteral("Work");
    task.notes = notes;
    return task;
}

// Starts with different tasks on the two sides and no saved state. One task must arrive, two must
// go out, and a sync straight afterwards must find nothing left to do.
void tst_CalDavSync::firstSyncBothWays()
{
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"), true);
    here.addTodo(QStringLiteral("Buy milk"));
    putOnServer(account(), m_mapping, QStringLiteral("phone-1.ics"),
                datedTask(QStringLiteral("Call mum\r\nabout Sunday"), kDay + 3),
                QStringLiteral("phone-1"));

    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    QCOMPARE(summary.received, 1);
    QCOMPARE(summary.sent, 2);
    // A line of tasksText() for a dated task is D, day number, time, notes and done. A task
    // without a time leaves two spaces after the number, and a to-do has only T, notes and done.
    QCOMPARE(
        here.tasksText(),
        sorted({QStringLiteral("D %1  Call mum\r\nabout Sunday No").arg(kDay + 3),
                QStringLiteral("D %1  Dentist No").arg(kDay), QStringLiteral("T Buy milk No")}));
    QCOMPARE(serverNotes(),
             sorted({QStringLiteral("Buy milk"), QStringLiteral("Call mum\r\nabout Sunday"),
                     QStringLiteral("Dentist")}));
    // Kinds and the alarm went over.
    for (const SyncTaskMapping::Parsed& parsed : serverObjects()) {
        QVERIFY(parsed.ok);
        // Compares two truth values, so it checks both directions: Buy milk must be a to-do and
        // the other two must not be. The alarm check below works the same way for Dentist.
        QCOMPARE(parsed.task.kind == SyncTask::Kind::Todo,
                 parsed.task.notes == QLatin1String("Buy milk"));
        QCOMPARE(parsed.task.alarm, parsed.task.notes == QLatin1String("Dentist"));
    }
    // The received task is in the saved file; a second run has nothing to do.
    FilterState filter;
    // A second store reads the files back from disk, so tasks that the sync put only into the
    // tables in memory would show up as a difference in row counts.
    TaskStore reloaded(filter);
    reloaded.setPaths(here.tasks().storePath(), here.tasks().nondayPath());
    reloaded.load();
    QCOMPARE(reloaded.store().rowCount(), here.tasks().store().rowCount());
    QCOMPARE(reloaded.nonday().rowCount(), here.tasks().nonday().rowCount());
    const SyncSummary again = sync(here);
    QVERIFY(again.ok);
    QCOMPARE(again.text(), QStringLiteral("Synced: no changes."));
    // With nothing changed on either side the second run has to manage with a single request. More
    // would mean that it looked for the collection again or listed it in full.
    QCOMPARE(again.requests, 1); // one sync-collection report
    QCOMPARE(serverNotes().size(), 3);
}

void tst_CalDavSync::changeOnEachSide_data()
{
    QTest::addColumn<bool>("changeHere");
    QTest::newRow("changed here") << true;
    QTest::newRow("changed on the server") << false;
}

// Changes one dated task and one to-do on the same side, with Gym left alone as the control. Both
// rows must end with the same tasks here and on the server; only the counter that records the two
// changes differs.
void tst_CalDavSync::changeOnEachSide()
{
    QFETCH(bool, changeHere);
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    here.addDated(kDay + 1, {}, QStringLiteral("Gym"));
    here.addTodo(QStringLiteral("Buy milk"));
    QVERIFY(sync(here).ok);

    if (changeHere) {
        here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Dentist")),
                                     QStringLiteral("Dentist at ten"));
        here.tasks().nonday().setCell(TodoColumn::Done, here.todoRowOf(QStringLiteral("Buy milk")),
                                      QStringLiteral("Yes"));
    } else {
        // The href is looked up by the old notes, so this has to come before the put that changes
        // them.
        const QString href = hrefOf(QStringLiteral("Dentist"));
        putOnServer(account(), m_mapping, href, datedTask(QStringLiteral("Dentist at ten")),
                    serverObjects().value(href).uid);
        // The task is built whole, because the put replaces the object rather than altering one
        // field. Kind must be set, or the to-do would go back as a task of the default kind.
        SyncTask milk;
        milk.kind = SyncTask::Kind::Todo;
        milk.category = QStringLiteral("Home");
        milk.notes = QStringLiteral("Buy milk");
        milk.done = true;
        const QString milkHref = hrefOf(QStringLiteral("Buy milk"));
        putOnServer(account(), m_mapping, milkHref, milk, serverObjects().value(milkHref).uid);
    }
    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    QCOMPARE(summary.conflicts, 0);
    // Two tasks were changed, so the count is 2 as sent when the edits were made here and 2 as
    // received when they were made on the server.
    QCOMPARE(changeHere ? summary.sent : summary.received, 2);
    QCOMPARE(here.tasksText(), sorted({QStringLiteral("D %1  Dentist at ten No").arg(kDay),
                                       QStringLiteral("D %1  Gym No").arg(kDay + 1),
                                       QStringLiteral("T Buy milk Yes")}));
    QCOMPARE(serverNotes(), sorted({QStringLiteral("Buy milk"), QStringLiteral("Dentist at ten"),
                                    QStringLiteral("Gym")}));
    // Collected over all objects, since the hash gives them in no fixed order and only one of them
    // is the to-do.
    bool milkDone = false;
    for (const SyncTaskMapping::Parsed& parsed : serverObjects())
        milkDone = milkDone || (parsed.task.notes == QLatin1String("Buy milk") && parsed.task.done);
    QVERIFY(milkDone);
}

// Changes the done mark and the notes of one to-do between two syncs. It must still be recognised
// as the same task, not taken for a deleted one and a new one.
void tst_CalDavSync::completingAToDoIsAChange()
{
    SyncOrganiser here;
    here.addTodo(QStringLiteral("Buy milk"));
    QVERIFY(sync(here).ok);
    // Done, and the completion notes added below the first line.
    const int row = here.todoRowOf(QStringLiteral("Buy milk"));
    here.tasks().nonday().setCell(TodoColumn::Done, row, QStringLiteral("Yes"));
    here.tasks().nonday().setCell(TodoColumn::Notes, row,
                                  QStringLiteral("Buy milk\r\nat the corner shop"));
    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    // Two cells changed but one task goes out, and with nothing removed on the server the existing
    // object was updated in place.
    QCOMPARE(summary.sent, 1);
    QCOMPARE(summary.removedThere, 0);
    QCOMPARE(serverNotes(), QStringList{QStringLiteral("Buy milk\r\nat the corner shop")});
}

void tst_CalDavSync::deleteOnEachSide_data()
{
    QTest::addColumn<bool>("deleteHere");
    QTest::newRow("deleted here") << true;
    QTest::newRow("deleted on the server") << false;
}

// Deletes one dated task and one to-do on the same side. The first sync matters: it gives the
// engine a record of both tasks, without which a task missing on one side would look like a new
// one on the other.
void tst_CalDavSync::deleteOnEachSide()
{
    QFETCH(bool, deleteHere);
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    here.addDated(kDay, {}, QStringLiteral("Gym"));
    here.addTodo(QStringLiteral("Buy milk"));
    QVERIFY(sync(here).ok);

    if (deleteHere) {
        here.tasks().store().removeRow(here.rowOf(QStringLiteral("Gym")));
        here.tasks().nonday().removeRow(here.todoRowOf(QStringLiteral("Buy milk")));
    } else {
        CalDavClient client(account());
        const CalDavClient::Collection collection = client.discover();
        // Removed with an empty etag, so no particular version is named. hrefOf() reads the
        // calendar again for the second task, after the first is gone.
        QVERIFY(client.remove(collection.url, hrefOf(QStringLiteral("Gym")), {}));
        QVERIFY(client.remove(collection.url, hrefOf(QStringLiteral("Buy milk")), {}));
    }
    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    QCOMPARE(deleteHere ? summary.removedThere : summary.removedHere, 2);
    QCOMPARE(here.tasksText(), QStringList{QStringLiteral("D %1  Dentist No").arg(kDay)});
    QCOMPARE(serverNotes(), QStringList{QStringLiteral("Dentist")});
}

// Sets a deletion against an edit in both directions within one sync. The edit has to win each
// time, so Dentist comes back here with its new notes and Gym is created again on the server.
void tst_CalDavSync::deletedOnOneSideChangedOnTheOtherIsKept()
{
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    here.addDated(kDay, {}, QStringLiteral("Gym"));
    QVERIFY(sync(here).ok);
    // Dentist: deleted here, changed on the server. Gym: changed here, deleted on the server.
    const QString dentist = hrefOf(QStringLiteral("Dentist"));
    putOnServer(account(), m_mapping, dentist, datedTask(QStringLiteral("Dentist moved")),
                serverObjects().value(dentist).uid);
    here.tasks().store().removeRow(here.rowOf(QStringLiteral("Dentist")));
    here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Gym")),
                                 QStringLiteral("Gym and sauna"));
    {
        CalDavClient client(account());
        QVERIFY(client.remove(client.discover().url, hrefOf(QStringLiteral("Gym")), {}));
    }
    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    QCOMPARE(here.tasksText(), sorted({QStringLiteral("D %1  Dentist moved No").arg(kDay),
                                       QStringLiteral("D %1  Gym and sauna No").arg(kDay)}));
    QCOMPARE(serverNotes(),
             sorted({QStringLiteral("Dentist moved"), QStringLiteral("Gym and sauna")}));
}

void tst_CalDavSync::conflictKeepsBothVersions_data()
{
    QTest::addColumn<bool>("localIsLater");
    QTest::newRow("server later") << false;
    QTest::newRow("local later") << true;
}

// Edits the same task on both sides after a common sync. The later edit stays as the task itself
// and the earlier one is kept beside it as a task of its own, so neither text is lost.
void tst_CalDavSync::conflictKeepsBothVersions()
{
    QFETCH(bool, localIsLater);
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    QVERIFY(sync(here).ok);
    const QString href = hrefOf(QStringLiteral("Dentist"));
    putOnServer(account(), m_mapping, href, datedTask(QStringLiteral("Dentist (phone)")),
                serverObjects().value(href).uid);
    here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Dentist")),
                                 QStringLiteral("Dentist (desk)"));

    // The server's version was written a moment ago, so placing the local edit a whole day before
    // or after now settles which is later without depending on seconds or on how fast the server
    // is.
    const QDateTime localChange = Clock::now().addDays(localIsLater ? 1 : -1);
    const SyncSummary summary = sync(here, localChange);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    QCOMPARE(summary.conflicts, 1);
    QVERIFY(summary.text().contains(QLatin1String("1 conflict kept as a copy")));
    const QString winner =
        localIsLater ? QStringLiteral("Dentist (desk)") : QStringLiteral("Dentist (phone)");
    const QString loser =
        localIsLater ? QStringLiteral("Dentist (phone)") : QStringLiteral("Dentist (desk)");
    // Needs no sorted(), since "Conflict copy" comes before "Dentist" in either row.
    const QStringList expected{QStringLiteral("Conflict copy: ") + loser, winner};
    QCOMPARE(serverNotes(), expected);
    QCOMPARE(here.tasksText(),
             sorted({QStringLiteral("D %1  Conflict copy: %2 No").arg(kDay).arg(loser),
                     QStringLiteral("D %1  %2 No").arg(kDay).arg(winner)}));
    // The winner keeps its place on the server.
    QCOMPARE(serverObjects().value(href).task.notes, winner);
    // One more sync must leave the same two tasks. A copy that again counted as a conflict would
    // add a third.
    QVERIFY(sync(here).ok);
    QCOMPARE(serverNotes(), expected);
}

// Breaks the connection in the middle of the upload and then syncs again. There are 12 dated tasks
// and 4 to-dos to send, 16 in all, and one task to receive, so the server must end with 17
// objects.
void tst_CalDavSync::resumesAfterTheServerStoppedMidway()
{
    SyncOrganiser here;
    // The number is padded to two digits, from Task 00 to Task 11, which makes each text unique
    // and keeps the sorted order the same as the numeric one.
    for (int i = 0; i < 12; ++i)
        here.addDated(kDay + i, {}, QStringLiteral("Task %1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 4; ++i)
        here.addTodo(QStringLiteral("Todo %1").arg(i));
    putOnServer(account(), m_mapping, QStringLiteral("phone-1.ics"),
                datedTask(QStringLiteral("From phone")), QStringLiteral("phone-1"));
    const QStringList before = here.tasksText();

    int stoppedAt = 0;
    // The progress callback runs during the sync, so stopping the server here cuts the run off
    // partway. The stoppedAt check makes sure the server is stopped only once, even if a count of
    // 6 is reported again.
    const SyncSummary broken = sync(here, {}, [&](int done, int) {
        if (done == 6 && stoppedAt == 0) {
            stoppedAt = done;
            m_server->stop();
        }
    });
    QVERIFY(!broken.ok);
    // Status 0 stands for a failure without any HTTP answer, unlike the 401 in
    // wrongPasswordChangesNothing().
    QCOMPARE(broken.errorStatus, 0);
    // At least one task and at most 15 went out. Otherwise the stop came too early or too late and
    // the second run would prove nothing about resuming.
    QVERIFY(broken.sent > 0);
    QVERIFY(broken.sent < 16);
    // Nothing lost here: every task plus the one received before the stop, saved.
    QStringList withPhone = before;
    withPhone << QStringLiteral("D %1  From phone No").arg(kDay);
    withPhone.sort();
    QCOMPARE(here.tasksText(), withPhone);

    QVERIFY(m_server->start());
    const SyncSummary resumed = sync(here);
    QVERIFY2(resumed.ok, qPrintable(resumed.error));
    // The two runs together send each task once. If 5 were sent before the stop, the second run
    // must send the other 11; a larger sum would mean that finished uploads were repeated.
    QCOMPARE(broken.sent + resumed.sent, 16);
    QCOMPARE(here.tasksText(), withPhone);
    QCOMPARE(serverNotes().size(), 17);
    // removeDuplicates() returns how many entries it took out, so 0 means that no task is on the
    // server twice.
    QCOMPARE(serverNotes().removeDuplicates(), 0);
}

// Two organisers that never meet exchange their tasks through the server alone. They must end up
// equal after the first exchange and again after each has changed a different task.
void tst_CalDavSync::twoOrganisersConverge()
{
    SyncOrganiser desk;
    SyncOrganiser laptop;
    // Made with FormatTime() and used again in the expected text, so both hold the same string.
    const QString ten = FormatTime(QStringLiteral("t"), QTime(10, 0));
    desk.addDated(kDay, ten, QStringLiteral("Dentist"), true);
    desk.addTodo(QStringLiteral("Buy milk"));
    laptop.addDated(kDay + 2, {}, QStringLiteral("Train to Leeds"));
    laptop.addTodo(QStringLiteral("Buy milk")); // the same task on both: not doubled
    // Desk has to sync twice. Its first run comes before laptop has uploaded anything, so Train to
    // Leeds can reach it only on the second.
    QVERIFY(sync(desk).ok);
    QVERIFY(sync(laptop).ok);
    QVERIFY(sync(desk).ok);
    QCOMPARE(desk.tasksText(), laptop.tasksText());
    // Four tasks were entered, but Buy milk exists on both sides and is matched, which leaves
    // three.
    QCOMPARE(desk.tasksText().size(), 3);

    // A change in each.
    desk.tasks().store().setCell(StoreColumn::Notes, desk.rowOf(QStringLiteral("Dentist")),
                                 QStringLiteral("Dentist at ten"));
    laptop.tasks().store().setCell(
        StoreColumn::Done, laptop.rowOf(QStringLiteral("Train to Leeds")), QStringLiteral("Yes"));
    QVERIFY(sync(desk).ok);
    QVERIFY(sync(laptop).ok);
    QVERIFY(sync(desk).ok);
    QCOMPARE(desk.tasksText(), laptop.tasksText());
    QCOMPARE(desk.tasksText(),
             sorted({QStringLiteral("D %1 %2 Dentist at ten No").arg(kDay).arg(ten),
                     QStringLiteral("D %1  Train to Leeds Yes").arg(kDay + 2),
                     QStringLiteral("T Buy milk No")}));
    QCOMPARE(serverNotes().size(), 3);
    // The time and the alarm went over as they were.
    const int row = laptop.rowOf(QStringLiteral("Dentist at ten"));
    // tasksText() does not show the alarm, so it is read from the cell.
    QCOMPARE(laptop.tasks().store().cell(StoreColumn::Alarm, row), QStringLiteral("Yes"));
}

// Stores two hand-written objects with a property that the organiser has no field for, edits their
// tasks here and checks the text that goes back. What was not edited, including the rule of the
// series, must still be there.
void tst_CalDavSync::unknownPropertiesAndRecurrenceAreKept()
{
    // A weekly series of three, its second meeting moved by another program.
    const QByteArray weekly =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n"
        "BEGIN:VEVENT\r\nUID:weekly-1\r\nDTSTAMP:20070101T000000Z\r\n"
        "DTSTART:20070102T090000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Standup\r\n"
        "X-PHONE-COLOUR:teal\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:weekly-1\r\nDTSTAMP:20070101T000000Z\r\n"
        "RECURRENCE-ID:20070109T090000\r\nDTSTART:20070110T090000\r\n"
        "SUMMARY:Standup (Wednesday)\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const QByteArray extra =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n"
        "BEGIN:VEVENT\r\nUID:extra-1\r\nDTSTAMP:20070101T000000Z\r\n"
        "DTSTART;VALUE=DATE:20070103\r\nX-PHONE-COLOUR:teal\r\nSUMMARY:Lunch\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    {
        CalDavClient client(account());
        const QUrl url = client.discover().url;
        // Put as raw bytes and not through putOnServer(), because the mapping would write its own
        // text instead of this one.
        QCOMPARE(client.put(url, QStringLiteral("weekly-1.ics"), weekly, {}, nullptr),
                 CalDavClient::PutResult::Stored);
        QCOMPARE(client.put(url, QStringLiteral("extra-1.ics"), extra, {}, nullptr),
                 CalDavClient::PutResult::Stored);
    }
    SyncOrganiser here;
    QVERIFY(sync(here).ok);
    // The series as its dated tasks, the moved one on its new day.
    QCOMPARE(here.tasksText(),
             sorted({QStringLiteral("D %1 09:00 Standup No").arg(kDay + 1),
                     QStringLiteral("D %1 09:00 Standup (Wednesday) No").arg(kDay + 9),
                     QStringLiteral("D %1 09:00 Standup No").arg(kDay + 15),
                     QStringLiteral("D %1  Lunch No").arg(kDay + 2)}));
    // One occurrence done, another renamed, the lone event edited.
    GridTable& store = here.tasks().store();
    // Two tasks have the notes Standup, so the row is found by its date; rowOf() could not tell
    // them apart.
    for (int r = 1; r < store.rowCount(); ++r)
        if (KeyDate(store.cell(StoreColumn::Key, r)) == kDay + 1)
            store.setCell(StoreColumn::Done, r, QStringLiteral("Yes"));
    store.setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Standup (Wednesday)")),
                  QStringLiteral("Standup (Wednesday, room 4)"));
    store.setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Lunch")),
                  QStringLiteral("Lunch with Ann"));
    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    QCOMPARE(summary.conflicts, 0);
    // Counts tasks, not objects: two occurrences and the lone event are three, although only two
    // objects are stored.
    QCOMPARE(summary.sent, 3);
    const QHash<QString, QByteArray> texts = serverTexts();
    QCOMPARE(texts.size(), 2);
    QString series = QString::fromUtf8(texts.value(hrefIn(QStringLiteral("weekly-1.ics"))));
    series.replace(QLatin1String("\r\n"), QLatin1String("\n")); // (as the XML answer gives it)
    // Joins folded lines again, since iCalendar continues a long line on the next one after a
    // space. This works only after CRLF has become LF, and without it a fold could split one of
    // the texts searched for below.
    series.replace(QLatin1String("\n "), QString());
    // The series stays whole: its rule and text, the changes as overrides of it.
    QVERIFY2(series.contains(QLatin1String("RRULE:FREQ=WEEKLY;COUNT=3")), qPrintable(series));
    // The line end is part of the search, so this matches the series' own summary and not "Standup
    // (Wednesday".
    QVERIFY(series.contains(QLatin1String("SUMMARY:Standup\n")));
    QVERIFY(series.contains(QLatin1String("X-PHONE-COLOUR:teal")));
    // An override names the day the rule gives, not the day the meeting is held. The done one is
    // therefore 2 January, and the moved one keeps 9 January although it takes place on the 10th.
    QVERIFY(series.contains(QLatin1String("RECURRENCE-ID:20070102T090000")));
    QVERIFY(series.contains(QLatin1String("RECURRENCE-ID:20070109T090000")));
    // iCalendar escapes a comma in text with a backslash, which the C++ literal has to double.
    QVERIFY(series.contains(QLatin1String("SUMMARY:Standup (Wednesday\\, room 4)")));
    // The series itself and its two overrides. The third meeting was not edited, so it gets no
    // event of its own.
    QCOMPARE(series.count(QLatin1String("BEGIN:VEVENT")), 3);
    QVERIFY(texts.value(hrefIn(QStringLiteral("extra-1.ics"))).contains("X-PHONE-COLOUR:teal"));
    QVERIFY(texts.value(hrefIn(QStringLiteral("extra-1.ics"))).contains("SUMMARY:Lunch with Ann"));
    // Another organiser gets the series with the changes.
    SyncOrganiser laptop;
    QVERIFY(sync(laptop).ok);
    QCOMPARE(laptop.tasksText(), here.tasksText());
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

// A refused login must be reported with its HTTP status and leave the local tasks as they were.
void tst_CalDavSync::wrongPasswordChangesNothing()
{
    if (!m_server->checksPasswords())
        QSKIP("this server leaves passwords to a proxy in front of it");
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    CalDavAccount wrong = account();
    wrong.password = QStringLiteral("wrong");
    // The engine is built directly, because sync() uses the right account.
    CalDavSyncEngine engine(wrong, m_mapping, here.tasks(), here.statePath());
    const SyncSummary summary = engine.run();
    QVERIFY(!summary.ok);
    QCOMPARE(summary.errorStatus, 401);
    QVERIFY(summary.text().startsWith(QLatin1String("Sync failed: ")));
    QCOMPARE(here.tasksText(), QStringList{QStringLiteral("D %1  Dentist No").arg(kDay)});
}

// Replaces the saved token between two syncs, so that the server cannot answer with the changes
// since the last one. The engine must recover by itself and still tell known objects from new
// ones.
void tst_CalDavSync::lostSyncTokenFallsBackToAFullListing()
{
    // (Both servers offer the sync-collection report.)
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    QVERIFY(sync(here).ok);
    // A token the server never gave.
    SyncState state = SyncState::load(here.statePath());
    // Makes sure the first sync did save a token. Without one the next run would list everything
    // anyway and the case would not reach the fallback.
    QVERIFY(!state.token.isEmpty());
    state.token = QStringLiteral("http://radicale.org/ns/sync/0000");
    QVERIFY(state.save(here.statePath()));
    putOnServer(account(), m_mapping, QStringLiteral("phone-2.ics"),
                datedTask(QStringLiteral("Lunch")), QStringLiteral("phone-2"));
    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    // Only the new Lunch counts as received. A full listing that forgot what was known would count
    // Dentist as well.
    QCOMPARE(summary.received, 1);
    QCOMPARE(here.tasksText().size(), 2);
}

void tst_CalDavSync::workerThreadResult_data()
{
    QTest::addColumn<bool>("editedMeanwhile");
    QTest::newRow("tables unchanged") << false;
    QTest::newRow("edited during the sync") << true;
}

// Runs the sync in the background, where the user can go on editing. The result may be taken into
// the tables only if they are as they were at the start; otherwise it is dropped, so the user's
// edit is not overwritten.
void tst_CalDavSync::workerThreadResult()
{
    QFETCH(bool, editedMeanwhile);
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    putOnServer(account(), m_mapping, QStringLiteral("phone-1.ics"),
                datedTask(QStringLiteral("Lunch")), QStringLiteral("phone-1"));
    SyncRunner runner(m_mapping);
    // The spies are set up before start(), so that no early signal is missed.
    QSignalSpy finished(&runner, &SyncRunner::finished);
    QSignalSpy progress(&runner, &SyncRunner::progress);
    QVERIFY(runner.start(account(), here.tasks(), here.statePath()));
    // A second start is refused while the first run has not been taken back.
    QVERIFY(!runner.start(account(), here.tasks(), here.statePath()));
    // Edits the live tables after start() and before the result is taken, which is the situation
    // the second row is for.
    if (editedMeanwhile)
        here.addTodo(QStringLiteral("Buy milk"));
    // wait() runs the event loop, which signals from another thread need in order to be delivered
    // here.
    QVERIFY(finished.wait(60000));
    QVERIFY(!progress.isEmpty());
    const SyncSummary summary = runner.takeResult(here.tasks());
    // An edit in the meantime makes both values false: the tables were not taken over, and the
    // summary does not claim success.
    QCOMPARE(runner.liveTablesTaken(), !editedMeanwhile);
    QCOMPARE(summary.ok, !editedMeanwhile);
    if (!editedMeanwhile) {
        QCOMPARE(here.tasksText(), sorted({QStringLiteral("D %1  Dentist No").arg(kDay),
                                           QStringLiteral("D %1  Lunch No").arg(kDay)}));
        return;
    }
    // Dropped: the next sync does it all again, without doubles.
    QCOMPARE(here.tasksText(), sorted({QStringLiteral("D %1  Dentist No").arg(kDay),
                                       QStringLiteral("T Buy milk No")}));
    // The dropped run may already have put Dentist on the server, so this sync has to match it
    // with the local task. One Dentist in serverNotes() below shows that it did.
    QVERIFY(sync(here).ok);
    QCOMPARE(here.tasksText(),
             sorted({QStringLiteral("D %1  Dentist No").arg(kDay),
                     QStringLiteral("D %1  Lunch No").arg(kDay), QStringLiteral("T Buy milk No")}));
    QCOMPARE(serverNotes(), sorted({QStringLiteral("Buy milk"), QStringLiteral("Dentist"),
                                    QStringLiteral("Lunch")}));
}

// python3-caldav as the user's other program on the same calendar: it reads what this
// organiser sends (categories, alarms), and what it adds, renames, deletes and repeats arrives
// here; a meeting of its series marked done here goes back into its series, and its alarms
// and categories stay as it wrote them.
void tst_CalDavSync::anotherClientAndThisOne()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/python3/dist-packages/caldav")))
        QSKIP("python3-caldav is not installed");
    // Asks the other client for its view of the calendar. The recurrence id in the key keeps an
    // override apart from its series, which can have the same summary: "Weekly review" is the
    // series and "Weekly review20070115" its changed meeting.
    const auto listed = [this] {
        QHash<QString, QJsonObject> out; // summary (and recurrence id) -> what it read
        for (const QJsonValue& v :
             QJsonDocument::fromJson(peer({QStringLiteral("list")})).array()) {
            const QJsonObject o = v.toObject();
            out.insert(o.value(QLatin1String("summary")).toString() +
                           o.value(QLatin1String("recurrence-id")).toString(),
                       o);
        }
        return out;
    };
    SyncOrganiser here;
    here.addDated(kDay, QStringLiteral("10:00"), QStringLiteral("Dentist"), true);
    // (A category with a comma is written escaped, as one; python3-icalendar 4.0 splits it.)
    here.tasks().store().setCell(StoreColumn::Category, here.rowOf(QStringLiteral("Dentist")),
                                 QStringLiteral("Health"));
    here.addTodo(QStringLiteral("Buy milk"));
    QVERIFY(sync(here).ok);
    QHash<QString, QJsonObject> there = listed();
    QCOMPARE(there.size(), 2);
    const QJsonObject dentist = there.value(QStringLiteral("Dentist"));
    QCOMPARE(dentist.value(QLatin1String("kind")).toString(), QStringLiteral("VEVENT"));
    QCOMPARE(dentist.value(QLatin1String("categories")).toArray(),
             QJsonArray{QStringLiteral("Health")});
    // (The alarm at the start, as python3-icalendar writes a zero length.)
    QCOMPARE(dentist.value(QLatin1String("triggers")).toArray(), QJsonArray{QStringLiteral("P0D")});
    QCOMPARE(there.value(QStringLiteral("Buy milk")).value(QLatin1String("status")).toString(),
             QStringLiteral("NEEDS-ACTION"));

    // It adds an event and a weekly series, renames one, deletes another.
    QVERIFY(!peer({QStringLiteral("add"), QStringLiteral("py-1"), QStringLiteral("20070105"),
                   QStringLiteral("From python")})
                 .isNull());
    QVERIFY(!peer({QStringLiteral("add"), QStringLiteral("py-series"), QStringLiteral("20070108"),
                   QStringLiteral("Weekly review"), QStringLiteral("FREQ=WEEKLY;COUNT=3")})
                 .isNull());
    QVERIFY(!peer({QStringLiteral("rename"), dentist.value(QLatin1String("uid")).toString(),
                   QStringLiteral("Dentist at ten")})
                 .isNull());
    QVERIFY(!peer({QStringLiteral("delete"),
                   there.value(QStringLiteral("Buy milk")).value(QLatin1String("uid")).toString()})
                 .isNull());
    const SyncSummary received = sync(here);
    QVERIFY2(received.ok, qPrintable(received.text()));
    // Received counts tasks: the new event, three meetings of the series and the renamed Dentist
    // make 5, though only three objects changed. Buy milk is the one deleted.
    QCOMPARE(received.text(), QStringLiteral("Synced: 5 received, 1 deleted here."));
    QCOMPARE(here.tasksText(),
             sorted({QStringLiteral("D %1 10:00 Dentist at ten No").arg(kDay),
                     QStringLiteral("D %1 09:00 From python No").arg(kDay + 4),
                     QStringLiteral("D %1 09:00 Weekly review No").arg(kDay + 7),
                     QStringLiteral("D %1 09:00 Weekly review No").arg(kDay + 14),
                     QStringLiteral("D %1 09:00 Weekly review No").arg(kDay + 21)}));
    // Looked up after the sync, which can add and remove rows. Only cells are set between here and
    // its use below, so the number stays good.
    const int fromPython = here.rowOf(QStringLiteral("From python"));
    QCOMPARE(here.tasks().store().cell(StoreColumn::Category, fromPython),
             QStringLiteral("Health,Fitness"));
    QCOMPARE(here.tasks().store().cell(StoreColumn::Alarm, fromPython), QStringLiteral("Yes"));

    // The second review done here, the event of the other program edited here.
    GridTable& store = here.tasks().store();
    // The three reviews have the same notes, so the second is found by its date, 15 January.
    for (int r = 1; r < store.rowCount(); ++r)
        if (KeyDate(store.cell(StoreColumn::Key, r)) == kDay + 14)
            store.setCell(StoreColumn::Done, r, QStringLiteral("Yes"));
    store.setCell(StoreColumn::Notes, fromPython, QStringLiteral("From python, bring snacks"));
    const SyncSummary sent = sync(here);
    QVERIFY2(sent.ok, qPrintable(sent.text()));
    // One changed meeting and one edited event. The other two reviews must not be counted or
    // written as changes.
    QCOMPARE(sent.text(), QStringLiteral("Synced: 2 sent."));
    there = listed();
    const QJsonObject series = there.value(QStringLiteral("Weekly review"));
    QCOMPARE(series.value(QLatin1String("rrule")).toString(),
             QStringLiteral("FREQ=WEEKLY;COUNT=3"));
    // Found only if the done meeting became an override for 15 January, and the UID check ties it
    // to the series instead of a new event.
    const QJsonObject done = there.value(QStringLiteral("Weekly review20070115"));
    QCOMPARE(done.value(QLatin1String("uid")).toString(), QStringLiteral("py-series"));
    QCOMPARE(done.value(QLatin1String("status")).toString(), QStringLiteral("COMPLETED"));
    // The other client set this alarm. The organiser shows only Yes or No for it, so the exact
    // lead time must come through from the original text.
    QCOMPARE(done.value(QLatin1String("triggers")).toArray(), QJsonArray{QStringLiteral("-PT15M")});
    const QJsonObject edited = there.value(QStringLiteral("From python, bring snacks"));
    QCOMPARE(edited.value(QLatin1String("uid")).toString(), QStringLiteral("py-1"));
    QCOMPARE(edited.value(QLatin1String("triggers")).toArray(),
             QJsonArray{QStringLiteral("-PT15M")});
    QCOMPARE(edited.value(QLatin1String("categories")).toArray(),
             (QJsonArray{QStringLiteral("Health"), QStringLiteral("Fitness")}));
    QCOMPARE(there.size(), 4); // Dentist, the event, the series and its one override
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

// A calendar python3-caldav made (under a name of its own choice), its event with an alarm 15
// minutes before, the calendar deleted on the server, and this organiser's upload again by the
// user's word: python3-caldav reads its event back under its UID, with its alarm and
// categories, in the calendar made again where it was.
void tst_CalDavSync::calendarLostAndSentAgain()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/python3/dist-packages/caldav")))
        QSKIP("python3-caldav is not installed");
    // Done before the first sync, so that discover() finds this calendar and the organiser's state
    // is bound to it.
    QVERIFY(!peer({QStringLiteral("make"), QStringLiteral("c7f3e9")}).isNull());
    SyncOrganiser here;
    here.addDated(kDay, QStringLiteral("10:00"), QStringLiteral("Dentist"), true);
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 1 sent."));
    QVERIFY(!peer({QStringLiteral("add"), QStringLiteral("py-1"), QStringLiteral("20070105"),
                   QStringLiteral("From python")})
                 .isNull());
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 1 received."));
    const QString collection = SyncState::load(here.statePath()).collection;
    // Confirms that the sync used the calendar made above; otherwise the wipe below would not
    // touch what was synced.
    QVERIFY2(collection.endsWith(QLatin1String("/c7f3e9/")), qPrintable(collection));
    // Marked done here since.
    here.tasks().store().setCell(StoreColumn::Done, here.rowOf(QStringLiteral("From python")),
                                 QStringLiteral("Yes"));
    QVERIFY(!peer({QStringLiteral("wipe")}).isNull());
    // With the calendar gone, everything seems to have been deleted on the server. The engine must
    // stop and report that instead of removing the local tasks.
    const SyncSummary stopped = sync(here);
    QVERIFY2(stopped.massDeletion.stopped, qPrintable(stopped.text()));
    QVERIFY(stopped.massDeletion.serverReset);
    // Built directly, since sync() has no way to pass the user's decision. Keep means that the
    // local tasks are the ones to go by.
    CalDavSyncEngine engine(account(), m_mapping, here.tasks(), here.statePath());
    engine.setMassDeletion(MassDeletion::Keep);
    const SyncSummary again = engine.run();
    QVERIFY2(again.ok, qPrintable(again.text()));
    // Both tasks go up again, Dentist and the event that came from the other client.
    QCOMPARE(again.text(), QStringLiteral("Synced: 2 sent."));
    QCOMPARE(SyncState::load(here.statePath()).collection, collection);
    QHash<QString, QJsonObject> there;
    for (const QJsonValue& v : QJsonDocument::fromJson(peer({QStringLiteral("list")})).array())
        there.insert(v.toObject().value(QLatin1String("summary")).toString(), v.toObject());
    QCOMPARE(there.size(), 2);
    // The server no longer had this object, so its UID, alarm time and categories can come only
    // from what the organiser kept when it received it. A new UID would make it a different event
    // to other clients.
    const QJsonObject python = there.value(QStringLiteral("From python"));
    QCOMPARE(python.value(QLatin1String("uid")).toString(), QStringLiteral("py-1"));
    QCOMPARE(python.value(QLatin1String("triggers")).toArray(),
             QJsonArray{QStringLiteral("-PT15M")});
    QCOMPARE(python.value(QLatin1String("categories")).toArray(),
             (QJsonArray{QStringLiteral("Health"), QStringLiteral("Fitness")}));
    // The done mark was set after the last good sync and must go up with the rest.
    QCOMPARE(python.value(QLatin1String("status")).toString(), QStringLiteral("COMPLETED"));
    QCOMPARE(there.value(QStringLiteral("Dentist")).value(QLatin1String("triggers")).toArray(),
             QJsonArray{QStringLiteral("P0D")});
    // The state now describes the calendar made again, so the next run must neither stop nor send
    // anything.
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

QTEST_GUILESS_MAIN(tst_CalDavSync)
#include "tst_CalDavSync.moc"
