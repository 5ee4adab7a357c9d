#include "platform/DateTimeFormat.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/RadicaleServer.h"
#include "support/SyncOrganiser.h"
#include "support/TestEnvironment.h"
#include "sync/CalDavClient.h"
#include "sync/CalDavSyncEngine.h"
#include "sync/SyncICalendarMapping.h"
#include "sync/SyncRunner.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kDay = 39083; // 1 January 2007

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class tst_CalDavSync final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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

private:
    CalDavAccount account() const;
    SyncSummary sync(SyncOrganiser& organiser, const QDateTime& localChange = {},
                     std::function<void(int, int)> progress = {});
    // href -> parsed object of everything on the server.
    QHash<QString, SyncTaskMapping::Parsed> serverObjects();
    QHash<QString, QByteArray> serverTexts();
    QStringList serverNotes();
    QString hrefOf(const QString& notes);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<RadicaleServer> m_server;
    SyncICalendarMapping m_mapping;
};

void tst_CalDavSync::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_server = std::make_unique<RadicaleServer>();
    if (!m_server->available())
        QSKIP("radicale is not installed");
    QVERIFY(m_server->start());
}

void tst_CalDavSync::cleanup()
{
    m_server.reset();
    m_env.reset();
}

CalDavAccount tst_CalDavSync::account() const
{
    CalDavAccount account;
    account.server = m_server->url();
    account.user = QString::fromLatin1(RadicaleServer::user());
    account.password = QString::fromLatin1(RadicaleServer::password());
    account.calendar = QStringLiteral("Tasks");
    account.timeoutMs = 20000;
    return account;
}

SyncSummary tst_CalDavSync::sync(SyncOrganiser& organiser, const QDateTime& localChange,
                                 std::function<void(int, int)> progress)
{
    CalDavSyncEngine engine(account(), m_mapping, organiser.tasks(), organiser.statePath());
    if (localChange.isValid())
        engine.setLocalChangeTime(localChange);
    if (progress)
        engine.setProgress(std::move(progress));
    return engine.run();
}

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

QStringList tst_CalDavSync::serverNotes()
{
    QStringList notes;
    for (const SyncTaskMapping::Parsed& parsed : serverObjects())
        notes << parsed.task.notes;
    notes.sort();
    return notes;
}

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
        QCOMPARE(parsed.task.kind == SyncTask::Kind::Todo,
                 parsed.task.notes == QLatin1String("Buy milk"));
        QCOMPARE(parsed.task.alarm, parsed.task.notes == QLatin1String("Dentist"));
    }
    // The received task is in the saved file; a second run has nothing to do.
    FilterState filter;
    TaskStore reloaded(filter);
    reloaded.setPaths(here.tasks().storePath(), here.tasks().nondayPath());
    reloaded.load();
    QCOMPARE(reloaded.store().rowCount(), here.tasks().store().rowCount());
    QCOMPARE(reloaded.nonday().rowCount(), here.tasks().nonday().rowCount());
    const SyncSummary again = sync(here);
    QVERIFY(again.ok);
    QCOMPARE(again.text(), QStringLiteral("Synced: no changes."));
    QCOMPARE(serverNotes().size(), 3);
}

