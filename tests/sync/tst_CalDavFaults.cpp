/*
 * Runs the sync engine against a fake server and checks both sides after each kind of trouble. A
 * test fills an organiser and the server, syncs, arms a fault or changes data behind the engine's
 * back, syncs again and then compares the task tables, the state file and the server's objects.
 * What passes from one run to the next lies in these three, as each run gets an engine of its own.
 * Several tests end with a good run that must finish the work or find nothing to do.
 */
#include "support/FakeCalDavServer.h"
#include "support/SyncOrganiser.h"
#include "support/TestEnvironment.h"
#include "sync/CalDavClient.h"
#include "sync/CalDavError.h"
#include "sync/CalDavSyncEngine.h"
#include "sync/SyncICalendarMapping.h"
#include "sync/SyncRunner.h"
#include "sync/SyncState.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

// The sync against servers that fail: every answer a server can give instead of the right one,
// objects of other calendar programs, a very large calendar, and a certificate the system does
// not trust. The server is FakeCalDavServer, which fails on cue.
namespace {

constexpr int kDay = 39083; // 1 January 2007

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// An all-day event with CRLF line ends, as iCalendar wants. `extra` goes in as it is just before
// SUMMARY, so it must hold whole lines that end in CRLF; an RRULE given this way becomes a
// property line of its own.
QByteArray calendarEvent(const QString& uid, const QByteArray& date, const QByteArray& summary,
                         const QByteArray& extra = {})
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\nUID:" +
           uid.toUtf8() + "\r\nDTSTAMP:20070101T000000Z\r\nDTSTART;VALUE=DATE:" + date + "\r\n" +
           extra + "SUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace

using Fault = FakeCalDavServer::Fault;
// Lets the enum be a column of the test data, for addColumn and QFETCH; it has to stand outside
// any function or class.
Q_DECLARE_METATYPE(FakeCalDavServer::Fault)

class tst_CalDavFaults final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void faultLeavesBothSidesWhole_data();
    void faultLeavesBothSidesWhole();
    void changedMeanwhileIsNotOverwritten();
    void endingTheProgramAbandonsAHangingRequest();
    void sendsSeveralTasksAtOnce();
    void objectsOfOtherPrograms();
    void calendarMadeAgainOnlyInTheHome_data();
    void calendarMadeAgainOnlyInTheHome();
    void badAnswers_data();
    void badAnswers();
    void oversizedAndRunawayObjectsAreLeftAlone();
    void largeCalendar();
    void untrustedCertificateNeedsAYes();

private:
    CalDavAccount account() const;
    SyncSummary sync(SyncOrganiser& organiser, std::function<void(int, int)> progress = {});
    QStringList serverNotes() const;
    // Whether every object the state file names is on the server with the ETag it names.
    void verifyStateMatchesServer(const QString& statePath) const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeCalDavServer> m_server;
    SyncICalendarMapping m_mapping;
};

void tst_CalDavFaults::init()
{
    // Qt Test calls this before each data row as well, so a row starts with fresh folders, the
    // standing clock and a server without faults from the row before.
    m_env = std::make_unique<TestEnvironment>();
    m_server = std::make_unique<FakeCalDavServer>();
    QVERIFY(m_server->isListening());
}

void tst_CalDavFaults::cleanup()
{
    m_server.reset();
    m_env.reset();
}

// The account for the fake server, with short limits (1 and 3 seconds) so that a silent or
// trickling answer ends soon. The address is read at each call: after setCertificate() a new
// account gets the https one, but a copy made earlier keeps its old address.
CalDavAccount tst_CalDavFaults::account() const
{
    CalDavAccount account;
    account.server = m_server->url();
    account.user = QString::fromLatin1(FakeCalDavServer::user());
    account.password = QString::fromLatin1(FakeCalDavServer::password());
    account.calendar = QStringLiteral("Tasks");
    account.timeoutMs = 1000;
    account.requestLimitMs = 3000;
    return account;
}

// A new engine for each run, so what one run leaves to the next is in the tables, the state file
// and the server, much as after a restart of the program. A test that needs other limits builds
// its engine itself.
SyncSummary tst_CalDavFaults::sync(SyncOrganiser& organiser, std::function<void(int, int)> progress)
{
    CalDavSyncEngine engine(account(), m_mapping, organiser.tasks(), organiser.statePath());
    if (progress)
        engine.setProgress(std::move(progress));
    return engine.run();
}

QStringList tst_CalDavFaults::serverNotes() const
{
    QStringList notes;
    // An object gives one entry however many dates it repeats on, so the size of the list is the
    // number of objects and not of tasks.
    for (const FakeCalDavServer::Object& object : m_server->objects())
        notes << m_mapping.fromCalendarObject(object.data).task.notes;
    notes.sort();
    return notes;
}

// Goes one way: an object the state does not know of is not reported. The items are keyed by the
// object's path on the server, as objects() is. QVERIFY2 and QCOMPARE leave just this helper when
// they fail; the test is marked as failed but its caller runs on.
void tst_CalDavFaults::verifyStateMatchesServer(const QString& statePath) const
{
    const SyncState state = SyncState::load(statePath);
    for (auto it = state.items.cbegin(); it != state.items.cend(); ++it) {
        QVERIFY2(m_server->objects().contains(it.key()), qPrintable(it.key()));
        QCOMPARE(m_server->objects().value(it.key()).etag, it->etag);
    }
}

