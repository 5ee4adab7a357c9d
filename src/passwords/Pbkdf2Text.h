#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The self-describing text of a PBKDF2-HMAC-SHA256 result that the access password's hash and
// the list key's lock share: "pbkdf2-sha256$<iterations>$<salt, base64>$<payload, base64>".
namespace Pbkdf2Text {

inline constexpr char Scheme[] = "pbkdf2-sha256";

struct Parts
{
    // The scheme, the iterations and the salt as the text has them.
    QString header;
    int iterations = 0;
    QByteArray salt;
    QByteArray payload;
};

// Nothing when the text is not of this form, or asks for more than maxIterations (a damaged
// value must not make one check run for minutes).
std::optional<Parts> parse(const QString& text, int maxIterations);
// The header of a text with these iterations and salt.
QString header(int iterations, const QByteArray& salt);
QString join(const QString& header, const QByteArray& payload);
bool hasScheme(const QString& text);

QByteArray randomSalt(int bytes);
QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int bytes);
bool equalInConstantTime(const QByteArray& a, const QByteArray& b);

} // namespace Pbkdf2Text
