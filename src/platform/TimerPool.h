#pragma once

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
    using Handler = std::function<void()>;

    explicit TimerPool(QObject* parent = nullptr);
    ~TimerPool() override;

    // Adds a trigger, enabled; returns its id.
    int add(const QString& name, int periodMs, Handler handler);
    void setEnabled(int id, bool enabled);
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
    };
    std::vector<Trigger> m_triggers;
};
