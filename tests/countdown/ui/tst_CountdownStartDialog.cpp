// The start dialog: its stored values, the first-run proposal and the 3-second rule.
#include "countdown/CountdownSettings.h"
#include "countdown/ui/CountdownStartDialog.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// Finds a widget by its object name and type anywhere below the parent. findChild gives null when
// either does not match and the callers use the result at once, so the names used here must be
// kept equal to those in the dialog.
template <typename T> T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// Opens a store of its own for each call, so it reads what the settings hold and not what a dialog
// still has in memory. The text <absent> is passed as the default, to tell an entry that was not
// written from one stored as empty text.
QString stored(const char* name)
{
    return SettingsStore(QStringLiteral("Software\\Quillmere Corporation\\Clepsa"))
        .ReadString(QStringLiteral("Options"), QLatin1String(name), QStringLiteral("<absent>"));
}

// Fills the boxes but presses nothing: the caller still has to click btOK. QSpinBox::setValue
// clamps to the range of its box, so 70 minutes could not be entered this way.
void enter(CountdownStartDialog& dialog, int hours, int minutes, int seconds, const QString& media,
           const QString& message)
{
    child<QSpinBox>(dialog, "numHH")->setValue(hours);
    child<QSpinBox>(dialog, "numMM")->setValue(minutes);
    child<QSpinBox>(dialog, "numSS")->setValue(seconds);
    child<QLineEdit>(dialog, "Edit1")->setText(media);
    child<QLineEdit>(dialog, "edMsg")->setText(message);
}

} // namespace

// Each test makes its TestEnvironment before its first dialog; locals are destroyed in reverse
// order, so the environment also outlives the dialogs.
class tst_CountdownStartDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstRunProposesFanfare();
    void okStoresAndReopensWithTheValues();
    void shortCountdownIsRefusedButStored_data();
    void shortCountdownIsRefusedButStored();
    void numberBoxesKeepTheirRanges();
    void commandLineNumbersFillTheBoxes();
    void returnAcceptsAndEscapeCancels();
};

// Two dialogs follow each other over the same settings. No button is pressed in either, so all
// that is checked here comes from building a dialog and editing its box, not from the OK path.
void tst_CountdownStartDialog::firstRunProposesFanfare()
{
    TestEnvironment env;
    CountdownStartDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter the countdown time"));
    QCOMPARE(child<QSpinBox>(dialog, "numHH")->value(), 0);
    QCOMPARE(child<QSpinBox>(dialog, "numMM")->value(), 5);
    QCOMPARE(child<QSpinBox>(dialog, "numSS")->value(), 0);
    QCOMPARE(child<QLineEdit>(dialog, "Edit1")->text(), QStringLiteral("fanfare.wav"));
    QCOMPARE(child<QLineEdit>(dialog, "edMsg")->text(), QString());
    // Building the dialog is enough to leave this mark, which is why it is read before anything
    // else is done with the dialog.
    QCOMPARE(stored("Virgin"), QStringLiteral("Nope"));
    // Emptied by the user, the box stays empty next time.
    child<QLineEdit>(dialog, "Edit1")->clear();
    // Nothing is handed over from the first dialog, so the empty box shows that the proposal of
    // fanfare.wav is not made a second time.
    CountdownStartDialog again;
    QCOMPARE(child<QLineEdit>(again, "Edit1")->text(), QString());
}

