/*
 * Works on the top-level window around the given widget, restoring it before checking whether it
 * is already visible and active.
 */
#include "platform/ui/ForceForeground.h"

#include <QWidget>

bool ForceForeground(QWidget* window)
{
    if (window == nullptr)
        return false;
    window = window->window();
    // Clears just the minimised bit, so a window that was also maximised comes back maximised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (window->isVisible() && window->isActiveWindow())
        return true;
    window->show();
    window->raise();
    window->activateWindow();
    return window->isActiveWindow();
}
