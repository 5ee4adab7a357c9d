#include "platform/ui/SingleInstance.h"

#include <QFile>
#include <QHostInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class tst_SingleInstance final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void secondCopyAsksTheFirstToComeForward();
    void staleLockFromACrashIsTakenOver();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void tst_SingleInstance::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", m_runtime->path().toUtf8());
}

void tst_SingleInstance::secondCopyAsksTheFirstToComeForward()
{
    SingleInstance first(QStringLiteral("orvenda-test"));
    QVERIFY(first.tryBecomePrimary());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);
    SingleInstance second(QStringLiteral("orvenda-test"));
    QVERIFY(!second.tryBecomePrimary());
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 5000);
}

void tst_SingleInstance::staleLockFromACrashIsTakenOver()
{
    // A lock whose owner process is gone, and the socket file it left behind.
    const QString base = m_runtime->filePath(QStringLiteral("orvenda-test-%1").arg(getuid()));
    QFile lock(base + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("999999\norvenda\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(base + QStringLiteral(".socket"));
    QVERIFY(socket.open(QIODevice::WriteOnly));
    socket.close();

    SingleInstance next(QStringLiteral("orvenda-test"));
    QVERIFY(next.tryBecomePrimary());
    QSignalSpy raised(&next, &SingleInstance::activationRequested);
    SingleInstance later(QStringLiteral("orvenda-test"));
    QVERIFY(!later.tryBecomePrimary());
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 5000);
}

QTEST_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
