/*
 * Flashes a splitter handle by swapping its background each time the caller ticks it. The handle
 * is held in a QPointer, so a flash whose splitter is destroyed ends at the next tick.
 */
#include "main/ui/SizeBarFlash.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

void SizeBarFlash::start(QSplitter* splitter, int index, const QPoint& pointerAt)
{
    if (m_handle)
        setHighlighted(false);
    m_handle = splitter ? splitter->handle(index) : nullptr;
    m_ticksLeft = m_handle ? Ticks : 0;
    if (m_handle && QGuiApplication::screenAt(pointerAt))
        QCursor::setPos(pointerAt);
}

bool SizeBarFlash::tick()
{
    if (m_ticksLeft <= 0 || !m_handle) {
        m_ticksLeft = 0;
        return false;
    }
    // From 15, the first tick leaves 14 and highlights, the next leaves 13 and clears; the
    // fifteenth leaves 0 and returns false.
    --m_ticksLeft;
    // The last tick always leaves the bar in its normal look.
    setHighlighted(m_ticksLeft > 0 && !m_highlighted);
    return m_ticksLeft > 0;
}

void SizeBarFlash::setHighlighted(bool on)
{
    m_highlighted = on;
    if (!m_handle)
        return;
    m_handle->setAutoFillBackground(on);
    QPalette palette = m_handle->palette();
    palette.setColor(QPalette::Window, on ? m_handle->palette().color(QPalette::Highlight)
                                          : QPalette().color(QPalette::Window));
    m_handle->setPalette(palette);
    m_handle->update();
}
