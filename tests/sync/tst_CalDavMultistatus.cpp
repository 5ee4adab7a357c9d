// WebDAV multistatus answers as the servers write them.
#include "sync/CalDavMultistatus.h"

#include <QtTest>

// Hands literal XML to CalDavMultistatus::parse(), with no server or network, and checks the ok
// flag, the responses and the sync token that come back. Qt Test runs supportedReports_data()
// first, then supportedReports() once for each row it added.
class tst_CalDavMultistatus final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void supportedReports_data();
    void supportedReports();
    void propertiesOfAFailedPropstatAreLeftOut();
    void brokenDocument();
};

void tst_CalDavMultistatus::supportedReports_data()
{
    // Both rows name the same two reports in the same order, so one expected list in
    // supportedReports() serves for either way of writing them.
    QTest::addColumn<QByteArray>("set");
    // As RFC 3253 writes it (Radicale), and without the report element (Xandikos).
    QTest::newRow("report elements") << QByteArray(
        "<d:supported-report><d:report><d:sync-collection/></d:report></d:supported-report>"
        "<d:supported-report><d:report><c:calendar-multiget/></d:report></d:supported-report>");
    QTest::newRow("names alone") << QByteArray(
        "<d:supported-report><d:sync-collection/></d:supported-report>"
        "<d:supported-report><c:calendar-multiget/></d:supported-report>");
}

void tst_CalDavMultistatus::supportedReports()
{
    QFETCH(QByteArray, set);
    const CalDavMultistatus status = CalDavMultistatus::parse(
        "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:response><d:href>/cal/tasks/</d:href>"
        "<d:propstat><d:prop><d:supported-report-set>" +
        set +
        "</d:supported-report-set><d:displayname>Tasks</d:displayname></d:prop>"
        "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>");
    QVERIFY(status.ok);
    QCOMPARE(status.responses.size(), 1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    // The order counts too: the names must come in document order, without their prefix.
    QCOMPARE(status.responses.first().supportedReports,
             (QStringList{QStringLiteral("sync-collection"), QStringLiteral("calendar-multiget")}));
    QCOMPARE(status.responses.first().displayName, QStringLiteral("Tasks"));
}

// One response holds two propstat blocks, 200 with an etag and 404 with a display name. Only the
// first may reach the result.
void tst_CalDavMultistatus::propertiesOfAFailedPropstatAreLeftOut()
{
    const CalDavMultistatus status = CalDavMultistatus::parse(
        "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/cal/tasks/a.ics</d:href>"
        "<d:propstat><d:prop><d:getetag>\"1\"</d:getetag></d:prop>"
        "<d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
        "<d:propstat><d:prop><d:displayname>nope</d:displayname></d:prop>"
        "<d:status>HTTP/1.1 404 Not Found</d:status></d:propstat></d:response>"
        "<d:sync-token>t1</d:sync-token></d:multistatus>");
    QVERIFY(status.ok);
    // The quotes are part of the etag and must survive parsing.
    QCOMPARE(status.responses.first().etag, QStringLiteral("\"1\""));
    QVERIFY(status.responses.first().displayName.isEmpty());
    // The token stands beside the responses, not inside one.
    QCOMPARE(status.syncToken, QStringLiteral("t1"));
}

void tst_CalDavMultistatus::brokenDocument()
{
    // Cut off in the middle: the elements are never closed.
    QVERIFY(!CalDavMultistatus::parse("<d:multistatus xmlns:d=\"DAV:\"><d:response>").ok);
    // Well-formed XML, such as a login or start page, but with the wrong root element.
    QVERIFY(!CalDavMultistatus::parse("<html><body>Welcome</body></html>").ok);
    QVERIFY(!CalDavMultistatus::parse("\x01\xff garbage").ok);
    // The root has the right local name in a namespace other than DAV:, so the name alone must not
    // be enough.
    QVERIFY(!CalDavMultistatus::parse("<multistatus xmlns=\"urn:other\"/>").ok);
}

QTEST_GUILESS_MAIN(tst_CalDavMultistatus)
#include "tst_CalDavMultistatus.moc"
