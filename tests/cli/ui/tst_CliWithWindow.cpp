// orvenda-cli beside a running organiser (under the display of DISPLAY, else offscreen): a
// change is handed to the window, which saves it and keeps it, so the window's own save at
// its end does not undo it; an organiser and orvenda-cli started at once both get through; a
// window killed at any moment of a hand-over leaves an answer that the file bears out; a
// window on a full disk keeps no change it could not save; a sync is run by the window and
// answered when it has ended. ORVENDA_CLI_KILL_RUNS sets the number of killed windows (20).
#include "cli/CliRunner.h"
#include "store/GridFile.h"
#include "store/GridTable.h"
#include "support/PrivateSecretStore.h"
#include "support/RadicaleServer.h"
#include "support/ScopedFileSizeLimit.h"
#include "sync/SyncPasswordStore.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

QString organiserProgram()
{
    return QStringLiteral(ORVENDA_BIN_DIR "/orvenda");
}

// The organiser on the folder: on the X display when there is one, else offscreen.
void startOrganiser(QProcess& organiser, CliFolder& folder)
{
    QProcessEnvironment env = folder.env();
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    organiser.setProcessEnvironment(env);
    organiser.start(organiserProgram(), {});
    // The state says Running only once the start is seen, which an event loop or this wait
    // does; a socket that answers at the first try would otherwise leave it Starting.
    organiser.waitForStarted(10000);
}

// True once the organiser answers on its socket (its window is built and its loop runs).
bool answers(const CliFolder& folder)
{
    QLocalSocket probe;
    probe.connectToServer(folder.path(QStringLiteral("orvenda.socket")));
    if (!probe.waitForConnected(100))
        return false;
    probe.write("activate\n");
    probe.waitForBytesWritten(1000);
    return probe.state() == QLocalSocket::UnconnectedState || probe.waitForDisconnected(5000);
}

bool endOrganiser(QProcess& organiser)
{
    ::kill(static_cast<pid_t>(organiser.processId()), SIGTERM);
    return organiser.waitForFinished(15000) && organiser.exitStatus() == QProcess::NormalExit;
}

void prepareSettings(CliFolder& folder, const QByteArray& more = QByteArray())
{
    // No version reminder at start.
    const QString config = folder.env().value(QStringLiteral("XDG_CONFIG_HOME"));
    QDir().mkpath(config + QStringLiteral("/orvenda"));
    QFile settings(config + QStringLiteral("/orvenda/HKEY_CURRENT_USER.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[SOFTWARE\\Quillmere Corporation\\Task\\Options]\nDays=0\n" + more);
}

// 20 000 dated tasks in key order from 2026-01-01 on (18 a day, 08:00 to 17:00), so that a
// save takes long enough to be killed in the middle.
QByteArray largeStore()
{
    constexpr int tasks = 20000;
    GridTable store(6, tasks + 1);
    for (int i = 0; i < tasks; ++i)
        store.setRow(i + 1, {QStringLiteral("%1.%2").arg(46023 + i / 18).arg(101 + i % 18),
                             QStringLiteral("%1:00").arg(8 + i % 18 / 2, 2, 10, QLatin1Char('0')),
                             QStringLiteral("Work"), QStringLiteral("Task number %1").arg(i),
                             QStringLiteral("No"), QStringLiteral("No")});
    return GridFile::toBytes(store);
}

// The "Sync" settings of the account on the server (its password is in the secret store).
QByteArray syncSettings(const RadicaleServer& server)
{
    return "[SOFTWARE\\Quillmere Corporation\\Task\\Sync]\nServer=" +
           server.url().toString().toUtf8() + "\nUser=" + RadicaleServer::user() + "\n";
}

} // namespace

class tst_CliWithWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void changeGoesThroughTheWindow();
    void bothStartingAtOnce();
    void killedWindowLeavesAnHonestAnswer();
    void fullDiskGivesOneAnswer();
    void syncGoesThroughTheWindow();
    void importGoesThroughTheWindow();

private:
    // Lives as long as the test: this process's own D-Bus connection to it (made when the
    // password is stored) ends the process with SIGTERM when the bus goes away, so the bus
    // must not end before the last test has run.
    PrivateSecretStore m_secrets;
};

