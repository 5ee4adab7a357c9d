#pragma once

#include <QObject>

class QSocketNotifier;

// Reports the end of the user's session: the session manager's request to save, or SIGTERM
// or SIGHUP. Signals are turned into a Qt signal through a socket pair, so the handler runs
// on the user-interface thread between commands.
class SessionEndWatcher final : public QObject
{
    Q_OBJECT
public:
    explicit SessionEndWatcher(QObject* parent = nullptr);
    ~SessionEndWatcher() override;

Q_SIGNALS:
    void sessionEnding();

private:
    QSocketNotifier* m_notifier = nullptr;
};
