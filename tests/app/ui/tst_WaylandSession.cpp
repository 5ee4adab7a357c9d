// The programs on Qt's wayland platform, under a Weston compositor of the test's own
// (tests/tools/run_in_weston.sh starts it): the main window, a dialog's Return and Escape,
// the tray fallback, the organiser's single-instance hand-over, the countdown to zero, the
// paste helper's start and hand-over, and a screenshot of the organiser.
#include "main/ui/AlarmCenter.h"
#include "main/ui/MainWindow.h"
#include "main/ui/TrayIcon.h"
#include "output/ChartRange.h"
#include "output/ui/DateRangeDialog.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>

namespace {
// Tests windows built in the test process first, then the built programs as child processes on the
// same compositor. The window tests that load tasks get their files from prepareData, inside a
// TestEnvironment; the child processes get theirs from ProcessSetup, whose environment has to be
// set on each QProcess before it starts. The organiser counts as ready when it answers on its
// socket, and endGently ends it with SIGTERM so that its normal exit can be checked.
QString startupFixture(const char* name)
{
    return QStringLiteral(ORVENDA_TEST_DATA "/startup/") + QLatin1String(name);
}

QString program(const char* name)
{
    return QStringLiteral(ORVENDA_BIN_DIR "/") + QLatin1String(name);
}

// A data, settings and runtime folder for a program started from the test; the Wayland
// display and platform come with the test's own environment.
struct ProcessSetup
{
    QTemporaryDir data;
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // Call it once per setup and before env is handed to a process: QFile::copy does not
    // overwrite, so a second call returns false at the first file.
    bool prepare()
    {
        for (const char* name : {"grid.grd", "gridNon.grd"}) {
            const QString target = data.filePath(QLatin1String(name));
            if (!QFile::copy(startupFixture(name), target))
                return false;
            // A copy takes over the permissions of its source, and a read-only fixture would give
            // a task file that cannot be opened for writing.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        QDir().mkpath(config.filePath(QStringLiteral("orvenda")));
        QFile settings(config.filePath(QStringLiteral("orvenda/HKEY_CURRENT_USER.ini")));
        if (!settings.open(QIODevice::WriteOnly))
            return false;
        // The text reaches the disk at the latest when settings is destroyed on return, before a
        // test starts the program.
        settings.write("[SOFTWARE\\Quillmere Corporation\\Task\\Options]\nDays=0\n");
        // XDG_RUNTIME_DIR is left as the test has it: a Wayland client looks there for the
        // compositor's socket, so a folder of its own would cut the program off from the display.
        env.insert(QStringLiteral("ORVENDA_HOME"), data.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        return true;
    }
};

// A connection alone does not show that the message loop runs, so this waits for the other side to
// close it. With no listener it gives up after 100 ms, which lets callers poll it. Each probe that
// connects sends a real activation.
bool answersActivation(const QString& socketPath)
{
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (!probe.waitForConnected(100))
        return false;
    probe.write("activate\n");
    probe.waitForBytesWritten(1000);
    // The close may already have been handled while the bytes were written; waitForDisconnected
    // returns false on an unconnected socket, so the state is looked at first.
    return probe.state() == QLocalSocket::UnconnectedState || probe.waitForDisconnected(5000);
}

// The start-up task files in the test's data folder, and no version reminder.
bool prepareData(const TestEnvironment& env)
{
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        if (!QFile::copy(startupFixture(name), env.homeFile(QLatin1String(name))))
            return false;
    }
    SettingsStore settings;
    return write(settings, Opt::Days, 0);
}

void endGently(QProcess& process)
{
    // A process that has ended has the id 0, and kill(0, SIGTERM) would signal the test's own
    // process group.
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    // A program that ignores SIGTERM for 10 seconds is killed, so that it does not hold up the
    // tests after it.
    if (!process.waitForFinished(10000))
        process.kill();
}
} // namespace

class tst_WaylandSession final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void mainWindowShows();
    void dialogTakesReturnAndEscape();
    void withoutATrayTheWindowMinimises();
    void organiserHandsOverToTheFirstCopy();
    void countdownCountsToZero();
    void pasteHelperStartsAndHandsOver();
    void screenshotShowsTheOrganiser();
};