void tst_CliWithWindow::changeGoesThroughTheWindow()
{
    CliFolder folder;
    prepareSettings(folder);
    QProcess organiser;
    startOrganiser(organiser, folder);
    QVERIFY(organiser.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(answers(folder), 20000);

    CliRun r = folder.run({"add", "2026-12-15", "10:00", "From the shell"});
    QCOMPARE(r.code, 0);
    // In time order: 14:05 moves up.
    QCOMPARE(r.out, QByteArray("46371.102\n"));
    QCOMPARE(r.err, QByteArray("orvenda-cli: The day stays in time order: 46371.102 is now "
                               "46371.103\n"));
    // The window saved it at once.
    QVERIFY(folder.bytes(QStringLiteral("grid.grd")).contains("3,2,From the shell\r\n"));
    r = folder.run({"done", "46371.101"});
    QCOMPARE(r.code, 0);
    QVERIFY(folder.bytes(QStringLiteral("grid.grd")).contains("4,1,Yes\r\n"));
    r = folder.run({"todo-add", "From the shell too"});
    QCOMPARE(r.out, QByteArray("todo.2\n"));
    QCOMPARE(folder.run({"delete", "46371.999"}).code, 1);
    QCOMPARE(organiser.state(), QProcess::Running);

    // The window's own save at its end writes its memory: the changes are there.
    QVERIFY(endOrganiser(organiser));
    r = folder.run({"day", "2026-12-15", "--all"});
    QCOMPARE(r.out, QByteArray("46371.101  2026-12-15  09:30  x!  Work  Plan review\n"
                               "46371.102  2026-12-15  10:00  --  -  From the shell\n"
                               "46371.103  2026-12-15  14:05  x-  Home  Buy bread\n"));
    QCOMPARE(folder.run({"todo"}).out,
             QByteArray("todo.1  -  Home  Water plants\ntodo.2  -  -  From the shell too\n"));
}

void tst_CliWithWindow::bothStartingAtOnce()
{
    // Whoever takes the lock first, the change lands and the organiser starts.
    for (int round = 0; round < 3; ++round) {
        CliFolder folder;
        prepareSettings(folder);
        QProcess organiser;
        QProcess cli;
        cli.setProcessEnvironment(folder.env());
        if (round % 2 == 0) {
            startOrganiser(organiser, folder);
            cli.start(CliFolder::program(), {"add", "2026-12-15", "18:00", "Raced"});
        } else {
            cli.start(CliFolder::program(), {"add", "2026-12-15", "18:00", "Raced"});
            startOrganiser(organiser, folder);
        }
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(cli.readAllStandardOutput(), QByteArray("46371.103\n"));
        QTRY_VERIFY_WITH_TIMEOUT(answers(folder), 20000);
        QCOMPARE(organiser.state(), QProcess::Running);
        QVERIFY(endOrganiser(organiser));
        QVERIFY(folder.bytes(QStringLiteral("grid.grd")).contains(",Raced\r\n"));
    }
}

void tst_CliWithWindow::killedWindowLeavesAnHonestAnswer()
{
    const int runs = qEnvironmentVariableIsSet("ORVENDA_CLI_KILL_RUNS")
                         ? qEnvironmentVariableIntValue("ORVENDA_CLI_KILL_RUNS")
                         : 20;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    QMap<QString, int> answers;
    for (int run = 0; run < runs; ++run) {
        CliFolder folder;
        prepareSettings(folder);
        QFile grid(folder.path(QStringLiteral("grid.grd")));
        QVERIFY(grid.open(QIODevice::WriteOnly | QIODevice::Truncate));
        grid.write(largeStore());
        grid.close();
        QProcess organiser;
        startOrganiser(organiser, folder);
        QTRY_VERIFY_WITH_TIMEOUT(::answers(folder), 20000);
        const QByteArray text = "Run " + QByteArray::number(run);
        QProcess cli;
        cli.setProcessEnvironment(folder.env());
        cli.start(CliFolder::program(), {"add", "2026-12-15", "18:00", QString::fromUtf8(text)});
        // Killed 0-99 ms after orvenda-cli started: before, during or after the hand-over;
        // every other run within the first 40 ms, where the hand-over and the save lie.
        QThread::usleep(random.bounded(run % 2 == 0 ? 100000 : 40000));
        ::kill(static_cast<pid_t>(organiser.processId()), SIGKILL);
        QVERIFY(organiser.waitForFinished(10000));
        QVERIFY(cli.waitForFinished(30000));
        const QByteArray err = cli.readAllStandardError();
        const QByteArray out = cli.readAllStandardOutput();
        const int copies = int(folder.bytes(QStringLiteral("grid.grd")).count("," + text + "\r\n"));
        const QByteArray seen = "seed " + QByteArray::number(seed) + ", run " +
                                QByteArray::number(run) + ": " + out + err;
        // What orvenda-cli says is what the file holds, once or not at all.
        if (cli.exitCode() == 0) {
            QVERIFY2(copies == 1, seen.constData());
            QVERIFY2(out == "46371.119\n", seen.constData());
        } else {
            QVERIFY2(cli.exitCode() == 2 && copies == 0, seen.constData());
            QVERIFY2(err.contains("not saved") || err.contains("nothing was changed"),
                     seen.constData());
        }
        answers[err.isEmpty()               ? QStringLiteral("answered or done by the shell")
                : err.contains(": saved")   ? QStringLiteral("lost answer, saved")
                : err.contains("not saved") ? QStringLiteral("lost answer, not saved")
                                            : QStringLiteral("not taken, nothing changed")]++;
    }
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        qInfo("%s: %d", qPrintable(it.key()), it.value());
}

void tst_CliWithWindow::fullDiskGivesOneAnswer()
{
    CliFolder folder;
    prepareSettings(folder);
    QProcess organiser;
    {
        // The organiser inherits a limit below the store's size: no save of it gets through.
        const ScopedFileSizeLimit full(200);
        startOrganiser(organiser, folder);
    }
    QTRY_VERIFY_WITH_TIMEOUT(answers(folder), 20000);
    const QByteArray grid = folder.bytes(QStringLiteral("grid.grd"));
    CliRun r = folder.run({"add", "2026-12-15", "18:00", "Lost?"});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("orvenda-cli: Cannot Create " +
                              folder.path(QStringLiteral("grid.grd")).toUtf8()),
             r.err.constData());
    QVERIFY2(r.err.endsWith("nothing was changed\n"), r.err.constData());
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), grid);

    // Room again: the window's next save and its save at the end hold no trace of it.
    const rlimit room{RLIM_INFINITY, RLIM_INFINITY};
    QCOMPARE(::prlimit(static_cast<pid_t>(organiser.processId()), RLIMIT_FSIZE, &room, nullptr), 0);
    r = folder.run({"add", "2026-12-15", "19:00", "Kept"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("46371.103\n"));
    QVERIFY(endOrganiser(organiser));
    const QByteArray after = folder.bytes(QStringLiteral("grid.grd"));
    QVERIFY(after.contains(",Kept\r\n"));
    QVERIFY(!after.contains("Lost?"));
}

