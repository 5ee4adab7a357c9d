/*
 * Paints a caption centred on a coloured fill inside a raised frame and turns a left-button
 * release or a Space, Return or Enter key into clicked(). The setters store the new values and
 * schedule a repaint, and painting reads them from the members. A caption change also asks the
 * layout to measure again, since the size hint depends on the text but not on the colours.
 */
#include "widgets/ColorPanel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

ColorPanel::ColorPanel(const QString& caption, QWidget* parent) : QFrame(parent), m_caption(caption)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Assistive tools read this name aloud, so the underline mark is taken out: "&Text" becomes
    // "Text".
    setAccessibleName(QString(caption).remove(u'&'));
}

void ColorPanel::setCaption(const QString& caption)
{
    m_caption = caption;
    setAccessibleName(QString(caption).remove(u'&'));
    updateGeometry();
    update();
}

void ColorPanel::setColors(const QColor& text, const QColor& background)
{
    m_text = text;
    m_background = background;
    update();
}

void ColorPanel::setBackground(const QColor& background)
{
    m_background = background;
    update();
}

QSize ColorPanel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(QString(m_caption).remove(u'&'));
    return {width + 32, metrics.height() + 14};
}

QSize ColorPanel::minimumSizeHint() const
{
    return {fontMetrics().height() * 3, fontMetrics().height() + 10};
}

void ColorPanel::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QFrame::paintEvent() opens its own; two
        // painters cannot be active on one widget.
        QPainter painter(this);
        painter.fillRect(contentsRect(), m_background);
        painter.setPen(m_text);
        painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextShowMnemonic, m_caption);
        if (hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = contentsRect().adjusted(2, 2, -2, -2);
            option.backgroundColor = m_background;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
    QFrame::paintEvent(event);
}

void ColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the panel before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void ColorPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT clicked();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