void tst_CalDavSync::changeOnEachSide_data()
{
    QTest::addColumn<bool>("changeHere");
    QTest::newRow("changed here") << true;
    QTest::newRow("changed on the server") << false;
}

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
        const QString href = hrefOf(QStringLiteral("Dentist"));
        putOnServer(account(), m_mapping, href, datedTask(QStringLiteral("Dentist at ten")),
                    serverObjects().value(href).uid);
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
    QCOMPARE(changeHere ? summary.sent : summary.received, 2);
    QCOMPARE(here.tasksText(), sorted({QStringLiteral("D %1  Dentist at ten No").arg(kDay),
                                       QStringLiteral("D %1  Gym No").arg(kDay + 1),
                                       QStringLiteral("T Buy milk Yes")}));
    QCOMPARE(serverNotes(), sorted({QStringLiteral("Buy milk"), QStringLiteral("Dentist at ten"),
                                    QStringLiteral("Gym")}));
    bool milkDone = false;
    for (const SyncTaskMapping::Parsed& parsed : serverObjects())
        milkDone = milkDone || (parsed.task.notes == QLatin1String("Buy milk") && parsed.task.done);
    QVERIFY(milkDone);
}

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
        QVERIFY(client.remove(collection.url, hrefOf(QStringLiteral("Gym")), {}));
        QVERIFY(client.remove(collection.url, hrefOf(QStringLiteral("Buy milk")), {}));
    }
    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    QCOMPARE(deleteHere ? summary.removedThere : summary.removedHere, 2);
    QCOMPARE(here.tasksText(), QStringList{QStringLiteral("D %1  Dentist No").arg(kDay)});
    QCOMPARE(serverNotes(), QStringList{QStringLiteral("Dentist")});
}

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

    const QDateTime localChange = Clock::now().addDays(localIsLater ? 1 : -1);
    const SyncSummary summary = sync(here, localChange);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    QCOMPARE(summary.conflicts, 1);
    QVERIFY(summary.text().contains(QLatin1String("1 conflict kept as a copy")));
    const QString winner =
        localIsLater ? QStringLiteral("Dentist (desk)") : QStringLiteral("Dentist (phone)");
    const QString loser =
        localIsLater ? QStringLiteral("Dentist (phone)") : QStringLiteral("Dentist (desk)");
    const QStringList expected{QStringLiteral("Conflict copy: ") + loser, winner};
    QCOMPARE(serverNotes(), expected);
    QCOMPARE(here.tasksText(),
             sorted({QStringLiteral("D %1  Conflict copy: %2 No").arg(kDay).arg(loser),
                     QStringLiteral("D %1  %2 No").arg(kDay).arg(winner)}));
    // The winner keeps its place on the server.
    QCOMPARE(serverObjects().value(href).task.notes, winner);
    QVERIFY(sync(here).ok);
    QCOMPARE(serverNotes(), expected);
}

void tst_CalDavSync::resumesAfterTheServerStoppedMidway()
{
    SyncOrganiser here;
    for (int i = 0; i < 12; ++i)
        here.addDated(kDay + i, {}, QStringLiteral("Task %1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 4; ++i)
        here.addTodo(QStringLiteral("Todo %1").arg(i));
    putOnServer(account(), m_mapping, QStringLiteral("phone-1.ics"),
                datedTask(QStringLiteral("From phone")), QStringLiteral("phone-1"));
    const QStringList before = here.tasksText();

    int stoppedAt = 0;
    const SyncSummary broken = sync(here, {}, [&](int done, int) {
        if (done == 6 && stoppedAt == 0) {
            stoppedAt = done;
            m_server->stop();
        }
    });
    QVERIFY(!broken.ok);
    QCOMPARE(broken.errorStatus, 0);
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
    QCOMPARE(broken.sent + resumed.sent, 16);
    QCOMPARE(here.tasksText(), withPhone);
    QCOMPARE(serverNotes().size(), 17);
    QCOMPARE(serverNotes().removeDuplicates(), 0);
}

void tst_CalDavSync::twoOrganisersConverge()
{
    SyncOrganiser desk;
    SyncOrganiser laptop;
    const QString ten = FormatTime(QStringLiteral("t"), QTime(10, 0));
    desk.addDated(kDay, ten, QStringLiteral("Dentist"), true);
    desk.addTodo(QStringLiteral("Buy milk"));
    laptop.addDated(kDay + 2, {}, QStringLiteral("Train to Leeds"));
    laptop.addTodo(QStringLiteral("Buy milk")); // the same task on both: not doubled
    QVERIFY(sync(desk).ok);
    QVERIFY(sync(laptop).ok);
    QVERIFY(sync(desk).ok);
    QCOMPARE(desk.tasksText(), laptop.tasksText());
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
    QCOMPARE(laptop.tasks().store().cell(StoreColumn::Alarm, row), QStringLiteral("Yes"));
}

void tst_CalDavSync::unknownPropertiesAndRecurrenceAreKept()
{
    const QByteArray weekly = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n"
                              "BEGIN:VEVENT\r\nUID:weekly-1\r\nDTSTAMP:20070101T000000Z\r\n"
                              "DTSTART:20070102T090000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Standup\r\n"
                              "END:VEVENT\r\nEND:VCALENDAR\r\n";
    const QByteArray extra =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n"
        "BEGIN:VEVENT\r\nUID:extra-1\r\nDTSTAMP:20070101T000000Z\r\n"
        "DTSTART;VALUE=DATE:20070103\r\nX-PHONE-COLOUR:teal\r\nSUMMARY:Lunch\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    {
        CalDavClient client(account());
        const QUrl url = client.discover().url;
        QCOMPARE(client.put(url, QStringLiteral("weekly-1.ics"), weekly, {}, nullptr),
                 CalDavClient::PutResult::Stored);
        QCOMPARE(client.put(url, QStringLiteral("extra-1.ics"), extra, {}, nullptr),
                 CalDavClient::PutResult::Stored);
    }
    SyncOrganiser here;
    QVERIFY(sync(here).ok);
    QCOMPARE(here.tasksText().size(), 2);
    // Both edited here: the repeating one is never rewritten, the other keeps its property.
    here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Standup")),
                                 QStringLiteral("Standup moved"));
    here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Lunch")),
                                 QStringLiteral("Lunch with Ann"));
    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    const QHash<QString, QByteArray> texts = serverTexts();
    QVERIFY(texts.value(QStringLiteral("/alice/tasks/weekly-1.ics")).contains("RRULE:FREQ=WEEKLY"));
    QVERIFY(texts.value(QStringLiteral("/alice/tasks/weekly-1.ics")).contains("SUMMARY:Standup\n"));
    QVERIFY(
        texts.value(QStringLiteral("/alice/tasks/extra-1.ics")).contains("X-PHONE-COLOUR:teal"));
    QVERIFY(
        texts.value(QStringLiteral("/alice/tasks/extra-1.ics")).contains("SUMMARY:Lunch with Ann"));
    // The edit of the repeating event is kept as a task of its own.
    QVERIFY(serverNotes().contains(QStringLiteral("Conflict copy: Standup moved")));
    QVERIFY(here.rowOf(QStringLiteral("Standup")) > 0);
    QVERIFY(here.rowOf(QStringLiteral("Conflict copy: Standup moved")) > 0);
    QCOMPARE(summary.conflicts, 1);
}

