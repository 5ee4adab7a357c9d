/*
 * Draws a day scale with a movable pointer and reports left-button presses, releases and double
 * clicks, plus moves, as signals. It holds no time: setPointer stores a position, lineX converts
 * it to the pixel where the line is drawn, and a repaint lays the pointer over the scale. Mouse
 * positions go out as plain widget pixels, so a receiver has to add TimeRuler::LineOffset before
 * handing one back to setPointer. A press at 92 thus becomes pointer 100, whose line is again
 * drawn at 92.
 */
#include "tasks/ui/TimeRulerBar.h"

#include "tasks/TimeRuler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor nightShade(0xd6, 0xf3, 0xf6);
const QColor dayShade(0xfd, 0xf6, 0xd3);
const QColor pointerColour(0xc0, 0x1c, 0x28);

int eventX(const QMouseEvent* event)
{
    return qRound(event->position().x());
}
} // namespace

TimeRulerBar::TimeRulerBar(QWidget* parent) : QWidget(parent)
{
    // Positions on the scale are fixed pixels and are not scaled to the widget, so its size must
    // not vary.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to select time"));
}

void TimeRulerBar::setTwelveHour(bool twelveHour)
{
    if (m_twelveHour == twelveHour)
        return;
    m_twelveHour = twelveHour;
    update();
}

void TimeRulerBar::setPointer(int p)
{
    // A drag can report the same pixel repeatedly, and this saves the repaint.
    if (m_pointer == p)
        return;
    m_pointer = p;
    update();
}

QRect TimeRulerBar::rulerRect() const
{
    return QRect(0, MarkerHeight, TimeRuler::Width, TimeRuler::Height);
}

int TimeRulerBar::lineX() const
{
    return m_pointer < 0 ? -1 : m_pointer - TimeRuler::LineOffset;
}

QSize TimeRulerBar::sizeHint() const
{
    return QSize(TimeRuler::Width, TimeRuler::Height + 2 * MarkerHeight);
}

void TimeRulerBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintScale(painter);
    paintPointer(painter);
}

void TimeRulerBar::paintScale(QPainter& painter) const
{
    const QRect ruler = rulerRect();
    const QPalette& pal = palette();
    painter.fillRect(ruler, pal.color(QPalette::Base));

    // Day and night bands, hour by hour.
    for (int hour = 0; hour < 24; ++hour) {
        const int x0 = TimeRuler::rulerPixelOfMinutes(hour * 60);
        // Each band ends where the next begins, since both edges come from the same function.
        // Rounding therefore leaves no gap or overlap.
        const int x1 = TimeRuler::rulerPixelOfMinutes((hour + 1) * 60);
        painter.fillRect(QRect(x0, ruler.top() + 1, x1 - x0, ruler.height() - 2),
                         TimeRuler::isNightHour(hour) ? nightShade : dayShade);
    }

    // Ticks from the top and bottom edges: hours long, half hours medium, quarters short.
    const QColor tickColour = pal.color(QPalette::WindowText);
    painter.setPen(QPen(tickColour, 1));
    // The upper bound is included so that the closing tick at 24:00 is drawn.
    for (int quarter = 0; quarter <= 24 * 4; ++quarter) {
        const int x = TimeRuler::rulerPixelOfMinutes(quarter * 15);
        // Quarter 6 is 01:30: it is not divisible by 4 but is by 2, so its tick is 6 pixels long.
        const int length = quarter % 4 == 0 ? 9 : (quarter % 2 == 0 ? 6 : 3);
        painter.drawLine(x, ruler.top(), x, ruler.top() + length - 1);
        painter.drawLine(x, ruler.bottom() - length + 1, x, ruler.bottom());
    }

    // Hour labels centred under their ticks.
    QFont labelFont = font();
    labelFont.setPixelSize(10);
    painter.setFont(labelFont);
    // Only top and height of this rectangle are used. The 10 pixels left free at each edge clear
    // the 9-pixel hour ticks.
    const QRect labelBand(0, ruler.top() + 10, 0, ruler.height() - 20);
    for (int hour = 0; hour <= 24; ++hour) {
        const int x = TimeRuler::rulerPixelOfMinutes(hour * 60);
        QRect box(x - 12, labelBand.top(), 24, labelBand.height());
        // Keep the end labels inside the picture.
        if (box.left() < 0)
            box.moveLeft(0);
        if (box.right() > ruler.right())
            box.moveRight(ruler.right());
        Qt::Alignment align = Qt::AlignVCenter;
        // The test uses the unshifted position, because the box may have been moved by now. A tick
        // at x = 7 would want its box at -5; the box sits at 0 and the text is left-aligned in it.
        align |= x - 12 < 0 ? Qt::AlignLeft
                            : (x + 12 > ruler.right() ? Qt::AlignRight : Qt::AlignHCenter);
        painter.drawText(box, align, TimeRuler::hourLabel(hour, m_twelveHour));
    }

    painter.setPen(pal.color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so the
    // rectangle is shrunk to keep the border out of the lower marker strip.
    painter.drawRect(ruler.adjusted(0, 0, -1, -1));
}

void TimeRulerBar::paintPointer(QPainter& painter) const
{
    const int x = lineX();
    if (x < 0)
        return;
    const QRect ruler = rulerRect();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(pointerColour, 1));
    painter.drawLine(x, ruler.top(), x, ruler.bottom());

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pointerColour);
    // With antialiasing, pixel x spans x to x + 1, so the half pixel centres the markers on the
    // line.
    const qreal cx = x + 0.5;
    const qreal half = MarkerHeight - 1;
    QPainterPath top;
    top.moveTo(cx - half, 0);
    top.lineTo(cx + half, 0);
    top.lineTo(cx, MarkerHeight);
    top.closeSubpath();
    QPainterPath bottom;
    const qreal base = height();
    bottom.moveTo(cx - half, base);
    bottom.lineTo(cx + half, base);
    // The tip ends at the ruler's lower edge, mirroring the upper marker.
    bottom.lineTo(cx, base - MarkerHeight);
    bottom.closeSubpath();
    painter.drawPath(top);
    painter.drawPath(bottom);
}

void TimeRulerBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    Q_EMIT pressed(eventX(event));
}

void TimeRulerBar::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is off, so moves arrive only while a button is held, whichever it is. Qt
    // keeps sending them outside the widget, so x can be negative or beyond the width.
    Q_EMIT dragged(eventX(event));
}

void TimeRulerBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    Q_EMIT released();
}

void TimeRulerBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Qt delivers the first click's press and release before this, so the position has already
    // been reported when the signal goes out.
    Q_EMIT doubleClicked();
}
