/*
 * Answers now() and today() through one replaceable clock object.
 */
#include "platform/Clock.h"

namespace {
std::unique_ptr<Clock>& instance()
{
    static std::unique_ptr<Clock> clock = std::make_unique<Clock>();
    return clock;
}
} // namespace

QDateTime Clock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

QDateTime Clock::now()
{
    return instance()->currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setInstance(std::unique_ptr<Clock> clock)
{
    // Destroys the previous clock and never leaves the holder empty, as now() uses it unchecked.
    instance() = clock ? std::move(clock) : std::make_unique<Clock>();
}
