/*
 * Shows one message at a time through asynchronous D-Bus calls, so the caller does not wait for
 * the server's replies. show() parks the message in m_pending, connects on first use and asks for
 * the server's capabilities if they are still unknown; send() then shapes the message to them. The
 * id in the reply to Notify links later signals and the closing call to that message.
 * m_generation, raised by each show() and withdraw(), exposes replies that arrive too late.
 */
#include "platform/ui/DesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

#include <utility>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// Urgency "critical": the server keeps the message until the user answers it.
constexpr uchar kCritical = 2;

// Only builds the message; the caller adds the arguments and sends it.
QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}
} // namespace

DesktopNotifications::DesktopNotifications(Connector connector, QObject* parent)
    : QObject(parent), m_connector(std::move(connector))
{
    if (!m_connector)
        m_connector = [] { return QDBusConnection::sessionBus(); };
}

DesktopNotifications::~DesktopNotifications()
{
    // A message still up is taken down, while the connection is still there.
    if (QCoreApplication::instance())
        closeShown();
}

// Tries the bus once per object: m_bus is set even when the connection fails, so later calls
// return the remembered result.
bool DesktopNotifications::connectOnce()
{
    if (m_bus)
        return m_connected;
    m_bus = m_connector();
    m_connected = m_bus->isConnected();
    if (!m_connected)
        return false;
    // QDBusConnection delivers bus signals only to slots named by their signature.
    m_bus->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                   SLOT(onActionInvoked(uint, QString)));
    m_bus->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                   SLOT(onNotificationClosed(uint, uint)));
    return true;
}

void DesktopNotifications::show(const Message& message, ActionHandler onAction)
{
    ++m_generation;
    m_handler = std::move(onAction);
    if (!connectOnce()) {
        m_handler = {};
        return;
    }
    // Overwrites a message still waiting for the capabilities, so only the latest one is sent.
    m_pending = message;
    if (m_capabilities)
        send();
    else
        askCapabilities();
}

void DesktopNotifications::askCapabilities()
{
    // The request already under way will send whatever m_pending holds when it is answered.
    if (m_askingCapabilities)
        return;
    m_askingCapabilities = true;
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus->asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                m_askingCapabilities = false;
                const QDBusPendingReply<QStringList> reply = *answer;
                if (reply.isError()) {
                    // No service (or a broken one): nothing is shown, now or later in this run
                    // unless a service comes up, which the next message asks again.
                    m_pending.reset();
                    m_handler = {};
                    return;
                }
                m_capabilities = reply.value();
                send();
            });
}

void DesktopNotifications::send()
{
    // Empty when withdraw() came while the capabilities were being fetched.
    if (!m_pending)
        return;
    const Message message = *std::exchange(m_pending, std::nullopt);
    // The ampersand has to be replaced first, or the ones added by the other replacements would be
    // escaped again: "a<b" must become "a&lt;b" and not "a&amp;lt;b".
    QString body = message.body;
    // A server that reads markup would take "<" and "&" of a task's text as markup.
    // Only the three characters markup needs: quotes stay as they are.
    if (m_capabilities->contains(QStringLiteral("body-markup")))
        body.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'<', QStringLiteral("&lt;"))
            .replace(u'>', QStringLiteral("&gt;"));
    // A flat list in which each key is followed by its label, so two actions give four entries. It
    // stays empty when the server offers no actions.
    QStringList actions;
    if (m_capabilities->contains(QStringLiteral("actions"))) {
        for (const Action& action : message.actions)
            actions << action.key << action.label;
    }
    QVariantMap hints;
    // The urgency hint must travel as a D-Bus byte, which is why the constant is a uchar and not
    // an int.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kCritical));
    hints.insert(QStringLiteral("suppress-sound"), true);
    const QString desktopEntry = QGuiApplication::desktopFileName();
    if (!desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
    QDBusMessage notify = call(QStringLiteral("Notify"));
    // A nonzero m_shownId asks the server to replace that message in place; 0 asks for a new one.
    // The final 0 is the timeout and means the message does not expire.
    notify << QGuiApplication::applicationDisplayName() << m_shownId << QStringLiteral("orvenda")
           << message.summary << body << actions << hints << 0;
    // The value at sending time, compared when the reply comes. If show() made it 1 and withdraw()
    // made it 2 before the id was known, withdraw() had nothing to close, so the reply must close
    // the message.
    const quint64 generation = m_generation;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                const QDBusPendingReply<uint> reply = *answer;
                if (reply.isError())
                    return;
                m_shownId = reply.value();
                // Withdrawn (or replaced) while the server was still answering.
                if (generation != m_generation)
                    closeShown();
            });
}

// Covers each stage a message can be in: waiting, sent but unanswered, or on screen.
void DesktopNotifications::withdraw()
{
    ++m_generation;
    m_handler = {};
    m_pending.reset();
    closeShown();
}

void DesktopNotifications::closeShown()
{
    if (m_shownId == 0 || !m_connected)
        return;
    QDBusMessage close = call(QStringLiteral("CloseNotification"));
    // The id is cleared as it is sent, so a second call sends nothing and later signals for this
    // message are ignored.
    close << std::exchange(m_shownId, 0u);
    m_bus->asyncCall(close);
}

void DesktopNotifications::onActionInvoked(uint id, const QString& key)
{
    // The server's signals may concern other programs' messages too, so only the id shown here
    // counts.
    if (id == 0 || id != m_shownId)
        return;
    // The handler is moved out before it runs, so it is called at most once and may itself call
    // show() or withdraw(), which assign m_handler.
    if (ActionHandler handler = std::exchange(m_handler, {}))
        handler(key);
}

void DesktopNotifications::onNotificationClosed(uint id, uint /*reason*/)
{
    if (id == 0 || id != m_shownId)
        return;
    // With the id forgotten, the next message is sent as a new one; the handler is dropped without
    // being called.
    m_shownId = 0;
    m_handler = {};
}
