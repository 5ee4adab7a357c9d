// The version document of the maker's version service, and the addresses the Help menu builds.
#include "help/VersionCheck.h"

#include <QUrlQuery>
#include <QtTest>

class tst_VersionCheck final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void versionFile_data();
    void versionFile();
    void urlsAreBuiltWhole();
};

// The rows rest on the program's own version being 3.9.6. The comparison is for equal text, not
// for order: 3.9.5 differs and so counts as out of date, and so does 3.9.6 with a blank after it.
void tst_VersionCheck::versionFile_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("outOfDate");
    QTest::newRow("same") << QByteArray("3.9.6\r\nMay 1\r\n") << true << false;
    QTest::newRow("older is out of date too") << QByteArray("3.9.5\nMay 1\n") << true << true;
    QTest::newRow("trailing space") << QByteArray("3.9.6 \nMay 1") << true << true;
    QTest::newRow("empty") << QByteArray() << false << true;
    // The length of 7 keeps the two NUL bytes, 5 characters plus 2. Without it the array would end
    // before the first NUL and be the plain text 3.9.6.
    QTest::newRow("binary") << QByteArray("3.9.6\0\0", 7) << false << true;
    QTest::newRow("long first line") << QByteArray(500, '9') << false << true;
}

// A document that is not valid is reported as out of date as well, so a caller has to look at
// valid before it trusts the answer of isOutOfDate.
void tst_VersionCheck::versionFile()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(bool, outOfDate);
    const VersionCheck::VersionInfo info = VersionCheck::parseVersionFile(body);
    QCOMPARE(info.valid, valid);
    QCOMPARE(VersionCheck::isOutOfDate(info), outOfDate);
}

void tst_VersionCheck::urlsAreBuiltWhole()
{
    QCOMPARE(VersionCheck::documentUrl(QStringLiteral("http://example.org/base"),
                                       QStringLiteral("ver.txt"))
                 .toString(),
             QStringLiteral("http://example.org/base/version/orvenda/ver.txt"));
    // A base with another scheme than http, or with none at all, gives an invalid QUrl instead of
    // an address that could be opened.
    QVERIFY(!VersionCheck::documentUrl(QStringLiteral("file:///etc"), QStringLiteral("ver.txt"))
                 .isValid());
    QVERIFY(!VersionCheck::documentUrl(QStringLiteral("not a url"), QStringLiteral("ver.txt"))
                 .isValid());
    const QUrl mail = VersionCheck::recommendMailUrl(QStringLiteral("anna@example.org"),
                                                     QStringLiteral("http://www.quillmere.com"));
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.path(), QStringLiteral("anna@example.org"));
    // The subject holds a blank, which is encoded in the link, so it is compared fully decoded.
    QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Software recommendation"));
    // A text that tries to add fields to the link is refused.
    QVERIFY(!VersionCheck::recommendMailUrl(QStringLiteral("a@b.org?bcc=c@d.org"), QString())
                 .isValid());
    // The ampersand is refused even with no question mark before it.
    QVERIFY(!VersionCheck::recommendMailUrl(QStringLiteral("a@b.org&cc=x@y"), QString()).isValid());
    QVERIFY(
        !VersionCheck::recommendMailUrl(QStringLiteral("e-mail of friend"), QString()).isValid());
}

QTEST_GUILESS_MAIN(tst_VersionCheck)
#include "tst_VersionCheck.moc"
