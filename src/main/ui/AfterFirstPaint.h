#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The part of a start that the first frame does not show, run once: right after the window's
// first paint (the frame reaches the screen first), at once when the window starts minimised
// (no paint comes then), after a while when no paint comes at all (a window the system never
// exposes), or earlier when asked (an end before the first paint).
class AfterFirstPaint final : public QObject
{
public:
    AfterFirstPaint(QWidget& window, std::function<void()> rest);

    // At the window's first show.
    void arm(bool minimised);
    // Runs it now, unless it ran or the window was never shown.
    void runNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_rest;
    bool m_armed = false;
    bool m_done = false;
};