void tst_CalDavFaults::faultLeavesBothSidesWhole_data()
{
    // `skip` is the number of requests with this verb that go through before the fault, `status`
    // what the server answers and `errorStatus` what the summary must report; both are 0 for a
    // fault that gives no HTTP status. An empty `message` marks a run that may succeed in spite of
    // the fault. `discover` makes the run look for the collection again.
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<int>("skip");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("errorStatus");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("discover");

    // The requests of the faulty run: PROPFIND x3 (discovery, only when the state does not
    // name the collection), REPORT (changes), REPORT (the changed objects), then one PUT per
    // task to send.
    QTest::newRow("403 on discovery")
        << QByteArray("PROPFIND") << 0 << Fault::Status << 403 << 403
        << QStringLiteral("The server does not allow this (403).") << true;
    // The collection has just been found by discovery here, so a 404 on it is final and is
    // reported; the next row starts from a remembered collection and can still look for it again.
    QTest::newRow("404 on the collection")
        << QByteArray("REPORT") << 0 << Fault::Status << 404 << 404
        << QStringLiteral("The server does not have the calendar (404).") << true;
    // The collection of the last sync answers 404: found again by discovery, and synced.
    QTest::newRow("404 on the known collection")
        << QByteArray("REPORT") << 0 << Fault::Status << 404 << 0 << QString() << false;
    // The run has six tasks to send, the five new ones and the changed Gym. With skip 2 the first
    // two PUTs go through and the third is refused, so the run fails with part of its work done.
    QTest::newRow("403 on a write mid-way")
        << QByteArray("PUT") << 2 << Fault::Status << 403 << 403
        << QStringLiteral("The server does not allow this (403).") << false;
    QTest::newRow("507 mid-way") << QByteArray("PUT") << 2 << Fault::Status << 507 << 507
                                 << QStringLiteral(
                                        "The server is full: it has no room for more events (507).")
                                 << false;
    QTest::newRow("500 mid-way") << QByteArray("PUT") << 3 << Fault::Status << 500 << 500
                                 << QStringLiteral("The server failed (500).") << false;
    QTest::newRow("no answer") << QByteArray("PUT") << 1 << Fault::Silent << 0 << 0
                               << QStringLiteral("The server did not answer in time.") << false;
    // With skip 1 the listing gets through and the fetch of the objects is hit. The slow answer
    // must end in the same error as no answer at all.
    QTest::newRow("answer trickles in")
        << QByteArray("REPORT") << 1 << Fault::Trickle << 0 << 0
        << QStringLiteral("The server did not answer in time.") << false;
    QTest::newRow("dropped mid-answer")
        << QByteArray("REPORT") << 1 << Fault::DropMidBody << 0 << 0
        << QStringLiteral("The connection to the server broke off") << false;
    QTest::newRow("listing dropped mid-answer")
        << QByteArray("REPORT") << 0 << Fault::DropMidBody << 0 << 0
        << QStringLiteral("The connection to the server broke off") << false;
    // The server holds the object but the client is not told. Either outcome passes: the run fails
    // without an HTTP status, or the request is sent again and the run goes through. The later
    // checks make sure that the task is not on the server twice.
    QTest::newRow("stored, answer lost")
        << QByteArray("PUT") << 1 << Fault::StoreThenDrop << 0 << 0 << QString() << false;
}

