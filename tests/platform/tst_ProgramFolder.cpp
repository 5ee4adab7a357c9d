#include "platform/ProgramFolder.h"

#include "support/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// The data folder in the user's folders, the companion programs beside the program, the
// shipped files under ../share/orvenda, and the checks a start makes of the data folder.
class tst_ProgramFolder final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void dataFolderFollowsTheEnvironment_data();
    void dataFolderFollowsTheEnvironment();
    void programsAndSharedFilesAreFoundFromTheProgram();
    void buildFolderHasTheInstallLayout();
    void newFolderGetsStarterFiles();
    void starterFilesOnlyIntoAnEmptyFolder_data();
    void starterFilesOnlyIntoAnEmptyFolder();
    void unusableFoldersAreReported_data();
    void unusableFoldersAreReported();
    void readOnlyMountIsReported();
    void olderInstallFolderIsUsedAsItIs();

private:
    void setEnvironment(const char* name, const QString& value);
    QString prepareAsAnotherUser();

    QTemporaryDir m_dir;
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

void tst_ProgramFolder::setEnvironment(const char* name, const QString& value)
{
    if (!m_saved.contains(name))
        m_saved.insert(name, qEnvironmentVariableIsSet(name)
                                 ? std::optional<QByteArray>(qgetenv(name))
                                 : std::nullopt);
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, QFile::encodeName(value));
}

QString tst_ProgramFolder::prepareAsAnotherUser()
{
    // The test's folder is opened to others for the look, and the check runs in a child
    // process as the user "nobody"; its answer comes back through a pipe.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ExeOther);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const QByteArray answer = ProgramFolder::prepare().toUtf8();
        const bool written =
            ::write(pipeEnds[1], answer.constData(), answer.size()) == answer.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    QByteArray answer;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, got);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(answer);
}

void tst_ProgramFolder::init()
{
    QVERIFY(m_dir.isValid());
    setEnvironment("HOME", m_dir.filePath(QStringLiteral("home")));
    setEnvironment("ORVENDA_HOME", QString());
    setEnvironment("XDG_DATA_HOME", QString());
}

void tst_ProgramFolder::cleanup()
{
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
    m_saved.clear();
    ProgramFolder::setSharedFolder({});
    ProgramFolder::setProgramsFolder({});
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
}

void tst_ProgramFolder::dataFolderFollowsTheEnvironment_data()
{
    QTest::addColumn<QString>("orvendaHome");
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("defaults") << QString() << QString() << "@/home/.local/share/orvenda";
    QTest::newRow("XDG_DATA_HOME") << QString() << "@/data"
                                   << "@/data/orvenda";
    QTest::newRow("XDG_DATA_HOME with a slash") << QString() << "@/data/"
                                                << "@/data/orvenda";
    // A relative XDG_DATA_HOME is to be ignored, as an empty one.
    QTest::newRow("relative XDG_DATA_HOME") << QString() << "data"
                                            << "@/home/.local/share/orvenda";
    QTest::newRow("empty XDG_DATA_HOME") << QString() << ""
                                         << "@/home/.local/share/orvenda";
    QTest::newRow("ORVENDA_HOME wins") << "@/mine/"
                                       << "@/data"
                                       << "@/mine";
}

void tst_ProgramFolder::dataFolderFollowsTheEnvironment()
{
    QFETCH(QString, orvendaHome);
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, expected);
    const auto at = [this](QString text) {
        return text.isNull() ? text : text.replace(QStringLiteral("@"), m_dir.path());
    };
    setEnvironment("ORVENDA_HOME", at(orvendaHome));
    setEnvironment("XDG_DATA_HOME", at(xdgDataHome));
    QCOMPARE(ProgramFolder::path(), at(expected));
    QCOMPARE(ProgramFolder::filePath(QStringLiteral("grid.grd")),
             at(expected) + QStringLiteral("/grid.grd"));
    // Neither moves the programs or the shipped files.
    QCOMPARE(ProgramFolder::programPath(QStringLiteral("countdown")),
             QCoreApplication::applicationDirPath() + QStringLiteral("/countdown"));
}

