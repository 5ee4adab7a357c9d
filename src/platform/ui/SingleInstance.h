#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// Makes sure one copy of a program runs on a data folder. The first copy holds a lock file in
// the folder itself and listens on a local socket beside it; a later copy on the same folder
// (whatever its runtime folder) asks it to come forward and then ends. A copy on another
// folder is an instance of its own. A lock left by a copy that no longer runs is taken over.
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

Q_SIGNALS:
    void activationRequested();

private:
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
