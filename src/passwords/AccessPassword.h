#pragma once

#include <QString>

class SettingsStore;

// The access password ("master password") as the settings keep it: a salted slow hash in one
// self-describing text, "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>". An
// empty value means that no password is set. A value in the older scrambled form is read
// only to check it, and is replaced by a hash as soon as it has been matched.
namespace AccessPassword {

inline constexpr int Iterations = 210000;
inline constexpr int MaxLength = 20;

// A fresh random salt every time.
QString hash(const QString& password, int iterations = Iterations);
bool isHash(const QString& stored);

enum class Check
{
    Match,
    Mismatch,
    Malformed // the stored value is neither a valid hash nor a scrambled value
};
// Compares in constant time once the hash is computed.
Check verify(const QString& stored, const QString& typed);

// Whether the settings hold a password ("Passwd" not empty).
bool isSet(const SettingsStore& settings);
QString hint(const SettingsStore& settings);
// Checks the typed text against the stored value; a matched scrambled value is replaced by
// its hash at once.
Check check(SettingsStore& settings, const QString& typed);

// The text shown when the stored value cannot be read.
QString malformedMessage();

} // namespace AccessPassword
