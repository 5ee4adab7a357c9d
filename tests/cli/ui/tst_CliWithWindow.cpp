// orvenda-cli beside a running organiser (under the display of DISPLAY, else offscreen): a
// change is handed to the window, which saves it and keeps it, so the window's own save at
// its end does not undo it; an organiser and orvenda-cli started at once both get through; a
// sync is run by the window and answered when it has ended.
#include "cli/CliRunner.h"
#include "support/PrivateSecretStore.h"
#include "support/RadicaleServer.h"
#include "sync/SyncPasswordStore.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QtTest>

#include <csignal>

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
    QCOMPARE(r.out, QByteArray("46371.103\n"));
    // The window saved it at once.
    QVERIFY(folder.bytes(QStringLiteral("grid.grd")).contains("3,3,From the shell\r\n"));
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
                               "46371.102  2026-12-15  14:05  x-  Home  Buy bread\n"
                               "46371.103  2026-12-15  10:00  --  -  From the shell\n"));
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
            cli.start(CliFolder::program(), {"add", "2026-12-15", "11:00", "Raced"});
        } else {
            cli.start(CliFolder::program(), {"add", "2026-12-15", "11:00", "Raced"});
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
