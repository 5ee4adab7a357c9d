/*
 * Drives a TimePicker dialog with simulated mouse and key input and checks that its returned time,
 * ruler pointer and analogue clock agree with each other. Every test row runs between init(),
 * which fixes the clock at 14:37:12 and selects 24-hour formats, and cleanup(), which undoes both.
 * Tests get a shown dialog from open() and reach its children by object name through control().
 * The clock and the current locale formats are shared state, so expected values such as 14:37 hold
 * only because init() ran first.
 */
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "support/TestEnvironment.h"
#include "tasks/TimeRuler.h"
#include "tasks/ui/TimePicker.h"
#include "tasks/ui/TimeRulerBar.h"
#include "widgets/AnalogueClock.h"

#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace {
LocaleFormats formats(bool twelveHour)
{
    LocaleFormats f;
    // In these patterns nn stands for minutes, whereas the QTime::toString() pattern used in
    // drag() needs mm, so the two kinds of string are not interchangeable.
    f.shortTimeFormat = twelveHour ? QStringLiteral("h:nn AMPM") : QStringLiteral("hh:nn");
    // As adjusted at start-up: no seconds.
    f.longTimeFormat = f.shortTimeFormat;
    return f;
}
} // namespace

// QtTest pairs each slot with the _data slot of the same name and calls init() and cleanup()
// around every row, not once per function. A renamed test therefore needs its _data slot renamed
// with it.
class tst_TimePicker final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showPlacesPointerAtGivenTime_data();
    void showPlacesPointerAtGivenTime();
    void setTimeZeroShowsNow();
    void drag_data();
    void drag();
    void clickOnHourLabel_data();
    void clickOnHourLabel();
    void keys_data();
    void keys();
    void typingMovesPointerAndClock();
    void itIsCaptionAndRuler_data();
    void itIsCaptionAndRuler();
    void sbNowSetsCurrentTime();
    void closing_data();
    void closing();

private:
    std::unique_ptr<TimePicker> open(const QTime& time, QWidget* parent = nullptr);
    template <typename T> T* control(TimePicker& dlg, const char* name);

    // Optional so that init() can build a new environment for each row; a clock advanced in one
    // row does not carry over to the next.
    std::optional<TestEnvironment> m_env;
};

void tst_TimePicker::init()
{
    // The 12 seconds are deliberate input: results are compared with QTime(14, 37), which matches
    // only if the picker drops seconds.
    m_env.emplace(QDateTime(QDate(2024, 3, 5), QTime(14, 37, 12)));
    QVERIFY(m_env->isValid());
    LocaleFormats::setCurrent(formats(false));
}

void tst_TimePicker::cleanup()
{
    m_env.reset();
    // The current formats outlive a single row, so the 12-hour row would otherwise leave its
    // setting behind.
    LocaleFormats::setCurrent(LocaleFormats());
}

// Sets the time before showing, so the first layout already has it. QVERIFY returns without a
// value and cannot be used in this function, so failure is reported as null and each caller checks
// the pointer.
std::unique_ptr<TimePicker> tst_TimePicker::open(const QTime& time, QWidget* parent)
{
    auto dlg = std::make_unique<TimePicker>(parent);
    dlg->setTime(time);
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get()))
        return nullptr;
    return dlg;
}

// Searches all descendants and gives null when no child has both this object name and type T, so
// the names used in the tests must match those set by the picker.
template <typename T> T* tst_TimePicker::control(TimePicker& dlg, const char* name)
{
    return dlg.findChild<T*>(QLatin1String(name));
}

void tst_TimePicker::showPlacesPointerAtGivenTime_data()
{
    QTest::addColumn<bool>("withParent");

    QTest::newRow("own window") << false;
    // As the editor opens it: a dialog with a parent starts out smaller than its time label.
    QTest::newRow("from a parent window") << true;
}

