/*
 * Runs the built snipdrop program and follows a password from its standard input to the X
 * clipboard. Each test starts the helper in a fresh home directory, waits for its window, clicks
 * the button through xdotool and then watches the clipboard and the process. The time the helper
 * keeps the clipboard is passed in an environment variable: short where the test waits for it to
 * run out, long where something else has to end it. The test process owns or reads the same
 * clipboard, so its event loop must keep running while it waits.
 */
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// snipdrop as a real process on a real X server (the clipboard needs one): the test reads
// the clipboard itself and clicks the helper's button with xdotool.
class tst_SnipdropProcess final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void emptyInputEndsAtOnce();
    void clickPutsThePasswordOnTheClipboardUntilTheHoldEnds();
    void secondStartHandsOverItsPassword();
    void anotherCopyEndsTheHoldWithoutClearing();
    void placementRecordIsWrittenAndRestored();

private:
    // Starts the helper with the bytes on its standard input.
    std::unique_ptr<QProcess> startHelper(const QByteArray& input, int holdMs = 60000);
    QStringList xdotool(const QStringList& arguments);
    QString waitForWindow();
    void clickButton(const QString& window);

    QString m_program;
    // Replaced before each test, which deletes the previous directory along with the settings in
    // it.
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_SnipdropProcess::initTestCase()
{
    // A skip in initTestCase skips all tests of the class, so a machine without X or xdotool
    // reports no failures.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != "xcb")
        QSKIP("needs an X server (run through xvfb-run)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xdotool");
    m_program = QStringLiteral(ORVENDA_BIN_DIR "/snipdrop");
    QVERIFY(QFileInfo(m_program).isExecutable());
}

void tst_SnipdropProcess::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QDir(m_home->path()).mkdir(QStringLiteral("run"));
    // A runtime directory must be accessible to its owner alone; the XDG rules ask for mode 0700.
    QFile::setPermissions(m_home->filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A known text, so a test can tell an untouched clipboard from a cleared one.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
}

std::unique_ptr<QProcess> tst_SnipdropProcess::startHelper(const QByteArray& input, int holdMs)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->path());
    // Helpers started within one test share this directory and can find each other; those of
    // different tests cannot.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ORVENDA_SNIPDROP_HOLD_MS"), QString::number(holdMs));
    process->setProcessEnvironment(env);
    process->start(m_program, {});
    // A process that did not start is returned as it is, and the caller's own checks then fail.
    if (!process->waitForStarted(10000))
        return process;
    process->write(input);
    // Ends the input, so the helper can tell that the password is complete. QProcess buffers the
    // bytes and closes the channel after sending them, which takes an event loop or a wait on this
    // process.
    process->closeWriteChannel();
    return process;
}

QStringList tst_SnipdropProcess::xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(15000);
    // Dropping empty parts removes the piece after the last newline. The number of entries is then
    // the number of windows found, and no match gives an empty list.
    return QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QString tst_SnipdropProcess::waitForWindow()
{
    QStringList found;
    // Up to 100 tries with pauses of 100 ms, so at least 10 seconds pass before giving up.
    for (int i = 0; i < 100 && found.isEmpty(); ++i) {
        found = xdotool({"search", "--onlyvisible", "--name", "Orvenda - Copy to clipboard"});
        if (found.isEmpty())
            QTest::qWait(100);
    }
    // value(0) gives an empty string for an empty list, which the callers check, while first()
    // would assert.
    return found.value(0);
}

void tst_SnipdropProcess::clickButton(const QString& window)
{
    // The position is relative to the window and has to lie on the button. Move and click go in
    // one xdotool call, so the click follows the move.
    xdotool({"mousemove", "--window", window, "160", "25", "click", "1"});
}

