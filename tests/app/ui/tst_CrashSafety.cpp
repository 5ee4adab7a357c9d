// The organiser killed (SIGKILL) at random moments while it starts on a 20 000-task store or
// saves it at the end of the session (SIGTERM): each time both task files still parse whole
// and are the old or the new file, and no other file is left in the data folder.
// ORVENDA_CRASH_RUNS sets the number of runs (50 by default); ORVENDA_CRASH_SEED the seed.
#include "store/GridFile.h"
#include "store/GridTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// 20 000 dated tasks over about three years, written out of key order and with empty rows
// declared past them, so that the first save writes a different file.
QByteArray storeBytes()
{
    constexpr int tasks = 20000;
    GridTable store(6, tasks + 101);
    for (int i = 0; i < tasks; ++i) {
        const int row = tasks - i;
        const int date = 46000 + i / 18;
        store.setRow(row, {QStringLiteral("%1.%2").arg(date).arg(101 + i % 18),
                           QStringLiteral("%1:00").arg(8 + i % 10, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Work"), QStringLiteral("Task number %1").arg(i),
                           QStringLiteral("No"), QStringLiteral("No")});
    }
    return GridFile::toBytes(store);
}

QByteArray todoBytes()
{
    GridTable todo(3, 60);
    todo.setRow(0, {QStringLiteral("Category"), QStringLiteral("What"), QStringLiteral("Done?")});
    for (int r = 1; r < 40; ++r)
        todo.setRow(
            r, {QStringLiteral("Home"), QStringLiteral("To-do %1").arg(r), QStringLiteral("No")});
    return GridFile::toBytes(todo);
}

bool parsesWhole(const QByteArray& bytes)
{
    GridTable table;
    bool dropped = true;
    try {
        GridFile::fromBytes(table, bytes, QString(), &dropped);
    } catch (const FileError&) {
        return false;
    }
    return !dropped;
}
} // namespace

class tst_CrashSafety final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void killedAtRandomMoments();

private:
    QProcess* start();
    bool waitUntilReady(QProcess& process, qint64* elapsedMs = nullptr);
    // Puts the old files in place.
    bool reset();

    QTemporaryDir m_data;
    QTemporaryDir m_config;
    QProcessEnvironment m_env;
    QByteArray m_oldStore;
    QByteArray m_oldTodo;
    QByteArray m_newStore;
    QByteArray m_newTodo;
    qint64 m_readyMs = 0;
    qint64 m_saveMs = 0;
};

void tst_CrashSafety::initTestCase()
{
    QVERIFY(m_data.isValid() && m_config.isValid());
    m_oldStore = storeBytes();
    m_oldTodo = todoBytes();
    QDir().mkpath(m_config.filePath(QStringLiteral("orvenda")));
    QVERIFY(put(m_config.filePath(QStringLiteral("orvenda/HKEY_CURRENT_USER.ini")),
                "[SOFTWARE\\Quillmere Corporation\\Task\\Options]\nDays=0\n"));
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("ORVENDA_HOME"), m_data.path());
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // One run to its end gives the new files and the times the random moments fall in.
    QVERIFY(reset());
    std::unique_ptr<QProcess> process(start());
    QVERIFY(waitUntilReady(*process, &m_readyMs));
    QElapsedTimer saving;
    saving.start();
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    QVERIFY(process->waitForFinished(30000));
    m_saveMs = saving.elapsed();
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    m_newStore = bytesOf(m_data.filePath(QStringLiteral("grid.grd")));
    m_newTodo = bytesOf(m_data.filePath(QStringLiteral("gridNon.grd")));
    QVERIFY(m_newStore != m_oldStore);
    QVERIFY(parsesWhole(m_newStore));
    QVERIFY(parsesWhole(m_newTodo));
    qInfo("start %lld ms, save and exit %lld ms", m_readyMs, m_saveMs);
}

bool tst_CrashSafety::reset()
{
    return put(m_data.filePath(QStringLiteral("grid.grd")), m_oldStore) &&
           put(m_data.filePath(QStringLiteral("gridNon.grd")), m_oldTodo);
}

QProcess* tst_CrashSafety::start()
{
    auto* process = new QProcess;
    process->setProcessEnvironment(m_env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(ORVENDA_BIN_DIR "/orvenda"), {});
    return process;
}

