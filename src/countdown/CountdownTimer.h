#pragma once

#include <QDateTime>

// The countdown itself, measured on the Clock: it counts to a deadline rather than counting
// ticks, so a late or early timer tick never makes it run slow or fast. The window asks poll()
// several times a second.
class CountdownTimer final
{
public:
    enum class Event
    {
        None,
        // The shown number of seconds changed.
        Changed,
        // The countdown reached zero; reported once, and the timer stops.
        ZeroReached
    };

    // The countdown as started, and what "Re-start" goes back to. Not running afterwards.
    void setTime(int hours, int minutes, int seconds);
    // Counts on from what is left; with nothing left, counts the started time again.
    void start();
    void pause();
    // Counts the started time again from the full time.
    void restart();
    Event poll();

    bool isRunning() const { return m_running; }
    bool isAtZero() const { return m_atZero; }
    // What the display shows: the whole seconds still to count, rounded up.
    int remainingSeconds() const;
    bool hasStartTime() const { return m_startSeconds >= 0; }
    int startHours() const { return m_startSeconds < 0 ? -1 : m_startSeconds / 3600; }
    int startMinutes() const { return m_startSeconds < 0 ? -1 : m_startSeconds / 60 % 60; }
    int startSeconds() const { return m_startSeconds < 0 ? -1 : m_startSeconds % 60; }

private:
    qint64 remainingMs() const;

    int m_startSeconds = -1;
    qint64 m_pausedMs = 0;
    QDateTime m_deadline;
    bool m_running = false;
    bool m_atZero = false;
    int m_lastShown = -1;
};
