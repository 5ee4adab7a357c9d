/*
 * Keeps a ruler pointer, an analogue clock and a time field on one hour and minute. The field
 * holds the value that returnedTime() reads, and the pointer and clock are drawn from it. Typing,
 * the keys and the current-time button change the field and reach the others through
 * showEditedTime(). A ruler drag runs the other way: drawPointer() turns the position into a time
 * and writes the field, with m_settingFromRuler held so that the field's change signal does not
 * move the pointer again. A one-second timer refreshes the caption of the current-time button
 * while the dialog is visible.
 */
#include "tasks/ui/TimePicker.h"

#include "platform/Clock.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "tasks/TimeRuler.h"
#include "tasks/ui/TimeRulerBar.h"
#include "widgets/AnalogueClock.h"
#include "widgets/DialogButton.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>

namespace {
// Pale aqua for night hours, pale yellow for the day: the label stays readable in dark text.
const QColor nightColour(0xa6, 0xf2, 0xf2);
const QColor dayColour(0xff, 0xf3, 0x8a);
// Room above the ruler for the time label shown while dragging.
constexpr int labelStrip = 26;
} // namespace

TimePicker::TimePicker(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTimePopup"));
    setWindowTitle(QStringLiteral("Time Entry"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_ruler = new TimeRulerBar(this);
    m_ruler->setObjectName(QStringLiteral("imgRuler"));

    // This label is a child of the dialog but is in no layout: placePnlTime() moves it by hand, so
    // showing or resizing it never shifts the other controls.
    m_pnlTime = new QLabel(QStringLiteral("00:00a"), this);
    m_pnlTime->setObjectName(QStringLiteral("pnlTime"));
    m_pnlTime->setAlignment(Qt::AlignCenter);
    m_pnlTime->setFrameShape(QFrame::Box);
    m_pnlTime->setAutoFillBackground(true);
    m_pnlTime->setMargin(2);
    QFont labelFont = m_pnlTime->font();
    labelFont.setBold(true);
    m_pnlTime->setFont(labelFont);
    m_pnlTime->hide();

    m_clock = new AnalogueClock(this);
    m_clock->setObjectName(QStringLiteral("clkTime"));

    m_dtTime = new QTimeEdit(this);
    m_dtTime->setObjectName(QStringLiteral("dtTime"));
    m_dtTime->setAccessibleName(QStringLiteral("Time"));
    QFont timeFont = m_dtTime->font();
    timeFont.setPointSizeF(timeFont.pointSizeF() * 1.4);
    m_dtTime->setFont(timeFont);
    m_dtTime->setMinimumWidth(130);

    m_sbNow = makeDialogButton(QString(), QStringLiteral("sbNow"));
    m_sbNow->setParent(this);
    m_sbNow->setFlat(true);
    m_sbNow->setCursor(Qt::PointingHandCursor);
    m_sbNow->setToolTip(QStringLiteral("Current time - click to set clock to current time"));

    m_btOK = new QPushButton(QStringLiteral("OK"), this);
    m_btOK->setObjectName(QStringLiteral("btOK"));
    m_btOK->setDefault(true);
    m_btCancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    m_btCancel->setParent(this);

    // The ruler's left edge lies 16 pixels right of the dialog's, the pointer geometry
    // depends on it.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(TimeRuler::LeftInDialog, labelStrip, TimeRuler::LeftInDialog, 14);
    root->setSpacing(14);
    root->addWidget(m_ruler, 0, Qt::AlignLeft);

    auto* timeColumn = new QVBoxLayout;
    timeColumn->setSpacing(6);
    timeColumn->addStretch(1);
    timeColumn->addWidget(m_dtTime, 0, Qt::AlignLeft);
    timeColumn->addWidget(m_sbNow, 0, Qt::AlignLeft);
    timeColumn->addStretch(1);

    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->setSpacing(6);
    buttonColumn->addStretch(1);
    buttonColumn->addWidget(m_btOK);
    buttonColumn->addWidget(m_btCancel);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(18);
    lower->addWidget(m_clock);
    lower->addLayout(timeColumn);
    lower->addStretch(1);
    lower->addLayout(buttonColumn);
    root->addLayout(lower);
    // The dialog keeps the size its layout asks for, so the user cannot stretch it.
    root->setSizeConstraint(QLayout::SetFixedSize);

    m_nowTimer = new QTimer(this);
    m_nowTimer->setInterval(1000);

    connect(m_ruler, &TimeRulerBar::pressed, this, &TimePicker::startRulerDrag);
    connect(m_ruler, &TimeRulerBar::dragged, this, &TimePicker::dragRuler);
    connect(m_ruler, &TimeRulerBar::released, this, &TimePicker::endRulerDrag);
    connect(m_ruler, &TimeRulerBar::doubleClicked, this, &QDialog::accept);
    connect(m_dtTime, &QTimeEdit::timeChanged, this, &TimePicker::onTimeEdited);
    connect(m_sbNow, &QPushButton::clicked, this, &TimePicker::pickNow);
    connect(m_btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_nowTimer, &QTimer::timeout, this, &TimePicker::showNow);

    // The picker's keys are seen before any of its controls gets them (the time field's own
    // line edit too): the picker watches the application and acts on its controls only.
    QCoreApplication::instance()->installEventFilter(this);

    applyTimeStyle();
    // Must come after the widgets and connections exist, since it updates the ruler, the clock and
    // the label's place. It gives a starting time for a caller that never calls setTime().
    setPickedTime(Clock::now().time());
    showNow();
}

// Qt drops an event filter when the filtering object is destroyed, so the filter on the
// application needs no explicit removal.
TimePicker::~TimePicker() = default;

void TimePicker::setTime(const QTime& time)
{
    // Midnight counts as "no time given": 00:00:00 starts at the current time, whereas 00:00:30 is
    // not equal to it and starts at 00:00 once the seconds are dropped.
    const bool zero = !time.isValid() || time == QTime(0, 0);
    setPickedTime(zero ? Clock::now().time() : time);
}

QTime TimePicker::returnedTime() const
{
    return m_dtTime->time();
}

bool TimePicker::twelveHourRuler() const
{
    return m_ruler->twelveHour();
}

// With setTime false only the pointer and the label's place change, for callers whose time already
// stands in the field. With setTime true the position is the source, and field, clock and label
// are all set from it. A position out of range changes nothing, so a drag past the end of the
// scale keeps the last valid time.
void TimePicker::drawPointer(int p, bool setTime)
{
    if (!TimeRuler::pointerInRange(p))
        return;
    m_ruler->setPointer(p);
    if (setTime) {
        const QTime time = TimeRuler::Xtotime(p);
        // Setting the field emits timeChanged synchronously. Without the flag, onTimeEdited()
        // would convert the time back to a position and could pull the pointer away from the
        // mouse.
        m_settingFromRuler = true;
        m_dtTime->setTime(time);
        m_settingFromRuler = false;
        m_clock->setTime(time);
        m_pnlTime->setText(FormatTime(LocaleFormats::current().longTimeFormat, time));
        QPalette pal = m_pnlTime->palette();
        pal.setColor(QPalette::Window,
                     TimeRuler::isNightHour(time.hour()) ? nightColour : dayColour);
        pal.setColor(QPalette::WindowText, Qt::black);
        m_pnlTime->setPalette(pal);
        // The label's width depends on the text, so it is resized before placePnlTime() centres
        // it.
        m_pnlTime->adjustSize();
    }
    placePnlTime();
}

void TimePicker::showNow()
{
    const QString now = FormatTime(LocaleFormats::current().shortTimeFormat, Clock::now().time());
    m_sbNow->setText(QStringLiteral("It is %1").arg(now));
}

void TimePicker::showEditedTime()
{
    const QTime time = m_dtTime->time();
    drawPointer(TimeRuler::TimetoX(time.hour(), time.minute()), false);
    m_clock->setTime(time);
}

void TimePicker::showEvent(QShowEvent* event)
{
    // Repeated at each showing, so a locale format changed since the dialog was built takes
    // effect.
    applyTimeStyle();
    m_dragging = false;
    m_pnlTime->hide();
    const QTime time = m_dtTime->time();
    // The keys and typing do not update m_lastX, so it is taken from the field here for
    // moveMouseOntoPointer() to use.
    m_lastX = TimeRuler::TimetoX(time.hour(), time.minute());
    drawPointer(m_lastX, false);
    showNow();
    m_clock->setTime(time);
    m_nowTimer->start();
    QDialog::showEvent(event);
    // The mouse is moved shortly after the show event has returned, not within it, because the
    // move maps ruler coordinates to the screen and needs the dialog in its place.
    QTimer::singleShot(10, this, &TimePicker::moveMouseOntoPointer);
}

void TimePicker::hideEvent(QHideEvent* event)
{
    m_nowTimer->stop();
    QDialog::hideEvent(event);
}

void TimePicker::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

bool TimePicker::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the key events of the whole application, so it takes only those for widgets
    // inside this dialog. Objects that are not widgets cast to null and are passed over. The
    // dialog itself is left out because its keys arrive through keyPressEvent(), where keys that
    // are not consumed, such as Escape, go on to QDialog.
    if (event->type() == QEvent::KeyPress && watched != this &&
        isAncestorOf(qobject_cast<QWidget*>(watched)) && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Steps start from the time in the field, so they also continue from what was typed or dragged.
// Keys outside the switch return false and go on to the control that has the focus.
bool TimePicker::handleKey(QKeyEvent* event)
{
    const QTime time = m_dtTime->time();
    bool handled = true;
    switch (event->key()) {
    case Qt::Key_Up:
        setPickedTime(TimeRuler::steppedTime(time, TimeRuler::Step::MinuteLater));
        break;
    case Qt::Key_Down:
        setPickedTime(TimeRuler::steppedTime(time, TimeRuler::Step::MinuteEarlier));
        break;
    case Qt::Key_PageUp:
        setPickedTime(TimeRuler::steppedTime(time, TimeRuler::Step::HourLater));
        break;
    case Qt::Key_PageDown:
        setPickedTime(TimeRuler::steppedTime(time, TimeRuler::Step::HourEarlier));
        break;
    case Qt::Key_Home:
        setPickedTime(Clock::now().time());
        break;
    default:
        handled = false;
        break;
    }
    showEditedTime();
    return handled;
}

void TimePicker::startRulerDrag(int x)
{
    m_dragging = true;
    m_pnlTime->show();
    m_pnlTime->raise();
    // As in a drag, the line goes under the mouse: a click on an hour's label gives that hour.
    drawPointer(x + TimeRuler::LineOffset, true);
    // Recorded even when drawPointer() ignored the position as out of range, so m_lastX can differ
    // from the ruler's own pointer.
    m_lastX = x + TimeRuler::LineOffset;
}

void TimePicker::dragRuler(int x)
{
    // Movement counts only between a press and its release; showing the dialog also clears the
    // flag, so a drag cannot carry over from an earlier showing.
    if (!m_dragging)
        return;
    // The line stands 8 pixels left of the pointer position: put it under the mouse.
    drawPointer(x + TimeRuler::LineOffset, true);
    m_lastX = x + TimeRuler::LineOffset;
}

void TimePicker::endRulerDrag()
{
    m_dragging = false;
    m_pnlTime->hide();
}

void TimePicker::pickNow()
{
    setPickedTime(Clock::now().time());
    showNow();
}

void TimePicker::onTimeEdited()
{
    if (!m_settingFromRuler)
        showEditedTime();
}

void TimePicker::setPickedTime(const QTime& time)
{
    // The picker works in hours and minutes; the seconds are dropped.
    m_dtTime->setTime(QTime(time.hour(), time.minute()));
    // The field emits timeChanged only when its value differs. The direct call brings pointer and
    // clock into line even when the same time is set again.
    showEditedTime();
}

void TimePicker::applyTimeStyle()
{
    // The short time format decides both the ruler's labels and the field's display, so the two
    // always agree on 12 or 24 hours.
    const bool twelveHour =
        TimeRuler::usesTwelveHourRuler(LocaleFormats::current().shortTimeFormat);
    m_ruler->setTwelveHour(twelveHour);
    m_dtTime->setDisplayFormat(twelveHour ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
}

void TimePicker::placePnlTime()
{
    const int lineX = m_ruler->lineX();
    // A negative x means the pointer is hidden, so there is nothing to centre the label on.
    if (lineX < 0)
        return;
    const int centre = m_ruler->x() + lineX;
    // Before its first layout a dialog with a parent can be narrower than the label.
    const int rightmost = std::max(2, width() - m_pnlTime->width() - 2);
    // Centred on the line but kept 2 pixels inside the dialog. With a dialog 528 wide and a label
    // 60 wide, rightmost is 466: a centre of 20 gives -10, raised to 2, and a centre of 520 gives
    // 490, lowered to 466. std::clamp requires the lower bound not to exceed the upper one, which
    // the std::max above ensures.
    const int left = std::clamp(centre - m_pnlTime->width() / 2, 2, rightmost);
    m_pnlTime->move(left, m_ruler->y() - m_pnlTime->height() - 1);
}

void TimePicker::moveMouseOntoPointer()
{
    // The dialog may have been closed during the delay, and the mouse must not jump then.
    if (!isVisible())
        return;
    const QPoint onRuler(m_lastX - 9, m_ruler->rulerRect().center().y());
    const QPoint global = m_ruler->mapToGlobal(onRuler);
    // The mouse stays where it is when the target point lies on no screen, for instance with the
    // dialog partly off the edge.
    if (QGuiApplication::screenAt(global) != nullptr)
        QCursor::setPos(global);
}
