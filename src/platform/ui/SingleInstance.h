#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// Makes sure one copy of a program runs per user. The first copy holds a lock file and
// listens on a local socket; a later copy asks it to come forward and then ends. A lock
// left by a crashed copy is taken over.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    // key names the lock and the socket, e.g. "orvenda".
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (it then listens for later ones). Otherwise the
    // running copy has been asked to come forward.
    bool tryBecomePrimary();

Q_SIGNALS:
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
