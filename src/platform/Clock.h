#pragma once

#include <QDate>
#include <QDateTime>

#include <memory>

// The one source of "now" for the whole program. Tests install a ManualClock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime currentDateTime() const;

    static QDateTime now();
    static QDate today();
    // Replaces the clock; nullptr restores the system clock.
    static void setInstance(std::unique_ptr<Clock> clock);
};

// A clock that stands still until told otherwise.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime currentDateTime() const override { return m_at; }
    void set(const QDateTime& at) { m_at = at; }
    void advanceSecs(qint64 secs) { m_at = m_at.addSecs(secs); }

private:
    QDateTime m_at;
};
