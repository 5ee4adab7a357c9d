#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Named text values in sections under one settings key of the current user, kept in the file
// $XDG_CONFIG_HOME/orvenda/HKEY_CURRENT_USER.ini (XDG_CONFIG_HOME falls back to ~/.config and
// is looked up at every access). Each section of the file is a full key path such as
// [SOFTWARE\Quillmere Corporation\Task\Options]; an empty section names the key itself.
//
// Key paths, sections and value names match without regard to case; the spelling first written
// is the one kept. The file is parsed once and again only when it changed on disk (identity,
// size, times), so a value written through one object is seen by the next read through any
// other, also in another program. Writes replace the file atomically under a lock file beside
// it; lines a write does not change keep their bytes (a line that is not UTF-8 is read as
// Windows-1252 and written back as it was).
// Integers are stored as decimal text, booleans as "0" / "1". An absent value, or one that
// does not hold what the typed read expects, reads as the caller's default.
class SettingsStore final
{
public:
    static QString defaultKeyPath();

    explicit SettingsStore(const QString& keyPath = defaultKeyPath());

    const QString& keyPath() const { return m_keyPath; }
    // The file of the current user's hive, as the environment names it now.
    static QString filePath();

    QString ReadString(const QString& section, const QString& name, const QString& fallback) const;
    // The fallback when the value is absent or its text is not a decimal integer (blanks
    // around it and a sign are allowed).
    int ReadInteger(const QString& section, const QString& name, int fallback) const;
    bool ReadBool(const QString& section, const QString& name, bool fallback) const;
    bool ValueExists(const QString& section, const QString& name) const;

    // Each returns false when the file could not be written; the old file then stays whole.
    bool WriteString(const QString& section, const QString& name, const QString& text);
    bool WriteInteger(const QString& section, const QString& name, int value);
    bool WriteBool(const QString& section, const QString& name, bool value);
    // False when there was no such value or the file could not be written.
    bool DeleteValue(const QString& section, const QString& name);

    // The rule of ReadInteger: the decimal integer in the text, or nothing.
    static std::optional<int> parseInteger(QStringView text);

private:
    // The full key path of a section; nothing when it cannot be kept in the file.
    std::optional<QString> sectionPath(const QString& section) const;
    std::optional<QString> readValue(const QString& section, const QString& name) const;

    QString m_keyPath;
};