void tst_CountdownStartDialog::okStoresAndReopensWithTheValues()
{
    TestEnvironment env;
    CountdownStartDialog dialog;
    dialog.show();
    enter(dialog, 1, 30, 15, QStringLiteral("/tmp/Ströme/bell 2.mp3"), QStringLiteral("Tea!"));
    // click() runs the connected slots before it returns, so the result and the settings can be
    // read on the next lines without waiting.
    child<QPushButton>(dialog, "btOK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(env.boxes().log().isEmpty());
    QCOMPARE(stored("HH"), QStringLiteral("1"));
    QCOMPARE(stored("MM"), QStringLiteral("30"));
    QCOMPARE(stored("SS"), QStringLiteral("15"));
    QCOMPARE(stored("Media"), QStringLiteral("/tmp/Ströme/bell 2.mp3"));
    QCOMPARE(stored("Message"), QStringLiteral("Tea!"));
    QCOMPARE(stored("FirstTime"), QStringLiteral("first"));

    // The second dialog can know the values only through the settings. The letter beyond ASCII and
    // the blank in the path show that the text survives both writing and reading.
    CountdownStartDialog reopened;
    const CountdownStartValues values = reopened.values();
    QCOMPARE(values.hours, 1);
    QCOMPARE(values.minutes, 30);
    QCOMPARE(values.seconds, 15);
    QCOMPARE(values.mediaFile, QStringLiteral("/tmp/Ströme/bell 2.mp3"));
    QCOMPARE(values.message, QStringLiteral("Tea!"));
}

// The limit applies to the whole time and not to the seconds box alone: 1:00 has 0 in that box and
// is accepted as 60 seconds. 0:02 and 0:03 stand on either side of the limit.
void tst_CountdownStartDialog::shortCountdownIsRefusedButStored_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0:00") << 0 << 0 << false;
    QTest::newRow("0:02") << 0 << 2 << false;
    QTest::newRow("0:03") << 0 << 3 << true;
    QTest::newRow("1:00") << 1 << 0 << true;
}

void tst_CountdownStartDialog::shortCountdownIsRefusedButStored()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(bool, accepted);
    TestEnvironment env;
    CountdownStartDialog dialog;
    dialog.show();
    enter(dialog, 0, minutes, seconds, QString(), QString());
    child<QPushButton>(dialog, "btOK")->click();
    // An accepted dialog hides itself; a refused one stays open so that the numbers can be
    // corrected.
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(env.boxes().log(),
             accepted ? QStringList()
                      : QStringList{"Error: Use a countdown value of at least 3 seconds."});
    // Checked for the refused rows too: after 0:02 the error is shown, yet SS reads 2 and MM reads
    // 0.
    QCOMPARE(stored("SS"), QString::number(seconds));
    QCOMPARE(stored("MM"), QString::number(minutes));
}

void tst_CountdownStartDialog::numberBoxesKeepTheirRanges()
{
    TestEnvironment env;
    CountdownStartDialog dialog;
    QCOMPARE(child<QSpinBox>(dialog, "numHH")->maximum(), 23);
    QCOMPARE(child<QSpinBox>(dialog, "numMM")->maximum(), 59);
    QCOMPARE(child<QSpinBox>(dialog, "numSS")->maximum(), 59);
    // A stored value out of range shows as the nearest allowed one.
    SettingsStore(QStringLiteral("Software\\Quillmere Corporation\\Clepsa"))
        .WriteString(QStringLiteral("Options"), QStringLiteral("HH"), QStringLiteral("99"));
    // The 99 is written past the dialog because numHH could not hold it. On loading it is brought
    // down to 23, the maximum of the box.
    CountdownStartDialog again;
    QCOMPARE(again.values().hours, 23);
}

void tst_CountdownStartDialog::commandLineNumbersFillTheBoxes()
{
    TestEnvironment env;
    CountdownStartDialog dialog;
    // With fresh settings the dialog proposes 0:05:00, so reading 7 minutes shows that setTime
    // replaced the proposal.
    dialog.setTime(0, 7, 0);
    QCOMPARE(dialog.values().minutes, 7);
    QCOMPARE(dialog.values().seconds, 0);
}

void tst_CountdownStartDialog::returnAcceptsAndEscapeCancels()
{
    TestEnvironment env;
    {
        // The block destroys the first dialog before the second one opens, so the focus widget
        // asked for below belongs to the second.
        CountdownStartDialog dialog;
        dialog.show();
        // The keys are sent to the focus widget, which may be null until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        // The proposed five minutes are above the 3-second limit, so Return is not stopped by the
        // error box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
    }
    CountdownStartDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
}

QTEST_MAIN(tst_CountdownStartDialog)
#include "tst_CountdownStartDialog.moc"