bool tst_CrashSafety::waitUntilReady(QProcess& process, qint64* elapsedMs)
{
    QElapsedTimer timer;
    timer.start();
    if (!process.waitForStarted(10000))
        return false;
    // The running copy answers an activation (it closes the connection) once its message
    // loop runs, that is once the window is built and shown.
    const QString socket = m_data.filePath(QStringLiteral("orvenda.socket"));
    while (timer.elapsed() < 30000) {
        QLocalSocket probe;
        probe.connectToServer(socket);
        if (probe.waitForConnected(100)) {
            probe.write("activate\n");
            probe.waitForBytesWritten(1000);
            if (probe.state() == QLocalSocket::UnconnectedState ||
                probe.waitForDisconnected(10000)) {
                if (elapsedMs)
                    *elapsedMs = timer.elapsed();
                return true;
            }
        }
        if (process.state() != QProcess::Running)
            return false;
        QThread::msleep(5);
    }
    return false;
}

void tst_CrashSafety::killedAtRandomMoments()
{
    const int runs = qEnvironmentVariableIsSet("ORVENDA_CRASH_RUNS")
                         ? qEnvironmentVariableIntValue("ORVENDA_CRASH_RUNS")
                         : 50;
    const quint32 seed = qEnvironmentVariableIsSet("ORVENDA_CRASH_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ORVENDA_CRASH_SEED"))
                             : QRandomGenerator::system()->generate();
    qInfo("%d runs, seed %u", runs, seed);
    QRandomGenerator random(seed);
    const QStringList allowed{QStringLiteral("grid.grd"), QStringLiteral("gridNon.grd"),
                              QStringLiteral("orvenda.lock")};
    // The weekday archive that every start writes (each of its files whole, or not there).
    const QRegularExpression weekdayArchive(QStringLiteral("^Backup[1-7]\\.(arb|AR[2-6])$"));
    // A kill between the temporary file's creation and its rename leaves that temporary file
    // (the data file itself is whole, old or new), of a task file or of an archive file.
    const QRegularExpression unfinishedSave(
        QStringLiteral("^(grid(Non)?\\.grd|Backup[1-7]\\.(arb|AR[2-6]))\\.[A-Za-z0-9]{6}$"));
    int killedWhileSaving = 0;
    for (int run = 0; run < runs; ++run) {
        QVERIFY(reset());
        QFile::remove(m_data.filePath(QStringLiteral("orvenda.socket")));
        std::unique_ptr<QProcess> process(start());
        QVERIFY(process->waitForStarted(10000));
        const bool duringStart = random.bounded(4) == 0;
        if (duringStart) {
            QThread::msleep(random.bounded(int(m_readyMs) + 1));
        } else {
            QVERIFY2(waitUntilReady(*process), qPrintable(QStringLiteral("run %1").arg(run)));
            ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
            QThread::msleep(random.bounded(int(m_saveMs * 6 / 5) + 1));
        }
        const bool wasRunning = process->state() == QProcess::Running;
        ::kill(static_cast<pid_t>(process->processId()), SIGKILL);
        QVERIFY(process->waitForFinished(10000));
        if (!duringStart && wasRunning)
            ++killedWhileSaving;

        const QString where = QStringLiteral("run %1 of seed %2").arg(run).arg(seed);
        const QByteArray store = bytesOf(m_data.filePath(QStringLiteral("grid.grd")));
        const QByteArray todo = bytesOf(m_data.filePath(QStringLiteral("gridNon.grd")));
        QVERIFY2(store == m_oldStore || store == m_newStore, qPrintable(where));
        QVERIFY2(todo == m_oldTodo || todo == m_newTodo, qPrintable(where));
        QVERIFY2(parsesWhole(store) && parsesWhole(todo), qPrintable(where));
        const QStringList files = QDir(m_data.path()).entryList(QDir::Files | QDir::Hidden);
        // The lock of the killed copy (and the marker QLockFile uses while it takes over a
        // stale lock) may stay: the next start takes it over.
        for (const QString& file : files)
            QVERIFY2(allowed.contains(file) || file.startsWith(QLatin1String("orvenda.lock.")) ||
                         weekdayArchive.match(file).hasMatch() ||
                         unfinishedSave.match(file).hasMatch(),
                     qPrintable(where + QStringLiteral(": ") + file));
    }
    qInfo("%d runs, %d killed during the exit save", runs, killedWhileSaving);
}

QTEST_GUILESS_MAIN(tst_CrashSafety)
#include "tst_CrashSafety.moc"