void tst_CliWithWindow::syncGoesThroughTheWindow()
{
    PrivateSecretStore& secrets = m_secrets;
    if (!secrets.available())
        QSKIP("dbus-daemon or gnome-keyring-daemon is not installed");
    RadicaleServer server;
    if (!server.available())
        QSKIP("radicale is not installed");
    QVERIFY(secrets.start());
    QVERIFY(server.start());
    QString error;
    QVERIFY2(SyncPasswordStore::write(server.url().toString(), RadicaleServer::user(),
                                      RadicaleServer::password(), &error),
             qPrintable(error));
    CliFolder folder;
    prepareSettings(folder, syncSettings(server));
    QProcess organiser;
    startOrganiser(organiser, folder);
    QVERIFY(organiser.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(answers(folder), 20000);

    // The window owns the files: it runs the sync and answers when it has ended.
    CliRun r = folder.run({"sync"}, 60000);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("Synced: 4 sent.\n"));

    // Another data folder, with no window, sends its tasks; the window's next sync takes them
    // and saves them at once.
    CliFolder other(QStringLiteral("cli/export"));
    prepareSettings(other, syncSettings(server));
    r = other.run({"sync"}, 60000);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("Synced: 4 received"), r.out.constData());
    r = folder.run({"sync"}, 60000);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("Synced: 9 received"), r.out.constData());
    QVERIFY(folder.run({"day", "2026-12-16", "--all"}).out.contains("Say \"hi\""));
    QCOMPARE(organiser.state(), QProcess::Running);
    QVERIFY(endOrganiser(organiser));
    QVERIFY(folder.run({"day", "2026-12-16", "--all"}).out.contains("Say \"hi\""));
}

// orvenda-cli import while the window runs: the window imports (the file is read by it), saves
// at once and keeps the tasks through its own save at its end.
void tst_CliWithWindow::importGoesThroughTheWindow()
{
    CliFolder folder;
    prepareSettings(folder);
    QProcess organiser;
    startOrganiser(organiser, folder);
    QVERIFY(organiser.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(answers(folder), 20000);
    const QString file = QStringLiteral(ORVENDA_TEST_DATA "/importing/weekly_series.ics");
    CliRun r = folder.run({"import", file, "--after", "2026-03-01"});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("Items added 11\nTodos added 1\n"));
    QVERIFY(folder.bytes(QStringLiteral("grid.grd")).contains("Yoga class (moved)"));
    r = folder.run({"import", file, "--after", "2026-03-01"});
    QCOMPARE(r.out, QByteArray("Items added 0, 11 unchanged\nTodos added 0, 1 unchanged\n"));
    QVERIFY(endOrganiser(organiser));
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")).count("Trip to the coast"), 3);
}

QTEST_GUILESS_MAIN(tst_CliWithWindow)
#include "tst_CliWithWindow.moc"
