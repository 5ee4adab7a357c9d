/*
 * Checks that a folder has one primary copy at a time: the first SingleInstance on it wins
 * tryBecomePrimary(), a later one is refused, and the first then emits activationRequested. All
 * copies live in this one process, so the tests wait for the signal with the event loop running.
 * Each test gets a fresh folder, in which the lock and socket files named after "orvenda-test"
 * lie. The takeover tests plant leftover files there before they make a guard, then check that the
 * new primary in turn refuses the next copy.
 */
#include "platform/ui/SingleInstance.h"

#include <QFile>
#include <QHostInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class tst_SingleInstance final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void secondCopyOnTheFolderAsksTheFirstToComeForward();
    void copyOnAnotherFolderRunsOnItsOwn();
    void staleLockFromACrashIsTakenOver();
    void ownerlessLockFromACopyKilledAsItTookItIsTakenOver_data();
    void ownerlessLockFromACopyKilledAsItTookItIsTakenOver();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_SingleInstance::init()
{
    // Qt Test calls init() before each test and each data row. Replacing the pointer removes the
    // former folder with its files, so no lock is carried over.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void tst_SingleInstance::secondCopyOnTheFolderAsksTheFirstToComeForward()
{
    // Each copy has a runtime folder of its own: the guard does not depend on it.
    QTemporaryDir firstRuntime;
    QTemporaryDir secondRuntime;
    qputenv("XDG_RUNTIME_DIR", firstRuntime.path().toUtf8());
    SingleInstance first(QStringLiteral("orvenda-test"), m_folder->path());
    QVERIFY(first.tryBecomePrimary());
    // The spy must exist before the second copy asks, or the signal could be missed.
    QSignalSpy raised(&first, &SingleInstance::activationRequested);
    qputenv("XDG_RUNTIME_DIR", secondRuntime.path().toUtf8());
    SingleInstance second(QStringLiteral("orvenda-test"), m_folder->path());
    QVERIFY(!second.tryBecomePrimary());
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 5000);
    QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("orvenda-test.lock"))));
}

void tst_SingleInstance::copyOnAnotherFolderRunsOnItsOwn()
{
    QTemporaryDir other;
    SingleInstance first(QStringLiteral("orvenda-test"), m_folder->path());
    QVERIFY(first.tryBecomePrimary());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);
    SingleInstance elsewhere(QStringLiteral("orvenda-test"), other.path());
    QVERIFY(elsewhere.tryBecomePrimary());
    // This copy is refused by the one on the other folder, so the first must hear nothing of it.
    SingleInstance again(QStringLiteral("orvenda-test"), other.path());
    QVERIFY(!again.tryBecomePrimary());
    QCOMPARE(raised.count(), 0);
}

void tst_SingleInstance::staleLockFromACrashIsTakenOver()
{
    // A lock whose owner process is gone, and the socket file it left behind.
    const QString base = m_folder->filePath(QStringLiteral("orvenda-test"));
    QFile lock(base + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Written in the form of a QLockFile: process id, application name, host name. The host must
    // be this one, because a process id can be looked up only on its own machine. 999999 is taken
    // as an id that no process has.
    lock.write("999999\norvenda\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(base + QStringLiteral(".socket"));
    QVERIFY(socket.open(QIODevice::WriteOnly));
    // An empty plain file now occupies the socket's path, where nobody listens.
    socket.close();

    SingleInstance next(QStringLiteral("orvenda-test"), m_folder->path());
    QVERIFY(next.tryBecomePrimary());
    QSignalSpy raised(&next, &SingleInstance::activationRequested);
    // A further copy shows that the takeover is complete: the lock holds, and the request gets
    // through despite the old socket file.
    SingleInstance later(QStringLiteral("orvenda-test"), m_folder->path());
    QVERIFY(!later.tryBecomePrimary());
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 5000);
}

void tst_SingleInstance::ownerlessLockFromACopyKilledAsItTookItIsTakenOver_data()
{
    QTest::addColumn<bool>("deadOwner");    // the lock names a process that is gone
    QTest::addColumn<QString>("ownerless"); // the file made and left without its owner
    QTest::newRow("the lock itself") << false << "orvenda-test.lock";
    // Here two files are left: the dead copy's lock and the empty marker of another copy that was
    // killed while removing it.
    QTest::newRow("the marker of a takeover, over a dead copy's lock")
        << true << "orvenda-test.lock.rmlock";
}

void tst_SingleInstance::ownerlessLockFromACopyKilledAsItTookItIsTakenOver()
{
    QFETCH(bool, deadOwner);
    QFETCH(QString, ownerless);
    if (deadOwner) {
        QFile lock(m_folder->filePath(QStringLiteral("orvenda-test.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("999999\norvenda\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    // Made a while ago, then the process was killed before it wrote its name into it.
    QFile left(m_folder->filePath(ownerless));
    QVERIFY(left.open(QIODevice::WriteOnly));
    // An empty lock may also belong to a live copy about to write its name, so only its age tells
    // them apart. Ten seconds back makes it old without a wait in the test.
    QVERIFY(left.setFileTime(QDateTime::currentDateTime().addSecs(-10),
                             QFileDevice::FileModificationTime));
    left.close();

    QElapsedTimer timer;
    timer.start();
    SingleInstance next(QStringLiteral("orvenda-test"), m_folder->path());
    QVERIFY(next.tryBecomePrimary());
    // The takeover must be quick, not the end of a long wait for the lock.
    QVERIFY(timer.elapsed() < 1000);
    SingleInstance later(QStringLiteral("orvenda-test"), m_folder->path());
    QVERIFY(!later.tryBecomePrimary());
}

QTEST_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