void tst_TimePicker::showPlacesPointerAtGivenTime()
{
    QFETCH(bool, withParent);
    // Declared before the dialog so that it is destroyed after it. In the other order the parent
    // would delete its child and the unique_ptr would delete it a second time.
    QWidget parent;
    auto dlg = open(QTime(9, 30), withParent ? &parent : nullptr);
    QVERIFY(dlg);
    auto* ruler = control<TimeRulerBar>(*dlg, "imgRuler");
    QVERIFY(ruler);
    QCOMPARE(ruler->mapTo(dlg.get(), QPoint(0, 0)).x(), TimeRuler::LeftInDialog);
    QCOMPARE(dlg->returnedTime(), QTime(9, 30));
    QCOMPARE(ruler->pointer(), TimeRuler::TimetoX(9, 30));
    QCOMPARE(dlg->lastPointer(), TimeRuler::TimetoX(9, 30));
    QCOMPARE(control<AnalogueClock>(*dlg, "clkTime")->time(), QTime(9, 30));
    QVERIFY(!control<QLabel>(*dlg, "pnlTime")->isVisible());
    // The label is hidden at this point, but its geometry must already lie within the dialog's
    // width.
    const QRect label = control<QLabel>(*dlg, "pnlTime")->geometry();
    QVERIFY(label.left() >= 0 && label.right() < dlg->width());
    QVERIFY(!dlg->isDragging());
    QVERIFY(dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Time Entry"));
}

void tst_TimePicker::setTimeZeroShowsNow()
{
    // Midnight passed to setTime() means "use the current time". Midnight can still be chosen with
    // the mouse or in the edit field, as other tests here show.
    auto dlg = open(QTime(0, 0));
    QVERIFY(dlg);
    QCOMPARE(dlg->returnedTime(), QTime(14, 37));
    QCOMPARE(control<AnalogueClock>(*dlg, "clkTime")->time(), QTime(14, 37));
}

// The raw times fit three minutes per pixel counted from pixel 8: pixel 300 gives (300 - 8) * 3 =
// 876 minutes, or 14:36. The expected times snap to a quarter hour when within three minutes of
// it, otherwise to the nearest five minutes. The line stays under the mouse and does not move to
// the snapped time.
void tst_TimePicker::drag_data()
{
    QTest::addColumn<int>("pressX");
    QTest::addColumn<int>("moveX"); // -1: press only
    QTest::addColumn<QTime>("expected");
    QTest::addColumn<int>("expectedLineX");
    QTest::addColumn<bool>("night");

    // A press and a move both put the line under the mouse and read the time there.
    QTest::newRow("press only: raw 14:36") << 300 << -1 << QTime(14, 35) << 300 << false;
    QTest::newRow("drag to ruler pixel 8") << 100 << 8 << QTime(0, 0) << 8 << true;
    QTest::newRow("raw 9:57 gives 10:00") << 100 << 207 << QTime(10, 0) << 207 << false;
    QTest::newRow("raw 10:27 gives 10:30") << 100 << 217 << QTime(10, 30) << 217 << false;
    QTest::newRow("raw 10:18 gives 10:15") << 100 << 214 << QTime(10, 15) << 214 << false;
    // (487 - 8) * 3 = 1437 minutes is 23:57, which snaps up to 24:00 and wraps to 0:00, so the
    // night colour is expected.
    QTest::newRow("raw 23:57 gives 0:00") << 100 << 487 << QTime(0, 0) << 487 << true;
    // Pixel 488 would be minute 1440, past the end of the day. The move is ignored, and the time
    // and line from the press at 300 remain.
    QTest::newRow("beyond pixel 487 nothing") << 300 << 488 << QTime(14, 35) << 300 << false;
    // Night ends at 7:00 and begins at 19:00. These four rows sit on either side of both limits,
    // judged by the snapped time: raw 6:54 becomes 6:55.
    QTest::newRow("6:55 is night") << 100 << 146 << QTime(6, 55) << 146 << true;
    QTest::newRow("7:00 is day") << 100 << 148 << QTime(7, 0) << 148 << false;
    QTest::newRow("18:55 is day") << 100 << 386 << QTime(18, 55) << 386 << false;
    QTest::newRow("19:00 is night") << 100 << 388 << QTime(19, 0) << 388 << true;
}

void tst_TimePicker::drag()
{
    QFETCH(int, pressX);
    QFETCH(int, moveX);
    QFETCH(QTime, expected);
    QFETCH(int, expectedLineX);
    QFETCH(bool, night);

    auto dlg = open(QTime(9, 30));
    QVERIFY(dlg);
    auto* ruler = control<TimeRulerBar>(*dlg, "imgRuler");
    auto* pnlTime = control<QLabel>(*dlg, "pnlTime");
    const int y = ruler->rulerRect().center().y();

    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(pressX, y));
    QVERIFY(dlg->isDragging());
    QVERIFY(pnlTime->isVisible());
    if (moveX >= 0)
        QTest::mouseMove(ruler, QPoint(moveX, y));

    QCOMPARE(dlg->returnedTime(), expected);
    QCOMPARE(ruler->lineX(), expectedLineX);
    QCOMPARE(control<AnalogueClock>(*dlg, "clkTime")->time(), expected);
    QCOMPARE(pnlTime->text(), expected.toString(QStringLiteral("HH:mm")));
    // Centred over the line.
    const int lineInDialog = ruler->mapTo(dlg.get(), QPoint(expectedLineX, 0)).x();
    // Centring is checked only when the line is more than a label's width from both dialog edges;
    // nearer to an edge the position is left unchecked.
    if (lineInDialog > pnlTime->width() && lineInDialog < dlg->width() - pnlTime->width())
        QVERIFY(qAbs(pnlTime->geometry().center().x() - lineInDialog) <= 1);
    QVERIFY(pnlTime->geometry().bottom() < ruler->geometry().top());
    const int hue = pnlTime->palette().color(QPalette::Window).hue();
    // Hue is in degrees: near 180 (cyan) for night and near 55 (yellow) for day, with a tolerance
    // that keeps the two apart.
    QVERIFY2(night ? qAbs(hue - 180) < 15 : qAbs(hue - 55) < 15, qPrintable(QString::number(hue)));

    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(moveX >= 0 ? moveX : pressX, y));
    QVERIFY(!dlg->isDragging());
    QVERIFY(!pnlTime->isVisible());
    QCOMPARE(dlg->returnedTime(), expected);

    // Without the button held, moves change nothing.
    QTest::mouseMove(ruler, QPoint(40, y));
    QCOMPARE(dlg->returnedTime(), expected);
}

