// Changes handed over by orvenda-cli are applied in the window as if typed: the day list and
// the heading show them at once, the file holds them, and a later change typed in the window
// keeps them.
#include "main/ui/MainWindow.h"
#include "main/ui/RemoteCommands.h"
#include "main/ui/SyncCommands.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "store/StoreCommand.h"
#include "store/StoreTables.h"
#include "support/TestEnvironment.h"
#include "sync/SyncHandOver.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The answer, which a change gets at once.
QByteArray answerOf(RemoteCommands& remote, const QByteArray& request)
{
    QByteArray answer;
    remote.handle(request, [&answer](const QByteArray& reply) { answer = reply; });
    return answer;
}

StoreCommandResult send(RemoteCommands& remote, const StoreCommand& command)
{
    return *StoreCommandResult::fromJson(answerOf(remote, command.toJson()));
}
} // namespace

class tst_RemoteCommands final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void changesShowAtOnceAndLast();
    void refusedWhileADialogIsOpen();
    void badRequestIsRefused();
    void syncWithoutAccountAnswersAtOnce();
};

void tst_RemoteCommands::changesShowAtOnceAndLast()
{
    TestEnvironment env(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    {
        SettingsStore settings;
        write(settings, Opt::Days, 0);
    }
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        QVERIFY(QFile::copy(fixture(QStringLiteral("cli/") + QLatin1String(name)),
                            env.homeFile(QLatin1String(name))));
        QFile::setPermissions(env.homeFile(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    window.show();
    RemoteCommands remote(window);
    auto* gridDay = window.findChild<QTableView*>(QStringLiteral("gridDay"));
    QCOMPARE(gridDay->model()->rowCount(), 2);

    StoreCommand add;
    add.kind = StoreCommand::Kind::Add;
    add.date = 46371; // 2026-12-15, the selected date
    add.time = QTime(10, 0);
    add.text = QStringLiteral("From the shell");
    add.alarm = true;
    StoreCommandResult result = send(remote, add);
    QCOMPARE(result.status, StoreCommandResult::Status::Done);
    QCOMPARE(result.key, QStringLiteral("46371.103"));
    QCOMPARE(gridDay->model()->rowCount(), 3);
    QCOMPARE(gridDay->model()->index(2, DayColumn::Notes).data().toString(),
             QStringLiteral("From the shell"));
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblDate"))
                ->text()
                .startsWith(QStringLiteral("3 tasks")));
    QVERIFY(bytesOf(env.homeFile(QStringLiteral("grid.grd"))).contains("3,3,From the shell\r\n"));

    StoreCommand done;
    done.kind = StoreCommand::Kind::Done;
    done.key = QStringLiteral("46371.101");
    QCOMPARE(send(remote, done).status, StoreCommandResult::Status::Done);
    QCOMPARE(gridDay->model()->index(0, DayColumn::Done).data().toString(), QStringLiteral("Yes"));
    done.key = QStringLiteral("46371.999");
    QCOMPARE(send(remote, done).status, StoreCommandResult::Status::NotFound);

    // A change typed in the window afterwards writes the day list back: both changes stay.
    TaskStore& tasks = window.tasks();
    tasks.day().setCell(DayColumn::Category, 2, QStringLiteral("Home"));
    tasks.writeToStore(46371);
    const QByteArray grid = bytesOf(env.homeFile(QStringLiteral("grid.grd")));
    QVERIFY(grid.contains(",From the shell\r\n"));
    QVERIFY(grid.contains("4,1,Yes\r\n"));
}

void tst_RemoteCommands::refusedWhileADialogIsOpen()
{
    TestEnvironment env(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        QVERIFY(QFile::copy(fixture(QStringLiteral("cli/") + QLatin1String(name)),
                            env.homeFile(QLatin1String(name))));
        QFile::setPermissions(env.homeFile(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    RemoteCommands remote(window);
    const QByteArray before = bytesOf(env.homeFile(QStringLiteral("grid.grd")));
    StoreCommand done;
    done.kind = StoreCommand::Kind::Done;
    done.key = QStringLiteral("46371.101");
    QDialog dialog(&window);
    StoreCommandResult result;
    QTimer::singleShot(0, &dialog, [&] {
        result = send(remote, done);
        dialog.reject();
    });
    dialog.exec();
    QCOMPARE(result.status, StoreCommandResult::Status::Refused);
    QVERIFY(result.error.contains(QStringLiteral("dialog open")));
    QCOMPARE(bytesOf(env.homeFile(QStringLiteral("grid.grd"))), before);
}

void tst_RemoteCommands::badRequestIsRefused()
{
    TestEnvironment env;
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    RemoteCommands remote(window);
    const auto result =
        StoreCommandResult::fromJson(answerOf(remote, "{\"command\":\"format-disk\"}"));
    QVERIFY(result);
    QCOMPARE(result->status, StoreCommandResult::Status::Refused);
}

void tst_RemoteCommands::syncWithoutAccountAnswersAtOnce()
{
    TestEnvironment env(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        QVERIFY(QFile::copy(fixture(QStringLiteral("cli/") + QLatin1String(name)),
                            env.homeFile(QLatin1String(name))));
        QFile::setPermissions(env.homeFile(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    SyncCommands sync(window);
    RemoteCommands remote(window, &sync);
    const auto answer = SyncHandOver::fromJson(answerOf(remote, SyncHandOver::request()));
    QVERIFY(answer);
    QVERIFY(!answer->ok);
    QCOMPARE(answer->text, QStringLiteral("Sync: set up the account in Options, page Sync."));
    QVERIFY(answer->detail.startsWith(QStringLiteral("No server address or user name is set.")));
    // The status bar tells the same.
    auto* result = window.findChild<QToolButton*>(QStringLiteral("btSyncResult"));
    QVERIFY(result);
    QCOMPARE(result->text(), answer->text);
    // Without the window's sync the request is refused, not left unanswered.
    RemoteCommands bare(window);
    const auto refused = SyncHandOver::fromJson(answerOf(bare, SyncHandOver::request()));
    QVERIFY(refused && !refused->ok);
}

QTEST_MAIN(tst_RemoteCommands)
#include "tst_RemoteCommands.moc"
