/*
 * Draws a clock face with two hands, scaled to the widget's size. setTime() stores an hour and
 * minute and asks for a repaint, and paintEvent() works out the hand angles from the stored time.
 */
#include "widgets/AnalogueClock.h"

#include <QPainter>
#include <QPainterPath>

AnalogueClock::AnalogueClock(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AnalogueClock::setTime(const QTime& time)
{
    // Seconds are dropped before the comparison, so repeated calls within one minute cause no
    // repaint. An invalid time shows as twelve o'clock.
    const QTime shown = time.isValid() ? QTime(time.hour(), time.minute()) : QTime(0, 0);
    if (shown == m_time)
        return;
    m_time = shown;
    update();
}

QSize AnalogueClock::sizeHint() const
{
    return QSize(96, 96);
}

void AnalogueClock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPalette& pal = palette();
    const int side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    // From here the origin is the centre and the shorter side spans 200 units, so the figures
    // below hold at any size. At 96 pixels one unit is 0.48 pixel.
    painter.scale(side / 200.0, side / 200.0);

    // Face: a rim in the mid colour around the base colour.
    painter.setPen(QPen(pal.color(QPalette::Mid), 4));
    painter.setBrush(pal.color(QPalette::Base));
    painter.drawEllipse(QPointF(0, 0), 96, 96);

    // Minute dots and hour bars.
    const QColor ink = pal.color(QPalette::WindowText);
    for (int i = 0; i < 60; ++i) {
        // Each mark is drawn at twelve o'clock and turned into place; save and restore keep the
        // rotations from adding up. Step 15 turns 90 degrees and gets the longer, thicker quarter
        // bar.
        painter.save();
        painter.rotate(i * 6.0);
        if (i % 5 == 0) {
            painter.setPen(QPen(ink, i % 15 == 0 ? 6 : 3.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -84), QPointF(0, i % 15 == 0 ? -70 : -74));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(pal.color(QPalette::Mid));
            painter.drawEllipse(QPointF(0, -82), 1.6, 1.6);
        }
        painter.restore();
    }

    // Hands, rotated clockwise from twelve o'clock.
    const double minuteAngle = m_time.minute() * 6.0;
    // The hour hand creeps half a degree per minute: 15:40 gives 3 * 30 + 20 = 110 degrees, with
    // the minute hand at 240.
    const double hourAngle = (m_time.hour() % 12) * 30.0 + m_time.minute() * 0.5;
    painter.setPen(QPen(ink, 8, Qt::SolidLine, Qt::RoundCap));
    painter.save();
    painter.rotate(hourAngle);
    painter.drawLine(QPointF(0, 10), QPointF(0, -48));
    painter.restore();

    painter.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
    painter.save();
    painter.rotate(minuteAngle);
    painter.drawLine(QPointF(0, 14), QPointF(0, -76));
    painter.restore();

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xc0, 0x1c, 0x28));
    // Drawn last so that it covers the point where the hands cross.
    painter.drawEllipse(QPointF(0, 0), 7, 7);
}
