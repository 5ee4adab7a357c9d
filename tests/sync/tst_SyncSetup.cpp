// The words a sync's end is told in (the window's details and orvenda-cli), the account read
// from the settings, and the hand-over lines between orvenda-cli and the organiser.
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "support/TestEnvironment.h"
#include "sync/CalDavError.h"
#include "sync/SyncHandOver.h"
#include "sync/SyncSetup.h"

#include <QtTest>

class tst_SyncSetup final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void details_data();
    void details();
    void notSetUp_data();
    void notSetUp();
    void handOverRoundTrip();
};

// The "ok" column decides which half of the text is built: what was synced, with the conflicts if
// there are any, or the error followed by what to do next.
void tst_SyncSetup::details_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("conflicts");
    QTest::addColumn<QString>("expected");

    QTest::newRow("synced") << true << 0 << QStringList() << QStringLiteral("Synced: 2 sent.");
    QTest::newRow("conflicts")
        << true << 0 << QStringList{QStringLiteral("Dentist")}
        << QStringLiteral("Synced: 2 sent.\n\nChanged on both sides (the other version is kept "
                          "as a task whose notes start with \"Conflict copy: \"):\nDentist");
    QTest::newRow("refused")
        << false << 401 << QStringList()
        << QStringLiteral("Denied.\n\nThe server answered 401.\n\nNothing was lost: the next "
                          "sync goes on from here.");
    // The status here is a constant of CalDavError in place of an HTTP answer, so no "The server
    // answered" line is expected, but the fingerprint and how to accept it.
    QTest::newRow("untrusted certificate")
        << false << CalDavError::UntrustedCertificate << QStringList()
        << QStringLiteral("Denied.\n\nSHA-256: ab12\nTo trust it, press \"Sync now\" on the page "
                          "Sync of the options and answer Yes.\n\nNothing was lost: the next "
                          "sync goes on from here.");
}

void tst_SyncSetup::details()
{
    QFETCH(bool, ok);
    QFETCH(int, status);
    QFETCH(QStringList, conflicts);
    QFETCH(QString, expected);
    // Each row gets the same count and the same errorDetail, whether its text should use them or
    // not. The 401 row thus also proves that "ab12" is told only for the certificate, and the
    // failed rows that "2 sent" is left out.
    SyncSummary summary;
    summary.ok = ok;
    summary.sent = 2;
    summary.errorStatus = status;
    summary.error = ok ? QString() : QStringLiteral("Denied.");
    summary.errorDetail = QStringLiteral("ab12");
    summary.conflictTasks = conflicts;
    QCOMPARE(SyncTelling::details(summary), expected);
}

// Each row lacks something an account needs. The last has a user and an address with a scheme, but
// the address names no host, so a test for an empty text alone would let it through.
void tst_SyncSetup::notSetUp_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::newRow("nothing") << QString() << QString();
    QTest::newRow("no user") << QStringLiteral("https://dav.example.org/") << QString();
    QTest::newRow("no host") << QStringLiteral("https://") << QStringLiteral("anna");
}

void tst_SyncSetup::notSetUp()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    TestEnvironment env;
    {
        // The store is gone at the end of this block, so fromSettings() reads what was written and
        // not through an object the test still holds.
        SettingsStore settings;
        write(settings, Opt::Sync::Server, server);
        write(settings, Opt::Sync::User, user);
    }
    const SyncSetup setup = SyncSetup::fromSettings();
    QVERIFY(!setup.account);
    QCOMPARE(setup.text, QStringLiteral("Sync: set up the account in Options, page Sync."));
    QCOMPARE(setup.detail, QStringLiteral("No server address or user name is set."));
}

void tst_SyncSetup::handOverRoundTrip()
{
    QVERIFY(SyncHandOver::isRequest(SyncHandOver::request()));
    // A well-formed JSON object of another kind must not pass for a request, nor may bytes that
    // are not JSON at all.
    QVERIFY(!SyncHandOver::isRequest(R"({"kind":"done","key":"todo.1"})"));
    QVERIFY(!SyncHandOver::isRequest("not json"));
    // Quotes and line breaks in both texts are what JSON has to escape. Written raw, a break would
    // split the answer in two, which the check for '\n' below rules out.
    const SyncHandOver::Answer answer{false, QStringLiteral("Sync failed: \"x\"\n"),
                                      QStringLiteral("line\nline")};
    const QByteArray json = SyncHandOver::toJson(answer);
    QVERIFY(!json.contains('\n')); // one line on the socket
    const auto back = SyncHandOver::fromJson(json);
    QVERIFY(back);
    QCOMPARE(back->ok, answer.ok);
    QCOMPARE(back->text, answer.text);
    QCOMPARE(back->detail, answer.detail);
    // JSON with other keys gives no answer at all, rather than one filled with default values that
    // could be taken for a real result.
    QVERIFY(!SyncHandOver::fromJson(R"({"status":"refused","key":"","error":"x"})"));
}

QTEST_GUILESS_MAIN(tst_SyncSetup)
#include "tst_SyncSetup.moc"
