#pragma once

#include <QString>

#include <optional>

// The password list's key locked under a passphrase, so that an archive can carry it: one
// text, "pbkdf2-sha256$<iterations>$<salt, base64>$<locked key and tag, base64>".
//
// The passphrase and a fresh random salt of 16 bytes give a 32-byte secret through
// PBKDF2-HMAC-SHA256 (Iterations rounds: the cost of every guess); HMAC-SHA256 under that
// secret gives a pad and a tag key. The key is XORed with the pad (used once: the salt is new
// for every lock), and a tag over the header and the locked key tells a wrong passphrase or a
// changed text from the right one before anything is decrypted.
namespace ListKeyLock {

inline constexpr int Iterations = 600000;
// The longest key a lock holds (the pad's length).
inline constexpr int MaxKeyBytes = 32;

// The rounds of a new lock: Iterations, unless a test lowered them (0 restores them).
int newLockIterations();
void setNewLockIterations(int iterations);

// An empty text when the key is longer than MaxKeyBytes.
QString make(const QString& key, const QString& passphrase, int iterations);
QString make(const QString& key, const QString& passphrase);
// The key, or nothing for a wrong passphrase or a text that is no lock.
std::optional<QString> open(const QString& lock, const QString& passphrase);
// Whether the text has the form of a lock (says nothing of its passphrase).
bool isWellFormed(const QString& lock);

} // namespace ListKeyLock