void tst_TimePicker::clickOnHourLabel_data()
{
    QTest::addColumn<int>("hour");
    for (int hour = 0; hour < 24; ++hour)
        QTest::addRow("%d", hour) << hour;
}

void tst_TimePicker::clickOnHourLabel()
{
    QFETCH(int, hour);
    auto dlg = open(QTime(9, 30));
    QVERIFY(dlg);
    auto* ruler = control<TimeRulerBar>(*dlg, "imgRuler");
    // The hour's label and tick stand on this ruler pixel.
    const int labelX = TimeRuler::rulerPixelOfMinutes(hour * 60);
    // Hour 0 is included, so a click must be able to return 0:00 without it turning into the
    // current time.
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(labelX, ruler->rulerRect().center().y()));
    QCOMPARE(dlg->returnedTime(), QTime(hour, 0));
    QCOMPARE(ruler->lineX(), labelX);
    // lineX() is a ruler pixel while pointer() is a value for Xtotime(), so both are checked: the
    // line stands on the label and the pointer still reads as the full hour.
    QCOMPARE(TimeRuler::Xtotime(ruler->pointer()), QTime(hour, 0));
}

void tst_TimePicker::keys_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QTime>("expected");

    const QString edit = QStringLiteral("dtTime");
    const QString ok = QStringLiteral("btOK");
    QTest::newRow("up") << edit << QTime(10, 15) << int(Qt::Key_Up) << QTime(10, 16);
    QTest::newRow("up at :59") << edit << QTime(10, 59) << int(Qt::Key_Up) << QTime(11, 0);
    // Steps that would leave the day change nothing: there is no wrap to 0:00 and no clamping, so
    // page up at 23:05 stays at 23:05.
    QTest::newRow("up at 23:59") << edit << QTime(23, 59) << int(Qt::Key_Up) << QTime(23, 59);
    QTest::newRow("down") << edit << QTime(10, 15) << int(Qt::Key_Down) << QTime(10, 14);
    // Down on a full hour goes back a whole hour and keeps minute 0, giving 9:00 and not 9:59.
    QTest::newRow("down on 10:00") << edit << QTime(10, 0) << int(Qt::Key_Down) << QTime(9, 0);
    QTest::newRow("down on 0:00") << edit << QTime(0, 0) << int(Qt::Key_Down) << QTime(0, 0);
    QTest::newRow("page up") << edit << QTime(9, 30) << int(Qt::Key_PageUp) << QTime(10, 30);
    QTest::newRow("page up at 23") << edit << QTime(23, 5) << int(Qt::Key_PageUp) << QTime(23, 5);
    QTest::newRow("page down") << edit << QTime(9, 30) << int(Qt::Key_PageDown) << QTime(8, 30);
    QTest::newRow("page down at 0")
        << edit << QTime(0, 40) << int(Qt::Key_PageDown) << QTime(0, 40);
    QTest::newRow("home") << edit << QTime(9, 30) << int(Qt::Key_Home) << QTime(14, 37);
    // The arrow and page keys must work while a button receives them, not just in the edit field.
    QTest::newRow("up on the OK button") << ok << QTime(10, 15) << int(Qt::Key_Up) << QTime(10, 16);
    QTest::newRow("page up on the OK button")
        << ok << QTime(9, 30) << int(Qt::Key_PageUp) << QTime(10, 30);
}

