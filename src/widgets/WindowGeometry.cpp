/*
 * Turns four stored numbers into a window position that fits the screens connected now, and writes
 * the live position back. Restoring first tests the stored rectangle against the screens, then
 * picks the stored or the default corner, and only then limits the size.
 */
#include "widgets/WindowGeometry.h"

#include "platform/SettingsStore.h"
#include "settings/ScreenLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void WindowGeometry::restore(QWidget* window, const QSize& minimum) const
{
    const SettingsStore store;
    const QPoint topLeft(read(store, left), read(store, top));
    QSize size = QSize(read(store, width), read(store, height)).expandedTo(minimum);
    bool onScreen = false;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Any overlap with one screen is enough, measured with the size already raised to the
        // minimum.
        onScreen = onScreen || screen->availableGeometry().intersects(QRect(topLeft, size));
        screens.append(screen->availableGeometry());
    }
    // Never larger than a screen, whatever the stored size.
    const QRect place = onScreen ? QRect(topLeft, size)
                                 : QRect(QPoint(left.defaultValue(), top.defaultValue()), size);
    const QRect fitted = ScreenLayout::fitToScreens(place, screens);
    // Fitting may shrink the size below the minimum, so the minimum is applied again and wins.
    window->resize(fitted.size().expandedTo(minimum));
    window->move(onScreen ? fitted.topLeft() : place.topLeft());
}

void WindowGeometry::save(const QWidget* window) const
{
    SettingsStore store;
    write(store, left, window->pos().x());
    write(store, top, window->pos().y());
    write(store, width, window->width());
    write(store, height, window->height());
}
