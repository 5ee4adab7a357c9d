/*
 * Paints the text as one centred row of digit cells and narrower colon cells, scaled to the
 * widget. The setters store a value and ask for a repaint with update(), so several changes in a
 * row can end in a single paintEvent(). There cells() fits the text to the digit count, the sum of
 * the cell widths gives the size of a digit, and segmentsOf() tells which of its seven bars are
 * lit.
 */
#include "countdown/ui/SevenSegmentDisplay.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// Cell widths in digit widths.
constexpr qreal kColonWidth = 0.4;
// The gap stands between neighbouring cells, so a row of n cells has n - 1 gaps.
constexpr qreal kGap = 0.18;
// A digit is this many digit widths high.
constexpr qreal kAspect = 1.8;

// A full stop takes the same narrow cell as the colon; paintEvent() gives it one dot at the bottom
// instead of two.
bool isColon(QChar c)
{
    return c == u':' || c == u'.';
}

// One segment as a hexagon: a bar from a to b of thickness t with pointed ends.
QPainterPath segmentPath(QPointF a, QPointF b, qreal t)
{
    // The ends a and b are the tips of the bar, and its corners lie h inside them. With t = 10, a
    // bar from (0, 0) to (50, 0) has corners at x = 5 and x = 45, y = -5 and y = 5.
    const qreal h = t / 2;
    QPainterPath path;
    if (qFuzzyCompare(a.y(), b.y())) {
        path.moveTo(a);
        path.lineTo(a.x() + h, a.y() - h);
        path.lineTo(b.x() - h, b.y() - h);
        path.lineTo(b);
        path.lineTo(b.x() - h, b.y() + h);
        path.lineTo(a.x() + h, a.y() + h);
    } else {
        path.moveTo(a);
        path.lineTo(a.x() + h, a.y() + h);
        path.lineTo(b.x() + h, b.y() - h);
        path.lineTo(b);
        path.lineTo(b.x() - h, b.y() - h);
        path.lineTo(a.x() - h, a.y() + h);
    }
    path.closeSubpath();
    return path;
}

} // namespace

SevenSegmentDisplay::SevenSegmentDisplay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LCD991"));
    // The background can be see-through, so Qt must not assume that paintEvent() fills the widget
    // with opaque pixels.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SevenSegmentDisplay::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void SevenSegmentDisplay::setDigitCount(int count)
{
    // At least one cell keeps the row width in paintEvent() above zero.
    count = qBound(1, count, 64);
    if (count == m_digitCount)
        return;
    m_digitCount = count;
    updateGeometry();
    update();
}

void SevenSegmentDisplay::setSegmentSize(int size)
{
    // Only the lower limit is set here; the upper one depends on the digit width, which is known
    // only while painting.
    size = qMax(1, size);
    if (size == m_segmentSize)
        return;
    m_segmentSize = size;
    update();
}

void SevenSegmentDisplay::setLitColor(const QColor& color)
{
    m_lit = color;
    update();
}

void SevenSegmentDisplay::setUnlitColor(const QColor& color)
{
    m_unlit = color;
    update();
}

void SevenSegmentDisplay::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

