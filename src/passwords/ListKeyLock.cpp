/*
 * Locks a short key under a passphrase and opens it again. make derives a pad and a tag key from
 * the passphrase and a new salt, XORs the key with the pad and appends a tag; open parses the
 * text, derives the same two values from the salt and iterations in it, and compares the tag
 * before it undoes the XOR.
 */
#include "passwords/ListKeyLock.h"

#include "passwords/Pbkdf2Text.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace ListKeyLock {

namespace {
constexpr int SaltBytes = 16;
constexpr int SecretBytes = 32;
constexpr int TagBytes = 32;
// A damaged or hostile archive must not make one try take minutes.
constexpr int MaxIterations = 5000000;

// The locked key and its tag, in the text's payload.
struct Parts
{
    Pbkdf2Text::Parts text;
    QByteArray locked;
    QByteArray tag;
};

std::optional<Parts> parse(const QString& lock)
{
    std::optional<Pbkdf2Text::Parts> text = Pbkdf2Text::parse(lock, MaxIterations);
    // The payload is 1 to 32 bytes of locked key followed by the 32-byte tag, so 33 to 64 bytes in
    // all.
    if (!text || text->salt.size() != SaltBytes || text->payload.size() <= TagBytes ||
        text->payload.size() > TagBytes + MaxKeyBytes)
        return std::nullopt;
    // The tag has a fixed length, so the rest is the key: a payload of 52 bytes holds a key of 20.
    const qsizetype keyBytes = text->payload.size() - TagBytes;
    QByteArray locked = text->payload.left(keyBytes);
    QByteArray tag = text->payload.mid(keyBytes);
    return Parts{std::move(*text), std::move(locked), std::move(tag)};
}

QByteArray hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

struct Keys
{
    QByteArray pad;
    QByteArray tagKey;
    ~Keys()
    {
        pad.fill('\0');
        tagKey.fill('\0');
    }
};

Keys derive(const QString& passphrase, const QByteArray& salt, int iterations)
{
    QByteArray secret = Pbkdf2Text::derive(passphrase, salt, iterations, SecretBytes);
    // The two labels make the pad and the tag key differ although they share one secret. Changing
    // either label makes existing locks impossible to open.
    Keys keys{hmac(secret, "Orvenda list key pad"), hmac(secret, "Orvenda list key tag")};
    secret.fill('\0');
    return keys;
}

QByteArray tagOf(const Keys& keys, const QString& header, const QByteArray& locked)
{
    // The header is covered too, so altered iterations or salt fail the check just as altered key
    // bytes do.
    return hmac(keys.tagKey, header.toLatin1() + '$' + locked);
}

// Its own inverse, so it both locks and unlocks: 0x41 with pad byte 0x0F gives 0x4E, and 0x4E
// gives 0x41 again. The pad must be at least as long as the bytes.
QByteArray xorWith(const QByteArray& bytes, const QByteArray& pad)
{
    QByteArray out = bytes;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out.at(i) ^ pad.at(i));
    return out;
}
} // namespace

namespace {
int g_newLockIterations = Iterations;
}

int newLockIterations()
{
    return g_newLockIterations;
}

void setNewLockIterations(int iterations)
{
    // Applies to later calls of make without an iteration count; open takes the count from the
    // lock itself.
    g_newLockIterations = iterations > 0 ? iterations : Iterations;
}

QString make(const QString& key, const QString& passphrase)
{
    return make(key, passphrase, g_newLockIterations);
}

QString make(const QString& key, const QString& passphrase, int iterations)
{
    QByteArray plain = key.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 20 letters of two bytes each are 40 bytes and
    // are refused.
    if (plain.isEmpty() || plain.size() > MaxKeyBytes)
        return {};
    const QByteArray salt = Pbkdf2Text::randomSalt(SaltBytes);
    const Keys keys = derive(passphrase, salt, iterations);
    const QByteArray locked = xorWith(plain, keys.pad);
    plain.fill('\0');
    const QString header = Pbkdf2Text::header(iterations, salt);
    return Pbkdf2Text::join(header, locked + tagOf(keys, header, locked));
}

std::optional<QString> open(const QString& lock, const QString& passphrase)
{
    const std::optional<Parts> parts = parse(lock);
    if (!parts)
        return std::nullopt;
    const Keys keys = derive(passphrase, parts->text.salt, parts->text.iterations);
    // A wrong passphrase gives another tag key and fails here, with the same empty result as a
    // changed text.
    if (!Pbkdf2Text::equalInConstantTime(tagOf(keys, parts->text.header, parts->locked),
                                         parts->tag))
        return std::nullopt;
    QByteArray plain = xorWith(parts->locked, keys.pad);
    QString key = QString::fromUtf8(plain);
    plain.fill('\0');
    return key;
}

bool isWellFormed(const QString& lock)
{
    return parse(lock).has_value();
}

} // namespace ListKeyLock
