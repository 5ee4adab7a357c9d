// The sync password from a netrc file, for a sync without a desktop.
#include "sync/NetrcFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks NetrcFile::password against real files written to a temporary directory. Each row of
// password_data() drives one run of password(), which writes the row's bytes, limits the file to
// its owner and asks for ann at dav.example.org. The last test keeps a matching entry and varies
// the permissions instead, expecting a refusal with a message.
class tst_NetrcFile final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void password_data();
    void password();
    void fileOthersMayReadIsNotUsed();
};

void tst_NetrcFile::password_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected"); // "-" for none
    QTest::newRow("one line") << QByteArray("machine dav.example.org login ann password s3cret\n")
                              << QStringLiteral("s3cret");
    QTest::newRow("over lines, host in capitals")
        << QByteArray("machine DAV.example.org\n\tlogin ann\n\tpassword s3cret\n")
        << QStringLiteral("s3cret");
    // The first line fails on the host and the second on the login, so the search must go on past
    // an entry for the right host.
    QTest::newRow("the first entry that fits")
        << QByteArray("machine other.org login ann password no\n"
                      "machine dav.example.org login bob password no\n"
                      "machine dav.example.org login ann password yes\n")
        << QStringLiteral("yes");
    QTest::newRow("default") << QByteArray("machine other.org login ann password no\n"
                                           "default login ann password any\n")
                             << QStringLiteral("any");
    QTest::newRow("no login: any user")
        << QByteArray("machine dav.example.org password open\n") << QStringLiteral("open");
    // Without the C++ escapes the file holds "a b\"c": the quotes keep the space and the backslash
    // keeps the inner quote.
    QTest::newRow("quoted") << QByteArray(
                                   "machine dav.example.org login ann password \"a b\\\"c\"\n")
                            << QStringLiteral("a b\"c");
    // The blank line ends the macro. The entry inside it would fit too, and would give "macro" if
    // the body were read as entries.
    QTest::newRow("macro skipped")
        << QByteArray("macdef init\nmachine dav.example.org login ann password macro\n\n"
                      "machine dav.example.org login ann password real\n")
        << QStringLiteral("real");
    QTest::newRow("another host") << QByteArray("machine other.org login ann password no\n")
                                  << QStringLiteral("-");
    QTest::newRow("another user") << QByteArray("machine dav.example.org login bob password no\n")
                                  << QStringLiteral("-");
    QTest::newRow("no password") << QByteArray("machine dav.example.org login ann\n")
                                 << QStringLiteral("-");
}

void tst_NetrcFile::password()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".netrc"));
    QFile netrc(path);
    QVERIFY(netrc.open(QIODevice::WriteOnly));
    netrc.write(file);
    // Closing flushes the buffered bytes, which the lookup then reads through the path.
    netrc.close();
    // The umask may leave a new file readable by others, which would get it refused whatever the
    // row holds.
    QVERIFY(netrc.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QString problem;
    const std::optional<QString> found = NetrcFile::password(
        path, QStringLiteral("dav.example.org"), QStringLiteral("ann"), &problem);
    QCOMPARE(found.value_or(QStringLiteral("-")), expected);
    // Holds for the "-" rows too: finding no password is not reported as a problem.
    QVERIFY(problem.isEmpty());
    QVERIFY(!NetrcFile::password(dir.filePath(QStringLiteral("none")),
                                 QStringLiteral("dav.example.org"), QStringLiteral("ann")));
}

void tst_NetrcFile::fileOthersMayReadIsNotUsed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".netrc"));
    QFile netrc(path);
    QVERIFY(netrc.open(QIODevice::WriteOnly));
    netrc.write("machine dav.example.org login ann password s3cret\n");
    netrc.close();
    // One extra bit at a time, so each must be enough for a refusal: ReadGroup gives 0640,
    // WriteOther 0602.
    for (const QFileDevice::Permission extra :
         {QFile::ReadGroup, QFile::ReadOther, QFile::WriteGroup, QFile::WriteOther}) {
        QVERIFY(netrc.setPermissions(QFile::ReadOwner | QFile::WriteOwner | extra));
        // Fresh in each round, so a message left from the round before cannot pass the comparison.
        QString problem;
        QVERIFY(!NetrcFile::password(path, QStringLiteral("dav.example.org"), QStringLiteral("ann"),
                                     &problem));
        // arg() replaces both %1 with the path.
        QCOMPARE(problem, QStringLiteral("other users may read or change %1, so it is not "
                                         "used (chmod 600 %1)")
                              .arg(path));
    }
}

QTEST_GUILESS_MAIN(tst_NetrcFile)
#include "tst_NetrcFile.moc"