void tst_CalDavSync::wrongPasswordChangesNothing()
{
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    CalDavAccount wrong = account();
    wrong.password = QStringLiteral("wrong");
    CalDavSyncEngine engine(wrong, m_mapping, here.tasks(), here.statePath());
    const SyncSummary summary = engine.run();
    QVERIFY(!summary.ok);
    QCOMPARE(summary.errorStatus, 401);
    QVERIFY(summary.text().startsWith(QLatin1String("Sync failed: ")));
    QCOMPARE(here.tasksText(), QStringList{QStringLiteral("D %1  Dentist No").arg(kDay)});
}

void tst_CalDavSync::lostSyncTokenFallsBackToAFullListing()
{
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    QVERIFY(sync(here).ok);
    // A token the server never gave.
    SyncState state = SyncState::load(here.statePath());
    QVERIFY(!state.token.isEmpty());
    state.token = QStringLiteral("http://radicale.org/ns/sync/0000");
    QVERIFY(state.save(here.statePath()));
    putOnServer(account(), m_mapping, QStringLiteral("phone-2.ics"),
                datedTask(QStringLiteral("Lunch")), QStringLiteral("phone-2"));
    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.error));
    QCOMPARE(summary.received, 1);
    QCOMPARE(here.tasksText().size(), 2);
}

void tst_CalDavSync::workerThreadResult_data()
{
    QTest::addColumn<bool>("editedMeanwhile");
    QTest::newRow("tables unchanged") << false;
    QTest::newRow("edited during the sync") << true;
}

void tst_CalDavSync::workerThreadResult()
{
    QFETCH(bool, editedMeanwhile);
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    putOnServer(account(), m_mapping, QStringLiteral("phone-1.ics"),
                datedTask(QStringLiteral("Lunch")), QStringLiteral("phone-1"));
    SyncRunner runner(m_mapping);
    QSignalSpy finished(&runner, &SyncRunner::finished);
    QSignalSpy progress(&runner, &SyncRunner::progress);
    QVERIFY(runner.start(account(), here.tasks(), here.statePath()));
    QVERIFY(!runner.start(account(), here.tasks(), here.statePath()));
    if (editedMeanwhile)
        here.addTodo(QStringLiteral("Buy milk"));
    QVERIFY(finished.wait(60000));
    QVERIFY(!progress.isEmpty());
    const SyncSummary summary = runner.takeResult(here.tasks());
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
    QVERIFY(sync(here).ok);
    QCOMPARE(here.tasksText(),
             sorted({QStringLiteral("D %1  Dentist No").arg(kDay),
                     QStringLiteral("D %1  Lunch No").arg(kDay), QStringLiteral("T Buy milk No")}));
    QCOMPARE(serverNotes(), sorted({QStringLiteral("Buy milk"), QStringLiteral("Dentist"),
                                    QStringLiteral("Lunch")}));
}

QTEST_GUILESS_MAIN(tst_CalDavSync)
#include "tst_CalDavSync.moc"
