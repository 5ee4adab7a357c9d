/*
 * Scrambles bytes into hexadecimal pairs and back, each result depending on the one before it. The
 * first pair is the start value and carries no data, so the text has one pair more than the plain
 * bytes. Execute() wraps both directions for Latin-1 text.
 */
#include "passwords/LegacyPasswordScrambler.h"

#include <QRandomGenerator>

namespace {
void appendHex(QString& out, unsigned value)
{
    out += QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0'));
}
} // namespace

QString LegacyPasswordScrambler::scramble(const QByteArray& plain, const QByteArray& key,
                                          unsigned char first)
{
    if (plain.isEmpty())
        return {};
    QString out;
    unsigned b = first;
    appendHex(out, b);
    qsizetype k = 0;
    for (char byte : plain) {
        const unsigned ki = key.isEmpty() ? 0u : static_cast<unsigned char>(key.at(k));
        // With previous value 10, plain byte 65 and key byte 0x6F, the sum 75 (0x4B) becomes 0x24,
        // which is also the next previous value.
        b = ((b + static_cast<unsigned char>(byte)) % 255) ^ ki;
        appendHex(out, b);
        if (!key.isEmpty())
            k = (k + 1) % key.size();
    }
    return out;
}

std::optional<QByteArray> LegacyPasswordScrambler::unscramble(const QString& hex,
                                                              const QByteArray& key)
{
    if (hex.isEmpty())
        return QByteArray();
    if (hex.size() % 2 != 0)
        return std::nullopt;
    auto pairAt = [&hex](qsizetype at) -> std::optional<unsigned> {
        bool ok = false;
        const unsigned value = hex.mid(at, 2).toUInt(&ok, 16);
        // toUInt accepts a sign or a leading space, so "+5" would otherwise pass as a digit pair.
        if (!ok || hex.at(at) == u'+' || hex.at(at) == u'-' || hex.at(at).isSpace())
            return std::nullopt;
        return value;
    };
    const std::optional<unsigned> start = pairAt(0);
    if (!start)
        return std::nullopt;
    unsigned b = *start;
    QByteArray plain;
    qsizetype k = 0;
    for (qsizetype at = 2; at + 1 < hex.size(); at += 2) {
        const std::optional<unsigned> c = pairAt(at);
        if (!c)
            return std::nullopt;
        const unsigned ki = key.isEmpty() ? 0u : static_cast<unsigned char>(key.at(k));
        const unsigned d = *c ^ ki;
        // Undoes the sum modulo 255: previous 200 and d 45 give 45 - 200 + 255 = 100. Equal values
        // give 255, as 0 and 255 leave the same remainder.
        plain.append(static_cast<char>(b < d ? d - b : d - b + 255));
        b = *c;
        if (!key.isEmpty())
            k = (k + 1) % key.size();
    }
    return plain;
}

bool LegacyPasswordScrambler::Execute()
{
    const QByteArray keyBytes = key.toLatin1();
    if (action == Action::Encryption) {
        // The random start makes the same input scramble differently each time.
        output = scramble(input.toLatin1(), keyBytes,
                          static_cast<unsigned char>(QRandomGenerator::global()->bounded(256)));
        return true;
    }
    const std::optional<QByteArray> plain = unscramble(input, keyBytes);
    output = plain ? QString::fromLatin1(*plain) : QString();
    return plain.has_value();
}
