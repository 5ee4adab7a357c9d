/*
 * Holds one process-wide secret store and implements two backends for it: one that answers every
 * call as unavailable and one that keeps secrets in a map. The holder is created on first use with
 * the unavailable backend and never becomes null.
 */
#include "platform/SecretStore.h"

namespace {
std::unique_ptr<SecretStore>& current()
{
    static std::unique_ptr<SecretStore> store = std::make_unique<NoSecretStore>();
    return store;
}

QString keyOf(const QString& service, const QString& name)
{
    return service + QLatin1Char('/') + name;
}
} // namespace

SecretStore& SecretStore::instance()
{
    return *current();
}

void SecretStore::setInstance(std::unique_ptr<SecretStore> store)
{
    // The previous store is destroyed here, so a reference obtained earlier from instance() must
    // not be used afterwards.
    current() = store ? std::move(store) : std::make_unique<NoSecretStore>();
}

SecretStore::Answer NoSecretStore::read(const QString&, const QString&)
{
    return {Status::Unavailable, {}, {}};
}

SecretStore::Answer NoSecretStore::write(const QString&, const QString&, const QString&)
{
    return {Status::Unavailable, {}, {}};
}

SecretStore::Answer NoSecretStore::remove(const QString&, const QString&)
{
    return {Status::Unavailable, {}, {}};
}

SecretStore::Answer MemorySecretStore::read(const QString& service, const QString& name)
{
    // A set refusal comes before the lookup, so even a missing secret answers Failed, not
    // NotFound.
    if (!m_refusal.isEmpty())
        return {Status::Failed, {}, m_refusal};
    const auto found = m_secrets.constFind(keyOf(service, name));
    if (found == m_secrets.cend())
        return {Status::NotFound, {}, {}};
    return {Status::Done, *found, {}};
}

SecretStore::Answer MemorySecretStore::write(const QString& service, const QString& name,
                                             const QString& secret)
{
    if (!m_refusal.isEmpty())
        return {Status::Failed, {}, m_refusal};
    m_secrets.insert(keyOf(service, name), secret);
    return {Status::Done, {}, {}};
}

SecretStore::Answer MemorySecretStore::remove(const QString& service, const QString& name)
{
    if (!m_refusal.isEmpty())
        return {Status::Failed, {}, m_refusal};
    // The count removed is 0 or 1, so removing the same secret twice answers Done, then NotFound.
    return {m_secrets.remove(keyOf(service, name)) > 0 ? Status::Done : Status::NotFound, {}, {}};
}
