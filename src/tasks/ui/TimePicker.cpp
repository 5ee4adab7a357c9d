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

    m_pointerTimeLabel = new QLabel(QStringLiteral("00:00a"), this);
    m_pointerTimeLabel->setObjectName(QStringLiteral("pnlTime"));
    m_pointerTimeLabel->setAlignment(Qt::AlignCenter);
    m_pointerTimeLabel->setFrameShape(QFrame::Box);
    m_pointerTimeLabel->setAutoFillBackground(true);
    m_pointerTimeLabel->setMargin(2);
    QFont labelFont = m_pointerTimeLabel->font();
    labelFont.setBold(true);
    m_pointerTimeLabel->setFont(labelFont);
    m_pointerTimeLabel->hide();

    m_clock = new AnalogueClock(this);
    m_clock->setObjectName(QStringLiteral("clkTime"));

    m_timeEdit = new QTimeEdit(this);
    m_timeEdit->setObjectName(QStringLiteral("dtTime"));
    m_timeEdit->setAccessibleName(QStringLiteral("Time"));
    QFont timeFont = m_timeEdit->font();
    timeFont.setPointSizeF(timeFont.pointSizeF() * 1.4);
    m_timeEdit->setFont(timeFont);
    m_timeEdit->setMinimumWidth(130);

    m_nowButton = makeDialogButton(QString(), QStringLiteral("sbNow"));
    m_nowButton->setParent(this);
    m_nowButton->setFlat(true);
    m_nowButton->setCursor(Qt::PointingHandCursor);
    m_nowButton->setToolTip(QStringLiteral("Current time - click to set clock to current time"));

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("btOK"));
    m_okButton->setDefault(true);
    m_cancelButton = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    m_cancelButton->setParent(this);

    // The ruler's left edge lies 16 pixels right of the dialog's, the pointer geometry
    // depends on it.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(TimeRuler::LeftInDialog, labelStrip, TimeRuler::LeftInDialog, 14);
    root->setSpacing(14);
    root->addWidget(m_ruler, 0, Qt::AlignLeft);

    auto* timeColumn = new QVBoxLayout;
    timeColumn->setSpacing(6);
    timeColumn->addStretch(1);
    timeColumn->addWidget(m_timeEdit, 0, Qt::AlignLeft);
    timeColumn->addWidget(m_nowButton, 0, Qt::AlignLeft);
    timeColumn->addStretch(1);

    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->setSpacing(6);
    buttonColumn->addStretch(1);
    buttonColumn->addWidget(m_okButton);
    buttonColumn->addWidget(m_cancelButton);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(18);
    lower->addWidget(m_clock);
    lower->addLayout(timeColumn);
    lower->addStretch(1);
    lower->addLayout(buttonColumn);
    root->addLayout(lower);
    root->setSizeConstraint(QLayout::SetFixedSize);

    m_nowTimer = new QTimer(this);
    m_nowTimer->setInterval(1000);

    connect(m_ruler, &TimeRulerBar::pressed, this, &TimePicker::startRulerDrag);
    connect(m_ruler, &TimeRulerBar::dragged, this, &TimePicker::dragRuler);
    connect(m_ruler, &TimeRulerBar::released, this, &TimePicker::endRulerDrag);
    connect(m_ruler, &TimeRulerBar::doubleClicked, this, &QDialog::accept);
    connect(m_timeEdit, &QTimeEdit::timeChanged, this, &TimePicker::onTimeEdited);
    connect(m_nowButton, &QPushButton::clicked, this, &TimePicker::pickNow);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_nowTimer, &QTimer::timeout, this, &TimePicker::showNow);

    // The picker's keys are seen before any of its controls gets them (the time field's own
    // line edit too): the picker watches the application and acts on its controls only.
    QCoreApplication::instance()->installEventFilter(this);

    applyTimeStyle();
    setPickedTime(Clock::now().time());
    showNow();
}

TimePicker::~TimePicker() = default;

void TimePicker::setTime(const QTime& time)
{
    const bool zero = !time.isValid() || time == QTime(0, 0);
    setPickedTime(zero ? Clock::now().time() : time);
}

QTime TimePicker::returnedTime() const
{
    return m_timeEdit->time();
}

