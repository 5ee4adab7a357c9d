// The countdown window on a manual clock: the popup menu in its order, every check mark stored
// and read back, colours, Start/Pause/Re-start and the message panel at zero.
#include "countdown/CountdownSettings.h"
#include "countdown/ui/CountdownWindow.h"
#include "countdown/ui/SevenSegmentDisplay.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Pickers.h"
#include "support/TestEnvironment.h"

#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Answers every colour dialog with the next colour given.
class ScriptedPickers final : public Pickers
{
public:
    // The three other pickers answer with no value, which is also what a cancelled dialog gives,
    // so a test that opens one by chance goes on without a choice and without waiting for a user.
    std::optional<QString> openFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QFont> font(QWidget*, const QFont&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QColor> color(QWidget*, const QColor& initial) override
    {
        // Records the colour the dialog was opened with, so that a test can check that the window
        // offers its current colour as the starting point.
        seeds.append(initial);
        return next;
    }

    // Stays set until a test changes it, so several dialogs in a row get the same answer. It
    // starts empty, which means that a colour dialog no test has prepared counts as cancelled.
    std::optional<QColor> next;
    QList<QColor> seeds;
};

// Reads through a new SettingsStore on each call rather than asking the window. The default
// "<absent>" tells a value that was never written from one written as empty text.
QString stored(const char* name)
{
    return SettingsStore(QStringLiteral("Software\\Quillmere Corporation\\Clepsa"))
        .ReadString(QStringLiteral("Options"), QLatin1String(name), QStringLiteral("<absent>"));
}

// findChild gives null for an unknown name and the callers use the result at once, so the names
// passed here must be exactly the object names the window sets.
QAction* action(CountdownWindow& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

// Writes a menu as one text per entry, calling itself for submenus: Colors with its two entries
// becomes "Colors > Digit Colors, Background Color". The mark [x] means that an entry can be
// checked, not that it is. Hidden entries are listed too, because actions() does not leave them
// out.
QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* item : menu->actions()) {
        if (item->isSeparator())
            texts << QStringLiteral("-");
        else if (item->menu())
            texts << item->text() + QStringLiteral(" > ") + menuTexts(item->menu()).join(", ");
        else
            texts << item->text() + (item->isCheckable() ? QStringLiteral(" [x]") : QString());
    }
    return texts;
}

} // namespace

class tst_CountdownWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function, and around each row of a table,
    // so every run starts again at ten o'clock with new pickers.
    void init();
    void cleanup();
    void popupMenuInOrder();
    void checkMarksFromDefaults();
    void checkMarksStoredAndReadBack_data();
    void checkMarksStoredAndReadBack();
    void countsDownToTheMessagePanel();
    void showHoursOffShowsFiveDigits();
    void anHourOrMoreForcesShowHours();
    void pauseIsWhiteAndStartGoesOn();
    void restartAfterZeroHidesThePanel();
    void digitColourIsChosenAndStored();
    void blackBackgroundIsStoredAsOne();
    void segmentSizeFollowsTheWidth();
    void testAlarmReportsMissingFile();
    void placementIsKeptOnClose();

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Not owned: init() hands the object over to Pickers, so this pointer is good only until
    // cleanup() clears the instance.
    ScriptedPickers* m_pickers = nullptr;
};

void tst_CountdownWindow::init()
{
    // The manual clock starts at 10:00:00, which is where the finishing times in the expected
    // messages come from.
    m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2007, 1, 1), QTime(10, 0)));
    auto pickers = std::make_unique<ScriptedPickers>();
    // Taken before the move below, which leaves the unique_ptr empty.
    m_pickers = pickers.get();
    Pickers::setInstance(std::move(pickers));
}

void tst_CountdownWindow::cleanup()
{
    Pickers::setInstance(nullptr);
    m_env.reset();
}

