/*
 * Runs a growing list of named timers that share one timeout routine. A trigger's id is its
 * position in the list, and as nothing is removed, an id stays valid for the pool's life. Plain
 * triggers repeat at their own interval; aligned ones use a single-shot timer that arm() sets
 * again after each look at the clock. Calls with an unknown id do nothing or return a neutral
 * value.
 */
#include "platform/TimerPool.h"

#include "platform/Clock.h"

#include <QTimer>

#include <algorithm>

TimerPool::TimerPool(QObject* parent) : QObject(parent) {}

TimerPool::~TimerPool() = default;

int TimerPool::add(const QString& name, int periodMs, Handler handler)
{
    const int id = count();
    auto* timer = new QTimer(this);
    timer->setInterval(std::max(MinimumPeriodMs, periodMs));
    // Captures the id and not the Trigger's address, which changes when the vector grows.
    connect(timer, &QTimer::timeout, this, [this, id] { timerPoolAllTriggers(id); });
    Trigger trigger;
    trigger.name = name;
    trigger.handler = std::move(handler);
    trigger.timer = timer;
    // Read back after the clamp, so a requested 10 ms is reported by period() as 55.
    trigger.periodMs = timer->interval();
    m_triggers.push_back(std::move(trigger));
    timer->start();
    return id;
}

void TimerPool::setEnabled(int id, bool enabled)
{
    if (id < 0 || id >= count())
        return;
    Trigger& trigger = m_triggers[id];
    QTimer* timer = trigger.timer;
    trigger.enabled = enabled;
    // Enabling a trigger that already runs leaves its timer alone, so its current wait is not
    // restarted.
    if (enabled && !timer->isActive()) {
        if (trigger.aligned)
            arm(trigger);
        else
            timer->start();
    } else if (!enabled) {
        timer->stop();
    }
}

void TimerPool::alignToMinute(int id, int offsetMs)
{
    if (id < 0 || id >= count())
        return;
    Trigger& trigger = m_triggers[id];
    trigger.aligned = true;
    trigger.offsetMs = qBound(0, offsetMs, 59000);
    trigger.enabled = trigger.timer->isActive();
    trigger.timer->setSingleShot(true);
    trigger.timer->setTimerType(Qt::PreciseTimer);
    if (trigger.enabled)
        arm(trigger);
}

// Works out the next moment offsetMs past a minute, then waits for it or for AlignedCheckMs,
// whichever is shorter. With offset 2000 at 10:15:20 the target is 10:16:02, 42000 ms away, so the
// wait is cut to 5000; at 10:15:58 it is 4000.
void TimerPool::arm(Trigger& trigger)
{
    const QDateTime now = Clock::now();
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    QDateTime next = minute.addMSecs(trigger.offsetMs);
    if (next <= now)
        next = minute.addSecs(60).addMSecs(trigger.offsetMs);
    const qint64 wait = now.msecsTo(next);
    trigger.timer->start(static_cast<int>(std::clamp<qint64>(wait, 1, AlignedCheckMs)));
}

int TimerPool::nextInMs(int id) const
{
    return id >= 0 && id < count() ? m_triggers[id].timer->remainingTime() : -1;
}

bool TimerPool::isEnabled(int id) const
{
    if (id < 0 || id >= count())
        return false;
    const Trigger& trigger = m_triggers[id];
    // A single-shot timer is already inactive when its timeout is delivered, so an aligned trigger
    // answers from its flag.
    return trigger.aligned ? trigger.enabled : trigger.timer->isActive();
}

int TimerPool::period(int id) const
{
    return id >= 0 && id < count() ? m_triggers[id].periodMs : 0;
}

QString TimerPool::name(int id) const
{
    return id >= 0 && id < count() ? m_triggers[id].name : QString();
}

void TimerPool::stopAll()
{
    for (Trigger& t : m_triggers) {
        t.enabled = false;
        t.timer->stop();
    }
}

void TimerPool::timerPoolAllTriggers(int id)
{
    if (id < 0 || id >= count() || !m_triggers[id].handler)
        return;
    Trigger& trigger = m_triggers[id];
    if (trigger.aligned) {
        // One run a minute; each look at the clock sets the next.
        const QDateTime now = Clock::now();
        const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
        const bool due = minute != trigger.lastMinute;
        // Armed before the handler runs, so a handler that disables its own trigger has the last
        // word.
        if (trigger.enabled)
            arm(trigger);
        if (!due)
            return;
        // Recorded before the call, so a handler that throws is not run again in the same minute.
        trigger.lastMinute = minute;
    }
    try {
        trigger.handler();
    } catch (...) {
        // A periodic handler must never take the program down.
    }
}