void tst_CalDavFaults::faultLeavesBothSidesWhole()
{
    QFETCH(QByteArray, verb);
    QFETCH(int, skip);
    QFETCH(Fault, fault);
    QFETCH(int, status);
    QFETCH(int, errorStatus);
    QFETCH(QString, message);
    QFETCH(bool, discover);

    // A first sync against the good server.
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    here.addDated(kDay + 1, {}, QStringLiteral("Gym"));
    here.addTodo(QStringLiteral("Buy milk"));
    m_server->putObject(QStringLiteral("phone-1.ics"),
                        calendarEvent(QStringLiteral("phone-1"), "20070103", "Call mum"));
    const SyncSummary first = sync(here);
    QVERIFY2(first.ok, qPrintable(first.error));
    QCOMPARE(here.tasksText().size(), 4);

    // Changes on both sides, then the faulty run.
    for (int i = 0; i < 5; ++i)
        here.addDated(kDay + 10 + i, {}, QStringLiteral("New %1").arg(i));
    here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Gym")),
                                 QStringLiteral("Gym and sauna"));
    here.tasks().SortGridStore(); // saved, as the organiser saves every edit
    here.tasks().saveNonday();
    m_server->putObject(QStringLiteral("phone-2.ics"),
                        calendarEvent(QStringLiteral("phone-2"), "20070104", "Lunch"));
    const QStringList before = here.tasksText();
    if (discover) {
        // Set up for another account: the collection is looked for again.
        SyncState state = SyncState::load(here.statePath());
        state.account = QStringLiteral("another account");
        QVERIFY(state.save(here.statePath()));
    }
    QFile stateFile(here.statePath());
    QVERIFY(stateFile.open(QIODevice::ReadOnly));
    const QByteArray stateBefore = stateFile.readAll();
    stateFile.close();

    m_server->addFault(verb, skip, fault, status);
    const SyncSummary broken = sync(here);
    // A request whose connection closed before any answer may be sent again by the network
    // layer; the engine then finds its own object on the server.
    if (!message.isEmpty() || !broken.ok) {
        QVERIFY(!broken.ok);
        QVERIFY2(broken.errorStatus == errorStatus,
                 qPrintable(QStringLiteral("%1: %2").arg(broken.errorStatus).arg(broken.error)));
        QVERIFY2(broken.error.startsWith(message), qPrintable(broken.error));
        QVERIFY(broken.text().startsWith(QLatin1String("Sync failed: ")));
    }

    // Nothing lost here: every task is still there (the server's new one may have come), and
    // the files hold what the tables hold.
    const QStringList after = here.tasksText();
    for (const QString& task : before)
        QVERIFY2(after.contains(task), qPrintable(task));
    // `before` holds nine tasks: Dentist, Gym and sauna, Buy milk, Call mum and the five new ones.
    // Lunch may have arrived before the fault, which makes ten; an eleventh could only be a
    // double.
    QVERIFY(after.size() <= before.size() + 1);
    SyncOrganiser reloaded;
    // Points a second organiser at the files of the first and loads them, so a change that reached
    // the tables but was not saved would show as a difference.
    reloaded.tasks().setPaths(here.tasks().storePath(), here.tasks().nondayPath());
    reloaded.tasks().load();
    QCOMPARE(reloaded.tasksText(), after);
    // The state either stayed as it was or names only what the server holds.
    QVERIFY(stateFile.open(QIODevice::ReadOnly));
    const bool stateUnchanged = stateFile.readAll() == stateBefore;
    stateFile.close();
    // An HTTP error on a request that only reads comes before anything was sent, so the state file
    // must be the same byte for byte. The 404 on the known collection is left out by its empty
    // message, as that run goes on to sync. Rows without a status and the PUT rows have to pass
    // just the check below.
    if (status != 0 && !message.isEmpty() && (verb == "PROPFIND" || verb == "REPORT"))
        QVERIFY(stateUnchanged);
    verifyStateMatchesServer(here.statePath());
    // Nothing lost there: what the server had is still there.
    for (const QString& notes : {QStringLiteral("Call mum"), QStringLiteral("Lunch"),
                                 QStringLiteral("Dentist"), QStringLiteral("Buy milk")})
        QVERIFY2(serverNotes().contains(notes), qPrintable(notes));

    // The next sync against the good server completes the work, without doubles.
    m_server->clearFaults();
    // Ten notes are expected: the nine from before and Lunch. After a fault in mid-sending some of
    // the new tasks are on the server already; they must be recognised and not sent as second
    // objects, or the lists would be longer than ten.
    const SyncSummary resumed = sync(here);
    QVERIFY2(resumed.ok, qPrintable(resumed.error));
    const QStringList expected =
        sorted({QStringLiteral("Buy milk"), QStringLiteral("Call mum"), QStringLiteral("Dentist"),
                QStringLiteral("Gym and sauna"), QStringLiteral("Lunch"), QStringLiteral("New 0"),
                QStringLiteral("New 1"), QStringLiteral("New 2"), QStringLiteral("New 3"),
                QStringLiteral("New 4")});
    QCOMPARE(serverNotes(), expected);
    QCOMPARE(here.tasksText().size(), expected.size());
    for (const QString& notes : expected)
        QVERIFY2(here.rowOf(notes) > 0 || here.todoRowOf(notes) > 0, qPrintable(notes));
    verifyStateMatchesServer(here.statePath());
    const SyncSummary again = sync(here);
    QVERIFY(again.ok);
    QCOMPARE(again.text(), QStringLiteral("Synced: no changes."));
}

// Two changes to one event meet between the fetch and the write of a single run. That run still
// counts as ok, and the conflict is left to the next one.
void tst_CalDavFaults::changedMeanwhileIsNotOverwritten()
{
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    QVERIFY(sync(here).ok);
    const QString href = m_server->objects().firstKey();
    const QString name = href.section(QLatin1Char('/'), -1);
    const QString uid = m_mapping.fromCalendarObject(m_server->objects().first().data).uid;

    // Changed here; changed on the server after this run fetched it, before it wrote it back.
    here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Dentist")),
                                 QStringLiteral("Dentist (desk)"));
    bool changedThere = false;
    // The progress callback is the way into the middle of a run: when it reports step 2, the
    // server's copy is replaced, so the ETag the engine holds is out of date and its write is
    // refused. The flag keeps this to one time should step 2 be reported more often.
    const SyncSummary raced = sync(here, [&](int done, int) {
        if (done == 2 && !changedThere) {
            changedThere = true;
            m_server->putObject(name, calendarEvent(uid, "20070101", "Dentist (phone)"));
        }
    });
    QVERIFY(changedThere);
    QVERIFY2(raced.ok, qPrintable(raced.error));
    QCOMPARE(raced.sent, 0); // the server answered 412; its version stays
    QCOMPARE(serverNotes(), QStringList{QStringLiteral("Dentist (phone)")});
    // The task has no time, so two spaces stand between date and notes: "D 39083  Dentist (desk)
    // No".
    QCOMPARE(here.tasksText(), QStringList{QStringLiteral("D %1  Dentist (desk) No").arg(kDay)});

    // The next run sees both changes and keeps both.
    const SyncSummary next = sync(here);
    QVERIFY2(next.ok, qPrintable(next.error));
    QCOMPARE(next.conflicts, 1);
    QCOMPARE(serverNotes().size(), 2);
    QCOMPARE(here.tasksText().size(), 2);
    const QString joined = serverNotes().join(QLatin1Char('|'));
    QVERIFY(joined.contains(QLatin1String("Dentist (desk)")));
    QVERIFY(joined.contains(QLatin1String("Dentist (phone)")));
    QVERIFY(here.tasksText().join(QLatin1Char('|')).contains(QLatin1String("Dentist (phone)")));
}

