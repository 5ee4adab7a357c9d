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

QByteArray calendarEvent(const QString& uid, const QByteArray& date, const QByteArray& summary,
                         const QByteArray& extra = {})
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\nUID:" +
           uid.toUtf8() + "\r\nDTSTAMP:20070101T000000Z\r\nDTSTART;VALUE=DATE:" + date + "\r\n" +
           extra + "SUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace

using Fault = FakeCalDavServer::Fault;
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
    m_env = std::make_unique<TestEnvironment>();
    m_server = std::make_unique<FakeCalDavServer>();
    QVERIFY(m_server->isListening());
}

void tst_CalDavFaults::cleanup()
{
    m_server.reset();
    m_env.reset();
}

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
    for (const FakeCalDavServer::Object& object : m_server->objects())
        notes << m_mapping.fromCalendarObject(object.data).task.notes;
    notes.sort();
    return notes;
}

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
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<int>("skip");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("errorStatus");
    QTest::addColumn<QString>("message");

    // The requests of the faulty run: PROPFIND x3 (discovery), REPORT (changes), REPORT
    // (the changed objects), then one PUT per task to send.
    QTest::newRow("403 on discovery") << QByteArray("PROPFIND") << 0 << Fault::Status << 403 << 403
                                      << QStringLiteral("The server does not allow this (403).");
    QTest::newRow("404 on the collection")
        << QByteArray("REPORT") << 0 << Fault::Status << 404 << 404
        << QStringLiteral("The server does not have the calendar (404).");
    QTest::newRow("403 on a write mid-way")
        << QByteArray("PUT") << 2 << Fault::Status << 403 << 403
        << QStringLiteral("The server does not allow this (403).");
    QTest::newRow("500 mid-way") << QByteArray("PUT") << 3 << Fault::Status << 500 << 500
                                 << QStringLiteral("The server failed (500).");
    QTest::newRow("no answer") << QByteArray("PUT") << 1 << Fault::Silent << 0 << 0
                               << QStringLiteral("The server did not answer in time.");
    QTest::newRow("answer trickles in") << QByteArray("REPORT") << 1 << Fault::Trickle << 0 << 0
                                        << QStringLiteral("The server did not answer in time.");
    QTest::newRow("dropped mid-answer") << QByteArray("REPORT") << 1 << Fault::DropMidBody << 0 << 0
                                        << QStringLiteral("The connection to the server broke off");
    QTest::newRow("listing dropped mid-answer")
        << QByteArray("REPORT") << 0 << Fault::DropMidBody << 0 << 0
        << QStringLiteral("The connection to the server broke off");
    QTest::newRow("stored, answer lost")
        << QByteArray("PUT") << 1 << Fault::StoreThenDrop << 0 << 0 << QString();
}

void tst_CalDavFaults::faultLeavesBothSidesWhole()
{
    QFETCH(QByteArray, verb);
    QFETCH(int, skip);
    QFETCH(Fault, fault);
    QFETCH(int, status);
    QFETCH(int, errorStatus);
    QFETCH(QString, message);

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
    QVERIFY(after.size() <= before.size() + 1);
    SyncOrganiser reloaded;
    reloaded.tasks().setPaths(here.tasks().storePath(), here.tasks().nondayPath());
    reloaded.tasks().load();
    QCOMPARE(reloaded.tasksText(), after);
    // The state either stayed as it was or names only what the server holds.
    QVERIFY(stateFile.open(QIODevice::ReadOnly));
    const bool stateUnchanged = stateFile.readAll() == stateBefore;
    stateFile.close();
    if (status != 0 && (verb == "PROPFIND" || verb == "REPORT"))
        QVERIFY(stateUnchanged);
    verifyStateMatchesServer(here.statePath());
    // Nothing lost there: what the server had is still there.
    for (const QString& notes : {QStringLiteral("Call mum"), QStringLiteral("Lunch"),
                                 QStringLiteral("Dentist"), QStringLiteral("Buy milk")})
        QVERIFY2(serverNotes().contains(notes), qPrintable(notes));

    // The next sync against the good server completes the work, without doubles.
    m_server->clearFaults();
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
    QTRY_VERIFY(m_server->requests() > 0);
    runner.reset(); // returns only once the worker has stopped
    QCOMPARE(here.tasksText(), before);
    QVERIFY(!QFile::exists(here.statePath()));
}

