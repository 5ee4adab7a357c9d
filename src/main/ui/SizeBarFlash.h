#pragma once

#include <QPointer>
#include <QSplitter>

// Points the user at a size bar: the bar switches between two looks on every tick, 15 times,
// and ends on its normal raised look. The mouse pointer is moved onto the bar at the start.
class SizeBarFlash final
{
public:
    static constexpr int Ticks = 15;

    // Starts flashing the handle in front of widget `index` of the splitter; the pointer goes
    // to `pointerAt` (global) when that point lies on a screen.
    void start(QSplitter* splitter, int index, const QPoint& pointerAt);
    // One tick; false once the flash has ended (or none runs).
    bool tick();
    bool active() const { return m_ticksLeft > 0; }
    // The handle being flashed, null when none.
    QSplitterHandle* handle() const { return m_handle; }
    bool highlighted() const { return m_highlighted; }

private:
    void setHighlighted(bool on);

    QPointer<QSplitterHandle> m_handle;
    int m_ticksLeft = 0;
    bool m_highlighted = false;
};