void tst_CountdownWindow::popupMenuInOrder()
{
    CountdownWindow window;
    window.begin(0, 0, 5, QString(), QString());
    const QStringList expected{"Start Timer",
                               "Pause Timer",
                               "-",
                               "Stay on Top [x]",
                               "Show Hours [x]",
                               "Transparent [x]",
                               "Show buttons [x]",
                               "Show Border [x]",
                               "-",
                               "Test Countdown Alarm",
                               "Maximize screen on alarm? [x]",
                               "Repeat alarm? [x]",
                               "-",
                               "Re-start Timer",
                               "-",
                               "Colors > Digit Colors, Background Color",
                               "-",
                               "About",
                               "Exit"};
    QCOMPARE(menuTexts(window.popupMenu()), expected);
    // No compositing on the offscreen platform: no see-through, and no media file to test.
    QVERIFY(!action(window, "Transparent1")->isVisible());
    QVERIFY(!action(window, "TestCountdownAlarm1")->isVisible());
}

void tst_CountdownWindow::checkMarksFromDefaults()
{
    CountdownWindow window;
    window.begin(0, 0, 5, QString(), QString());
    QVERIFY(action(window, "StayonTop1")->isChecked());
    QVERIFY(action(window, "Showhours1")->isChecked());
    QVERIFY(!action(window, "Transparent1")->isChecked());
    QVERIFY(action(window, "Showbuttons1")->isChecked());
    QVERIFY(action(window, "ShowBorder1")->isChecked());
    QVERIFY(!action(window, "Maximizescreenonalarm1")->isChecked());
    QVERIFY(!action(window, "Repeatalarm1")->isChecked());
    // The check marks must also act on the window itself: Stay on Top sets its window flag, and
    // Show Border leaves the frameless flag unset.
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(window.windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(window.display()->litColor(), QColor(0, 255, 0));
    QCOMPARE(window.display()->backgroundColor(), QColor(0, 0, 128));
}

void tst_CountdownWindow::checkMarksStoredAndReadBack_data()
{
    // Each row pairs the object name of a menu entry with the name of the value under Options that
    // keeps its check mark.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");
    QTest::newRow("Stay on Top") << "StayonTop1"
                                 << "StayOnTop";
    QTest::newRow("Show Hours") << "Showhours1"
                                << "ShowHours";
    QTest::newRow("Show buttons") << "Showbuttons1"
                                  << "ShowButtons";
    QTest::newRow("Show Border") << "ShowBorder1"
                                 << "ShowBorder";
    QTest::newRow("Maximize screen on alarm?") << "Maximizescreenonalarm1"
                                               << "Maximize";
    QTest::newRow("Repeat alarm?") << "Repeatalarm1"
                                   << "Repeat";
}

void tst_CountdownWindow::checkMarksStoredAndReadBack()
{
    QFETCH(QString, item);
    QFETCH(QString, value);
    // Kept outside the block because it is still needed once the first window is gone.
    bool before = false;
    {
        CountdownWindow window;
        window.begin(0, 0, 5, QString(), QString());
        window.show();
        QAction* check = window.findChild<QAction*>(item);
        before = check->isChecked();
        check->trigger();
        QCOMPARE(check->isChecked(), !before);
        window.close();
    }
    // The stored value is the state after the click. Stay on Top starts checked, so one trigger
    // stores "0"; Repeat alarm? starts unchecked, so it stores "1".
    QCOMPARE(stored(value.toLatin1().constData()),
             before ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(stored("FirstTime"), QStringLiteral("first"));

    // A second window must take the changed mark from the settings, since the first one no longer
    // exists.
    CountdownWindow again;
    again.begin(0, 0, 5, QString(), QString());
    QCOMPARE(again.findChild<QAction*>(item)->isChecked(), !before);
}

void tst_CountdownWindow::countsDownToTheMessagePanel()
{
    CountdownWindow window;
    window.begin(0, 0, 3, QString(), QString());
    window.show();
    QCOMPARE(window.display()->text(), QStringLiteral("00:00:03"));
    // The count includes the colons: "00:00:03" takes eight places, and "02:05" without hours
    // takes five.
    QCOMPARE(window.display()->digitCount(), 8);
    QStringList shown;
    // Stops one second short of zero, to show that the panel does not come early.
    for (int second = 1; second <= 2; ++second) {
        m_env->clock().advanceSecs(1);
        window.onTick();
        shown << window.display()->text();
    }
    QCOMPARE(shown, (QStringList{"00:00:02", "00:00:01"}));
    QVERIFY(!window.isShowingMessage());
    m_env->clock().advanceSecs(1);
    window.onTick();
    QVERIFY(window.isShowingMessage());
    // At zero the display changes from the time left to the time of day at which the countdown
    // ended: 10:00:00 plus 3 seconds. With no text given to begin(), the message uses its own
    // wording.
    QCOMPARE(window.display()->text(), QStringLiteral("10:00:03"));
    QCOMPARE(window.messageText(), QStringLiteral("10:00:03 : Countdown finished"));
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("Panel1"))->isVisibleTo(&window));
    // The placement is kept at zero.
    QVERIFY(stored("frmMainTimer") != QStringLiteral("<absent>"));
    // Zero comes once; later ticks change nothing.
    m_env->clock().advanceSecs(5);
    // The clock now stands at 10:00:08, but the display keeps the moment of finishing.
    window.onTick();
    QCOMPARE(window.display()->text(), QStringLiteral("10:00:03"));
}