// Destroys the runner while its worker waits for an answer that does not come. The destructor has
// to break off the request; if it waited for the limits of 3 600 000 ms, the test would stand
// still for an hour.
void tst_CalDavFaults::endingTheProgramAbandonsAHangingRequest()
{
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    const QStringList before = here.tasksText();
    // A server that never answers, and time limits far beyond the test's own.
    m_server->addFault("PROPFIND", 0, Fault::Silent);
    CalDavAccount patient = account();
    patient.timeoutMs = 3'600'000;
    patient.requestLimitMs = 3'600'000;
    auto runner = std::make_unique<SyncRunner>(m_mapping);
    QVERIFY(runner->start(patient, here.tasks(), here.statePath()));
    // Runs the event loop until a request has reached the server, so the runner is surely in the
    // middle of it when it is destroyed.
    QTRY_VERIFY(m_server->requests() > 0);
    runner.reset(); // returns only once the worker has stopped
    QCOMPARE(here.tasksText(), before);
    // No sync was completed, so no state may be written: the next run has to start as a first one.
    QVERIFY(!QFile::exists(here.statePath()));
}

void tst_CalDavFaults::sendsSeveralTasksAtOnce()
{
    // To a server on this machine one at a time (they would only compete for its processor).
    SyncOrganiser local;
    local.addDated(kDay, {}, QStringLiteral("Alone"));
    local.addDated(kDay + 1, {}, QStringLiteral("Alone too"));
    QCOMPARE(sync(local).sent, 2);
    QCOMPARE(m_server->putConnections(), 1);
    // Elsewhere several at once, as here with the account's setting.
    CalDavAccount remote = account();
    remote.putsInFlight = 6;
    SyncOrganiser here;
    for (int i = 0; i < 30; ++i)
        here.addDated(kDay + i, {}, QStringLiteral("Task %1").arg(i));
    CalDavSyncEngine engine(remote, m_mapping, here.tasks(), here.statePath());
    const SyncSummary first = engine.run();
    QVERIFY2(first.ok, qPrintable(first.error));
    QCOMPARE(first.sent, 30);
    // The server counts connections over its whole life, so the one of `local` is taken off. More
    // than one shows that tasks went out side by side, at most six that putsInFlight was kept;
    // fewer than six is fine, as a connection can serve several tasks in turn.
    QVERIFY(m_server->putConnections() - 1 > 1);
    QVERIFY(m_server->putConnections() - 1 <= 6);
    // Changes too.
    for (int i = 0; i < 30; ++i)
        here.tasks().store().setCell(StoreColumn::Notes,
                                     here.rowOf(QStringLiteral("Task %1").arg(i)),
                                     QStringLiteral("Task %1 changed").arg(i));
    CalDavSyncEngine again(remote, m_mapping, here.tasks(), here.statePath());
    const SyncSummary second = again.run();
    QVERIFY2(second.ok, qPrintable(second.error));
    QCOMPARE(second.sent, 30);
    // Thirty tasks of `here` and the two of `local`: changes sent in parallel must replace their
    // objects and not add new ones.
    QCOMPARE(serverNotes().size(), 32);
    QVERIFY(serverNotes().contains(QStringLiteral("Task 17 changed")));
    verifyStateMatchesServer(here.statePath());
}

