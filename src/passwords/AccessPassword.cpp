/*
 * Creates and checks the stored access password. verify() decides by the prefix of the stored
 * text: a hash is split by parse() and derived again from the typed text with its own salt and
 * iteration count, while other text goes through the old scrambler. check() adds the settings
 * around it and is the place where an old value is turned into a hash. Because the iteration count
 * travels with each value, the default can change without making existing hashes unusable.
 */
#include "passwords/AccessPassword.h"

#include "passwords/LegacyPasswordScrambler.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace AccessPassword {

namespace {
// Also the mark that isHash() looks for: with another text here, hashes already stored would be
// taken for scrambled values.
constexpr char Scheme[] = "pbkdf2-sha256";
// Must stay a multiple of 4, as the salt is filled in 32-bit words.
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// A damaged value must not make a check run for hours.
constexpr int MaxIterations = 5000000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, HashBytes);
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Differences are collected without leaving the loop early, so the time taken does not show
    // where the first differing byte is.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<Parsed> parse(const QString& stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != QLatin1String(Scheme))
        return std::nullopt;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxIterations)
        return std::nullopt;
    // Without the abort option the decoder skips foreign characters, and a damaged value would
    // pass as a different salt or hash instead of being malformed.
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != HashBytes)
        return std::nullopt;
    return Parsed{iterations, salt.decoded, hash.decoded};
}
} // namespace

// The count must lie between 1 and MaxIterations, or parse() will refuse the result. The Base64
// alphabet has no '$', so the text always splits into four parts again.
QString hash(const QString& password, int iterations)
{
    QByteArray salt(SaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(Scheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(Scheme) + QLatin1Char('$'));
}

Check verify(const QString& stored, const QString& typed)
{
    if (isHash(stored)) {
        const std::optional<Parsed> parsed = parse(stored);
        if (!parsed)
            return Check::Malformed;
        return equalInConstantTime(derive(typed, parsed->salt, parsed->iterations), parsed->hash)
                   ? Check::Match
                   : Check::Mismatch;
    }
    // The scrambler keeps its default key here. Text it cannot decode is reported as malformed
    // rather than as a wrong password.
    LegacyPasswordScrambler scrambler;
    scrambler.action = LegacyPasswordScrambler::Action::Decryption;
    scrambler.input = stored;
    if (!scrambler.Execute())
        return Check::Malformed;
    const QByteArray expected = scrambler.output.toLatin1();
    const QByteArray given = typed.toLatin1();
    scrambler.output.fill(u'\0');
    // An empty stored value unscrambles successfully to nothing and would equal an empty typed
    // text; the second condition makes that a mismatch.
    return equalInConstantTime(expected, given) && !expected.isEmpty() ? Check::Match
                                                                       : Check::Mismatch;
}

bool isSet(const SettingsStore& settings)
{
    return !read(settings, Opt::Master::Passwd).isEmpty();
}

QString hint(const SettingsStore& settings)
{
    return read(settings, Opt::Master::Hint);
}

Check check(SettingsStore& settings, const QString& typed)
{
    const QString stored = read(settings, Opt::Master::Passwd);
    const Check result = verify(stored, typed);
    // Only a match shows that the typed text is the password, so only then may it replace the old
    // value. On a mismatch the settings stay untouched.
    if (result == Check::Match && !isHash(stored))
        write(settings, Opt::Master::Passwd, hash(typed));
    return result;
}

QString malformedMessage()
{
    return QStringLiteral(
               "The stored access password cannot be read. To set a new one, remove the value "
               "\"Passwd\" of the section [%1\\Master] in %2.")
        .arg(SettingsStore::defaultKeyPath(), SettingsStore::filePath());
}

} // namespace AccessPassword