void tst_TimePicker::keys()
{
    QFETCH(QString, target);
    QFETCH(QTime, start);
    QFETCH(int, key);
    QFETCH(QTime, expected);

    auto dlg = open(QTime(12, 0));
    QVERIFY(dlg);
    // The start time goes in through the edit field because setTime() would replace the 0:00 row's
    // start with the current time. It also means the pointer and clock must follow the field.
    control<QTimeEdit>(*dlg, "dtTime")->setTime(start);
    QWidget* focus = dlg->findChild<QWidget*>(target);
    QVERIFY(focus);

    QTest::keyClick(focus, Qt::Key(key));

    QCOMPARE(dlg->returnedTime(), expected);
    QCOMPARE(control<TimeRulerBar>(*dlg, "imgRuler")->pointer(),
             TimeRuler::TimetoX(expected.hour(), expected.minute()));
    QCOMPARE(control<AnalogueClock>(*dlg, "clkTime")->time(), expected);
    QVERIFY(dlg->isVisible());
}

void tst_TimePicker::typingMovesPointerAndClock()
{
    auto dlg = open(QTime(9, 30));
    QVERIFY(dlg);
    auto* edit = control<QTimeEdit>(*dlg, "dtTime");
    edit->setFocus();
    // Selecting the hour section makes the typed digits replace 9 and leaves the minutes at 30.
    edit->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(edit, QStringLiteral("18"));

    QCOMPARE(dlg->returnedTime(), QTime(18, 30));
    QCOMPARE(control<TimeRulerBar>(*dlg, "imgRuler")->pointer(), TimeRuler::TimetoX(18, 30));
    QCOMPARE(control<AnalogueClock>(*dlg, "clkTime")->time(), QTime(18, 30));
}

void tst_TimePicker::itIsCaptionAndRuler_data()
{
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("later");

    QTest::newRow("24-hour") << false << "It is 14:37"
                             << "It is 14:38";
    QTest::newRow("12-hour") << true << "It is 2:37 PM"
                             << "It is 2:38 PM";
}

