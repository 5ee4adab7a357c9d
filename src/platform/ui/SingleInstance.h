#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

// Makes sure one copy of a program runs on a data folder. The first copy holds a lock file in
// the folder itself and listens on a local socket beside it; a later copy on the same folder
// (whatever its runtime folder) asks it to come forward and then ends. A copy on another
// folder is an instance of its own. A lock left by a copy that no longer runs is taken over.
// The lock is also what orvenda-cli takes while it writes the task files itself; a copy that
// finds the lock held by a process that does not listen waits a few seconds for it.
// Protocol, one line each way on the socket: "activate" asks the window to come forward;
// "request <sent-ms> <json>" hands a change to the request handler, whose answer goes back as
// one line, at once or when the work asked for has ended (a sync); lines that tell how the
// request goes (held, under way) may come before it. A request older than a few seconds when
// it arrives is refused, because its sender has given up.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    // key names the lock and the socket in folder: "<key>.lock", "<key>.socket".
    SingleInstance(const QString& key, const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (it then listens for later ones). Otherwise the
    // running copy has been asked to come forward.
    bool tryBecomePrimary();

    // Answers the requests of later programs (orvenda-cli); without a handler a request gets
    // a refusal. The handler calls reply once, at once or later, and may call progress before
    // that with lines that tell the sender how its request goes; what goes to a sender that
    // has gone is dropped.
    using Reply = std::function<void(const QByteArray& answer)>;
    using RequestHandler =
        std::function<void(const QByteArray& request, const Reply& reply, const Reply& progress)>;
    void setRequestHandler(RequestHandler handler);

Q_SIGNALS:
    void activationRequested();

private:
    // Removes the lock files that name no process and are older than a copy takes to write
    // its name; true when one went.
    bool removeOwnerlessLocks() const;
    void listen();
    void answer(const QByteArray& line, const Reply& reply, const Reply& progress) const;

    QString m_socketPath;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    RequestHandler m_handler;
};
