// The daily alarms dialog, the sound file chooser and the version check (against a small HTTP
// server on the loopback address).
#include "alarms/DailyAlarms.h"
#include "alarms/ui/AlarmPanel.h"
#include "alarms/ui/DailyAlarmsDialog.h"
#include "alarms/ui/SoundFileDialog.h"
#include "help/VersionCheck.h"
#include "help/ui/VersionCheckDialog.h"
#include "platform/DateSerial.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeEdit>
#include <QtTest>

#include <optional>

namespace {
// Answers every GET with the document of its path; an unknown path gets 404.
class LoopbackServer final : public QObject
{
public:
    QHash<QByteArray, QByteArray> documents;
    QList<QByteArray> paths;

    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString base() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }

private:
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
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
};
} // namespace

class tst_AlarmDialogs final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env.emplace(QDateTime(QDate(2007, 1, 1), QTime(10, 0))); }
    void cleanup() { m_env.reset(); }
    void dailyAlarmsRoundTrip();
    void dailyAlarmsRefusesBadRows_data();
    void dailyAlarmsRefusesBadRows();
    void dailyAlarmsCancelKeepsTable();
    void soundChooser_data();
    void soundChooser();
    void versionCheck_data();
    void versionCheck();
    void versionCheckWithoutConnection();
    void urlsAreBuiltWhole();

private:
    std::optional<TestEnvironment> m_env;
};

void tst_AlarmDialogs::dailyAlarmsRoundTrip()
{
    DailyAlarms table;
    DailyAlarm wake;
    wake.enabled = true;
    wake.hour = 6;
    wake.minute = 45;
    wake.description = QStringLiteral("Wake up");
    wake.soundFile = QStringLiteral("/music/morning.mp3");
    wake.days = {false, true, true, true, true, true, false};
    table.set(0, wake);
    DailyAlarm off;
    off.description = QStringLiteral("not enabled, any text");
    off.days.fill(true);
    table.set(9, off);
    DailyAlarmsDialog dialog(table);
    // Row 3 is edited in the dialog.
    dialog.findChild<QCheckBox*>(QStringLiteral("cb3OK"))->setChecked(true);
    dialog.findChild<QTimeEdit*>(QStringLiteral("dtTime3"))->setTime(QTime(13, 5));
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QString(100, u'x'));
    dialog.findChild<QCheckBox*>(QStringLiteral("cb3Sun"))->setChecked(false);
    dialog.findChild<QCheckBox*>(QStringLiteral("cb3Mon"))->setChecked(true);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->toolTip(),
             QStringLiteral("/music/morning.mp3"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(m_env->boxes().log().isEmpty());
    QCOMPARE(table.at(2).hour, 13);
    QCOMPARE(table.at(2).description.size(), 80);
    QCOMPARE(table.at(2).days[0], false);

    SettingsStore settings;
    DailyAlarms read;
    read.ReadDailyAlarmSettings(settings);
    for (int i = 0; i < DailyAlarms::Count; ++i)
        QCOMPARE(read.at(i), table.at(i));
    QCOMPARE(settings.ReadString(QStringLiteral("DailyOptions"), QStringLiteral("Time1"), {}),
             QStringLiteral("06:45:00"));
    QCOMPARE(settings.ReadString(QStringLiteral("DailyOptions"), QStringLiteral("Sun3"), {}),
             QStringLiteral("0"));
}

void tst_AlarmDialogs::dailyAlarmsRefusesBadRows_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("blank")
        << "   " << QTime(8, 0)
        << "Error: An alarm cannot be enabled and blank.  Fill in the description."
        << "Edit2";
    QTest::newRow("midnight") << "Walk" << QTime(0, 0) << "Error: The alarm time must be set"
                              << "dtTime2";
    // A new row has no day ticked: enabled as it is, it would never sound.
    QTest::newRow("no day of the week")
        << "Walk" << QTime(8, 0)
        << "Error: Daily alarm 2 is enabled but no day of the week is ticked, so it never "
           "sounds.  Tick the days it is to sound on."
        << "cb2Sun";
}

void tst_AlarmDialogs::dailyAlarmsRefusesBadRows()
{
    QFETCH(QString, description);
    QFETCH(QTime, time);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    DailyAlarms table;
    DailyAlarmsDialog dialog(table);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.findChild<QCheckBox*>(QStringLiteral("cb2OK"))->setChecked(true);
    dialog.findChild<QTimeEdit*>(QStringLiteral("dtTime2"))->setTime(time);
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(description);
    dialog.accept();
    QCOMPARE(m_env->boxes().log(), QStringList{message});
    QVERIFY(dialog.isVisible());
    QWidget* box = dialog.findChild<QWidget*>(focus);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused == box || box->isAncestorOf(focused));
    QVERIFY(!table.at(1).enabled);
    SettingsStore settings;
    QVERIFY(!settings.ValueExists(QStringLiteral("DailyOptions"), QStringLiteral("Daily2")));
}

void tst_AlarmDialogs::dailyAlarmsCancelKeepsTable()
{
    DailyAlarms table;
    DailyAlarmsDialog dialog(table);
    dialog.findChild<QCheckBox*>(QStringLiteral("cb1OK"))->setChecked(true);
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("Walk"));
    dialog.reject();
    QVERIFY(!table.at(0).enabled);
    SettingsStore settings;
    QVERIFY(!settings.ValueExists(QStringLiteral("DailyOptions"), QStringLiteral("Daily1")));
}

