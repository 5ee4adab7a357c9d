#pragma once

#include "platform/Clock.h"

#include <memory>

// Installs a ManualClock for the lifetime of the object; the system clock comes back after.
class ScopedManualClock final
{
public:
    explicit ScopedManualClock(const QDateTime& at)
    {
        auto clock = std::make_unique<ManualClock>(at);
        m_clock = clock.get();
        Clock::setInstance(std::move(clock));
    }
    ~ScopedManualClock() { Clock::setInstance(nullptr); }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;

    ManualClock& clock() { return *m_clock; }

private:
    ManualClock* m_clock;
};