void tst_SnipdropProcess::emptyInputEndsAtOnce()
{
    auto helper = startHelper({});
    // With a password the helper would wait for a click; ending without one shows that it did not
    // stay open.
    QVERIFY(helper->waitForFinished(10000));
    QCOMPARE(helper->exitCode(), 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void tst_SnipdropProcess::clickPutsThePasswordOnTheClipboardUntilTheHoldEnds()
{
    // Quotes and a space must arrive unchanged, as part of the password and not as delimiters.
    const QByteArray password = "\"quoted pw\"";
    auto helper = startHelper(password, 1500);
    const QString window = waitForWindow();
    QVERIFY(!window.isEmpty());
    clickButton(window);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QString::fromUtf8(password),
                              10000);
    // The clipboard owns this object and may replace it at the next change, so it is read at once,
    // within the hold of 1500 ms.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    // The window is gone, the helper holds the clipboard until the hold ends, then clears it.
    QVERIFY(
        xdotool({"search", "--onlyvisible", "--name", "Orvenda - Copy to clipboard"}).isEmpty());
    QVERIFY(helper->waitForFinished(15000));
    // The helper's exit and the clipboard change reach this process separately, so the text may
    // lag behind.
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text() != QString::fromUtf8(password),
                             5000);
}

void tst_SnipdropProcess::secondStartHandsOverItsPassword()
{
    auto first = startHelper("first-pw", 1500);
    const QString window = waitForWindow();
    QVERIFY(!window.isEmpty());
    auto second = startHelper("second-pw");
    // The second helper has the long hold of 60 seconds. Ending within 15 without a click means it
    // passed its password on instead of opening a window.
    QVERIFY(second->waitForFinished(15000));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(xdotool({"search", "--onlyvisible", "--name", "Orvenda - Copy to clipboard"}).size(),
             1);
    // The click goes to the first window, yet the second password must appear: the hand-over
    // replaces the one the first helper was started with.
    clickButton(window);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("second-pw"),
                              10000);
    QVERIFY(first->waitForFinished(15000));
}

void tst_SnipdropProcess::anotherCopyEndsTheHoldWithoutClearing()
{
    // Uses the default hold of 60 seconds, longer than the 15 second wait below, so an exit in
    // that time is caused by the other copy and not by the hold running out.
    auto helper = startHelper("pw-3");
    const QString window = waitForWindow();
    QVERIFY(!window.isEmpty());
    clickButton(window);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("pw-3"), 10000);
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    // Waiting through the event loop: it sends the new ownership to the X server, which a
    // blocking wait might leave unsent until the helper's own time runs out.
    QTRY_COMPARE_WITH_TIMEOUT(helper->state(), QProcess::NotRunning, 15000);
    QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
    // Checked after the exit, because a helper that cleared the clipboard on its way out would
    // have removed the other program's text.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("something else"));
}

void tst_SnipdropProcess::placementRecordIsWrittenAndRestored()
{
    QFile settings(m_home->filePath(QStringLiteral("orvenda/HKEY_CURRENT_USER.ini")));
    QDir(m_home->path()).mkdir(QStringLiteral("orvenda"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The record holds left, top, right and bottom at its end: 467 - 140 = 327 and 285 - 150 =
    // 135, the size of the window.
    settings.write("[HKEY_CURRENT_USER\\Software\\Quillmere Corporation\\Task\\Paste]\r\n"
                   "Paste=0 1 0 0 0 0 140 150 467 285 \r\n");
    // Writes the buffered text to disk before the helper starts and reads it.
    settings.close();
    auto helper = startHelper("pw-4", 500);
    const QString window = waitForWindow();
    QVERIFY(!window.isEmpty());
    const QStringList geometry = xdotool({"getwindowgeometry", window});
    QVERIFY2(geometry.join(u' ').contains(QStringLiteral("Position: 140,150")),
             qPrintable(geometry.join(u' ')));
    xdotool({"windowmove", window, "200", "210"});
    // Gives the move time to reach the helper before the click closes the window, since the new
    // position is the one to be stored.
    QTest::qWait(300);
    clickButton(window);
    QVERIFY(helper->waitForFinished(15000));
    // Opened again after the helper has ended, when its last write is done.
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(settings.readAll());
    // The closing space keeps a longer number such as 2100 from matching. Right and bottom are
    // left out of the check.
    QVERIFY2(text.contains(QStringLiteral("Paste=0 1 0 0 0 0 200 210 ")), qPrintable(text));
}

QTEST_MAIN(tst_SnipdropProcess)
#include "tst_SnipdropProcess.moc"
