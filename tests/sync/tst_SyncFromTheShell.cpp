// orvenda-cli sync as a process with no desktop around it (no session bus, no secret
// service, no display), as from cron or ssh, against Radicale servers of the test's own: a
// server that needs no password syncs; one that needs a password says where to put it and
// takes it from ~/.netrc; a sync that would delete many tasks refuses (exit 2) unless told.
#include "cli/CliRunner.h"
#include "support/RadicaleServer.h"

#include <QDir>
#include <QtTest>

namespace {

// A data folder whose sync settings name the server, its process without a desktop and with
// a home folder of its own.
class ShellFolder final
{
public:
    explicit ShellFolder(const QUrl& server)
    {
        QProcessEnvironment& env = m_folder.env();
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "NETRC"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), m_home.path());
        const QString config = env.value(QStringLiteral("XDG_CONFIG_HOME"));
        QDir().mkpath(config + QStringLiteral("/orvenda"));
        QFile settings(config + QStringLiteral("/orvenda/HKEY_CURRENT_USER.ini"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[SOFTWARE\\Quillmere Corporation\\Task\\Sync]\nServer=" +
                           server.toString().toUtf8() + "\nUser=" + RadicaleServer::user() + "\n");
    }
    CliFolder& folder() { return m_folder; }
    CliRun run(const QStringList& arguments) const { return m_folder.run(arguments, 60000); }
    QString netrc() const { return m_home.filePath(QStringLiteral(".netrc")); }

private:
    CliFolder m_folder;
    QTemporaryDir m_home;
};

} // namespace

class tst_SyncFromTheShell final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serverWithoutPasswordNeedsNoDesktop();
    void serverWithPasswordSaysWhereToPutIt();
    void manyDeletionsNeedTheOption();
};

void tst_SyncFromTheShell::serverWithoutPasswordNeedsNoDesktop()
{
    RadicaleServer server(RadicaleServer::Storage::Disk, RadicaleServer::Auth::None);
    if (!server.available())
        QSKIP("radicale is not installed");
    QVERIFY(server.start());
    ShellFolder here(server.url());
    CliRun r = here.run({QStringLiteral("sync")});
    QVERIFY2(r.code == 0, r.err.constData());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, QByteArray("Synced: 4 sent.\n"));
    r = here.run({QStringLiteral("sync")});
    QCOMPARE(r.out, QByteArray("Synced: no changes.\n"));
}

void tst_SyncFromTheShell::serverWithPasswordSaysWhereToPutIt()
{
    RadicaleServer server;
    if (!server.available())
        QSKIP("radicale is not installed");
    QVERIFY(server.start());
    ShellFolder here(server.url());
    const QByteArray grid = here.folder().bytes(QStringLiteral("grid.grd"));
    CliRun r = here.run({QStringLiteral("sync")});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("The server wants a password for alice."), r.err.constData());
    QVERIFY2(r.err.contains("machine 127.0.0.1 login alice password ...\" into " +
                            here.netrc().toUtf8()),
             r.err.constData());
    QVERIFY2(r.err.contains("there is no desktop session (D-Bus)"), r.err.constData());
    QVERIFY(!r.err.contains("autolaunch"));
    QCOMPARE(here.folder().bytes(QStringLiteral("grid.grd")), grid);

    // A netrc that others may read is not used, and the message says so.
    QFile netrc(here.netrc());
    QVERIFY(netrc.open(QIODevice::WriteOnly));
    netrc.write("machine other.example.org login bob password nope\n"
                "machine 127.0.0.1\n  login alice\n  password \"" +
                QByteArray(RadicaleServer::password()) + "\"\n");
    netrc.close();
    QVERIFY(netrc.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    r = here.run({QStringLiteral("sync")});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("so it is not used (chmod 600 " + here.netrc().toUtf8()),
             r.err.constData());
    QVERIFY(netrc.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    r = here.run({QStringLiteral("sync")});
    QVERIFY2(r.code == 0, r.err.constData());
    QCOMPARE(r.out, QByteArray("Synced: 4 sent.\n"));
}

void tst_SyncFromTheShell::manyDeletionsNeedTheOption()
{
    RadicaleServer server(RadicaleServer::Storage::Disk, RadicaleServer::Auth::None);
    if (!server.available())
        QSKIP("radicale is not installed");
    QVERIFY(server.start());
    ShellFolder here(server.url());
    QCOMPARE(here.run({QStringLiteral("sync")}).code, 0);
    const QByteArray grid = here.folder().bytes(QStringLiteral("grid.grd"));
    const QByteArray todo = here.folder().bytes(QStringLiteral("gridNon.grd"));
    const QString calendar = server.collectionFolder(QStringLiteral("orvenda"));
    QVERIFY2(QDir(calendar).exists(), qPrintable(calendar));

    // The calendar deleted on the server: refused, nothing changed.
    QVERIFY(QDir(calendar).removeRecursively());
    CliRun r = here.run({QStringLiteral("sync")});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("orvenda-cli: Sync stopped: the calendar on the server is empty or "
                              "new; nothing was changed.\n"),
             r.err.constData());
    QVERIFY2(r.err.contains("\"orvenda-cli sync --upload-again\" sends them to the server again"),
             r.err.constData());
    QCOMPARE(here.folder().bytes(QStringLiteral("grid.grd")), grid);
    QCOMPARE(here.folder().bytes(QStringLiteral("gridNon.grd")), todo);
    QCOMPARE(here.run({QStringLiteral("sync")}).code, 2); // and again, until answered

    r = here.run({QStringLiteral("sync"), QStringLiteral("--upload-again")});
    QVERIFY2(r.code == 0, r.err.constData());
    QCOMPARE(r.out, QByteArray("Synced: 4 sent.\n"));

    QVERIFY(QDir(calendar).removeRecursively());
    r = here.run({QStringLiteral("sync"), QStringLiteral("--allow-mass-delete")});
    QVERIFY2(r.code == 0, r.err.constData());
    QCOMPARE(r.out, QByteArray("Synced: 4 deleted here.\n"));

    r = here.run({QStringLiteral("sync"), QStringLiteral("--allow-mass-delete"),
                  QStringLiteral("--upload-again")});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains("exclude each other"));
}

QTEST_GUILESS_MAIN(tst_SyncFromTheShell)
#include "tst_SyncFromTheShell.moc"
