#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The small reversible scrambler that older settings used for the access password. The
// organiser only reads such a value (to check it and replace it by a hash); it never writes one.
class LegacyPasswordScrambler final
{
public:
    enum class Action
    {
        Encryption,
        Decryption
    };

    // The key of the installations that wrote scrambled values.
    static QString defaultKey() { return QStringLiteral("orvenda"); }

    QString input;
    QString output;
    QString key = defaultKey();
    Action action = Action::Encryption;

    // Output := the scrambling or unscrambling of Input under Key (empty for an empty Input).
    // Unscrambling a text that is not hexadecimal digit pairs gives an empty Output and false.
    bool Execute();

    // Scrambling with a given first byte (the random value the scrambling starts from).
    static QString scramble(const QByteArray& plain, const QByteArray& key, unsigned char first);
    static std::optional<QByteArray> unscramble(const QString& hex, const QByteArray& key);
};