void tst_CalDavFaults::objectsOfOtherPrograms()
{
    // Starts on 2 January and comes twice, so on 2 and 9 January, which are kDay + 1 and kDay + 8.
    const QByteArray weekly = calendarEvent(QStringLiteral("weekly-1"), "20070102", "Standup",
                                            "RRULE:FREQ=WEEKLY;COUNT=2\r\n");
    // The time zone is not a real one and comes without a definition, and the X- property belongs
    // to the other program; both must survive an edit made here.
    const QByteArray marsTime =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\nUID:mars-1\r\n"
        "DTSTAMP:20070101T000000Z\r\nDTSTART;TZID=Mars/Olympus_Mons:20070105T090000\r\n"
        "X-PHONE-COLOUR:red\r\nSUMMARY:Rover call\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    m_server->putObject(QStringLiteral("weekly-1.ics"), weekly);
    m_server->putObject(QStringLiteral("mars-1.ics"), marsTime);
    // One UID under two names (another program's bug): two tasks, each written back alone.
    m_server->putObject(QStringLiteral("twice-a.ics"),
                        calendarEvent(QStringLiteral("twice"), "20070106", "Twice A"));
    m_server->putObject(QStringLiteral("twice-b.ics"),
                        calendarEvent(QStringLiteral("twice"), "20070107", "Twice B"));
    const QByteArray twiceB =
        m_server->objects()
            .value(FakeCalDavServer::collectionPath() + QStringLiteral("twice-b.ics"))
            .data;

    SyncOrganiser here;
    const SyncSummary first = sync(here);
    QVERIFY2(first.ok, qPrintable(first.error));
    // Five tasks from four objects, as the weekly event counts once for each of its two dates.
    QCOMPARE(first.received, 5);
    // The repeating event as its two dates; the unknown zone's time as written.
    QVERIFY(here.tasksText().contains(QStringLiteral("D %1  Standup No").arg(kDay + 1)));
    QVERIFY(here.tasksText().contains(QStringLiteral("D %1  Standup No").arg(kDay + 8)));
    const int rover = here.rowOf(QStringLiteral("Rover call"));
    QVERIFY(rover > 0);
    QCOMPARE(KeyDate(here.tasks().store().cell(StoreColumn::Key, rover)), kDay + 4);
    QVERIFY(here.tasksText().contains(QStringLiteral("D %1  Twice A No").arg(kDay + 5)));
    QVERIFY(here.tasksText().contains(QStringLiteral("D %1  Twice B No").arg(kDay + 6)));

    // Edited here: one meeting of the series goes back as an override of it; the others keep
    // what we do not know.
    GridTable& store = here.tasks().store();
    // Both dates carry the same notes, and the order of the rows is not relied on: if the first
    // hit is 9 January, the search goes on from the row after it to reach 2 January.
    int standup = here.rowOf(QStringLiteral("Standup"));
    if (KeyDate(store.cell(StoreColumn::Key, standup)) != kDay + 1)
        standup = here.rowOf(QStringLiteral("Standup"), standup + 1);
    store.setCell(StoreColumn::Notes, standup, QStringLiteral("Standup moved"));
    store.setCell(StoreColumn::Notes, rover, QStringLiteral("Rover call, bring snacks"));
    store.setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Twice A")),
                  QStringLiteral("Twice A edited"));
    const SyncSummary second = sync(here);
    QVERIFY2(second.ok, qPrintable(second.error));
    QCOMPARE(second.conflicts, 0);
    const auto text = [this](const char* name) {
        return m_server->objects()
            .value(FakeCalDavServer::collectionPath() + QLatin1String(name))
            .data;
    };
    // The series keeps its rule and its own summary, and the edited date is added with a
    // RECURRENCE-ID that names 2 January, the date it replaces. Changing the summary of the series
    // instead would rename 9 January too.
    QVERIFY(text("weekly-1.ics").contains("RRULE:FREQ=WEEKLY;COUNT=2\r\n"));
    QVERIFY(text("weekly-1.ics").contains("SUMMARY:Standup\r\n"));
    QVERIFY(text("weekly-1.ics").contains("RECURRENCE-ID;VALUE=DATE:20070102\r\n"));
    QVERIFY(text("weekly-1.ics").contains("SUMMARY:Standup moved\r\n"));
    QVERIFY(text("mars-1.ics").contains("X-PHONE-COLOUR:red"));
    QVERIFY(text("mars-1.ics").contains("Mars/Olympus_Mons"));
    QVERIFY(text("mars-1.ics").contains("SUMMARY:Rover call\\, bring snacks"));
    QVERIFY(text("twice-a.ics").contains("SUMMARY:Twice A edited"));
    // The UID does not tell the two objects apart, so the write has to go by the object's path.
    // Twice B stays the same byte for byte, and four objects in the end mean that none was added.
    QVERIFY(text("twice-a.ics").contains("UID:twice"));
    QCOMPARE(text("twice-b.ics"), twiceB);
    QCOMPARE(m_server->objects().size(), 4);
    const SyncSummary third = sync(here);
    QVERIFY(third.ok);
    QCOMPARE(third.text(), QStringLiteral("Synced: no changes."));
}

void tst_CalDavFaults::calendarMadeAgainOnlyInTheHome_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("inHome");
    // The home these are held against is /dav/alice/ on the same host. A calendar is exactly one
    // path segment below it, so the home itself and a/b/ are refused.
    QTest::newRow("a calendar of the home") << "https://dav.example.org/dav/alice/tasks/" << true;
    QTest::newRow("the home itself") << "https://dav.example.org/dav/alice/" << false;
    QTest::newRow("deeper") << "https://dav.example.org/dav/alice/a/b/" << false;
    QTest::newRow("another user") << "https://dav.example.org/dav/bob/tasks/" << false;
    // The path /dav/alice2/ begins with /dav/alice, so the comparison has to include the slash
    // after the name.
    QTest::newRow("a name that begins alike") << "https://dav.example.org/dav/alice2/t/" << false;
    QTest::newRow("up and out") << "https://dav.example.org/dav/alice/../bob/" << false;
    // %2e%2e stands for .. and %2F in the next row for a slash: taken as plain names they would
    // lie in the home, but once decoded they lead up to /dav/ or one level deeper.
    QTest::newRow("up, encoded") << "https://dav.example.org/dav/alice/%2e%2e/" << false;
    QTest::newRow("a slash, encoded") << "https://dav.example.org/dav/alice/a%2Fb/" << false;
    QTest::newRow("plain http") << "http://dav.example.org/dav/alice/tasks/" << false;
    QTest::newRow("another host") << "https://evil.example.org/dav/alice/tasks/" << false;
    QTest::newRow("another port") << "https://dav.example.org:8443/dav/alice/tasks/" << false;
    QTest::newRow("with a user") << "https://bob@dav.example.org/dav/alice/tasks/" << false;
    QTest::newRow("with a query") << "https://dav.example.org/dav/alice/tasks/?x=1" << false;
    QTest::newRow("none") << "" << false;
}

