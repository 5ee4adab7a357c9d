#pragma once

#include <QString>

#include <optional>

class SettingsStore;

// The key of this installation's password file: a random text of Length letters and digits,
// made at its first use. It is kept in the desktop's secret store where one runs, under the
// service Service and a name of its own that the settings keep ("ListKeyEntry"); a key that
// the settings file still holds ("ListKey", as earlier versions kept it) moves into the store
// at its first use there. Only where no secret store runs is the key kept in the settings
// file. The password file's format is the same either way.
//
// For the archives the settings also keep the key locked under the access password
// ("ListKeyLock", see ListKeyLock): an archive carries that lock, so that its password list
// opens on another installation with the access password.
namespace PasswordListKey {

inline constexpr char Service[] = "Orvenda password list";
inline constexpr int Length = 22;

struct Outcome
{
    std::optional<QString> key;
    // Why there is no key: a sentence for the user.
    QString problem;
};

// The key, made (and kept) when there is none yet.
Outcome get(SettingsStore& settings);

// The key locked under the password (the key is made when there is none yet); empty when no
// key could be had.
QString makeLock(SettingsStore& settings, const QString& password);
// Keeps the lock in the settings; an empty lock removes the one kept (the access password was
// removed). False when the settings could not be written.
bool keepLock(SettingsStore& settings, const QString& lock);
// After the access password was typed: the settings keep the key locked under it, made when
// there is no lock yet or `renew` asks for a new one. False when the key could not be had or
// the lock not be kept.
bool keepLockUnder(SettingsStore& settings, const QString& password, bool renew);
// The lock the settings keep; empty when there is none.
QString storedLock(const SettingsStore& settings);

} // namespace PasswordListKey
