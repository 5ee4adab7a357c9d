/*
 * Looks up the password for a host and login in a netrc file. password() checks that the file
 * exists and is closed to other users, reads it whole, drops the macros with withoutMacros() and
 * flattens the rest with wordsOf() into one list, which it scans for the first fitting entry.
 * Macros must go before the flattening, because the empty line that ends one leaves no trace in
 * the list.
 */
#include "sync/NetrcFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// The words of the file; a word in double quotes may hold blanks (and \" and \\).
QStringList wordsOf(const QString& text)
{
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        QString word;
        if (text.at(i) == QLatin1Char('"')) {
            // Starts past the opening quote and stops at the closing one. A backslash is dropped
            // and the next character taken as it is, so "a\"b c" becomes the one word a"b c.
            for (++i; i < text.size() && text.at(i) != QLatin1Char('"'); ++i) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size())
                    ++i;
                word += text.at(i);
            }
            // Steps over the closing quote; if there is none, i ends one past the size, which the
            // outer condition allows for.
            ++i;
        } else {
            while (i < text.size() && !text.at(i).isSpace())
                word += text.at(i++);
        }
        words << word;
    }
    return words;
}

// The file without its macro definitions (from "macdef" to the next empty line).
QString withoutMacros(const QString& text)
{
    QString out;
    bool inMacro = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (inMacro) {
            inMacro = !line.trimmed().isEmpty();
            continue;
        }
        // Whole words are compared, so a quoted value that merely contains macdef among other text
        // starts no macro.
        const QStringList words = wordsOf(line);
        const qsizetype macro = words.indexOf(QStringLiteral("macdef"));
        if (macro >= 0) {
            out += words.mid(0, macro).join(QLatin1Char(' ')) + QLatin1Char('\n');
            inMacro = true;
            continue;
        }
        out += line + QLatin1Char('\n');
    }
    return out;
}

} // namespace

namespace NetrcFile {

QString defaultPath()
{
    const QString named = qEnvironmentVariable("NETRC");
    return named.isEmpty() ? QDir::homePath() + QStringLiteral("/.netrc") : named;
}

std::optional<QString> password(const QString& path, const QString& host, const QString& login,
                                QString* problem)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Mode 0640 is refused for its group read bit, 0600 passes. The test comes before open(), so a
    // refused file's content is not read.
    if (file.permissions() & others) {
        if (problem)
            *problem = QStringLiteral("other users may read or change %1, so it is not used "
                                      "(chmod 600 %1)")
                           .arg(path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = QStringLiteral("%1 cannot be read").arg(path);
        return std::nullopt;
    }
    const QStringList words = wordsOf(withoutMacros(QString::fromUtf8(file.readAll())));
    // Entries start at "machine NAME" or "default"; the first that fits is taken.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const bool machine = words.at(i) == QLatin1String("machine");
        if (!machine && words.at(i) != QLatin1String("default"))
            continue;
        if (machine &&
            (i + 1 >= words.size() || words.at(i + 1).compare(host, Qt::CaseInsensitive) != 0))
            continue;
        QString entryLogin;
        std::optional<QString> entryPassword;
        // Keys and values come in pairs, the first key at i + 2 after "machine NAME" and at i + 1
        // after "default". Other keys are passed over with their value, and a last key without a
        // value is ignored.
        for (qsizetype j = i + (machine ? 2 : 1); j + 1 < words.size(); j += 2) {
            const QString& key = words.at(j);
            if (key == QLatin1String("machine") || key == QLatin1String("default"))
                break;
            if (key == QLatin1String("login"))
                entryLogin = words.at(j + 1);
            else if (key == QLatin1String("password"))
                entryPassword = words.at(j + 1);
        }
        // An entry without a login fits any login; one without a password is passed over and the
        // search goes on. Unlike the host, the login is compared with case.
        if (entryPassword && (entryLogin.isEmpty() || entryLogin == login))
            return entryPassword;
    }
    return std::nullopt;
}

} // namespace NetrcFile
