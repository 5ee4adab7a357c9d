#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Desktop notifications: a short message shown by the desktop outside the program's windows
// (also with the window hidden or on another workspace), with buttons ("actions"). One
// message at a time: a new one takes the place of the last. Tests install a recorder; the
// desktop backend (the notification service of the session bus) lives with the widgets.
class Notifications
{
public:
    struct Action
    {
        QString key;
        QString label;
    };
    struct Message
    {
        QString summary;
        // Plain text; line breaks allowed.
        QString body;
        QList<Action> actions;
    };
    // Gets the key of the action the user chose; "default" is a click on the message itself.
    using ActionHandler = std::function<void(const QString& key)>;

    virtual ~Notifications() = default;
    // Shows the message; onAction runs at most once. Where the desktop has no notification
    // service nothing is shown and onAction never runs.
    virtual void show(const Message& message, ActionHandler onAction) = 0;
    // Takes the message down if it still shows; its handler no longer runs.
    virtual void withdraw() = 0;

    static Notifications& instance();
    // Replaces the backend; nullptr restores the recorder.
    static void setInstance(std::unique_ptr<Notifications> notifications);
};

// Shows nothing; remembers what it was asked ("show <summary>|<body>|<key>=<label>,...",
// "withdraw") and lets a test answer the message as the user would.
class RecordingNotifications final : public Notifications
{
public:
    void show(const Message& message, ActionHandler onAction) override;
    void withdraw() override;
    const QStringList& log() const { return m_log; }
    // Chooses an action of the message shown; false when none shows.
    bool choose(const QString& key);

private:
    QStringList m_log;
    ActionHandler m_handler;
};
