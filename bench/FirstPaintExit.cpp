#include "FirstPaintExit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

FirstPaintExit::FirstPaintExit(QString windowName, bool printSize, QObject* parent)
    : QObject(parent), m_windowName(std::move(windowName)), m_printSize(printSize)
{}

void FirstPaintExit::install(const QString& windowName, bool printSize)
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstPaintExit(windowName, printSize, app));
}

bool FirstPaintExit::eventFilter(QObject* watched, QEvent* event)
{
    if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window->objectName() != m_windowName)
        return false;
    m_seen = true;
    if (m_printSize)
        std::printf("%dx%d\n", window->width(), window->height());
    // The rest of this paint pass (every widget of the window, then the flush to the screen)
    // runs before the queued exit.
    QTimer::singleShot(0, [] {
        std::fflush(stdout);
        std::_Exit(0);
    });
    return false;
}
