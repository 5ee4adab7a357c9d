#include "passwords/PasswordListKey.h"

#include "passwords/ListKeyLock.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"

#include <QRandomGenerator>

namespace PasswordListKey {

namespace {

QString service()
{
    return QString::fromLatin1(Service);
}

QString randomText(int length)
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(letters[QRandomGenerator::system()->bounded(62)]));
    return text;
}

bool remove(SettingsStore& settings, const Setting<QString>& setting)
{
    return !settings.ValueExists(setting.sectionName(), setting.valueName()) ||
           settings.DeleteValue(setting.sectionName(), setting.valueName());
}

// Writes and reads back: a key that is not kept could never open the file again.
bool keep(SettingsStore& settings, const Setting<QString>& setting, const QString& value)
{
    return write(settings, setting, value) && read(settings, setting) == value;
}

QString storeProblem(const QString& reason)
{
    return QStringLiteral("The password list cannot be opened: the desktop's secret store did "
                          "not give its key (%1).")
        .arg(reason.isEmpty() ? QStringLiteral("no reason given") : reason);
}

// Puts the key into the store under a new name and then the name into the settings; the
// settings file then no longer holds the key. False when the store did not take it.
bool moveIntoStore(SettingsStore& settings, const QString& key, SecretStore::Answer* answer)
{
    SecretStore& store = SecretStore::instance();
    const QString entry = QStringLiteral("installation ") + randomText(16);
    *answer = store.write(service(), entry, key);
    if (answer->status != SecretStore::Status::Done)
        return false;
    const SecretStore::Answer check = store.read(service(), entry);
    if (check.status != SecretStore::Status::Done || check.secret != key ||
        !keep(settings, Opt::Passwords::KeyEntry, entry)) {
        store.remove(service(), entry);
        *answer = {SecretStore::Status::Failed, {}, check.error};
        return false;
    }
    remove(settings, Opt::Passwords::FileKey);
    return true;
}

// A new key: into the store where one runs, else into the settings file. A lock of an older
// key is of no use any more.
Outcome makeKey(SettingsStore& settings)
{
    const QString key = randomText(Length);
    SecretStore::Answer answer;
    if (moveIntoStore(settings, key, &answer)) {
        remove(settings, Opt::Passwords::KeyLock);
        return {key, {}};
    }
    if (answer.status != SecretStore::Status::Unavailable)
        return {std::nullopt, storeProblem(answer.error)};
    remove(settings, Opt::Passwords::KeyEntry);
    if (!keep(settings, Opt::Passwords::FileKey, key))
        return {std::nullopt, QStringLiteral("The password list cannot be opened: its key cannot "
                                             "be kept in the settings file %1.")
                                  .arg(SettingsStore::filePath())};
    remove(settings, Opt::Passwords::KeyLock);
    return {key, {}};
}

} // namespace

Outcome get(SettingsStore& settings)
{
    const QString entry = read(settings, Opt::Passwords::KeyEntry);
    const QString inSettings = read(settings, Opt::Passwords::FileKey);
    if (!entry.isEmpty()) {
        const SecretStore::Answer answer = SecretStore::instance().read(service(), entry);
        switch (answer.status) {
        case SecretStore::Status::Done:
            // A copy left by a move that was cut short goes now.
            if (inSettings == answer.secret)
                remove(settings, Opt::Passwords::FileKey);
            return {answer.secret, {}};
        case SecretStore::Status::NotFound:
            // The store lost it (a new keyring): a copy in the settings goes back in, else
            // the key is gone and a new one is made (the old file then reads as damaged).
            break;
        case SecretStore::Status::Unavailable:
            if (!inSettings.isEmpty())
                return {inSettings, {}};
            return {std::nullopt, QStringLiteral("The password list cannot be opened: its key is "
                                                 "kept in the desktop's secret store, which does "
                                                 "not run now.")};
        case SecretStore::Status::Failed:
            return {std::nullopt, storeProblem(answer.error)};
        }
        remove(settings, Opt::Passwords::KeyEntry);
    }
    if (inSettings.isEmpty())
        return makeKey(settings);
    // A key of the settings file moves into the store where one runs; where none runs, or
    // the store refused it, it stays where it is.
    SecretStore::Answer answer;
    moveIntoStore(settings, inSettings, &answer);
    return {inSettings, {}};
}

QString makeLock(SettingsStore& settings, const QString& password)
{
    if (password.isEmpty())
        return {};
    const Outcome outcome = get(settings);
    return outcome.key ? ListKeyLock::make(*outcome.key, password) : QString();
}

bool keepLock(SettingsStore& settings, const QString& lock)
{
    if (lock.isEmpty())
        return remove(settings, Opt::Passwords::KeyLock);
    return keep(settings, Opt::Passwords::KeyLock, lock);
}

bool keepLockUnder(SettingsStore& settings, const QString& password, bool renew)
{
    if (!renew && ListKeyLock::isWellFormed(storedLock(settings)))
        return true;
    const QString lock = makeLock(settings, password);
    return !lock.isEmpty() && keepLock(settings, lock);
}

QString storedLock(const SettingsStore& settings)
{
    return read(settings, Opt::Passwords::KeyLock);
}

} // namespace PasswordListKey
