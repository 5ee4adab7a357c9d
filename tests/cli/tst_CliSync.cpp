// orvenda-cli sync with no organiser running, against a Radicale server of the test's own and
// a secret store of its own: the tasks of one data folder reach another through the server,
// and what each sync did is printed.
#include "cli/CliRunner.h"
#include "support/PrivateSecretStore.h"
#include "support/RadicaleServer.h"
#include "sync/SyncPasswordStore.h"

#include <QtTest>

namespace {

// The "Sync" settings of a data folder: the server and the user (the password is in the
// secret store).
void setUpSync(CliFolder& folder, const QUrl& server)
{
    const QString config = folder.env().value(QStringLiteral("XDG_CONFIG_HOME"));
    QDir().mkpath(config + QStringLiteral("/orvenda"));
    QFile settings(config + QStringLiteral("/orvenda/HKEY_CURRENT_USER.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[SOFTWARE\\Quillmere Corporation\\Task\\Sync]\nServer=" +
                   server.toString().toUtf8() + "\nUser=" + RadicaleServer::user() + "\n");
}

} // namespace

class tst_CliSync final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void tasksTravelThroughTheServer();
    void wrongPasswordFailsAndChangesNothing();

private:
    PrivateSecretStore m_secrets;
    bool m_ready = false;
};

void tst_CliSync::initTestCase()
{
    if (!m_secrets.available())
        QSKIP("dbus-daemon or gnome-keyring-daemon is not installed");
    QVERIFY(m_secrets.start());
    m_ready = true;
}

void tst_CliSync::tasksTravelThroughTheServer()
{
    RadicaleServer server;
    if (!server.available())
        QSKIP("radicale is not installed");
    QVERIFY(server.start());
    QString error;
    QVERIFY2(SyncPasswordStore::write(server.url().toString(), RadicaleServer::user(),
                                      RadicaleServer::password(), &error),
             qPrintable(error));

    CliFolder here;
    setUpSync(here, server.url());
    CliRun r = here.run({"add", "2026-12-15", "10:00", "Ring the plumber"});
    QCOMPARE(r.code, 0);
    r = here.run({"sync"});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.code, 0);
    // The fixture's three dated tasks, the new one and the to-do task.
    QCOMPARE(r.out, QByteArray("Synced: 5 sent.\n"));
    QVERIFY(QFileInfo::exists(here.path(QStringLiteral("caldav-sync.json"))));
    r = here.run({"sync"});
    QCOMPARE(r.out, QByteArray("Synced: no changes.\n"));

    // Another data folder on the same account receives them.
    CliFolder there(QStringLiteral("cli/export"));
    setUpSync(there, server.url());
    r = there.run({"sync"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("Synced: 5 received"), r.out.constData());
    r = there.run({"day", "2026-12-15", "--all"});
    QVERIFY2(r.out.contains("10:00  --  -  Ring the plumber\n"), r.out.constData());
    QVERIFY(r.out.contains("Plan review"));
    // And what it had goes back.
    r = here.run({"sync"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("Synced: "), r.out.constData());
    QVERIFY(here.run({"day", "2026-12-16", "--all"}).out.contains("Say \"hi\""));
}

void tst_CliSync::wrongPasswordFailsAndChangesNothing()
{
    RadicaleServer server;
    if (!server.available())
        QSKIP("radicale is not installed");
    QVERIFY(server.start());
    QVERIFY(SyncPasswordStore::write(server.url().toString(), RadicaleServer::user(),
                                     QStringLiteral("wrong")));
    CliFolder folder;
    setUpSync(folder, server.url());
    const QByteArray grid = folder.bytes(QStringLiteral("grid.grd"));
    const CliRun r = folder.run({"sync"});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("orvenda-cli: Sync failed: "), r.err.constData());
    QVERIFY2(r.err.contains("The server answered 401."), r.err.constData());
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), grid);
}

QTEST_GUILESS_MAIN(tst_CliSync)
#include "tst_CliSync.moc"
