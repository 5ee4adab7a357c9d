/*
 * Turns a password into a salted hash text and checks typed text against what the settings hold.
 * The stored text decides the way: one with the hash scheme is parsed and derived again from its
 * own salt and iterations, any other is unscrambled and compared. check() adds the upgrade,
 * writing a new hash over a matched scrambled value.
 */
#include "passwords/AccessPassword.h"

#include "passwords/LegacyPasswordScrambler.h"
#include "passwords/Pbkdf2Text.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"

namespace AccessPassword {

namespace {
constexpr int SaltBytes = 16;
// Both the length written and the only one parse accepts, so a change turns existing hashes into
// Malformed.
constexpr int HashBytes = 32;
// A damaged value must not make a check run for hours.
constexpr int MaxIterations = 5000000;

std::optional<Pbkdf2Text::Parts> parse(const QString& stored)
{
    std::optional<Pbkdf2Text::Parts> parts = Pbkdf2Text::parse(stored, MaxIterations);
    if (!parts || parts->salt.isEmpty() || parts->payload.size() != HashBytes)
        return std::nullopt;
    return parts;
}
} // namespace

QString hash(const QString& password, int iterations)
{
    const QByteArray salt = Pbkdf2Text::randomSalt(SaltBytes);
    return Pbkdf2Text::join(Pbkdf2Text::header(iterations, salt),
                            Pbkdf2Text::derive(password, salt, iterations, HashBytes));
}

// Looks at the scheme alone, so a damaged hash still counts as one and verify reports it as
// Malformed instead of trying to unscramble it.
bool isHash(const QString& stored)
{
    return Pbkdf2Text::hasScheme(stored);
}

Check verify(const QString& stored, const QString& typed)
{
    if (isHash(stored)) {
        const std::optional<Pbkdf2Text::Parts> parsed = parse(stored);
        if (!parsed)
            return Check::Malformed;
        return Pbkdf2Text::equalInConstantTime(
                   Pbkdf2Text::derive(typed, parsed->salt, parsed->iterations, HashBytes),
                   parsed->payload)
                   ? Check::Match
                   : Check::Mismatch;
    }
    LegacyPasswordScrambler scrambler;
    scrambler.action = LegacyPasswordScrambler::Action::Decryption;
    scrambler.input = stored;
    if (!scrambler.Execute())
        return Check::Malformed;
    const QByteArray expected = scrambler.output.toLatin1();
    const QByteArray given = typed.toLatin1();
    scrambler.output.fill(u'\0');
    // Without the emptiness test, an empty stored value would match an empty typed text.
    return Pbkdf2Text::equalInConstantTime(expected, given) && !expected.isEmpty()
               ? Check::Match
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
    // Only a match proves that the typed text is the password, so nothing is rewritten otherwise.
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