void tst_CountdownWindow::showHoursOffShowsFiveDigits()
{
    CountdownWindow window;
    window.begin(0, 2, 5, QString(), QStringLiteral("Tea"));
    // Show Hours is on by default, so one trigger turns it off.
    action(window, "Showhours1")->trigger();
    QCOMPARE(window.display()->digitCount(), 5);
    QCOMPARE(window.display()->text(), QStringLiteral("02:05"));
    // 125 seconds are the whole 2:05. The message still gives the finishing time with its hours,
    // 10:02:05, though the display was counting without them.
    m_env->clock().advanceSecs(125);
    window.onTick();
    QCOMPARE(window.messageText(), QStringLiteral("10:02:05 : Tea"));
}

void tst_CountdownWindow::anHourOrMoreForcesShowHours()
{
    // Written before the window exists, so that begin() meets a stored "off". A full hour does not
    // fit into minutes and seconds, so the mark is set anyway and the entry disabled.
    SettingsStore(QStringLiteral("Software\\Quillmere Corporation\\Clepsa"))
        .WriteBool(QStringLiteral("Options"), QStringLiteral("ShowHours"), false);
    CountdownWindow window;
    window.begin(1, 0, 0, QString(), QString());
    QVERIFY(action(window, "Showhours1")->isChecked());
    QVERIFY(!action(window, "Showhours1")->isEnabled());
    QCOMPARE(window.display()->text(), QStringLiteral("01:00:00"));
}

void tst_CountdownWindow::pauseIsWhiteAndStartGoesOn()
{
    CountdownWindow window;
    window.begin(0, 1, 0, QString(), QString());
    m_env->clock().advanceSecs(10);
    window.onTick();
    window.findChild<QPushButton*>(QStringLiteral("btPause"))->click();
    QCOMPARE(window.display()->litColor(), QColor(Qt::white));
    QCOMPARE(window.windowTitle(), QStringLiteral("PAUSED"));
    // Time that passes during a pause does not count. Of 60 seconds 10 were used before it, so 50
    // remain after these 100; the 20 seconds after Start then leave 30.
    m_env->clock().advanceSecs(100);
    window.onTick();
    QCOMPARE(window.display()->text(), QStringLiteral("00:00:50"));
    window.findChild<QPushButton*>(QStringLiteral("btStart"))->click();
    QCOMPARE(window.display()->litColor(), QColor(0, 255, 0));
    m_env->clock().advanceSecs(20);
    window.onTick();
    QCOMPARE(window.display()->text(), QStringLiteral("00:00:30"));
}

void tst_CountdownWindow::restartAfterZeroHidesThePanel()
{
    CountdownWindow window;
    window.begin(0, 0, 4, QString(), QString());
    m_env->clock().advanceSecs(4);
    window.onTick();
    QVERIFY(window.isShowingMessage());
    // Restarting goes back to the full four seconds given to begin(), and it must also make zero
    // count again: the second run has to bring the panel back.
    action(window, "RestartTimer1")->trigger();
    QVERIFY(!window.isShowingMessage());
    QCOMPARE(window.display()->text(), QStringLiteral("00:00:04"));
    QCOMPARE(window.display()->digitCount(), 8);
    m_env->clock().advanceSecs(4);
    window.onTick();
    QVERIFY(window.isShowingMessage());
}

