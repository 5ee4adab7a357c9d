// The window's sync against a Radicale server of the test's own: a sync that would delete many
// tasks (here a calendar deleted on the server) stops, and the window asks through the
// message-box seam what to do: send the tasks again, delete them here too, or nothing.
#include "main/ui/MainWindow.h"
#include "main/ui/SyncCommands.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "support/RadicaleServer.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QDir>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

class tst_SyncCommands final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void calendarDeletedOnTheServerAsksFirst();
    void statusBarPartsHaveNames();

private:
    QTemporaryDir m_runtime;
    // The task files the window starts on, as the user's own.
    static bool placeStartFiles(TestEnvironment& env)
    {
        for (const char* name : {"grid.grd", "gridNon.grd"})
            if (!QFile::copy(fixture(QStringLiteral("startup/") + QLatin1String(name)),
                             env.homeFile(QLatin1String(name))) ||
                !QFile::setPermissions(env.homeFile(QLatin1String(name)),
                                       QFile::ReadOwner | QFile::WriteOwner))
                return false;
        return true;
    }
    static int objectsIn(const QString& folder)
    {
        return int(QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files).size());
    }
};

void tst_SyncCommands::initTestCase()
{
    // No desktop secret store: the server takes any password.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
}

void tst_SyncCommands::calendarDeletedOnTheServerAsksFirst()
{
    RadicaleServer server(RadicaleServer::Storage::Disk, RadicaleServer::Auth::None);
    if (!server.available())
        QSKIP("radicale is not installed");
    QVERIFY(server.start());
    TestEnvironment env(QDateTime(QDate(2007, 1, 2), QTime(10, 0)));
    QVERIFY(placeStartFiles(env));
    {
        SettingsStore settings;
        write(settings, Opt::Sync::Server, server.url().toString());
        write(settings, Opt::Sync::User, QString::fromLatin1(RadicaleServer::user()));
    }
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    SyncCommands sync(window.tasks(), {&window.dialogs(), window.statusBar()},
                      [&window] { window.changeDate(window.selectedDate()); });
    auto* result = window.findChild<QToolButton*>(QStringLiteral("btSyncResult"));
    QVERIFY(result);
    const auto finished = [&](const QString& text) {
        QTRY_COMPARE_WITH_TIMEOUT(result->text(), text, 30000);
    };
    // The dated tasks (rows with a key) and the to-do tasks.
    int tasks = 0;
    for (int r = 1; r < window.tasks().store().rowCount(); ++r)
        tasks += !window.tasks().store().cell(0, r).isEmpty();
    for (int r = 1; r < window.tasks().nonday().rowCount(); ++r)
        tasks += !window.tasks().nonday().isRowEmpty(r);
    sync.syncNow(true);
    finished(QStringLiteral("Synced: %1 sent.").arg(tasks));
    const QString calendar = server.collectionFolder(QStringLiteral("orvenda"));
    QCOMPARE(objectsIn(calendar), tasks);
    const GridTable before = window.tasks().store();
    const QString stopped = QStringLiteral(
        "Sync stopped: the calendar on the server is empty or new; nothing was changed.");
    const QString question =
        QStringLiteral("Question: Sync | The calendar on the server is empty: it was deleted "
                       "there, or the server lost what it held. The %1 tasks here that were "
                       "synced with it were not deleted.\n\nSend the %1 tasks to the server "
                       "again?\n\nYes sends them again. No deletes them here too. Cancel "
                       "changes nothing.")
            .arg(tasks);

    // Cancel: nothing changes on either side.
    QVERIFY(QDir(calendar).removeRecursively());
    env.boxes().clear();
    env.boxes().setNextAnswer(MessageBoxes::Answer::Cancel);
    sync.syncNow(true);
    finished(stopped);
    QCOMPARE(env.boxes().log(), QStringList{question});
    QVERIFY(window.tasks().store() == before);
    QCOMPARE(objectsIn(calendar), 0);

    // Yes: sent again.
    env.boxes().clear();
    env.boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    sync.syncNow(true);
    finished(QStringLiteral("Synced: %1 sent.").arg(tasks));
    QCOMPARE(env.boxes().log(), QStringList{question});
    QCOMPARE(objectsIn(calendar), tasks);
    QVERIFY(window.tasks().store() == before);

    // A sync the user did not start asks nothing; a click on its line in the status bar asks,
    // and No deletes them here too.
    QVERIFY(QDir(calendar).removeRecursively());
    env.boxes().clear();
    sync.syncNow(false);
    finished(stopped);
    QVERIFY(env.boxes().log().isEmpty());
    env.boxes().setNextAnswer(MessageBoxes::Answer::No);
    result->click();
    finished(QStringLiteral("Synced: %1 deleted here.").arg(tasks));
    QCOMPARE(env.boxes().log(), QStringList{question});
    for (int r = 1; r < window.tasks().store().rowCount(); ++r)
        QVERIFY(window.tasks().store().cell(0, r).isEmpty());
    QCOMPARE(window.tasks().nonday().rowCount(), 2);
    QVERIFY(window.tasks().nonday().isRowEmpty(1));
}

// What a screen reader finds of the sync in the status bar, hidden or shown: named parts
// (the result's name is the line it shows).
void tst_SyncCommands::statusBarPartsHaveNames()
{
    TestEnvironment env;
    QVERIFY(placeStartFiles(env));
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    SyncCommands sync(window.tasks(), {&window.dialogs(), window.statusBar()},
                      [&window] { window.changeDate(window.selectedDate()); });
    const auto names = [&] {
        QStringList out;
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.statusBar());
        for (int i = 0; bar && i < bar->childCount(); ++i) {
            QAccessibleInterface* child = bar->child(i);
            if (child->role() == QAccessible::Button || child->role() == QAccessible::ProgressBar)
                out << child->text(QAccessible::Name);
        }
        return out;
    };
    QCOMPARE(names(),
             (QStringList{QStringLiteral("Sync progress"), QStringLiteral("Sync result")}));
    // No server set: the line says so, and so does the name.
    sync.syncNow(true);
    const QString line = window.findChild<QToolButton*>(QStringLiteral("btSyncResult"))->text();
    QVERIFY(!line.isEmpty());
    QCOMPARE(names(), (QStringList{QStringLiteral("Sync progress"), line}));
}

QTEST_MAIN(tst_SyncCommands)
#include "tst_SyncCommands.moc"
