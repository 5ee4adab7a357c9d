// The organiser as a real process: a second start hands over to the first and writes
// nothing; SIGTERM (the end of the session) saves both task files before the process ends.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
QString fixture(const char* name)
{
    return QStringLiteral(ORVENDA_TEST_DATA "/startup/") + QLatin1String(name);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class tst_OrvendaProcess final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondStartWritesNothingAndTermSaves();
};

void tst_OrvendaProcess::secondStartWritesNothingAndTermSaves()
{
    QTemporaryDir data;
    QTemporaryDir config;
    QTemporaryDir runtime;
    QVERIFY(QFile::copy(fixture("grid.grd"), data.filePath(QStringLiteral("grid.grd"))));
    QVERIFY(QFile::copy(fixture("gridNon.grd"), data.filePath(QStringLiteral("gridNon.grd"))));
    for (const char* name : {"grid.grd", "gridNon.grd"})
        QFile::setPermissions(data.filePath(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner);
    // No version reminder box: it would wait for an answer.
    QDir().mkpath(config.filePath(QStringLiteral("orvenda")));
    QFile settings(config.filePath(QStringLiteral("orvenda/HKEY_CURRENT_USER.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[SOFTWARE\\Quillmere Corporation\\Task\\Options]\nDays=0\n");
    settings.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVENDA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString program = QStringLiteral(ORVENDA_BIN_DIR "/orvenda");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    QVERIFY(first.waitForStarted(5000));
    const QString socket = runtime.filePath(QStringLiteral("orvenda-%1.socket").arg(getuid()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);

    const QByteArray gridBefore = bytesOf(data.filePath(QStringLiteral("grid.grd")));
    const QStringList filesBefore = QDir(data.path()).entryList(QDir::Files);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(bytesOf(data.filePath(QStringLiteral("grid.grd"))), gridBefore);
    QCOMPARE(QDir(data.path()).entryList(QDir::Files), filesBefore);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(bytesOf(data.filePath(QStringLiteral("grid.grd"))),
             bytesOf(fixture("grid_saved.grd")));
    QCOMPARE(bytesOf(data.filePath(QStringLiteral("gridNon.grd"))),
             bytesOf(fixture("gridNon.grd")));
}

QTEST_GUILESS_MAIN(tst_OrvendaProcess)
#include "tst_OrvendaProcess.moc"
