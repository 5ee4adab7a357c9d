#include "passwords/ListKeyLock.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace ListKeyLock {

namespace {
constexpr char Scheme[] = "pbkdf2-sha256";
constexpr int SaltBytes = 16;
constexpr int SecretBytes = 32;
constexpr int TagBytes = 32;
// A damaged or hostile archive must not make one try take minutes.
constexpr int MaxIterations = 5000000;

struct Parts
{
    QString header; // scheme, iterations and salt as written
    int iterations = 0;
    QByteArray salt;
    QByteArray locked;
    QByteArray tag;
};

std::optional<Parts> parse(const QString& lock)
{
    const QStringList fields = lock.split(u'$');
    if (fields.size() != 4 || fields.at(0) != QLatin1String(Scheme))
        return std::nullopt;
    bool ok = false;
    const int iterations = fields.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxIterations)
        return std::nullopt;
    const auto salt = QByteArray::fromBase64Encoding(fields.at(2).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto sealed = QByteArray::fromBase64Encoding(fields.at(3).toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !sealed || salt.decoded.size() != SaltBytes || sealed.decoded.size() <= TagBytes ||
        sealed.decoded.size() > TagBytes + MaxKeyBytes)
        return std::nullopt;
    const qsizetype keyBytes = sealed.decoded.size() - TagBytes;
    return Parts{fields.mid(0, 3).join(u'$'), iterations, salt.decoded,
                 sealed.decoded.left(keyBytes), sealed.decoded.mid(keyBytes)};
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
    QByteArray secret = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, passphrase.toUtf8(), salt, iterations, SecretBytes);
    Keys keys{hmac(secret, "Orvenda list key pad"), hmac(secret, "Orvenda list key tag")};
    secret.fill('\0');
    return keys;
}

QByteArray tagOf(const Keys& keys, const QString& header, const QByteArray& locked)
{
    return hmac(keys.tagKey, header.toLatin1() + '$' + locked);
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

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
    g_newLockIterations = iterations > 0 ? iterations : Iterations;
}

QString make(const QString& key, const QString& passphrase)
{
    return make(key, passphrase, g_newLockIterations);
}

QString make(const QString& key, const QString& passphrase, int iterations)
{
    QByteArray plain = key.toUtf8();
    if (plain.isEmpty() || plain.size() > MaxKeyBytes)
        return {};
    QByteArray salt(SaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    const Keys keys = derive(passphrase, salt, iterations);
    const QByteArray locked = xorWith(plain, keys.pad);
    plain.fill('\0');
    const QString header = QStringLiteral("%1$%2$%3")
                               .arg(QLatin1String(Scheme))
                               .arg(iterations)
                               .arg(QString::fromLatin1(salt.toBase64()));
    return header + QLatin1Char('$') +
           QString::fromLatin1((locked + tagOf(keys, header, locked)).toBase64());
}

std::optional<QString> open(const QString& lock, const QString& passphrase)
{
    const std::optional<Parts> parts = parse(lock);
    if (!parts)
        return std::nullopt;
    const Keys keys = derive(passphrase, parts->salt, parts->iterations);
    if (!equalInConstantTime(tagOf(keys, parts->header, parts->locked), parts->tag))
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
