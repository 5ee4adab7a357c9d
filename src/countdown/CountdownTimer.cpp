/*
 * Counts down to a deadline on the clock instead of counting ticks, so late polls add no error.
 * While running, the deadline gives the time left; while stopped, m_pausedMs does. The owner must
 * keep calling poll, which alone detects zero and reports it once per run.
 */
#include "countdown/CountdownTimer.h"

#include "platform/Clock.h"

void CountdownTimer::setTime(int hours, int minutes, int seconds)
{
    m_startSeconds = qMax(0, hours * 3600 + minutes * 60 + seconds);
    m_pausedMs = qint64(m_startSeconds) * 1000;
    m_running = false;
    m_atZero = false;
    // No shown value is -1, so the next poll of a running countdown reports a change.
    m_lastShown = -1;
}

void CountdownTimer::start()
{
    if (m_running)
        return;
    if (m_atZero || !hasStartTime()) {
        restart();
        return;
    }
    m_deadline = Clock::now().addMSecs(m_pausedMs);
    m_running = true;
}

void CountdownTimer::pause()
{
    if (!m_running)
        return;
    // Must precede clearing m_running, which switches remainingMs to the old paused value.
    m_pausedMs = qMax<qint64>(0, remainingMs());
    m_running = false;
}

void CountdownTimer::restart()
{
    setTime(0, 0, qMax(0, m_startSeconds));
    m_deadline = Clock::now().addMSecs(m_pausedMs);
    m_running = true;
}

CountdownTimer::Event CountdownTimer::poll()
{
    if (!m_running)
        return Event::None;
    if (remainingMs() <= 0) {
        m_running = false;
        m_atZero = true;
        m_pausedMs = 0;
        m_lastShown = 0;
        return Event::ZeroReached;
    }
    const int shown = remainingSeconds();
    if (shown == m_lastShown)
        return Event::None;
    m_lastShown = shown;
    return Event::Changed;
}

int CountdownTimer::remainingSeconds() const
{
    const qint64 ms = qMax<qint64>(0, remainingMs());
    // Rounds up: 4001 ms show 5, and 1 ms still shows 1.
    return static_cast<int>((ms + 999) / 1000);
}

qint64 CountdownTimer::remainingMs() const
{
    return m_running ? Clock::now().msecsTo(m_deadline) : m_pausedMs;
}
