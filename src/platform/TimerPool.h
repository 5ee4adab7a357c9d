#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QTimer;

// A pool of periodic triggers on the user-interface thread, all dispatched by one routine.
// A trigger never runs more often than every 55 ms; an error inside a handler is swallowed
// and the trigger keeps running.
class TimerPool final : public QObject
{
    Q_OBJECT
public:
    static constexpr int MinimumPeriodMs = 55;
    // A trigger aligned to the minute looks at the clock at least this often, so that it
    // finds the new minute soon after a suspend or a clock change too.
    static constexpr int AlignedCheckMs = 5000;
    using Handler = std::function<void()>;

    explicit TimerPool(QObject* parent = nullptr);
    ~TimerPool() override;

    // Adds a trigger, enabled; returns its id.
    int add(const QString& name, int periodMs, Handler handler);
    void setEnabled(int id, bool enabled);
    // The trigger's handler runs once a minute, offsetMs after each minute of the clock
    // (Clock::now()) begins, instead of once a period counted from its start; after every run
    // it is set for the next minute again, and a minute found late (after a suspend) runs at
    // the next look at the clock.
    void alignToMinute(int id, int offsetMs);
    // The milliseconds until the trigger fires next; -1 when it is off.
    int nextInMs(int id) const;
    bool isEnabled(int id) const;
    int period(int id) const;
    QString name(int id) const;
    int count() const { return static_cast<int>(m_triggers.size()); }
    void stopAll();

    // Runs the handler of trigger id (what every timeout calls; tests call it by hand).
    void timerPoolAllTriggers(int id);

private:
    struct Trigger
    {
        QString name;
        Handler handler;
        QTimer* timer = nullptr;
        int periodMs = 0;
        bool aligned = false;
        // Whether an aligned trigger is on (its timer is off between two looks).
        bool enabled = true;
        int offsetMs = 0;
        // The minute the aligned trigger's handler last ran in.
        QDateTime lastMinute;
    };
    // Sets an aligned trigger for its next look at the clock.
    void arm(Trigger& trigger);
    std::vector<Trigger> m_triggers;
};