// A calendar lost on the server is made again where the last sync found it only when that
// place is one of the user's own calendars: never another user's, another server's, or a place
// reached by a plain connection (the place is read from a file; outside the home the calendar
// is made by its name instead).
void tst_CalDavFaults::calendarMadeAgainOnlyInTheHome()
{
    QFETCH(QString, url);
    QFETCH(bool, inHome);
    QCOMPARE(CalDavClient::isCalendarOfHome(
                 QUrl(url), QUrl(QStringLiteral("https://dav.example.org/dav/alice/"))),
             inHome);
}

void tst_CalDavFaults::badAnswers_data()
{
    QTest::addColumn<int>("skip"); // REPORTs of the run before the bad one
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message"); // empty: the sync goes through, taking nothing
    const QByteArray head = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">";
    QTest::newRow("garbage for the changes")
        << 0 << QByteArray("\x01<<garbage>>\xff")
        << QStringLiteral("The server's list of changes is broken.");
    // This one parses as XML, so being well-formed is not enough: the answer must also be a
    // multistatus.
    QTest::newRow("a web page for the changes")
        << 0 << QByteArray("<html><body>Welcome</body></html>")
        << QStringLiteral("The server's list of changes is broken.");
    QTest::newRow("events cut off") << 1 << head + "<d:response><d:href>/dav/alice/tasks/"
                                    << QStringLiteral("The server's events are broken.");
    // Names inside the calendar, ghost-0.ics to ghost-19999.ics, each with an ETag, but the server
    // holds none of them. The run still has to end well, with nothing received.
    QByteArray thousands = head;
    for (int i = 0; i < 20000; ++i)
        thousands += "<d:response><d:href>/dav/alice/tasks/ghost-" + QByteArray::number(i) +
                     ".ics</d:href><d:propstat><d:prop><d:getetag>\"g" + QByteArray::number(i) +
                     "\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                     "</d:response>";
    QTest::newRow("20 000 objects that are not there")
        << 0 << thousands + "<d:sync-token>http://fake/sync/1</d:sync-token></d:multistatus>"
        << QString();
    // In turn: another user's calendar, the home, a folder below the calendar, the right path on
    // another host, and a relative path that climbs out. badAnswers() checks that none of them is
    // requested.
    QByteArray outside = head;
    for (const char* href :
         {"/dav/bob/tasks/x.ics", "/dav/alice/", "/dav/alice/tasks/sub/y.ics",
          "https://elsewhere.example/dav/alice/tasks/z.ics", "../../../etc/passwd"})
        outside += QByteArray("<d:response><d:href>") + href +
                   "</d:href><d:propstat><d:prop><d:getetag>\"o\"</d:getetag></d:prop>"
                   "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    QTest::newRow("objects outside the calendar")
        << 0 << outside + "<d:sync-token>http://fake/sync/1</d:sync-token></d:multistatus>"
        << QString();
}

// Answers that are not what they should be: a clear message, bounded time, and nothing
// changed here or there.
void tst_CalDavFaults::badAnswers()
{
    QFETCH(int, skip);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    here.addTodo(QStringLiteral("Buy milk"));
    QVERIFY(sync(here).ok);
    here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Dentist")),
                                 QStringLiteral("Dentist at ten"));
    // Gives the run something to fetch; without it the row with skip 1 might not get to a second
    // REPORT.
    m_server->putObject(QStringLiteral("phone-1.ics"),
                        calendarEvent(QStringLiteral("phone-1"), "20070103", "Call mum"));
    const QStringList before = here.tasksText();
    QFile stateFile(here.statePath());
    QVERIFY(stateFile.open(QIODevice::ReadOnly));
    const QByteArray stateBefore = stateFile.readAll();
    stateFile.close();
    const QMap<QString, FakeCalDavServer::Object> serverBefore = m_server->objects();

    m_server->addFault("REPORT", skip, Fault::Body, 207, body);
    // Both logs grow over the server's life; these marks let the checks look at the bad run alone.
    const qsizetype logged = m_server->requestLog().size();
    const qsizetype fetchedBefore = m_server->fetchedHrefs().size();
    QElapsedTimer took;
    took.start();
    const SyncSummary bad = sync(here);
    QVERIFY(took.elapsed() < 20000);
    // Nothing outside the calendar is asked for, written or deleted.
    for (const QString& request : m_server->requestLog().mid(logged))
        QVERIFY2(
            request.section(QLatin1Char(' '), 1).startsWith(FakeCalDavServer::collectionPath()),
            qPrintable(request));
    // Starting with the collection's path is not enough: /dav/alice/tasks/sub/y.ics does so too,
    // and the slash left after that part shows that it lies deeper.
    for (const QString& href : m_server->fetchedHrefs().mid(fetchedBefore))
        QVERIFY2(
            href.startsWith(FakeCalDavServer::collectionPath()) &&
                !href.mid(FakeCalDavServer::collectionPath().size()).contains(QLatin1Char('/')),
            qPrintable(href));
    if (!message.isEmpty()) {
        QVERIFY(!bad.ok);
        QCOMPARE(bad.error, message);
        QCOMPARE(here.tasksText(), before);
        QVERIFY(stateFile.open(QIODevice::ReadOnly));
        QCOMPARE(stateFile.readAll(), stateBefore);
        stateFile.close();
        QCOMPARE(m_server->objects().keys(), serverBefore.keys());
    } else {
        QVERIFY2(bad.ok, qPrintable(bad.text()));
        QCOMPARE(bad.received, 0);
    }
    // The next good answer does the work.
    m_server->clearFaults();
    // The rows that went through also handed out a sync token without listing phone-1. The next
    // run must bring Call mum all the same, and the edited Dentist must be on the server by its
    // end.
    const SyncSummary good = sync(here);
    QVERIFY2(good.ok, qPrintable(good.text()));
    QCOMPARE(serverNotes(), sorted({QStringLiteral("Buy milk"), QStringLiteral("Call mum"),
                                    QStringLiteral("Dentist at ten")}));
    QCOMPARE(here.tasksText().size(), 3);
}

