#pragma once

#include "settings/Options.h"

#include <QSize>

class QWidget;

// A dialog's place and size kept in four settings values (left, top, width, height).
struct WindowGeometry
{
    const Setting<int>& left;
    const Setting<int>& top;
    const Setting<int>& width;
    const Setting<int>& height;

    // Sizes the window (at least minimum) and places it; a place saved on a screen that is no
    // longer there falls back to the default place.
    void restore(QWidget* window, const QSize& minimum) const;
    void save(const QWidget* window) const;
};
