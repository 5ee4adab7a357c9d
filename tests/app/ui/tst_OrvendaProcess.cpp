// The organiser as a real process: a second start on the same data folder hands over to the
// first and writes nothing, whatever its runtime folder; SIGTERM (the end of the session)
// saves both task files before the process ends; a save past the file size limit fails
// without ending the process.
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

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

// The files of the data folder less the weekday archive that every start writes.
QStringList filesBesideArchive(const QString& folder)
{
    static const QRegularExpression archive(QStringLiteral("^Backup[1-7]\\.(arb|AR[2-6])$"));
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.removeIf([](const QString& file) { return archive.match(file).hasMatch(); });
    return files;
}

// True once the copy on the socket answers an activation (it closes the connection), that is
// once its message loop runs and its window is built.
bool answersActivation(const QString& socketPath)
{
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (!probe.waitForConnected(100))
        return false;
    probe.write("activate\n");
    probe.waitForBytesWritten(1000);
    return probe.state() == QLocalSocket::UnconnectedState || probe.waitForDisconnected(5000);
}
} // namespace

class tst_OrvendaProcess final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondStartWritesNothingAndTermSaves();
    void fileSizeLimitFailsTheSaveOnly();
    void newUserGetsADataFolder();

private:
    // A data folder with the start-up task files and a settings folder without the version
    // reminder; the environment runs the program on them, offscreen.
    struct Setup
    {
        QTemporaryDir data;
        QTemporaryDir config;
        QTemporaryDir runtime;
        QProcessEnvironment env;
    };
    static bool prepare(Setup& setup);
};

bool tst_OrvendaProcess::prepare(Setup& setup)
{
    const QTemporaryDir& data = setup.data;
    if (!QFile::copy(fixture("grid.grd"), data.filePath(QStringLiteral("grid.grd"))) ||
        !QFile::copy(fixture("gridNon.grd"), data.filePath(QStringLiteral("gridNon.grd"))))
        return false;
    for (const char* name : {"grid.grd", "gridNon.grd"})
        QFile::setPermissions(data.filePath(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner);
    QDir().mkpath(setup.config.filePath(QStringLiteral("orvenda")));
    QFile settings(setup.config.filePath(QStringLiteral("orvenda/HKEY_CURRENT_USER.ini")));
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    settings.write("[SOFTWARE\\Quillmere Corporation\\Task\\Options]\nDays=0\n");
    settings.close();
    setup.env = QProcessEnvironment::systemEnvironment();
    setup.env.insert(QStringLiteral("ORVENDA_HOME"), data.path());
    setup.env.insert(QStringLiteral("XDG_CONFIG_HOME"), setup.config.path());
    setup.env.insert(QStringLiteral("XDG_RUNTIME_DIR"), setup.runtime.path());
    setup.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return true;
}

void tst_OrvendaProcess::secondStartWritesNothingAndTermSaves()
{
    Setup setup;
    QVERIFY(prepare(setup));
    const QTemporaryDir& data = setup.data;
    const QString program = QStringLiteral(ORVENDA_BIN_DIR "/orvenda");

    QProcess first;
    first.setProcessEnvironment(setup.env);
    first.start(program, {});
    QVERIFY(first.waitForStarted(5000));
    const QString socket = data.filePath(QStringLiteral("orvenda.socket"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);

    // The start writes the weekday archive after the window shows; its last file is ".AR6".
    const QString archive =
        QStringLiteral("Backup%1.AR6").arg(QDate::currentDate().dayOfWeek() % 7 + 1);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(data.filePath(archive)), 10000);
    const QByteArray gridBefore = bytesOf(data.filePath(QStringLiteral("grid.grd")));
    const QStringList filesBefore = QDir(data.path()).entryList(QDir::Files);
    // The second copy has another runtime folder: the data folder alone decides.
    QTemporaryDir otherRuntime;
    QProcessEnvironment env = setup.env;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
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
    // The lock and the socket go with the process.
    QCOMPARE(filesBesideArchive(data.path()),
             (QStringList{QStringLiteral("grid.grd"), QStringLiteral("gridNon.grd")}));
}

void tst_OrvendaProcess::fileSizeLimitFailsTheSaveOnly()
{
    Setup setup;
    QVERIFY(prepare(setup));
    const QTemporaryDir& data = setup.data;
    QProcess organiser;
    organiser.setProcessEnvironment(setup.env);
    // As with "ulimit -f": the sorted store (440 bytes) is larger than the limit.
    organiser.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 300;
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_DFL);
    });
    organiser.start(QStringLiteral(ORVENDA_BIN_DIR "/orvenda"), {});
    QVERIFY(organiser.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(answersActivation(data.filePath(QStringLiteral("orvenda.socket"))),
                             10000);
    ::kill(static_cast<pid_t>(organiser.processId()), SIGTERM);
    QVERIFY(organiser.waitForFinished(10000));
    QCOMPARE(organiser.exitStatus(), QProcess::NormalExit);
    // The failed save left the file as it was, and no temporary file.
    QCOMPARE(bytesOf(data.filePath(QStringLiteral("grid.grd"))), bytesOf(fixture("grid.grd")));
    QCOMPARE(filesBesideArchive(data.path()),
             (QStringList{QStringLiteral("grid.grd"), QStringLiteral("gridNon.grd")}));
}

void tst_OrvendaProcess::newUserGetsADataFolder()
{
    // A user who never ran the organiser: no data folder, not even ~/.local/share.
    Setup setup;
    QVERIFY(prepare(setup));
    QTemporaryDir home;
    QProcessEnvironment env = setup.env;
    env.remove(QStringLiteral("ORVENDA_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("HOME"), home.path());
    const QString data = home.filePath(QStringLiteral(".local/share/orvenda"));
    QProcess organiser;
    organiser.setProcessEnvironment(env);
    organiser.start(QStringLiteral(ORVENDA_BIN_DIR "/orvenda"), {});
    QVERIFY(organiser.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(answersActivation(data + QStringLiteral("/orvenda.socket")), 10000);
    ::kill(static_cast<pid_t>(organiser.processId()), SIGTERM);
    QVERIFY(organiser.waitForFinished(10000));
    QCOMPARE(organiser.exitStatus(), QProcess::NormalExit);
    QCOMPARE(filesBesideArchive(data),
             (QStringList{QStringLiteral("grid.grd"), QStringLiteral("gridNon.grd")}));
    QVERIFY(bytesOf(data + QStringLiteral("/gridNon.grd")).contains("Done?"));
}

QTEST_GUILESS_MAIN(tst_OrvendaProcess)
#include "tst_OrvendaProcess.moc"