void tst_ProgramFolder::programsAndSharedFilesAreFoundFromTheProgram()
{
    const QDir programs(QCoreApplication::applicationDirPath());
    QCOMPARE(ProgramFolder::programsFolder(), programs.path());
    QCOMPARE(ProgramFolder::sharedFolder(),
             QDir::cleanPath(programs.filePath(QStringLiteral("../share/orvenda"))));
    QCOMPARE(ProgramFolder::sharedFilePath(QStringLiteral("help")),
             ProgramFolder::sharedFolder() + QStringLiteral("/help"));
}

void tst_ProgramFolder::buildFolderHasTheInstallLayout()
{
    // The programs of the build sit in bin/, the shipped files in share/orvenda/ beside it:
    // what the organiser built there finds is what an install finds.
    ProgramFolder::setSharedFolder(
        QDir::cleanPath(QStringLiteral(ORVENDA_BIN_DIR "/../share/orvenda")));
    for (const char* name : {"alarm.wav", "fanfare.wav", "help/topic100.html"})
        QVERIFY2(QFileInfo(ProgramFolder::sharedFilePath(QLatin1String(name))).isFile(), name);
    QVERIFY(QFileInfo(QStringLiteral(ORVENDA_BIN_DIR "/orvenda")).isExecutable());
}

void tst_ProgramFolder::newFolderGetsStarterFiles()
{
    // A new user: neither the data folder nor the folders above it exist yet.
    setEnvironment("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("new/share")));
    QCOMPARE(ProgramFolder::prepare(), QString());
    const QString folder = ProgramFolder::path();
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFile::permissions(folder) & 0x0077, QFileDevice::Permissions());
    const QByteArray store = fileBytes(ProgramFolder::filePath(QStringLiteral("grid.grd")));
    QVERIFY(store.startsWith("6,2\r\n"));
    QVERIFY(fileBytes(ProgramFolder::filePath(QStringLiteral("gridNon.grd")))
                .contains("0,0,Category\r\n1,0,What\r\n2,0,Done?\r\n"));
    // Nothing but the two files: the probe of the folder leaves nothing behind.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"grid.grd", "gridNon.grd"}));
    // A second start changes nothing.
    QVERIFY(writeFileBytes(ProgramFolder::filePath(QStringLiteral("grid.grd")), "mine"));
    QCOMPARE(ProgramFolder::prepare(), QString());
    QCOMPARE(fileBytes(ProgramFolder::filePath(QStringLiteral("grid.grd"))), QByteArray("mine"));
}

void tst_ProgramFolder::starterFilesOnlyIntoAnEmptyFolder_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<bool>("starters");
    QTest::newRow("empty folder") << QStringList() << true;
    // Task files gone from a folder that holds other data are reported by the organiser
    // ("Grid.grd file not found!"), never replaced by empty ones: the next weekday archive
    // would else save the empty lists over the last good copy.
    QTest::newRow("only an archive") << QStringList{"Backup3.arb"} << false;
    QTest::newRow("only the to-do list") << QStringList{"gridNon.grd"} << false;
    QTest::newRow("a hidden file") << QStringList{".keep"} << false;
}

void tst_ProgramFolder::starterFilesOnlyIntoAnEmptyFolder()
{
    QFETCH(QStringList, present);
    QFETCH(bool, starters);
    const QString folder = m_dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    setEnvironment("ORVENDA_HOME", folder);
    for (const QString& name : present)
        QVERIFY(writeFileBytes(QDir(folder).filePath(name), "kept"));
    QCOMPARE(ProgramFolder::prepare(), QString());
    QCOMPARE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("grid.grd"))), starters);
    for (const QString& name : present)
        QCOMPARE(fileBytes(QDir(folder).filePath(name)), QByteArray("kept"));
}

