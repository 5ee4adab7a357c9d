/*
 * Derives bytes from a password and converts between such a result and the text that stores it.
 * header and join build the text in two steps, so the header can be had before there is a payload;
 * parse takes the whole apart again.
 */
#include "passwords/Pbkdf2Text.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace Pbkdf2Text {

std::optional<Parts> parse(const QString& text, int maxIterations)
{
    const QStringList fields = text.split(u'$');
    // Base64 never contains '$', so a well-formed text splits into exactly four fields.
    if (fields.size() != 4 || fields.at(0) != QLatin1String(Scheme))
        return std::nullopt;
    bool ok = false;
    const int iterations = fields.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > maxIterations)
        return std::nullopt;
    // Decoding stops at a foreign character instead of skipping it, so an altered salt or payload
    // is refused. An empty field decodes to empty bytes and is accepted.
    const auto salt = QByteArray::fromBase64Encoding(fields.at(2).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto payload = QByteArray::fromBase64Encoding(fields.at(3).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !payload)
        return std::nullopt;
    return Parts{fields.mid(0, 3).join(u'$'), iterations, salt.decoded, payload.decoded};
}

QString header(int iterations, const QByteArray& salt)
{
    return QStringLiteral("%1$%2$%3")
        .arg(QLatin1String(Scheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()));
}

QString join(const QString& header, const QByteArray& payload)
{
    return header + QLatin1Char('$') + QString::fromLatin1(payload.toBase64());
}

bool hasScheme(const QString& text)
{
    return text.startsWith(QLatin1String(Scheme) + QLatin1Char('$'));
}

QByteArray randomSalt(int bytes)
{
    QByteArray salt(bytes, '\0');
    // The count is in 32-bit words: 16 bytes take 4. `bytes` has to be a multiple of 4, as a
    // remainder would stay zero.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), bytes / 4);
    return salt;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int bytes)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, bytes);
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the full length with no early exit, so the time does not show
    // where the first one lies. Only unequal lengths return early.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace Pbkdf2Text
