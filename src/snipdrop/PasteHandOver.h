#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

// One paste helper at a time: a start first offers its password to a running helper over a
// local socket in the user's runtime folder (reachable by the same user only); when none
// answers, it listens there itself and reports every password handed to it.
class PasteHandOver final : public QObject
{
    Q_OBJECT
public:
    enum class Role
    {
        HandedOver, // a running helper took the password: this start ends
        Listening,  // this start is the helper
        Alone       // neither worked; this start runs on its own
    };

    explicit PasteHandOver(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~PasteHandOver() override;

    Role start(const QByteArray& password);
    // Stops taking hand-overs (after the click a new start must show its own window).
    void stopListening();

    static QString defaultSocketPath();

Q_SIGNALS:
    void received(const QByteArray& password);

private:
    bool offer(const QByteArray& password);
    void onConnection();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};