// A calendar object of 10 MB and a rule that repeats every second a billion times: each is
// left as it is, with a word in the summary, in bounded time; the rest syncs.
void tst_CalDavFaults::oversizedAndRunawayObjectsAreLeftAlone()
{
    m_server->putObject(QStringLiteral("huge.ics"),
                        calendarEvent(QStringLiteral("huge"), "20070103", "Huge",
                                      "DESCRIPTION:" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n"));
    // A thousand million occurrences one second apart reach over more than 31 years; written out
    // as tasks they would swamp the tables, so the event has to be left unread as a whole.
    const QByteArray runaway =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\nUID:runaway\r\n"
        "DTSTAMP:20070101T000000Z\r\nDTSTART:20070104T090000Z\r\n"
        "RRULE:FREQ=SECONDLY;COUNT=1000000000\r\nSUMMARY:Every second\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    m_server->putObject(QStringLiteral("runaway.ics"), runaway);
    m_server->putObject(QStringLiteral("fine.ics"),
                        calendarEvent(QStringLiteral("fine"), "20070105", "Fine"));
    const QMap<QString, FakeCalDavServer::Object> before = m_server->objects();
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    CalDavAccount patient = account();
    patient.timeoutMs = 20000;
    patient.requestLimitMs = 60000;
    QElapsedTimer took;
    took.start();
    CalDavSyncEngine engine(patient, m_mapping, here.tasks(), here.statePath());
    const SyncSummary first = engine.run();
    QVERIFY(took.elapsed() < 30000);
    QVERIFY2(first.ok, qPrintable(first.text()));
    // Received is Fine, sent is Dentist, and the two left unread are huge.ics and runaway.ics.
    QCOMPARE(first.text(),
             QStringLiteral("Synced: 1 received, 1 sent, 2 events of the server left unread."));
    QCOMPARE(here.tasksText(), sorted({QStringLiteral("D %1  Dentist No").arg(kDay),
                                       QStringLiteral("D %1  Fine No").arg(kDay + 4)}));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(m_server->objects().value(it.key()).data, it->data);
    CalDavSyncEngine again(patient, m_mapping, here.tasks(), here.statePath());
    // The unread objects are mentioned once: while they stay as they are, a later run has nothing
    // to say about them.
    QCOMPARE(again.run().text(), QStringLiteral("Synced: no changes."));
}

void tst_CalDavFaults::largeCalendar()
{
    // 50 000 events (about 10 s); ORVENDA_TEST_SYNC_EVENTS sets another count.
    const int count = qEnvironmentVariableIntValue("ORVENDA_TEST_SYNC_EVENTS") > 0
                          ? qEnvironmentVariableIntValue("ORVENDA_TEST_SYNC_EVENTS")
                          : 50000;
    // The events are spread over 3000 days, so with 50 000 the first 2000 days get 17 each and the
    // others 16. A count set from outside has to be at least 9, as the changes below need Event 7
    // and e8.ics.
    for (int i = 0; i < count; ++i) {
        const QDate date = QDate(2007, 1, 1).addDays(i % 3000);
        m_server->putObject(QStringLiteral("e%1.ics").arg(i),
                            calendarEvent(QStringLiteral("e%1").arg(i),
                                          date.toString("yyyyMMdd").toLatin1(),
                                          "Event " + QByteArray::number(i)));
    }
    SyncOrganiser here;
    here.addTodo(QStringLiteral("Buy milk"));
    CalDavAccount big = account();
    big.timeoutMs = 60000;
    big.requestLimitMs = 120000;
    {
        CalDavSyncEngine engine(big, m_mapping, here.tasks(), here.statePath());
        const SyncSummary first = engine.run();
        QVERIFY2(first.ok, qPrintable(first.error));
        // The events come in and Buy milk goes out, hence count + 1 on both sides and in the
        // state.
        QCOMPARE(first.received, count);
        QCOMPARE(first.sent, 1);
    }
    QCOMPARE(here.tasksText().size(), count + 1);
    QCOMPARE(m_server->objects().size(), count + 1);
    QCOMPARE(SyncState::load(here.statePath()).items.size(), count + 1);

    // One change on each side: the next run moves just those.
    here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Event 7")),
                                 QStringLiteral("Event 7 changed"));
    // The same name, UID and date as the event made with i = 8 (1 January plus 8 days is 9
    // January), so this is a change of an existing object and not a new one.
    m_server->putObject(QStringLiteral("e8.ics"),
                        calendarEvent(QStringLiteral("e8"), "20070109", "Event 8 changed"));
    const int requestsBefore = m_server->requests();
    CalDavSyncEngine engine(big, m_mapping, here.tasks(), here.statePath());
    const SyncSummary next = engine.run();
    QVERIFY2(next.ok, qPrintable(next.error));
    QCOMPARE(next.received, 1);
    QCOMPARE(next.sent, 1);
    QCOMPARE(next.conflicts, 0);
    QVERIFY(here.rowOf(QStringLiteral("Event 8 changed")) > 0);
    QVERIFY(serverNotes().contains(QStringLiteral("Event 7 changed")));
    QCOMPARE(here.tasksText().size(), count + 1);
    // The limit does not depend on the count: the run may ask for the changes, fetch one object
    // and write one, but must not go through the whole calendar again.
    QVERIFY(m_server->requests() - requestsBefore <= 8);
}

void tst_CalDavFaults::untrustedCertificateNeedsAYes()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        QSKIP("openssl is not installed");
    QTemporaryDir dir;
    // Makes a self-signed certificate with a key that has no passphrase and gives both to the
    // server in place of its last ones. Failure is returned as false, since the plain return
    // inside QVERIFY does not fit a lambda with a result; the caller checks it.
    auto makeCertificate = [&](const QString& name) {
        QProcess process;
        process.start(
            openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                      QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                      QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                      QStringLiteral("-keyout"), dir.filePath(name + QStringLiteral(".key")),
                      QStringLiteral("-out"), dir.filePath(name + QStringLiteral(".pem"))});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return false;
        QFile pem(dir.filePath(name + QStringLiteral(".pem")));
        QFile key(dir.filePath(name + QStringLiteral(".key")));
        if (!pem.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return false;
        m_server->setCertificate(QSslCertificate(pem.readAll()), QSslKey(key.readAll(), QSsl::Rsa));
        return true;
    };
    QVERIFY(makeCertificate(QStringLiteral("first")));
    const QSslCertificate firstCertificate =
        QSslCertificate::fromPath(dir.filePath(QStringLiteral("first.pem"))).value(0);
    const QString firstDigest =
        QString::fromLatin1(firstCertificate.digest(QCryptographicHash::Sha256).toHex());
    QVERIFY(account().server.scheme() == QLatin1String("https"));

    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    const QStringList before = here.tasksText();

    // Refused without the user's yes: the digest goes up for the question, nothing moved.
    CalDavAccount asking = account();
    asking.timeoutMs = 10000;
    {
        CalDavSyncEngine engine(asking, m_mapping, here.tasks(), here.statePath());
        const SyncSummary refused = engine.run();
        QVERIFY(!refused.ok);
        QCOMPARE(refused.errorStatus, int(CalDavError::UntrustedCertificate));
        QCOMPARE(refused.errorDetail, firstDigest);
        QVERIFY(refused.error.contains(QLatin1String("127.0.0.1")));
    }
    // The refusal comes before a request is sent, so neither the password nor a task has reached
    // the server.
    QCOMPARE(m_server->requests(), 0);
    QVERIFY(m_server->objects().isEmpty());
    QCOMPARE(here.tasksText(), before);

    // With the yes (the digest accepted for this host) the sync goes through.
    asking.acceptedCertificates = {firstDigest};
    {
        CalDavSyncEngine engine(asking, m_mapping, here.tasks(), here.statePath());
        const SyncSummary accepted = engine.run();
        QVERIFY2(accepted.ok, qPrintable(accepted.error));
        QCOMPARE(accepted.sent, 1);
    }
    QCOMPARE(serverNotes(), QStringList{QStringLiteral("Dentist")});

    // Another certificate on the same host is asked about again.
    QVERIFY(makeCertificate(QStringLiteral("second")));
    here.addDated(kDay + 1, {}, QStringLiteral("Gym"));
    {
        CalDavSyncEngine engine(asking, m_mapping, here.tasks(), here.statePath());
        const SyncSummary changed = engine.run();
        QVERIFY(!changed.ok);
        // The first digest is still in the account's accepted list: a yes holds for one
        // certificate, not for the host.
        QCOMPARE(changed.errorStatus, int(CalDavError::UntrustedCertificate));
        QVERIFY(!changed.errorDetail.isEmpty());
        QVERIFY(changed.errorDetail != firstDigest);
    }
    QCOMPARE(serverNotes(), QStringList{QStringLiteral("Dentist")});
}

QTEST_GUILESS_MAIN(tst_CalDavFaults)
#include "tst_CalDavFaults.moc"
