// The notification backend against a notification server on a private session bus (a
// python3-dbus server speaking the freedesktop protocol through a real dbus-daemon): what it
// sends, the actions coming back, withdrawal, and no service or no bus at all.
#include "platform/ui/DesktopNotifications.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {
const char* const kPython = "/usr/bin/python3";

// The test server as a process: its calls as JSON objects, commands to it as JSON lines.
class NotificationServer final
{
public:
    // Starts the server on the given bus and waits until it reports itself ready. The address goes
    // in through the environment, so the server joins the private bus and not the user's session.
    // False means that it did not start, ended early or did not report in time.
    bool start(const QString& busAddress, const QStringList& capabilities)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        m_process.setProcessEnvironment(env);
        m_process.start(
            QLatin1String(kPython),
            QStringList{QStringLiteral(ORVENDA_TEST_DATA "/../support/notification_server.py")} +
                capabilities);
        if (!m_process.waitForStarted(5000))
            return false;
        return next(QStringLiteral("ready")).value(QStringLiteral("ready")).toBool();
    }
    // Meant to be asked after start() failed: exit code 3 stands for missing Python modules. A
    // server that still runs, or ended with another code, counts as a real failure.
    bool missingModules() const
    {
        return m_process.state() == QProcess::NotRunning && m_process.exitCode() == 3;
    }
    ~NotificationServer()
    {
        // The end of its input tells the server to finish, and it is killed if it has not done so
        // in three seconds. The last wait lets the process be gone before the next test puts its
        // own server on the same bus.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }

    // The next object the server printed that has the field, waiting (bounded) for it while
    // the event loop runs.
    QJsonObject next(const QString& field, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (m_process.canReadLine()) {
                // A line that is not a JSON object becomes an empty object and is passed over like
                // one without the field.
                const QJsonObject object = QJsonDocument::fromJson(m_process.readLine()).object();
                // Objects without the field are dropped, not kept for later. Tests must therefore
                // ask for things in the order in which the server prints them.
                if (object.contains(field))
                    return object;
            }
            // Checked only after the whole lines are read, so the last output of a server that
            // ended still counts.
            if (m_process.state() == QProcess::NotRunning)
                return {};
            // Both waits are needed: the event loop carries the bus traffic of the sender, which
            // lives in this process, while waitForReadyRead watches the server's output.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_process.waitForReadyRead(20);
        }
        return {};
    }
    QJsonObject nextCall(const QString& name)
    {
        // Calls with another name are used up on the way: waiting for "Notify" drops a
        // "GetCapabilities" before it. Each pass has its own five seconds, and an empty object
        // from next() ends the search.
        for (QJsonObject call = next(QStringLiteral("call")); !call.isEmpty();
             call = next(QStringLiteral("call"))) {
            if (call.value(QStringLiteral("call")).toString() == name)
                return call;
        }
        return {};
    }
    void command(const QJsonObject& command)
    {
        // The compact form has no line breaks, which keeps one command on one line.
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        m_process.waitForBytesWritten(1000);
        // Waits until the server has carried out the command. Calls printed before "done" are
        // lost, so read those of interest first. A timeout is not reported here and shows only in
        // the checks that follow.
        next(QStringLiteral("done"));
    }

private:
    QProcess m_process;
};

Notifications::Message alarmMessage(const QString& body)
{
    // The title, the body, then each action as its key and its caption. The key, such as "repeat",
    // is what comes back to the handler.
    return {QStringLiteral("Orvenda"),
            body,
            {{QStringLiteral("repeat"), QStringLiteral("Repeat")},
             {QStringLiteral("do-not-repeat"), QStringLiteral("Do not repeat")}}};
}

// Lets the event loop run for a while (late answers of the bus arrive).
void settle(int ms)
{
    // There is no early end: a test that expects nothing to happen needs the full wait.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
} // namespace

// All tests share one bus, but each starts its own server and its own sender. The server is
// declared first and so is destroyed last, after the sender that talks to it.
class tst_DesktopNotifications final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sentAsTheServiceWantsIt_data();
    void sentAsTheServiceWantsIt();
    void actionReachesTheHandlerOnce();
    void withdrawnMessageIsClosedAndSilent();
    void newMessageReplacesTheLast();
    void noServiceNoBus();
    void busIsReachedAtTheFirstMessageOnly();

private:
    std::unique_ptr<DesktopNotifications> backend();
    std::unique_ptr<NotificationServer> server(const QStringList& capabilities = {});

    PrivateSessionBus m_bus;
    // Makes each connection name new. QDBusConnection hands out the existing connection for a name
    // already in use, which would tie one test to the connection of another.
    int m_connections = 0;
};

void tst_DesktopNotifications::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class.
    if (!m_bus.available())
        QSKIP("dbus-daemon is not installed");
    QVERIFY(m_bus.start());
    // The test of the sent fields expects "orvenda" as icon and desktop entry and "Orvenda" as
    // application name.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvenda"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvenda"));
}

