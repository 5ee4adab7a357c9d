/*
 * Checks how accepted certificate digests are kept in one settings string, as host=digest entries
 * parted by spaces. The data tables feed two tests: one reads the digests of a host out of such a
 * string, the other adds a digest for dav.example.org and reads it back through the same lookup.
 * Both functions work on the strings given to them, so the tests set up no server and no settings.
 */
#include "sync/AcceptedCertificates.h"

#include <QtTest>

class tst_AcceptedCertificates final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forHost_data();
    void forHost();
    void accept_data();
    void accept();
};

void tst_AcceptedCertificates::forHost_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("digests");
    QTest::newRow("none") << QString() << QStringLiteral("dav.example.org") << QStringList();
    QTest::newRow("another host's only") << QStringLiteral("other.example.org=aa")
                                         << QStringLiteral("dav.example.org") << QStringList();
    // Two spaces between the entries: the empty piece between them must not count as an entry or
    // hide the one after it.
    QTest::newRow("among others") << QStringLiteral("other.example.org=aa  dav.example.org=bb")
                                  << QStringLiteral("dav.example.org")
                                  << QStringList{QStringLiteral("bb")};
    QTest::newRow("host names ignore case")
        << QStringLiteral("DAV.example.org=bb") << QStringLiteral("dav.example.org")
        << QStringList{QStringLiteral("bb")};
    QTest::newRow("a longer name is another host")
        << QStringLiteral("dav.example.org.evil=bb") << QStringLiteral("dav.example.org")
        << QStringList();
}

void tst_AcceptedCertificates::forHost()
{
    QFETCH(QString, setting);
    QFETCH(QString, host);
    QFETCH(QStringList, digests);
    QCOMPARE(AcceptedCertificates::forHost(setting, host), digests);
}

void tst_AcceptedCertificates::accept_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << QString() << QStringLiteral("dav.example.org=cc");
    QTest::newRow("beside another host's")
        << QStringLiteral("other.example.org=aa")
        << QStringLiteral("other.example.org=aa dav.example.org=cc");
    // Both entries for the host go, bb and the dd written in another case; the other host's aa
    // stays and cc is added at the end.
    QTest::newRow("a changed certificate replaces the old one")
        << QStringLiteral("dav.example.org=bb other.example.org=aa Dav.Example.org=dd")
        << QStringLiteral("other.example.org=aa dav.example.org=cc");
}

void tst_AcceptedCertificates::accept()
{
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    const QString after = AcceptedCertificates::accept(setting, QStringLiteral("dav.example.org"),
                                                       QStringLiteral("cc"));
    QCOMPARE(after, expected);
    // The lookup must find just the new digest, so that an old one does not go on being accepted.
    QCOMPARE(AcceptedCertificates::forHost(after, QStringLiteral("dav.example.org")),
             QStringList{QStringLiteral("cc")});
}

QTEST_GUILESS_MAIN(tst_AcceptedCertificates)
#include "tst_AcceptedCertificates.moc"