void tst_WaylandSession::initTestCase()
{
    // A skip in initTestCase skips the whole class, so a run on another platform, such as
    // offscreen, reports no failures.
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        QSKIP("needs a Wayland compositor: run through tests/tools/run_in_weston.sh");
}

void tst_WaylandSession::mainWindowShows()
{
    TestEnvironment env;
    QVERIFY(prepareData(env));
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    window.show();
    // The compositor has mapped the window as a surface of its own.
    QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));
    QCOMPARE(window.windowHandle()->handle() != nullptr, true);
    QVERIFY(window.width() > 300 && window.height() > 300);
}

void tst_WaylandSession::dialogTakesReturnAndEscape()
{
    TestEnvironment env;
    const QDate today(2007, 1, 10);
    // Return has to end exec() with Accepted and Escape with Rejected, each on a fresh dialog.
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, int(QDialog::Accepted)},
                                      std::pair{Qt::Key_Escape, int(QDialog::Rejected)}}) {
        // The fixed day keeps the test independent of the clock: the range runs from 11 December
        // 2006 to 10 January 2007.
        DateRangeDialog dialog(today.addDays(-30), today, ChartRange{}, today);
        bool exposed = false;
        // Set up before exec(), which blocks until the dialog closes. The init capture is needed
        // because C++17 does not let a lambda capture a structured binding by its plain name.
        onModal<DateRangeDialog>([&exposed, key = key](DateRangeDialog* shown) {
            exposed = QTest::qWaitForWindowExposed(shown, 10000);
            // The key goes where the user's typing would go, or to the dialog itself while no
            // widget has the focus.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : shown;
            QTest::keyClick(target, key);
        });
        QCOMPARE(dialog.exec(), result);
        // Checked out here because a QVERIFY inside the lambda would only return from the lambda.
        QVERIFY(exposed);
    }
}

void tst_WaylandSession::withoutATrayTheWindowMinimises()
{
    // Weston has no tray (no status notifier host): hiding the window minimises it, so that it
    // can always be found again.
    TestEnvironment env;
    QVERIFY(prepareData(env));
    QVERIFY(!TrayIcon::available());
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));
    window.alarms().hideToTray();
    QTRY_VERIFY_WITH_TIMEOUT(window.isMinimized(), 5000);
    // A minimised window still counts as visible in Qt, a hidden one does not; this tells the two
    // apart.
    QVERIFY(window.isVisible());
    window.alarms().showCalendar();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isMinimized(), 5000);
}

void tst_WaylandSession::organiserHandsOverToTheFirstCopy()
{
    ProcessSetup setup;
    QVERIFY(setup.prepare());
    QProcess first;
    first.setProcessEnvironment(setup.env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(program("orvenda"), {});
    QVERIFY(first.waitForStarted(5000));
    const QString socket = setup.data.filePath(QStringLiteral("orvenda.socket"));
    // The first copy has to be listening before the second starts, or the two would race to be the
    // first.
    QTRY_VERIFY_WITH_TIMEOUT(answersActivation(socket), 15000);
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(setup.env);
    second.start(program("orvenda"), {});
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    // The end of the session saves the tasks and ends the program.
    endGently(first);
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QFile saved(setup.data.filePath(QStringLiteral("grid.grd")));
    QFile expected(startupFixture("grid_saved.grd"));
    QVERIFY(saved.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), expected.readAll());
}

