// The programs that hold secrets, as real processes: a crash of the organiser or of the paste
// helper leaves no core dump, and every file a run of the organiser leaves in its data and
// settings folders is its user's alone.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
QString fixture(const char* name)
{
    return QStringLiteral(ORVENDA_TEST_DATA "/startup/") + QLatin1String(name);
}

int modeOf(const QString& path)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// The core files a crash left in the folder ("core" or "core.<pid>", as the system names them).
QStringList coresIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("core"), QStringLiteral("core.*")}, QDir::Files);
}

// Lets the child write core files of any size, as "ulimit -c unlimited" does.
void allowCores()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_CORE, &limit);
}

// Whether a crash of an ordinary program leaves a core file in its working folder here
// (the system's core pattern may send cores elsewhere, or nowhere).
bool systemWritesCores()
{
    QTemporaryDir folder;
    QProcess shell;
    shell.setWorkingDirectory(folder.path());
    shell.setChildProcessModifier(allowCores);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")});
    return shell.waitForFinished(10000) && shell.exitStatus() == QProcess::CrashExit &&
           !coresIn(folder.path()).isEmpty();
}

struct Folders
{
    QTemporaryDir data;
    QTemporaryDir config;
    QTemporaryDir runtime;
    QTemporaryDir work;
    QProcessEnvironment env;

    bool prepare()
    {
        for (const char* name : {"grid.grd", "gridNon.grd"}) {
            const QString path = data.filePath(QLatin1String(name));
            // As an older version left them: readable by everyone.
            if (!QFile::copy(fixture(name), path) ||
                !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadGroup | QFile::ReadOther))
                return false;
        }
        QFile passwords(data.filePath(QStringLiteral("gridPass.grd")));
        if (!passwords.open(QIODevice::WriteOnly) || passwords.write(QByteArray(32, '\x5a')) != 32)
            return false;
        passwords.close();
        // As the password list writes it.
        if (!passwords.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            return false;
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVENDA_HOME"), data.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No secret store of the desktop: the list's key, when made, goes to the settings.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("DISPLAY"));
        return true;
    }
};

QString weekdayArchive()
{
    return QStringLiteral("Backup%1.AR6").arg(QDate::currentDate().dayOfWeek() % 7 + 1);
}
} // namespace

class tst_SecretsStayPrivate final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void organiserRunLeavesOnlyUserOnlyFiles();
    void crashesLeaveNoCore_data();
    void crashesLeaveNoCore();
};

void tst_SecretsStayPrivate::organiserRunLeavesOnlyUserOnlyFiles()
{
    Folders folders;
    QVERIFY(folders.prepare());
    const mode_t oldMask = ::umask(022);
    QProcess organiser;
    organiser.setProcessEnvironment(folders.env);
    organiser.start(QStringLiteral(ORVENDA_BIN_DIR "/orvenda"), {});
    ::umask(oldMask);
    QVERIFY(organiser.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folders.data.filePath(weekdayArchive())), 10000);
    // The end of the session: both task files are saved.
    ::kill(static_cast<pid_t>(organiser.processId()), SIGTERM);
    QVERIFY(organiser.waitForFinished(10000));
    QCOMPARE(organiser.exitStatus(), QProcess::NormalExit);

    QStringList files;
    for (const QString& root : {folders.data.path(), folders.config.path()}) {
        QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    // The task files, the weekday archive with the password list, the settings and their folder.
    QVERIFY2(files.size() >= 2 + 6 + 2, qPrintable(files.join(u'\n')));
    QVERIFY(files.contains(folders.config.filePath(QStringLiteral("orvenda"))));
    for (const QString& file : files) {
        const int mode = modeOf(file);
        QVERIFY2((mode & 077) == 0,
                 qPrintable(QStringLiteral("%1 has mode %2").arg(file).arg(mode, 0, 8)));
    }
}

void tst_SecretsStayPrivate::crashesLeaveNoCore_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("input");
    // The organiser: once it wrote the weekday archive, it holds the data folder's files.
    QTest::newRow("orvenda") << "orvenda" << QByteArray();
    // The paste helper: it listens for a second start once it holds the password.
    QTest::newRow("snipdrop") << "snipdrop" << QByteArray("the password");
}

void tst_SecretsStayPrivate::crashesLeaveNoCore()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, input);
    if (!systemWritesCores())
        QSKIP("a crash writes no core file into its working folder on this system");
    Folders folders;
    QVERIFY(folders.prepare());
    QProcess process;
    process.setProcessEnvironment(folders.env);
    process.setWorkingDirectory(folders.work.path());
    process.setChildProcessModifier(allowCores);
    process.start(QStringLiteral(ORVENDA_BIN_DIR "/") + program, {});
    QVERIFY(process.waitForStarted(5000));
    process.write(input);
    process.closeWriteChannel();
    const QString ready = input.isEmpty()
                              ? folders.data.filePath(weekdayArchive())
                              : folders.runtime.filePath(QStringLiteral("orvenda-snipdrop"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ready), 10000);
    ::kill(static_cast<pid_t>(process.processId()), SIGSEGV);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(coresIn(folders.work.path()), QStringList());
}

QTEST_GUILESS_MAIN(tst_SecretsStayPrivate)
#include "tst_SecretsStayPrivate.moc"
