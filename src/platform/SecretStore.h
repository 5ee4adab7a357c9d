#pragma once

#include <QMap>
#include <QString>

#include <memory>

// The desktop's secret store (the Secret Service of GNOME Keyring, KWallet ...): secrets kept
// under a service and a name, locked with the user's login. Programs and tests install the
// backend; the default is a store that does not run, so nothing reaches a real keyring unless
// a program asks for it.
class SecretStore
{
public:
    enum class Status
    {
        Done,        // read (secret found), written or removed
        NotFound,    // the store runs but holds no such secret
        Unavailable, // no secret store runs on this desktop
        Failed       // a store runs but refused (locked, access denied, ...): see error
    };
    struct Answer
    {
        Status status = Status::Unavailable;
        QString secret; // what a read found
        QString error;  // the store's reason when it failed
    };

    virtual ~SecretStore() = default;
    virtual Answer read(const QString& service, const QString& name) = 0;
    virtual Answer write(const QString& service, const QString& name, const QString& secret) = 0;
    virtual Answer remove(const QString& service, const QString& name) = 0;

    static SecretStore& instance();
    // Replaces the backend; nullptr restores the default (no store runs).
    static void setInstance(std::unique_ptr<SecretStore> store);
};

// No secret store runs: every call answers Unavailable.
class NoSecretStore final : public SecretStore
{
public:
    Answer read(const QString& service, const QString& name) override;
    Answer write(const QString& service, const QString& name, const QString& secret) override;
    Answer remove(const QString& service, const QString& name) override;
};

// A store in memory, for tests: runs, or refuses everything with `refusal` when that is set.
class MemorySecretStore final : public SecretStore
{
public:
    Answer read(const QString& service, const QString& name) override;
    Answer write(const QString& service, const QString& name, const QString& secret) override;
    Answer remove(const QString& service, const QString& name) override;

    void setRefusal(const QString& refusal) { m_refusal = refusal; }
    // The secrets held, by "service/name".
    const QMap<QString, QString>& secrets() const { return m_secrets; }

private:
    QMap<QString, QString> m_secrets;
    QString m_refusal;
};