void tst_CountdownWindow::digitColourIsChosenAndStored()
{
    CountdownWindow window;
    window.begin(0, 0, 5, QString(), QString());
    m_pickers->next = QColor(255, 0, 0);
    action(window, "DigitColors1")->trigger();
    // Compared before the second dialog opens, because that one adds a seed of its own.
    QCOMPARE(m_pickers->seeds, (QList<QColor>{QColor(0, 255, 0)}));
    QCOMPARE(window.display()->litColor(), QColor(255, 0, 0));
    // The colour is stored as one decimal number with red in the lowest byte, so pure red is 255.
    QCOMPARE(stored("ColorDigit"), QStringLiteral("255"));
    // Cancelled: nothing changes.
    m_pickers->next.reset();
    action(window, "DigitColors1")->trigger();
    QCOMPARE(window.display()->litColor(), QColor(255, 0, 0));
}

void tst_CountdownWindow::blackBackgroundIsStoredAsOne()
{
    CountdownWindow window;
    window.begin(0, 0, 5, QString(), QString());
    // Black would be the number 0 but is stored as 1. Read as a colour, with red in the lowest
    // byte, that is QColor(1, 0, 0), which the display then uses for its background and for the
    // unlit segments alike.
    m_pickers->next = QColor(0, 0, 0);
    action(window, "BackgroundColor1")->trigger();
    QCOMPARE(stored("ColorBack"), QStringLiteral("1"));
    QCOMPARE(window.display()->backgroundColor(), QColor(1, 0, 0));
    QCOMPARE(window.display()->unlitColor(), QColor(1, 0, 0));
}

void tst_CountdownWindow::segmentSizeFollowsTheWidth()
{
    CountdownWindow window;
    window.begin(0, 0, 5, QString(), QString());
    window.show();
    // Each pair is a window width and the segment size expected for it. The height stays at 200,
    // so the width alone makes the difference.
    for (auto [width, size] : {std::pair{80, 2}, std::pair{150, 4}, std::pair{250, 6},
                               std::pair{450, 8}, std::pair{600, 12}, std::pair{950, 24}}) {
        window.resize(width, 200);
        // Waits with events running, since the new size need not have reached the display when
        // resize() returns.
        QTRY_COMPARE(window.display()->segmentSize(), size);
    }
}

void tst_CountdownWindow::testAlarmReportsMissingFile()
{
    CountdownWindow window;
    window.begin(0, 0, 5, QStringLiteral("/no/such/ça va.wav"), QString());
    QVERIFY(!action(window, "TestCountdownAlarm1")->isVisible());
    // The entry is hidden, but triggering it from code still runs it, and this is how the test
    // gets to the error box. The ç in the path checks that such letters come through into the
    // message.
    action(window, "TestCountdownAlarm1")->trigger();
    QCOMPARE(m_env->boxes().log(),
             QStringList{"Error: The media file \"/no/such/ça va.wav\" doesn't exist.  Unable to "
                         "test the media file."});
    // At zero the message panel still shows.
    m_env->clock().advanceSecs(5);
    window.onTick();
    QVERIFY(window.isShowingMessage());
}

void tst_CountdownWindow::placementIsKeptOnClose()
{
    {
        CountdownWindow window;
        window.begin(0, 0, 5, QString(), QString());
        window.show();
        window.setGeometry(100, 120, 500, 160);
        window.close();
    }
    // The last four numbers are left, top, right and bottom, not a width and a height: 100 + 500 =
    // 600 and 120 + 160 = 280. The space at the end belongs to the stored text.
    QCOMPARE(stored("frmMainTimer"), QStringLiteral("0 1 0 0 0 0 100 120 600 280 "));
    CountdownWindow again;
    again.begin(0, 0, 5, QString(), QString());
    QCOMPARE(again.geometry(), QRect(100, 120, 500, 160));
}

QTEST_MAIN(tst_CountdownWindow)
#include "tst_CountdownWindow.moc"