std::unique_ptr<DesktopNotifications> tst_DesktopNotifications::backend()
{
    const QString name = QStringLiteral("test%1").arg(++m_connections);
    const QString address = m_bus.address();
    // The name and address are captured by value, because the sender calls this at its first
    // message, when this function has long returned.
    return std::make_unique<DesktopNotifications>(
        [address, name] { return QDBusConnection::connectToBus(address, name); });
}

// Null means that the Python modules are missing, and the caller skips its test. Other failures to
// start end the whole run, so that they are not taken for a skip.
std::unique_ptr<NotificationServer> tst_DesktopNotifications::server(const QStringList& caps)
{
    auto started = std::make_unique<NotificationServer>();
    if (!started->start(m_bus.address(), caps)) {
        if (started->missingModules())
            return nullptr;
        qFatal("the notification server did not start");
    }
    return started;
}

void tst_DesktopNotifications::sentAsTheServiceWantsIt_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("actions");
    // The protocol sends actions as one flat list in which keys and captions take turns.
    const QStringList actions{"repeat", "Repeat", "do-not-repeat", "Do not repeat"};
    // All rows send the same text. Only a server that names "body-markup" gets it escaped, with
    // "&" as "&amp;" and "<" as "&lt;"; the quotes stay as they are.
    QTest::newRow("markup") << QStringList{"actions", "body", "body-markup"}
                            << "Alarm \"Tea &amp; &lt;cake&gt;\"" << actions;
    QTest::newRow("plain text") << QStringList{"actions", "body"} << "Alarm \"Tea & <cake>\""
                                << actions;
    // A server without buttons shows the message all the same.
    QTest::newRow("no actions") << QStringList{"body"} << "Alarm \"Tea & <cake>\"" << QStringList();
}

void tst_DesktopNotifications::sentAsTheServiceWantsIt()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    QFETCH(QStringList, actions);
    auto notifications = server(capabilities);
    if (!notifications)
        QSKIP("python3-dbus or python3-gi is not installed");
    auto sender = backend();
    sender->show(alarmMessage(QStringLiteral("Alarm \"Tea & <cake>\"")), [](const QString&) {});
    const QJsonObject notify = notifications->nextCall(QStringLiteral("Notify"));
    QVERIFY(!notify.isEmpty());
    QCOMPARE(notify.value("app_name").toString(), QStringLiteral("Orvenda"));
    QCOMPARE(notify.value("app_icon").toString(), QStringLiteral("orvenda"));
    QCOMPARE(notify.value("summary").toString(), QStringLiteral("Orvenda"));
    QCOMPARE(notify.value("body").toString(), body);
    QCOMPARE(notify.value("actions").toVariant().toStringList(), actions);
    const QJsonObject hints = notify.value("hints").toObject();
    // The server's text shows the bus type with the value, since the protocol wants the urgency as
    // a byte. 2 is the critical level.
    QCOMPARE(hints.value("urgency").toString(), QStringLiteral("byte:2"));
    QCOMPARE(hints.value("desktop-entry").toString(), QStringLiteral("orvenda"));
    QCOMPARE(hints.value("suppress-sound").toBool(), true);
    // It stays until answered.
    QCOMPARE(notify.value("timeout").toInt(), 0);
}

void tst_DesktopNotifications::actionReachesTheHandlerOnce()
{
    auto notifications = server();
    if (!notifications)
        QSKIP("python3-dbus or python3-gi is not installed");
    auto sender = backend();
    QStringList chosen;
    sender->show(alarmMessage(QStringLiteral("Alarm \"Dentist\"")),
                 [&chosen](const QString& key) { chosen << key; });
    const int id = notifications->nextCall(QStringLiteral("Notify")).value("id").toInt();
    // The protocol never gives out 0 as an id, and a field missing from the answer would read as 0
    // too.
    QVERIFY(id > 0);
    // The server may print the call before its reply has reached the sender. The sender must know
    // the id before a press for it arrives.
    settle(100);
    notifications->command({{"invoke", id}, {"key", "repeat"}});
    QTRY_COMPARE_WITH_TIMEOUT(chosen, QStringList{"repeat"}, 5000);
    // A second press (a server that keeps the message) is not a second answer.
    notifications->command({{"invoke", id}, {"key", "do-not-repeat"}});
    // Time for the second press to arrive, without which the next check would prove nothing.
    settle(200);
    QCOMPARE(chosen, QStringList{"repeat"});
}

