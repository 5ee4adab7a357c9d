// The version check against a small HTTP server on the loopback address.
#include "help/ui/VersionCheckDialog.h"
#include "platform/DateSerial.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "support/TestEnvironment.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <optional>

namespace {
// Answers every GET with the document of its path; an unknown path gets 404.
class LoopbackServer final : public QObject
{
public:
    // Keyed by the whole path with its leading slash. It is looked up at each request, so
    // documents may be added after start().
    QHash<QByteArray, QByteArray> documents;
    QList<QByteArray> paths;

    // Must run before base() is used, as the port is known only once the server listens. One
    // newConnection signal may stand for several waiting sockets, so the loop takes them until
    // none is left.
    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
        // With no port given the system picks a free one, so test programs running side by side do
        // not collide.
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString base() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }

private:
    // The request line is split at its blanks: "GET /a HTTP/1.1" gives "/a" as item 1. Without a
    // blank, value(1) is empty and the answer is 404, unless a document has the empty path.
    void answer(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        const QByteArray path = request.split(' ').value(1);
        paths.append(path);
        const bool found = documents.contains(path);
        const QByteArray body = documents.value(path);
        socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the waiting bytes are written, so even the body of 2 MB is not cut off
        // here.
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
};
} // namespace

class tst_VersionCheckDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row, so every row starts with empty logs
    // and with the clock at January 1, 2007, which the check of Days below relies on.
    void init() { m_env.emplace(QDateTime(QDate(2007, 1, 1), QTime(10, 0))); }
    void cleanup() { m_env.reset(); }
    void versionCheck_data();
    void versionCheck();
    void versionCheckWithoutConnection();

private:
    // Holds a value only between init() and cleanup(); the tests use it without asking.
    std::optional<TestEnvironment> m_env;
};

// Each row gives the body of ver.txt, the one message box expected and the status text. The first
// line of the body is the version and the second the date, and both line endings, with and without
// a carriage return, occur.
void tst_VersionCheckDialog::versionCheck_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("status");
    QTest::newRow("up to date") << QByteArray("3.9.6\r\nMarch 3, 2007\r\n")
                                << QStringList{"Information: You have the latest version - 3.9.6"}
                                << "You have the latest version - 3.9.6";
    QTest::newRow("new version") << QByteArray("4.0.1\r\nJune 1, 2007\r\n")
                                 << QStringList{"Warning: Your version is out of date.  You have "
                                                "version \"3.9.6\", the latest "
                                                "version is \"4.0.1\" last updated on June 1, 2007"}
                                 << "Out of date!  Last version was on June 1, 2007";
    QTest::newRow("trailing space is out of date")
        << QByteArray("3.9.6 \nMay 5\n")
        << QStringList{"Warning: Your version is out of date.  You have version \"3.9.6\", the "
                       "latest "
                       "version is \"3.9.6 \" last updated on May 5"}
        << "Out of date!  Last version was on May 5";
    QTest::newRow("empty document")
        << QByteArray()
        << QStringList{"Error: The version information from the web site could not be read."}
        << "Error : the version information could not be read";
    QTest::newRow("not the expected text")
        << QByteArray("<html><body>" + QByteArray(200, 'x') + "</body></html>")
        << QStringList{"Error: The version information from the web site could not be read."}
        << "Error : the version information could not be read";
    // This document is refused for its size. The box is the same as for a failed connection, and
    // only the status text tells the reason.
    QTest::newRow("huge document")
        << QByteArray(2 * 1024 * 1024, 'x')
        << QStringList{"Error: Could not establish connection to internet."}
        << "Error : the document is too large";
}

// The server lives in the same thread as the dialog, so it can answer only while checkVersionNow()
// lets events run. The results are read right after the call, which therefore has to return only
// when the check has ended.
void tst_VersionCheckDialog::versionCheck()
{
    QFETCH(QByteArray, version);
    QFETCH(QStringList, boxes);
    QFETCH(QString, status);
    LoopbackServer server;
    QVERIFY(server.start());
    server.documents.insert("/version/orvenda/ver.txt", version);
    server.documents.insert("/version/orvenda/note.rtf", "{\\rtf1\\ansi News\\par Fixed things}");
    server.documents.insert("/version/orvenda/update.htm", "<html></html>");
    VersionCheckDialog dialog(server.base());
    dialog.checkVersionNow();
    QCOMPARE(m_env->boxes().log(), boxes);
    QCOMPARE(dialog.statusText(), status);
    // An out-of-date version counts as a successful check too; only the Error boxes do not.
    const bool checked = boxes.first().startsWith(QLatin1String("Information")) ||
                         boxes.first().startsWith(QLatin1String("Warning"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btUpdate"))->isEnabled(), checked);
    SettingsStore settings;
    // A successful check stores the day of the test clock as a serial number. After a failed one
    // the option still reads -1, so the failure is not recorded as a check done that day.
    QCOMPARE(read(settings, Opt::Days), checked ? DateSerial::fromDate(QDate(2007, 1, 1)) : -1);
    if (!checked)
        return;
    // The list is compared whole, so the click must open the update page and nothing else may have
    // gone to the shell before it.
    dialog.findChild<QPushButton*>(QStringLiteral("btUpdate"))->click();
    QCOMPARE(m_env->shell().log(),
             QStringList{QStringLiteral("open ") + server.base() + "/version/orvenda/update.htm"});
}

void tst_VersionCheckDialog::versionCheckWithoutConnection()
{
    // A port nobody listens on: the connection is refused.
    quint16 port = 0;
    {
        // Listening for a moment yields a port number that was free; the end of the block closes
        // it again, so the connection is refused at once instead of running into a timeout.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    VersionCheckDialog dialog(QStringLiteral("http://127.0.0.1:%1").arg(port));
    dialog.checkVersionNow();
    QCOMPARE(m_env->boxes().log(),
             QStringList{"Error: Could not establish connection to internet."});
    // Only the start is compared, as the wording after it is not fixed by this test.
    QVERIFY(dialog.statusText().startsWith(QLatin1String("Error : ")));
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btUpdate"))->isEnabled());
}

QTEST_MAIN(tst_VersionCheckDialog)
#include "tst_VersionCheckDialog.moc"