void tst_AlarmDialogs::soundChooser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("OK, existing file") << "@song.mp3" << true << true << QStringList();
    QTest::newRow("OK, blank") << "" << true << true << QStringList();
    QTest::newRow("OK, missing file")
        << "@gone.mp3" << true << false
        << QStringList{"Error: The sound file - \"@gone.mp3\" does not exist.  Correct the entry."};
    QTest::newRow("Cancel, missing file") << "@gone.mp3" << false << false << QStringList();
}

void tst_AlarmDialogs::soundChooser()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QFETCH(bool, accepted);
    QFETCH(QStringList, boxes);
    QFile song(m_env->homeFile(QStringLiteral("song.mp3")));
    QVERIFY(song.open(QIODevice::WriteOnly));
    song.close();
    const QString home = m_env->homePath() + u'/';
    name.replace(u'@', home);
    boxes.replaceInStrings(QStringLiteral("@"), home);
    SoundFileDialog dialog;
    dialog.setFileName(name);
    QStringList played;
    dialog.setPlayer([&played](const QString& file, bool play, bool) {
        played << (play ? file : QStringLiteral("stop"));
    });
    onModal<SoundFileDialog>([ok](SoundFileDialog* shown) {
        shown->findChild<QPushButton*>(ok ? QStringLiteral("btOK") : QStringLiteral("btCancel"))
            ->click();
    });
    const int result = dialog.exec();
    QCOMPARE(result == QDialog::Accepted, accepted);
    QCOMPARE(m_env->boxes().log(), boxes);
    QCOMPARE(dialog.fileName(), name);
    // "&Test" plays an existing file once; "Sto&p" stops it.
    dialog.setFileName(home + QStringLiteral("song.mp3"));
    dialog.findChild<QPushButton*>(QStringLiteral("btTest"))->click();
    dialog.findChild<QPushButton*>(QStringLiteral("btStop"))->click();
    QCOMPARE(played, (QStringList{home + QStringLiteral("song.mp3"), QStringLiteral("stop")}));
}

void tst_AlarmDialogs::versionCheck_data()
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
    QTest::newRow("huge document")
        << QByteArray(2 * 1024 * 1024, 'x')
        << QStringList{"Error: Could not establish connection to internet."}
        << "Error : the document is too large";
}

void tst_AlarmDialogs::versionCheck()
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
    const bool checked = boxes.first().startsWith(QLatin1String("Information")) ||
                         boxes.first().startsWith(QLatin1String("Warning"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btUpdate"))->isEnabled(), checked);
    SettingsStore settings;
    QCOMPARE(read(settings, Opt::Days), checked ? DateSerial::fromDate(QDate(2007, 1, 1)) : -1);
    if (!checked)
        return;
    dialog.findChild<QPushButton*>(QStringLiteral("btUpdate"))->click();
    QCOMPARE(m_env->shell().log(),
             QStringList{QStringLiteral("open ") + server.base() + "/version/orvenda/update.htm"});
}

void tst_AlarmDialogs::versionCheckWithoutConnection()
{
    // A port nobody listens on: the connection is refused.
    quint16 port = 0;
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    VersionCheckDialog dialog(QStringLiteral("http://127.0.0.1:%1").arg(port));
    dialog.checkVersionNow();
    QCOMPARE(m_env->boxes().log(),
             QStringList{"Error: Could not establish connection to internet."});
    QVERIFY(dialog.statusText().startsWith(QLatin1String("Error : ")));
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btUpdate"))->isEnabled());
}

void tst_AlarmDialogs::urlsAreBuiltWhole()
{
    QCOMPARE(VersionCheck::documentUrl(QStringLiteral("http://example.org/base"),
                                       QStringLiteral("ver.txt"))
                 .toString(),
             QStringLiteral("http://example.org/base/version/orvenda/ver.txt"));
    QVERIFY(!VersionCheck::documentUrl(QStringLiteral("file:///etc"), QStringLiteral("ver.txt"))
                 .isValid());
    QVERIFY(!VersionCheck::documentUrl(QStringLiteral("not a url"), QStringLiteral("ver.txt"))
                 .isValid());
    const QUrl mail = VersionCheck::recommendMailUrl(QStringLiteral("anna@example.org"),
                                                     QStringLiteral("http://www.quillmere.com"));
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.path(), QStringLiteral("anna@example.org"));
    QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Software recommendation"));
    // A text that tries to add fields to the link is refused.
    QVERIFY(!VersionCheck::recommendMailUrl(QStringLiteral("a@b.org?bcc=c@d.org"), QString())
                 .isValid());
    QVERIFY(!VersionCheck::recommendMailUrl(QStringLiteral("a@b.org&cc=x@y"), QString()).isValid());
    QVERIFY(
        !VersionCheck::recommendMailUrl(QStringLiteral("e-mail of friend"), QString()).isValid());
}

QTEST_MAIN(tst_AlarmDialogs)
#include "tst_AlarmDialogs.moc"
