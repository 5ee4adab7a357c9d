// The countdown as a real process: started with "0 0 2" and a small WAV file, it shows the
// message panel (said on its standard output as well) within a few seconds, keeps its window
// placement, and at the end of the session saves its options and ends.
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// A 0.2-second mono 8 kHz tone.
bool writeWave(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 samples = 1600;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16((i / 8) % 2 ? 8000 : -8000);
    return out.status() == QDataStream::Ok;
}

} // namespace

class tst_CountdownProcess final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void twoSecondsEndInTheMessagePanel_data();
    void twoSecondsEndInTheMessagePanel();
};

void tst_CountdownProcess::twoSecondsEndInTheMessagePanel_data()
{
    QTest::addColumn<QString>("mediaName");
    QTest::newRow("plain name") << "ring.wav";
    QTest::newRow("blanks, quotes and letters beyond ASCII") << "\"Glöckchen läutet.wav\"";
    QTest::newRow("missing file") << "missing.wav";
}

void tst_CountdownProcess::twoSecondsEndInTheMessagePanel()
{
    QFETCH(QString, mediaName);
    QTemporaryDir data;
    QTemporaryDir config;
    QTemporaryDir runtime;
    const QString wave = data.filePath(QString(mediaName).remove(QLatin1Char('"')));
    if (!mediaName.startsWith(QLatin1String("missing")))
        QVERIFY(writeWave(wave));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVENDA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess countdown;
    countdown.setProcessEnvironment(env);
    countdown.setWorkingDirectory(data.path());
    const QString media =
        mediaName.startsWith(QLatin1Char('"')) ? QLatin1Char('"') + wave + QLatin1Char('"') : wave;
    countdown.start(QStringLiteral(ORVENDA_BIN_DIR "/countdown"),
                    {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2"), media});
    QVERIFY(countdown.waitForStarted(5000));

    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT(
        (out += countdown.readAllStandardOutput()).contains(" : Countdown finished\n"), 15000);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d?:\\d\\d:\\d\\d : Countdown finished\\n$"))
                 .match(QString::fromUtf8(out))
                 .hasMatch(),
             out.constData());
    QCOMPARE(countdown.state(), QProcess::Running);

    // The window placement was kept at zero.
    QFile settings(config.filePath(QStringLiteral("orvenda/HKEY_CURRENT_USER.ini")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    QVERIFY2(stored.contains("[Software\\Quillmere Corporation\\Clepsa\\Options]"),
             stored.constData());
    QVERIFY2(stored.contains("frmMainTimer=0 1 "), stored.constData());

    // The end of the session closes the window: the options are saved and the program ends.
    ::kill(static_cast<pid_t>(countdown.processId()), SIGTERM);
    QVERIFY(countdown.waitForFinished(10000));
    QCOMPARE(countdown.exitStatus(), QProcess::NormalExit);
    QCOMPARE(countdown.exitCode(), 0);
    settings.close();
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray saved = settings.readAll();
    QVERIFY2(saved.contains("FirstTime=first"), saved.constData());
    QVERIFY2(saved.contains("ColorBack=8388608"), saved.constData());
}

QTEST_GUILESS_MAIN(tst_CountdownProcess)
#include "tst_CountdownProcess.moc"
