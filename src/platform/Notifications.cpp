/*
 * Keeps the notification backend in force, a recorder until setInstance puts in another. The
 * recorder logs each show and withdraw and holds the handler of the latest message, which choose()
 * runs.
 */
#include "platform/Notifications.h"

#include <utility>

namespace {
std::unique_ptr<Notifications>& current()
{
    static std::unique_ptr<Notifications> notifications =
        std::make_unique<RecordingNotifications>();
    return notifications;
}
} // namespace

Notifications& Notifications::instance()
{
    return *current();
}

void Notifications::setInstance(std::unique_ptr<Notifications> notifications)
{
    current() =
        notifications ? std::move(notifications) : std::make_unique<RecordingNotifications>();
}

void RecordingNotifications::show(const Message& message, ActionHandler onAction)
{
    QStringList actions;
    for (const Action& action : message.actions)
        actions.append(action.key + u'=' + action.label);
    m_log.append(
        QStringLiteral("show %1|%2|%3").arg(message.summary, message.body, actions.join(u',')));
    m_handler = std::move(onAction);
}

void RecordingNotifications::withdraw()
{
    m_log.append(QStringLiteral("withdraw"));
    m_handler = {};
}

bool RecordingNotifications::choose(const QString& key)
{
    // Emptied before the call, so a second choose() returns false, while a show() made inside the
    // handler keeps its new one.
    ActionHandler handler = std::exchange(m_handler, {});
    if (!handler)
        return false;
    handler(key);
    return true;
}
