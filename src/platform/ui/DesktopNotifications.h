#pragma once

#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QDBusPendingCallWatcher;

// The notification service of the desktop (org.freedesktop.Notifications on the session
// bus). The bus is reached at the first message, not at start. A message is shown as
// critical (it stays until answered), with the program's icon and desktop entry and without
// a sound of the server's (the program plays its own). Where there is no session bus or no
// service, messages are dropped without a word.
class DesktopNotifications final : public QObject, public Notifications
{
    Q_OBJECT
public:
    // How the bus is reached; by default the session bus.
    using Connector = std::function<QDBusConnection()>;
    explicit DesktopNotifications(Connector connector = {}, QObject* parent = nullptr);
    ~DesktopNotifications() override;

    void show(const Message& message, ActionHandler onAction) override;
    void withdraw() override;

private Q_SLOTS:
    // The service's signals (QDBusConnection connects them by signature only).
    void onActionInvoked(uint id, const QString& key);
    void onNotificationClosed(uint id, uint reason);

private:
    bool connectOnce();
    void askCapabilities();
    void send();
    void closeShown();

    Connector m_connector;
    std::optional<QDBusConnection> m_bus;
    bool m_connected = false;
    // The server's capabilities, once it told them ("actions", "body-markup", ...).
    std::optional<QStringList> m_capabilities;
    bool m_askingCapabilities = false;
    // The message waiting to be sent (until the capabilities are known).
    std::optional<Message> m_pending;
    ActionHandler m_handler;
    // The server's id of the message shown (0: none), and how many show/withdraw calls came,
    // so that a late answer of the server is matched with the call it answers.
    uint m_shownId = 0;
    quint64 m_generation = 0;
};