void tst_TimePicker::itIsCaptionAndRuler()
{
    QFETCH(bool, twelveHour);
    QFETCH(QString, caption);
    QFETCH(QString, later);

    // Replaces the 24-hour setting from init() before the dialog is built, so caption, ruler and
    // edit field are all checked under the same format.
    LocaleFormats::setCurrent(formats(twelveHour));
    auto dlg = open(QTime(20, 5));
    QVERIFY(dlg);
    auto* sbNow = control<QPushButton>(*dlg, "sbNow");
    QCOMPARE(sbNow->text(), caption);
    QCOMPARE(dlg->twelveHourRuler(), twelveHour);
    QCOMPARE(control<TimeRulerBar>(*dlg, "imgRuler")->twelveHour(), twelveHour);
    QCOMPARE(control<QTimeEdit>(*dlg, "dtTime")->text(),
             QLatin1String(twelveHour ? "8:05 PM" : "20:05"));

    // Moves the clock from 14:37:12 to 14:38:12. Calling showNow() directly refreshes the caption
    // without waiting in real time.
    m_env->clock().advanceSecs(60);
    dlg->showNow();
    QCOMPARE(sbNow->text(), later);

    // The label over the line follows the long time format too.
    auto* ruler = control<TimeRulerBar>(*dlg, "imgRuler");
    // Pixel 386 is raw minute (386 - 8) * 3 = 1134, or 18:54, which snaps to 18:55.
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(386, 20));
    QCOMPARE(control<QLabel>(*dlg, "pnlTime")->text(),
             QLatin1String(twelveHour ? "6:55 PM" : "18:55"));
}

void tst_TimePicker::sbNowSetsCurrentTime()
{
    auto dlg = open(QTime(9, 30));
    QVERIFY(dlg);
    // Advanced after opening, so the click must read the clock again; reusing the time from when
    // the dialog opened would give 14:37.
    m_env->clock().advanceSecs(3600);
    QTest::mouseClick(control<QPushButton>(*dlg, "sbNow"), Qt::LeftButton);

    QCOMPARE(dlg->returnedTime(), QTime(15, 37));
    QCOMPARE(control<QPushButton>(*dlg, "sbNow")->text(), QStringLiteral("It is 15:37"));
    QCOMPARE(control<TimeRulerBar>(*dlg, "imgRuler")->pointer(), TimeRuler::TimetoX(15, 37));
    QCOMPARE(control<AnalogueClock>(*dlg, "clkTime")->time(), QTime(15, 37));
    QVERIFY(dlg->isVisible());
}

void tst_TimePicker::closing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<QTime>("expected");

    QTest::newRow("OK") << "ok" << int(QDialog::Accepted) << QTime(9, 30);
    QTest::newRow("Enter") << "enter" << int(QDialog::Accepted) << QTime(9, 30);
    // Cancelling does not reset the time; callers tell the outcomes apart by result(), since
    // returnedTime() is 9:30 for both OK and Cancel here.
    QTest::newRow("Cancel") << "cancel" << int(QDialog::Rejected) << QTime(9, 30);
    QTest::newRow("Esc") << "esc" << int(QDialog::Rejected) << QTime(9, 30);
    QTest::newRow("double-click on the ruler")
        << "dclick" << int(QDialog::Accepted) << QTime(14, 35);
}

void tst_TimePicker::closing()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(QTime, expected);

    auto dlg = open(QTime(9, 30));
    QVERIFY(dlg);
    auto* edit = control<QTimeEdit>(*dlg, "dtTime");
    if (action == QLatin1String("ok"))
        QTest::mouseClick(control<QPushButton>(*dlg, "btOK"), Qt::LeftButton);
    else if (action == QLatin1String("cancel"))
        QTest::mouseClick(control<QPushButton>(*dlg, "btCancel"), Qt::LeftButton);
    else if (action == QLatin1String("enter"))
        QTest::keyClick(edit, Qt::Key_Return);
    else if (action == QLatin1String("esc"))
        QTest::keyClick(edit, Qt::Key_Escape);
    else {
        // A double-click arrives as press, release, double-click, release.
        auto* ruler = control<TimeRulerBar>(*dlg, "imgRuler");
        // The first click sets the time, raw 14:36 snapped to 14:35, and the double-click then
        // accepts the dialog with that time.
        QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(300, 20));
        QTest::mouseDClick(ruler, Qt::LeftButton, {}, QPoint(300, 20));
    }

    QVERIFY(!dlg->isVisible());
    // Closing only hides the dialog, which the unique_ptr still owns, so its result and time can
    // be read afterwards.
    QCOMPARE(dlg->result(), result);
    QCOMPARE(dlg->returnedTime(), expected);
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// after it because a Q_OBJECT class defined in a .cpp file has no header for moc to process.
QTEST_MAIN(tst_TimePicker)
#include "tst_TimePicker.moc"
