/*
 * Runs named handlers periodically, each on its own QTimer. The id that add() returns is the
 * trigger's index in m_triggers, and every timeout passes it to timerPoolAllTriggers(), which
 * calls the handler.
 */
#include "platform/TimerPool.h"

#include <QTimer>

#include <algorithm>

TimerPool::TimerPool(QObject* parent) : QObject(parent) {}

TimerPool::~TimerPool() = default;

int TimerPool::add(const QString& name, int periodMs, Handler handler)
{
    // Taken before the push_back, so it equals the index the new trigger gets.
    const int id = count();
    auto* timer = new QTimer(this);
    // A shorter period, zero or negative included, is raised to the minimum.
    timer->setInterval(std::max(MinimumPeriodMs, periodMs));
    connect(timer, &QTimer::timeout, this, [this, id] { timerPoolAllTriggers(id); });
    m_triggers.push_back({name, std::move(handler), timer});
    timer->start();
    return id;
}

void TimerPool::setEnabled(int id, bool enabled)
{
    if (id < 0 || id >= count())
        return;
    QTimer* timer = m_triggers[id].timer;
    // Starting an active timer would restart its interval, so enabling it again leaves the running
    // period alone.
    if (enabled && !timer->isActive())
        timer->start();
    else if (!enabled)
        timer->stop();
}

bool TimerPool::isEnabled(int id) const
{
    return id >= 0 && id < count() && m_triggers[id].timer->isActive();
}

int TimerPool::period(int id) const
{
    return id >= 0 && id < count() ? m_triggers[id].timer->interval() : 0;
}

QString TimerPool::name(int id) const
{
    return id >= 0 && id < count() ? m_triggers[id].name : QString();
}

void TimerPool::stopAll()
{
    for (Trigger& t : m_triggers)
        t.timer->stop();
}

void TimerPool::timerPoolAllTriggers(int id)
{
    if (id < 0 || id >= count() || !m_triggers[id].handler)
        return;
    try {
        m_triggers[id].handler();
    } catch (...) {
        // A periodic handler must never take the program down.
    }
}
