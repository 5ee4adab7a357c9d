#include "main/ui/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
// When no paint comes, the rest of the start runs anyway.
constexpr int kFirstPaintWaitMs = 2000;
} // namespace

AfterFirstPaint::AfterFirstPaint(QWidget& window, std::function<void()> rest)
    : QObject(&window), m_rest(std::move(rest))
{}

void AfterFirstPaint::arm(bool minimised)
{
    if (m_armed)
        return;
    m_armed = true;
    if (minimised) {
        QTimer::singleShot(0, this, &AfterFirstPaint::runNow);
        return;
    }
    parent()->installEventFilter(this);
    QTimer::singleShot(kFirstPaintWaitMs, this, &AfterFirstPaint::runNow);
}

void AfterFirstPaint::runNow()
{
    if (!m_armed || m_done)
        return;
    m_done = true;
    parent()->removeEventFilter(this);
    m_rest();
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    // The paint pass ends (and the frame goes to the screen) before the queued call.
    if (watched == parent() && event->type() == QEvent::Paint && !m_done)
        QTimer::singleShot(0, this, &AfterFirstPaint::runNow);
    return false;
}
