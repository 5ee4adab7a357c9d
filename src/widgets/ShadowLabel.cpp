#include "widgets/ShadowLabel.h"

#include "widgets/Contrast.h"

#include <QPainter>

ShadowLabel::ShadowLabel(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(true);
}

void ShadowLabel::setShadowDepth(int pixels)
{
    m_depth = std::max(0, pixels);
    updateGeometry();
    update();
}

void ShadowLabel::setTextColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize ShadowLabel::sizeHint() const
{
    return QLabel::sizeHint() + QSize(m_depth, m_depth);
}

QSize ShadowLabel::minimumSizeHint() const
{
    // The text is elided, so the heading never forces the window wider.
    return {m_depth + 10, QLabel::minimumSizeHint().height() + m_depth};
}

void ShadowLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(4, 0, -m_depth, -m_depth);
    const QString shown =
        fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, area.width()));
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    painter.setFont(font());
    if (m_depth > 0) {
        QColor shadow = palette().color(QPalette::Dark);
        shadow.setAlpha(70);
        painter.setPen(shadow);
        painter.drawText(area.translated(m_depth, m_depth), flags, shown);
    }
    // Blue or navy headings turn lighter on a dark window, so they can still be read; on a
    // light window every colour stays as it is.
    const QColor background = palette().color(backgroundRole());
    const bool dark = Contrast::textOn(background) == QColor(Qt::white);
    painter.setPen(dark ? Contrast::readable(m_color, background, Contrast::AdjustedRatio)
                        : m_color);
    painter.drawText(area, flags, shown);
}