void tst_ProgramFolder::unusableFoldersAreReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a file in its place") << "file"
                                         << "is a file, not a folder";
    QTest::newRow("not writable") << "read-only"
                                  << "cannot be written: permission denied";
    QTest::newRow("cannot be made") << "under a file"
                                    << "could not be made";
}

void tst_ProgramFolder::unusableFoldersAreReported()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QString folder = m_dir.filePath(QStringLiteral("data"));
    QString kept;
    if (kind == "file") {
        QVERIFY(writeFileBytes(folder, "not a folder"));
        kept = folder;
    } else if (kind == "read-only") {
        QVERIFY(QDir().mkpath(folder));
        kept = QDir(folder).filePath(QStringLiteral("grid.grd"));
        QVERIFY(writeFileBytes(kept, "not a folder"));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        // XDG_DATA_HOME pointing into a file: nothing can be made there.
        kept = m_dir.filePath(QStringLiteral("plain"));
        QVERIFY(writeFileBytes(kept, "not a folder"));
        setEnvironment("XDG_DATA_HOME", kept + QStringLiteral("/share"));
        folder = kept + QStringLiteral("/share/orvenda");
    }
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(m_dir.filePath(QStringLiteral("data")), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner);
    });
    if (kind != "under a file")
        setEnvironment("ORVENDA_HOME", folder);
    // Root writes into any folder whatever its mode: the check then runs as another user.
    const QString problem =
        kind == "read-only" && ::geteuid() == 0 ? prepareAsAnotherUser() : ProgramFolder::prepare();
    QVERIFY2(problem.contains(message), qPrintable(problem));
    QVERIFY2(problem.contains(folder), qPrintable(problem));
    QVERIFY(problem.contains(QStringLiteral("Nothing was changed.")));
    QCOMPARE(fileBytes(kept), QByteArray("not a folder"));
}

void tst_ProgramFolder::readOnlyMountIsReported()
{
    // A read-only bind mount of a folder needs root and a mount namespace of the test's own.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0)
        QSKIP("needs root to mount a read-only folder");
    const QString folder = m_dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFileBytes(QDir(folder).filePath(QStringLiteral("grid.grd")), "tasks"));
    const QByteArray path = QFile::encodeName(folder);
    QVERIFY(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
    QVERIFY(::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0);
    const auto unmount = qScopeGuard([&] { ::umount(path.constData()); });
    QVERIFY(::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) == 0);
    setEnvironment("ORVENDA_HOME", folder);
    const QString problem = ProgramFolder::prepare();
    QVERIFY2(problem.contains(QStringLiteral("read-only file system")), qPrintable(problem));
    QCOMPARE(fileBytes(QDir(folder).filePath(QStringLiteral("grid.grd"))), QByteArray("tasks"));
}

void tst_ProgramFolder::olderInstallFolderIsUsedAsItIs()
{
    // An older install kept its programs inside the data folder: the folder is still the data
    // folder, and none of its files is touched (its programs still run from there).
    const QString folder = m_dir.filePath(QStringLiteral("home/.local/share/orvenda"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/help")));
    const QStringList files{"orvenda",          "orvenda-cli", "countdown",          "snipdrop",
                            "orvenda_sound.so", "alarm.wav",   "help/topic100.html", "grid.grd",
                            "gridNon.grd"};
    for (const QString& name : files)
        QVERIFY(writeFileBytes(QDir(folder).filePath(name), name.toUtf8()));
    QCOMPARE(ProgramFolder::path(), folder);
    QCOMPARE(ProgramFolder::prepare(), QString());
    for (const QString& name : files)
        QCOMPARE(fileBytes(QDir(folder).filePath(name)), name.toUtf8());
    // The programs and shipped files of this install are not taken from there.
    QVERIFY(!ProgramFolder::programPath(QStringLiteral("countdown")).startsWith(folder));
    QVERIFY(!ProgramFolder::sharedFilePath(QStringLiteral("help")).startsWith(folder));
}

QTEST_GUILESS_MAIN(tst_ProgramFolder)
#include "tst_ProgramFolder.moc"