bool TimePicker::twelveHourRuler() const
{
    return m_ruler->twelveHour();
}

void TimePicker::drawPointer(int p, bool setTime)
{
    if (!TimeRuler::pointerInRange(p))
        return;
    m_ruler->setPointer(p);
    if (setTime) {
        const QTime time = TimeRuler::Xtotime(p);
        m_settingFromRuler = true;
        m_timeEdit->setTime(time);
        m_settingFromRuler = false;
        m_clock->setTime(time);
        m_pointerTimeLabel->setText(FormatTime(LocaleFormats::current().longTimeFormat, time));
        QPalette pal = m_pointerTimeLabel->palette();
        pal.setColor(QPalette::Window,
                     TimeRuler::isNightHour(time.hour()) ? nightColour : dayColour);
        pal.setColor(QPalette::WindowText, Qt::black);
        m_pointerTimeLabel->setPalette(pal);
        m_pointerTimeLabel->adjustSize();
    }
    placePointerTimeLabel();
}

void TimePicker::showNow()
{
    const QString now = FormatTime(LocaleFormats::current().shortTimeFormat, Clock::now().time());
    m_nowButton->setText(QStringLiteral("It is %1").arg(now));
}

void TimePicker::showEditedTime()
{
    const QTime time = m_timeEdit->time();
    drawPointer(TimeRuler::TimetoX(time.hour(), time.minute()), false);
    m_clock->setTime(time);
}

void TimePicker::showEvent(QShowEvent* event)
{
    applyTimeStyle();
    m_dragging = false;
    m_pointerTimeLabel->hide();
    const QTime time = m_timeEdit->time();
    m_lastX = TimeRuler::TimetoX(time.hour(), time.minute());
    drawPointer(m_lastX, false);
    showNow();
    m_clock->setTime(time);
    m_nowTimer->start();
    QDialog::showEvent(event);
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
    if (event->type() == QEvent::KeyPress && watched != this &&
        isAncestorOf(qobject_cast<QWidget*>(watched)) && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TimePicker::handleKey(QKeyEvent* event)
{
    const QTime time = m_timeEdit->time();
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
    m_pointerTimeLabel->show();
    m_pointerTimeLabel->raise();
    // As in a drag, the line goes under the mouse: a click on an hour's label gives that hour.
    drawPointer(x + TimeRuler::LineOffset, true);
    m_lastX = x + TimeRuler::LineOffset;
}

void TimePicker::dragRuler(int x)
{
    if (!m_dragging)
        return;
    // The line stands 8 pixels left of the pointer position: put it under the mouse.
    drawPointer(x + TimeRuler::LineOffset, true);
    m_lastX = x + TimeRuler::LineOffset;
}

void TimePicker::endRulerDrag()
{
    m_dragging = false;
    m_pointerTimeLabel->hide();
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
    m_timeEdit->setTime(QTime(time.hour(), time.minute()));
    showEditedTime();
}

void TimePicker::applyTimeStyle()
{
    const bool twelveHour =
        TimeRuler::usesTwelveHourRuler(LocaleFormats::current().shortTimeFormat);
    m_ruler->setTwelveHour(twelveHour);
    m_timeEdit->setDisplayFormat(twelveHour ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
}

void TimePicker::placePointerTimeLabel()
{
    const int lineX = m_ruler->lineX();
    if (lineX < 0)
        return;
    const int centre = m_ruler->x() + lineX;
    // Before its first layout a dialog with a parent can be narrower than the label.
    const int rightmost = std::max(2, width() - m_pointerTimeLabel->width() - 2);
    const int left = std::clamp(centre - m_pointerTimeLabel->width() / 2, 2, rightmost);
    m_pointerTimeLabel->move(left, m_ruler->y() - m_pointerTimeLabel->height() - 1);
}

void TimePicker::moveMouseOntoPointer()
{
    if (!isVisible())
        return;
    const QPoint onRuler(m_lastX - 9, m_ruler->rulerRect().center().y());
    const QPoint global = m_ruler->mapToGlobal(onRuler);
    if (QGuiApplication::screenAt(global) != nullptr)
        QCursor::setPos(global);
}
