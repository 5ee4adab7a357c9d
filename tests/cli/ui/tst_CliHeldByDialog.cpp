// orvenda-cli against a window that has a dialog open: the window of this process, wired to
// its single-instance socket as the organiser's start wires it. The change waits for the
// dialog to close and is answered then; a wait that runs out ends with a clear message and
// leaves nothing behind; a sender that does not wait is refused at once.
#include "main/ui/MainWindow.h"
#include "main/ui/RemoteCommands.h"
#include "platform/ui/SingleInstance.h"
#include "settings/OptionValues.h"
#include "store/FilterState.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Run
{
    int code = -1;
    QByteArray out;
    QByteArray err;
    qint64 ms = 0;
};

} // namespace

class tst_CliHeldByDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void changeWaitsForTheDialog();
    void waitThatRunsOutSaysSo();
    void noWaitIsRefusedAtOnce();

private:
    // Starts orvenda-cli while a modal dialog of the window is open, closes the dialog after
    // openMs, and gives what orvenda-cli answered.
    Run runWithDialogOpen(const QStringList& arguments, int openMs);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<OptionValues> m_options;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<SingleInstance> m_guard;
    std::unique_ptr<RemoteCommands> m_remote;
};

void tst_CliHeldByDialog::init()
{
    m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        QVERIFY(QFile::copy(fixture(QStringLiteral("cli/") + QLatin1String(name)),
                            m_env->homeFile(QLatin1String(name))));
        QFile::setPermissions(m_env->homeFile(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    m_filter = std::make_unique<FilterState>();
    m_options = std::make_unique<OptionValues>();
    m_window = std::make_unique<MainWindow>(*m_filter, *m_options);
    QVERIFY(m_window->loadAndBuild());
    m_guard = std::make_unique<SingleInstance>(QStringLiteral("orvenda"), m_env->homePath());
    QVERIFY(m_guard->tryBecomePrimary());
    m_remote = std::make_unique<RemoteCommands>(m_window->taskViews());
    RemoteCommands* remote = m_remote.get();
    m_guard->setRequestHandler([remote](const QByteArray& request,
                                        const SingleInstance::Reply& reply,
                                        const SingleInstance::Reply& progress) {
        remote->handle(request, reply, progress);
    });
}

void tst_CliHeldByDialog::cleanup()
{
    m_remote.reset();
    m_guard.reset();
    m_window.reset();
    m_env.reset();
}

Run tst_CliHeldByDialog::runWithDialogOpen(const QStringList& arguments, int openMs)
{
    Run run;
    QProcess cli;
    QElapsedTimer clock;
    QDialog dialog(m_window.get());
    connect(&cli, &QProcess::finished, this, [&] { run.ms = clock.elapsed(); });
    QTimer::singleShot(0, &dialog, [&] {
        clock.start();
        cli.start(QStringLiteral(ORVENDA_BIN_DIR "/orvenda-cli"), arguments);
    });
    QTimer::singleShot(openMs, &dialog, &QDialog::reject);
    dialog.exec();
    // The window's loop goes on while orvenda-cli waits for its answer.
    for (QDeadlineTimer deadline(30000);
         cli.state() != QProcess::NotRunning && !deadline.hasExpired();)
        QTest::qWait(20);
    if (cli.state() != QProcess::NotRunning)
        return run;
    run.code = cli.exitCode();
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

void tst_CliHeldByDialog::changeWaitsForTheDialog()
{
    const Run run = runWithDialogOpen({"add", "2026-12-15", "18:00", "From a script"}, 1500);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray("46371.103\n"));
    QCOMPARE(run.err, QByteArray("orvenda-cli: The organiser has a dialog open; the change waits "
                                 "until it closes (at most 60 seconds)\n"));
    QVERIFY2(run.ms >= 1400, QByteArray::number(run.ms));
    QVERIFY(bytesOf(m_env->homeFile(QStringLiteral("grid.grd"))).contains(",From a script\r\n"));
    QCOMPARE(m_window->tasks().day().cell(2, 3), QStringLiteral("From a script"));
}

void tst_CliHeldByDialog::waitThatRunsOutSaysSo()
{
    const QByteArray before = bytesOf(m_env->homeFile(QStringLiteral("grid.grd")));
    const Run run = runWithDialogOpen({"done", "46371.101", "--wait", "2"}, 4000);
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.endsWith("orvenda-cli: The organiser kept a dialog open all the time the "
                              "change could wait; nothing was changed\n"),
             run.err.constData());
    QVERIFY2(run.ms < 3500, QByteArray::number(run.ms));
    // The dialog has closed since: the change was given up, not applied late.
    QTest::qWait(400);
    QCOMPARE(bytesOf(m_env->homeFile(QStringLiteral("grid.grd"))), before);
}

void tst_CliHeldByDialog::noWaitIsRefusedAtOnce()
{
    const Run run = runWithDialogOpen({"todo-add", "Later", "--wait=0"}, 1500);
    QCOMPARE(run.code, 2);
    QCOMPARE(run.err, QByteArray("orvenda-cli: The organiser has a dialog open; close it and "
                                 "try again\n"));
    QVERIFY2(run.ms < 1400, QByteArray::number(run.ms));
}

QTEST_MAIN(tst_CliHeldByDialog)
#include "tst_CliHeldByDialog.moc"
