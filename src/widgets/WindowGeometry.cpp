#include "widgets/WindowGeometry.h"

#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void WindowGeometry::restore(QWidget* window, const QSize& minimum) const
{
    const SettingsStore store;
    const QPoint topLeft(read(store, left), read(store, top));
    const QSize size = QSize(read(store, width), read(store, height)).expandedTo(minimum);
    window->resize(size);
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(QRect(topLeft, size));
    if (onScreen)
        window->move(topLeft);
    else
        window->move(left.defaultValue(), top.defaultValue());
}

void WindowGeometry::save(const QWidget* window) const
{
    SettingsStore store;
    write(store, left, window->pos().x());
    write(store, top, window->pos().y());
    write(store, width, window->width());
    write(store, height, window->height());
}