void tst_WaylandSession::countdownCountsToZero()
{
    ProcessSetup setup;
    QVERIFY(setup.prepare());
    QProcess countdown;
    countdown.setProcessEnvironment(setup.env);
    countdown.setWorkingDirectory(setup.data.path());
    countdown.start(program("countdown"),
                    {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2")});
    QVERIFY(countdown.waitForStarted(5000));
    QByteArray out;
    // Each try drains the pipe, so the output is collected in out; a line split over two reads is
    // still found.
    QTRY_VERIFY_WITH_TIMEOUT(
        (out += countdown.readAllStandardOutput()).contains(" : Countdown finished\n"), 20000);
    // Reaching zero does not end the program; the SIGTERM below does, with exit code 0.
    QCOMPARE(countdown.state(), QProcess::Running);
    endGently(countdown);
    QCOMPARE(countdown.exitStatus(), QProcess::NormalExit);
    QCOMPARE(countdown.exitCode(), 0);
}

void tst_WaylandSession::pasteHelperStartsAndHandsOver()
{
    ProcessSetup setup;
    QVERIFY(setup.prepare());
    QProcess helper;
    helper.setProcessEnvironment(setup.env);
    helper.start(program("snipdrop"), {});
    QVERIFY(helper.waitForStarted(5000));
    helper.write("first secret");
    // Closing the pipe marks the end of the input, for a reader that waits for it.
    helper.closeWriteChannel();
    // Its window is up and it listens for a second start: that one hands over and ends.
    QTest::qWait(500);
    // Still running here means that the helper took the password; with empty input it would have
    // ended, as the third start below does.
    QCOMPARE(helper.state(), QProcess::Running);
    QProcess second;
    second.setProcessEnvironment(setup.env);
    second.start(program("snipdrop"), {});
    QVERIFY(second.waitForStarted(5000));
    second.write("second secret");
    second.closeWriteChannel();
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(helper.state(), QProcess::Running);
    // Without a password the helper ends at once.
    QProcess empty;
    empty.setProcessEnvironment(setup.env);
    empty.start(program("snipdrop"), {});
    QVERIFY(empty.waitForStarted(5000));
    empty.closeWriteChannel();
    QVERIFY(empty.waitForFinished(15000));
    QCOMPARE(empty.exitCode(), 0);
    // How this helper ends is not tested, so it is killed; the wait keeps the QProcess from being
    // destroyed while its program still runs.
    helper.kill();
    helper.waitForFinished(5000);
}

void tst_WaylandSession::screenshotShowsTheOrganiser()
{
    const QString shooter = QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter"));
    if (shooter.isEmpty())
        QSKIP("weston-screenshooter is not installed");
    ProcessSetup setup;
    QVERIFY(setup.prepare());
    QProcess organiser;
    organiser.setProcessEnvironment(setup.env);
    organiser.start(program("orvenda"), {});
    QVERIFY(organiser.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(
        answersActivation(setup.data.filePath(QStringLiteral("orvenda.socket"))), 15000);
    QTest::qWait(1000); // the first frame reaches the compositor after the window is built
    QTemporaryDir shots;
    QProcess shot;
    // The screenshot lands in the working folder, so a new empty one makes it the only PNG there.
    shot.setWorkingDirectory(shots.path());
    shot.start(shooter, {});
    QVERIFY(shot.waitForFinished(20000));
    const QStringList files = QDir(shots.path()).entryList({QStringLiteral("*.png")});
    QCOMPARE(files.size(), 1);
    const QImage image(shots.filePath(files.first()));
    QVERIFY(!image.isNull());
    // The organiser's light window over Weston's dark desktop: a good part of the screen.
    qsizetype light = 0;
    // Every fourth pixel in both directions is enough, one in sixteen. An image of 1024 x 640
    // gives 256 x 160 = 40960 samples.
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            if (qGray(image.pixel(x, y)) > 200)
                ++light;
        }
    }
    const qsizetype samples = qsizetype(image.width() / 4) * (image.height() / 4);
    // More than a third has to be light, without rounding from a division: of 40960 samples, 13654
    // pass and 13653 do not.
    QVERIFY2(light * 3 > samples, qPrintable(QStringLiteral("%1 of %2").arg(light).arg(samples)));
    const QString keep = qEnvironmentVariable("ORVENDA_WAYLAND_SHOT");
    // The shots folder is deleted at the end of the test, so the picture is copied out on request.
    // QFile::copy leaves a file already at that path as it is.
    if (!keep.isEmpty())
        QFile::copy(shots.filePath(files.first()), keep);
    endGently(organiser);
}

// QTEST_MAIN creates the QApplication that the widgets of the window tests need.
QTEST_MAIN(tst_WaylandSession)
#include "tst_WaylandSession.moc"
