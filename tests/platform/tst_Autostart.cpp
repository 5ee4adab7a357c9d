/*
 * Checks the autostart entry from both ends: as the file that is written, switched off and
 * removed, and as the text of its Exec value. The tests share one set of folders, and Qt Test runs
 * them in the order of their declaration. The first test expects no entry, so it has to stay ahead
 * of autostartSwitchedOffByDesktop(), which leaves one behind.
 */
#include "platform/Autostart.h"

#include "support/Files.h"
#include "support/ScopedTestFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QtTest>

class tst_Autostart final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void autostartWrittenAndRemoved();
    void autostartSwitchedOffByDesktop();
    void execQuoting_data();
    void execQuoting();
    void desktopFileValidates();

private:
    ScopedTestFolders m_folders;
};

void tst_Autostart::autostartWrittenAndRemoved()
{
    QCOMPARE(Autostart::path(), m_folders.configFile(QStringLiteral("autostart/orvenda.desktop")));
    QVERIFY(!Autostart::isEnabled());

    QVERIFY(Autostart::write(true));
    QVERIFY(Autostart::isEnabled());
    const QByteArray entry = fileBytes(Autostart::path());
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    // ORVENDA_HOME is not the program's own folder here, so it goes along.
    const QByteArray exec = "Exec=env \"ORVENDA_HOME=" + m_folders.homePath().toUtf8() + "\" \"" +
                            QCoreApplication::applicationFilePath().toUtf8() + "\"\n";
    QVERIFY2(entry.contains(exec), entry.constData());

    QVERIFY(Autostart::write(false));
    QVERIFY(!QFile::exists(Autostart::path()));
    QVERIFY(!Autostart::isEnabled());
    // Removing an entry that is already gone counts as success.
    QVERIFY(Autostart::write(false));
}

void tst_Autostart::autostartSwitchedOffByDesktop()
{
    QVERIFY(Autostart::write(true));
    const QByteArray entry = fileBytes(Autostart::path());
    // The file stays in place, but Hidden=true tells a desktop to treat it as deleted, so its
    // presence alone must not count as enabled.
    QVERIFY(writeFileBytes(Autostart::path(), entry + "Hidden=true\n"));
    QVERIFY(!Autostart::isEnabled());
    // An empty Exec starts nothing, so this entry counts as off as well.
    QVERIFY(writeFileBytes(Autostart::path(), "[Desktop Entry]\nExec=\n"));
    QVERIFY(!Autostart::isEnabled());
}

void tst_Autostart::execQuoting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/opt/orvenda/orvenda"
                           << ""
                           << R"("/opt/orvenda/orvenda")";
    // The slash at the end of the home must not make it a different folder, or a needless env
    // prefix would appear.
    QTest::newRow("home is the program folder") << "/opt/orvenda/orvenda"
                                                << "/opt/orvenda/"
                                                << R"("/opt/orvenda/orvenda")";
    // Two escapes apply in turn: quoting puts a backslash before the quote and the dollar sign,
    // then the string rule of desktop files doubles that backslash.
    QTest::newRow("space, quote and dollar") << R"(/home/jo/My "Apps" $X/orvenda)"
                                             << ""
                                             << R"("/home/jo/My \\"Apps\\" \\$X/orvenda")";
    // By the same two steps one backslash becomes two and then four, while a backquote gets two
    // backslashes in front.
    QTest::newRow("backslash and backquote") << R"(/tmp/a\b`c/orvenda)"
                                             << ""
                                             << R"("/tmp/a\\\\b\\`c/orvenda")";
    // A single percent sign would begin a field code in Exec, so it is doubled.
    QTest::newRow("percent") << "/tmp/100%/orvenda"
                             << ""
                             << R"("/tmp/100%%/orvenda")";
    QTest::newRow("other program folder")
        << "/opt/orvenda/orvenda"
        << "/home/jo/my data"
        << R"(env "ORVENDA_HOME=/home/jo/my data" "/opt/orvenda/orvenda")";
}

void tst_Autostart::execQuoting()
{
    QFETCH(QString, program);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    QCOMPARE(Autostart::desktopExecValue(program, home), expected);
}

void tst_Autostart::desktopFileValidates()
{
    const QString validator = QStringLiteral("/usr/bin/desktop-file-validate");
    if (!QFile::exists(validator))
        QSKIP("desktop-file-validate is not installed");
    const QStringList programs{
        QCoreApplication::applicationFilePath(),
        QStringLiteral(R"(/home/jo/My "Apps" $X/a\b`c/100%/orvenda)"),
    };
    for (const QString& program : programs) {
        const QString path = m_folders.homeFile(QStringLiteral("orvenda.desktop"));
        QVERIFY(writeFileBytes(
            path, Autostart::entry(Autostart::desktopExecValue(program, m_folders.homePath()))));
        QProcess process;
        process.start(validator, {path});
        QVERIFY(process.waitForFinished(20000));
        const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 output.constData());
        // Warnings can come with exit code 0, so the output has to be empty too.
        QVERIFY2(output.trimmed().isEmpty(), output.constData());
    }
}

QTEST_GUILESS_MAIN(tst_Autostart)
#include "tst_Autostart.moc"