void tst_DesktopNotifications::withdrawnMessageIsClosedAndSilent()
{
    auto notifications = server();
    if (!notifications)
        QSKIP("python3-dbus or python3-gi is not installed");
    auto sender = backend();
    QStringList chosen;
    sender->show(alarmMessage(QStringLiteral("Alarm \"Dentist\"")),
                 [&chosen](const QString& key) { chosen << key; });
    const int id = notifications->nextCall(QStringLiteral("Notify")).value("id").toInt();
    settle(100);
    sender->withdraw();
    QCOMPARE(notifications->nextCall(QStringLiteral("CloseNotification")).value("id").toInt(), id);
    // A press that comes after the withdrawal, for the id just closed, must not reach the handler.
    notifications->command({{"invoke", id}, {"key", "repeat"}});
    settle(200);
    QVERIFY(chosen.isEmpty());

    // Withdrawn before the server answered: closed as soon as its id is known.
    sender->show(alarmMessage(QStringLiteral("Alarm \"Call Anna\"")), [](const QString&) {});
    // The event loop has not run since show(), so the reply with the id cannot have been handled
    // yet. It arrives while nextCall() waits below, and the close must then follow with that id.
    sender->withdraw();
    const int late = notifications->nextCall(QStringLiteral("Notify")).value("id").toInt();
    QCOMPARE(notifications->nextCall(QStringLiteral("CloseNotification")).value("id").toInt(),
             late);
}

void tst_DesktopNotifications::newMessageReplacesTheLast()
{
    auto notifications = server();
    if (!notifications)
        QSKIP("python3-dbus or python3-gi is not installed");
    auto sender = backend();
    QStringList chosen;
    sender->show(alarmMessage(QStringLiteral("first")),
                 [&chosen](const QString& key) { chosen << "first " + key; });
    const int first = notifications->nextCall(QStringLiteral("Notify")).value("id").toInt();
    settle(100);
    // The server dismissed it (expired, or closed by the user): a new one is new.
    notifications->command({{"expire", first}});
    // Lets the news of the closing reach the sender before the next message is sent.
    settle(100);
    sender->show(alarmMessage(QStringLiteral("second")),
                 [&chosen](const QString& key) { chosen << "second " + key; });
    const QJsonObject second = notifications->nextCall(QStringLiteral("Notify"));
    // In the protocol 0 asks for a new notification, and another number names the one to replace.
    QCOMPARE(second.value("replaces_id").toInt(), 0);
    settle(100);
    sender->show(alarmMessage(QStringLiteral("third")),
                 [&chosen](const QString& key) { chosen << "third " + key; });
    const QJsonObject third = notifications->nextCall(QStringLiteral("Notify"));
    // Shown in place of the one still up.
    QCOMPARE(third.value("replaces_id").toInt(), second.value("id").toInt());
    settle(100);
    // The press for the old id goes first. If it were taken for an answer, the list would have an
    // entry before "third do-not-repeat" and the comparison would fail.
    notifications->command({{"invoke", first}, {"key", "repeat"}});
    notifications->command({{"invoke", third.value("id").toInt()}, {"key", "do-not-repeat"}});
    QTRY_COMPARE_WITH_TIMEOUT(chosen, QStringList{"third do-not-repeat"}, 5000);
}

void tst_DesktopNotifications::noServiceNoBus()
{
    // A bus without a notification service, then no bus at all: nothing shows, nothing
    // waits, nothing is ever answered.
    for (const QString& address : {m_bus.address(), QStringLiteral("unix:path=/nonexistent")}) {
        // A fresh name for each address, or the second round could get the connection of the
        // first.
        const QString name = QStringLiteral("none%1").arg(++m_connections);
        DesktopNotifications sender(
            [address, name] { return QDBusConnection::connectToBus(address, name); });
        bool answered = false;
        QElapsedTimer clock;
        clock.start();
        sender.show(alarmMessage(QStringLiteral("Alarm")),
                    [&answered](const QString&) { answered = true; });
        // Also withdraws a message that never got an id, and the next show() must still return at
        // once.
        sender.withdraw();
        sender.show(alarmMessage(QStringLiteral("Alarm")),
                    [&answered](const QString&) { answered = true; });
        // A call that waited for a bus reply could hold the caller for many seconds. The bound
        // covers both messages and the withdrawal.
        QVERIFY(clock.elapsed() < 1000);
        settle(300);
        QVERIFY(!answered);
    }
    // A service that comes up later is used by the next message.
    auto notifications = server();
    if (!notifications)
        QSKIP("python3-dbus or python3-gi is not installed");
    auto sender = backend();
    sender->show(alarmMessage(QStringLiteral("Alarm")), [](const QString&) {});
    settle(100);
    // A non-empty object is enough: it shows that the sender's question reached the server.
    QVERIFY(notifications->nextCall(QStringLiteral("GetCapabilities")).size() > 0);
}

void tst_DesktopNotifications::busIsReachedAtTheFirstMessageOnly()
{
    int reached = 0;
    const QString address = m_bus.address();
    DesktopNotifications sender([&reached, address] {
        ++reached;
        return QDBusConnection::connectToBus(address, QStringLiteral("lazy"));
    });
    // With no message shown there is nothing to withdraw, so this must not open the bus.
    sender.withdraw();
    QCOMPARE(reached, 0);
    sender.show(alarmMessage(QStringLiteral("Alarm")), [](const QString&) {});
    sender.show(alarmMessage(QStringLiteral("Alarm")), [](const QString&) {});
    // The second message has to use the connection made for the first.
    QCOMPARE(reached, 1);
}

QTEST_MAIN(tst_DesktopNotifications)
#include "tst_DesktopNotifications.moc"
