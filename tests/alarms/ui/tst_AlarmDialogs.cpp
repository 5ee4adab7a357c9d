// The daily alarms dialog and the sound file chooser.
#include "alarms/DailyAlarms.h"
#include "alarms/ui/AlarmPanel.h"
#include "alarms/ui/DailyAlarmsDialog.h"
#include "alarms/ui/SoundFileDialog.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

#include <optional>

// Works the dialogs through their child widgets, found by object name, so renaming a child in a
// dialog breaks these tests.
class tst_AlarmDialogs final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test and each data row, so settings and
    // logged message boxes do not carry over. The checks that a settings value does not exist
    // depend on this.
    void init() { m_env.emplace(QDateTime(QDate(2007, 1, 1), QTime(10, 0))); }
    void cleanup() { m_env.reset(); }
    void dailyAlarmsRoundTrip();
    void dailyAlarmsRefusesBadRows_data();
    void dailyAlarmsRefusesBadRows();
    void dailyAlarmsCancelKeepsTable();
    void soundChooser_data();
    void soundChooser();

private:
    std::optional<TestEnvironment> m_env;
};

// Takes a table through the dialog, into the settings and back. Row 1 must pass through untouched,
// row 3 is edited, and row 10 shows that a row which is not enabled keeps its text and days.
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
    // A new row has no day ticked, and accept() refuses an enabled row without one, so the edit
    // needs at least this day.
    dialog.findChild<QCheckBox*>(QStringLiteral("cb3Mon"))->setChecked(true);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->toolTip(),
             QStringLiteral("/music/morning.mp3"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(m_env->boxes().log().isEmpty());
    QCOMPARE(table.at(2).hour, 13);
    // The 100 characters typed arrive in the table as 80.
    QCOMPARE(table.at(2).description.size(), 80);
    QCOMPARE(table.at(2).days[0], false);

    // accept() has also written the settings: a second table read from them equals the first.
    // Their keys count from 1, so Time1 belongs to at(0) and Sun3 to at(2).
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

// Each row gives one fault, its message and the child that must get the focus. Three spaces count
// as blank, and 00:00 counts as a time not set. The first two rows have no day ticked either but
// expect just their own message, so the description and the time are checked before the days, and
// one message is shown at a time.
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
    // The keyboard focus can be checked only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.findChild<QCheckBox*>(QStringLiteral("cb2OK"))->setChecked(true);
    dialog.findChild<QTimeEdit*>(QStringLiteral("dtTime2"))->setTime(time);
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(description);
    dialog.accept();
    QCOMPARE(m_env->boxes().log(), QStringList{message});
    // The refused accept() leaves the dialog open for the entry to be corrected.
    QVERIFY(dialog.isVisible());
    QWidget* box = dialog.findChild<QWidget*>(focus);
    QWidget* focused = QApplication::focusWidget();
    // The focus may be on the named widget or on a child inside it.
    QVERIFY(focused == box || box->isAncestorOf(focused));
    // One bad row stops the whole save: neither the table nor the settings have taken it.
    QVERIFY(!table.at(1).enabled);
    SettingsStore settings;
    QVERIFY(!settings.ValueExists(QStringLiteral("DailyOptions"), QStringLiteral("Daily2")));
}

// Edits stay in the dialog's widgets until accept() copies them, so reject() leaves the table and
// the settings as they were.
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

// The @ stands for the home folder and is replaced in the test, because Qt Test calls this
// function before init() has made the environment. A blank name is accepted as no sound, and
// Cancel closes without checking the file.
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
    // An empty file is enough, since the dialog asks only whether it exists. No gone.mp3 is
    // created.
    QFile song(m_env->homeFile(QStringLiteral("song.mp3")));
    QVERIFY(song.open(QIODevice::WriteOnly));
    song.close();
    const QString home = m_env->homePath() + u'/';
    name.replace(u'@', home);
    boxes.replaceInStrings(QStringLiteral("@"), home);
    SoundFileDialog dialog;
    dialog.setFileName(name);
    QStringList played;
    // Takes the place of real playback and notes the file name for a start or "stop" otherwise;
    // the third argument is ignored.
    dialog.setPlayer([&played](const QString& file, bool play, bool) {
        played << (play ? file : QStringLiteral("stop"));
    });
    // Has to be set up before exec(), which does not return until the dialog closes; the button is
    // clicked while it is open.
    onModal<SoundFileDialog>([ok](SoundFileDialog* shown) {
        shown->findChild<QPushButton*>(ok ? QStringLiteral("btOK") : QStringLiteral("btCancel"))
            ->click();
    });
    const int result = dialog.exec();
    QCOMPARE(result == QDialog::Accepted, accepted);
    QCOMPARE(m_env->boxes().log(), boxes);
    // The name stays as entered, whether the dialog was accepted, refused or cancelled.
    QCOMPARE(dialog.fileName(), name);
    // "&Test" plays an existing file once; "Sto&p" stops it.
    dialog.setFileName(home + QStringLiteral("song.mp3"));
    dialog.findChild<QPushButton*>(QStringLiteral("btTest"))->click();
    dialog.findChild<QPushButton*>(QStringLiteral("btStop"))->click();
    // Exactly two entries, so neither the OK nor the Cancel click above played or stopped
    // anything.
    QCOMPARE(played, (QStringList{home + QStringLiteral("song.mp3"), QStringLiteral("stop")}));
}

// Real widgets are shown here, so the test needs a full QApplication.
QTEST_MAIN(tst_AlarmDialogs)
#include "tst_AlarmDialogs.moc"