// The result is the sum of the lit bars: for 1 it is 2 + 4 = 0x06, the two bars on the right.
int SevenSegmentDisplay::segmentsOf(QChar c)
{
    // a=1 top, b=2 top right, c=4 bottom right, d=8 bottom, e=16 bottom left, f=32 top left,
    // g=64 middle
    static constexpr std::array<int, 10> digits{0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (c >= u'0' && c <= u'9')
        return digits[c.unicode() - u'0'];
    if (c == u'-')
        return 0x40;
    return 0;
}

QSize SevenSegmentDisplay::sizeHint() const
{
    return QSize(320, 90);
}

QSize SevenSegmentDisplay::minimumSizeHint() const
{
    return QSize(40, 16);
}

// The result has exactly m_digitCount characters. With 8 cells "1:05" gets four blanks in front,
// and "100:00:00" loses its first character.
QString SevenSegmentDisplay::cells() const
{
    QString text = m_text.right(m_digitCount);
    return QString(m_digitCount - text.size(), QLatin1Char(' ')) + text;
}

void SevenSegmentDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode replaces the pixels together with their alpha; blending a transparent colour
    // would leave them as they were. The smoothed edges of the bars need blending again
    // afterwards.
    if (m_background.alpha() < 255) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), m_background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.fillRect(rect(), m_background);
    }
    painter.setRenderHint(QPainter::Antialiasing);

    const QString shown = cells();
    int digits = 0;
    int colons = 0;
    for (const QChar c : shown)
        isColon(c) ? ++colons : ++digits;
    // The width of the row in digit widths: "00:00:00" has 6 digits, 2 colons and 7 gaps, so 6 +
    // 0.8 + 1.26 = 8.06.
    const qreal units = digits + colons * kColonWidth + (shown.size() - 1) * kGap;
    const qreal margin = qMax(2.0, qMin(width(), height()) * 0.04);
    const qreal availableWidth = width() - 2 * margin;
    const qreal availableHeight = height() - 2 * margin;
    if (availableWidth <= 0 || availableHeight <= 0 || units <= 0)
        return;
    // The tighter direction decides. A 320 x 90 widget has margins of 3.6, so the width allows
    // 312.8 / 8.06 = 38.8 and the height 82.8 / 1.8 = 46: a digit is 38.8 wide, and a thickness of
    // 15 is cut to 9.7.
    const qreal w = qMin(availableWidth / units, availableHeight / kAspect);
    const qreal h = w * kAspect;
    const qreal t = qBound(1.0, qreal(m_segmentSize), w / 4);
    qreal x = (width() - units * w) / 2;
    const qreal top = (height() - h) / 2;

    for (const QChar c : shown) {
        if (isColon(c)) {
            const qreal cw = w * kColonWidth;
            const qreal dot = qMin(t * 1.2, cw);
            const QColor colour = m_lit;
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            const qreal cx = x + cw / 2;
            if (c == u':') {
                painter.drawRect(QRectF(cx - dot / 2, top + h * 0.3 - dot / 2, dot, dot));
                painter.drawRect(QRectF(cx - dot / 2, top + h * 0.7 - dot / 2, dot, dot));
            } else {
                painter.drawRect(QRectF(cx - dot / 2, top + h - dot, dot, dot));
            }
            x += cw + kGap * w;
            continue;
        }
        const int lit = segmentsOf(c);
        // The bars are drawn around their centre lines, so the lines lie half a thickness inside
        // the cell to keep the outer edges on its border.
        const qreal inset = t / 2;
        const qreal gap = qMax(0.5, t * 0.12);
        const qreal left = x + inset;
        const qreal right = x + w - inset;
        const qreal y0 = top + inset;
        const qreal y1 = top + h / 2;
        const qreal y2 = top + h - inset;
        // The order must match the bits of segmentsOf(), because the loop below uses the index as
        // the shift.
        const std::array<std::pair<QPointF, QPointF>, 7> ends{{
            {{left + gap, y0}, {right - gap, y0}},  // top
            {{right, y0 + gap}, {right, y1 - gap}}, // top right
            {{right, y1 + gap}, {right, y2 - gap}}, // bottom right
            {{left + gap, y2}, {right - gap, y2}},  // bottom
            {{left, y1 + gap}, {left, y2 - gap}},   // bottom left
            {{left, y0 + gap}, {left, y1 - gap}},   // top left
            {{left + gap, y1}, {right - gap, y1}},  // middle
        }};
        painter.setPen(Qt::NoPen);
        for (int segment = 0; segment < 7; ++segment) {
            const bool on = lit & (1 << segment);
            // An unlit bar in the background's colour would not be seen, so it is not drawn.
            if (!on && m_unlit == m_background)
                continue;
            painter.setBrush(on ? m_lit : m_unlit);
            painter.drawPath(segmentPath(ends[segment].first, ends[segment].second, t));
        }
        x += w + kGap * w;
    }
}