void tst_CalDavFaults::sendsSeveralTasksAtOnce()
{
    SyncOrganiser here;
    for (int i = 0; i < 30; ++i)
        here.addDated(kDay + i, {}, QStringLiteral("Task %1").arg(i));
    const SyncSummary first = sync(here);
    QVERIFY2(first.ok, qPrintable(first.error));
    QCOMPARE(first.sent, 30);
    QVERIFY(m_server->putConnections() > 1);
    QVERIFY(m_server->putConnections() <= 6);
    // Changes too.
    for (int i = 0; i < 30; ++i)
        here.tasks().store().setCell(StoreColumn::Notes,
                                     here.rowOf(QStringLiteral("Task %1").arg(i)),
                                     QStringLiteral("Task %1 changed").arg(i));
    const SyncSummary second = sync(here);
    QVERIFY2(second.ok, qPrintable(second.error));
    QCOMPARE(second.sent, 30);
    QCOMPARE(serverNotes().size(), 30);
    QVERIFY(serverNotes().contains(QStringLiteral("Task 17 changed")));
    verifyStateMatchesServer(here.statePath());
}

void tst_CalDavFaults::objectsOfOtherPrograms()
{
    const QByteArray weekly =
        calendarEvent(QStringLiteral("weekly-1"), "20070102", "Standup", "RRULE:FREQ=WEEKLY\r\n");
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
    QCOMPARE(first.received, 4);
    // The repeating event at its first date; the unknown zone's time as written.
    QVERIFY(here.tasksText().contains(QStringLiteral("D %1  Standup No").arg(kDay + 1)));
    const int rover = here.rowOf(QStringLiteral("Rover call"));
    QVERIFY(rover > 0);
    QCOMPARE(KeyDate(here.tasks().store().cell(StoreColumn::Key, rover)), kDay + 4);
    QVERIFY(here.tasksText().contains(QStringLiteral("D %1  Twice A No").arg(kDay + 5)));
    QVERIFY(here.tasksText().contains(QStringLiteral("D %1  Twice B No").arg(kDay + 6)));

    // Edited here: the repeating event is never rewritten; the others keep what we do not know.
    GridTable& store = here.tasks().store();
    store.setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Standup")),
                  QStringLiteral("Standup moved"));
    store.setCell(StoreColumn::Notes, rover, QStringLiteral("Rover call, bring snacks"));
    store.setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Twice A")),
                  QStringLiteral("Twice A edited"));
    const SyncSummary second = sync(here);
    QVERIFY2(second.ok, qPrintable(second.error));
    const auto text = [this](const char* name) {
        return m_server->objects()
            .value(FakeCalDavServer::collectionPath() + QLatin1String(name))
            .data;
    };
    QCOMPARE(text("weekly-1.ics"), weekly);
    QVERIFY(text("mars-1.ics").contains("X-PHONE-COLOUR:red"));
    QVERIFY(text("mars-1.ics").contains("Mars/Olympus_Mons"));
    QVERIFY(text("mars-1.ics").contains("SUMMARY:Rover call\\, bring snacks"));
    QVERIFY(text("twice-a.ics").contains("SUMMARY:Twice A edited"));
    QVERIFY(text("twice-a.ics").contains("UID:twice"));
    QCOMPARE(text("twice-b.ics"), twiceB);
    QVERIFY(serverNotes().contains(QStringLiteral("Conflict copy: Standup moved")));
    const SyncSummary third = sync(here);
    QVERIFY(third.ok);
    QCOMPARE(third.text(), QStringLiteral("Synced: no changes."));
}

void tst_CalDavFaults::largeCalendar()
{
    // 50 000 events (about 10 s); ORVENDA_TEST_SYNC_EVENTS sets another count.
    const int count = qEnvironmentVariableIntValue("ORVENDA_TEST_SYNC_EVENTS") > 0
                          ? qEnvironmentVariableIntValue("ORVENDA_TEST_SYNC_EVENTS")
                          : 50000;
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
        QCOMPARE(first.received, count);
        QCOMPARE(first.sent, 1);
    }
    QCOMPARE(here.tasksText().size(), count + 1);
    QCOMPARE(m_server->objects().size(), count + 1);
    QCOMPARE(SyncState::load(here.statePath()).items.size(), count + 1);

    // One change on each side: the next run moves just those.
    here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Event 7")),
                                 QStringLiteral("Event 7 changed"));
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
    QVERIFY(m_server->requests() - requestsBefore <= 8);
}

void tst_CalDavFaults::untrustedCertificateNeedsAYes()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        QSKIP("openssl is not installed");
    QTemporaryDir dir;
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
        QCOMPARE(changed.errorStatus, int(CalDavError::UntrustedCertificate));
        QVERIFY(!changed.errorDetail.isEmpty());
        QVERIFY(changed.errorDetail != firstDigest);
    }
    QCOMPARE(serverNotes(), QStringList{QStringLiteral("Dentist")});
}

QTEST_GUILESS_MAIN(tst_CalDavFaults)
#include "tst_CalDavFaults.moc"
