/*
 * Wraps the password file for an archive together with locks that hold its key, and brings it back
 * on restore. locksForBackup finds or makes the locks, asking the user if it may, and pack puts
 * them in a text header before the file's bytes. restore unpacks them, tries this installation's
 * own key first, and otherwise asks for a text that opens one of the locks, then encrypts the list
 * again under the local key. An empty optional stands for a cancelled or failed step, while an
 * empty list or text means going on without a lock.
 */
#include "passwords/PasswordArchive.h"

#include "passwords/AccessPassword.h"
#include "passwords/ListKeyLock.h"
#include "passwords/PasswordFile.h"
#include "passwords/PasswordListKey.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/GridTable.h"

#include <QFileInfo>

namespace PasswordArchive {

namespace {
constexpr char Magic[] = "Orvenda password archive ";
constexpr char Version[] = "1";
constexpr char LockPrefix[] = "lock ";
// More locks than this are no archive of ours.
constexpr int MaxLocks = 8;

QString restoreTitle()
{
    return QStringLiteral("Restore password list");
}

// A passphrase typed twice; an empty first answer means none. Nothing when cancelled.
std::optional<QString> newPassphrase()
{
    MessageBoxes& boxes = MessageBoxes::instance();
    const QString title = QStringLiteral("Password list in the archive");
    for (;;) {
        const std::optional<QString> first = boxes.input(
            title,
            QStringLiteral("So that this archive can open the password list on another computer,\n"
                           "type a passphrase for it (leave it empty to skip):"),
            QString(), true);
        if (!first || first->isEmpty())
            return first;
        // Cancelling the second question cancels the whole step; a mismatch starts over with the
        // first question.
        const std::optional<QString> again =
            boxes.input(title, QStringLiteral("Type the passphrase again:"), QString(), true);
        if (!again)
            return std::nullopt;
        if (*again == *first)
            return first;
        ErrorBox(QStringLiteral("The passphrases did not match.  Try again."));
    }
}

// The access password, checked against its hash; empty when skipped, nothing when cancelled.
std::optional<QString> accessPassword(SettingsStore& settings)
{
    for (;;) {
        const std::optional<QString> typed = MessageBoxes::instance().input(
            QStringLiteral("Password list in the archive"),
            QStringLiteral("So that this archive can open the password list on another computer,\n"
                           "type your access password (leave it empty to skip):"),
            QString(), true);
        if (!typed || typed->isEmpty())
            return typed;
        // The access password is kept in lower case, as its fields turn what is typed.
        const QString password = typed->toLower();
        switch (AccessPassword::verify(read(settings, Opt::Master::Passwd), password)) {
        case AccessPassword::Check::Match:
            return password;
        case AccessPassword::Check::Malformed:
            ErrorBox(AccessPassword::malformedMessage());
            // Asking again could not help with an unreadable stored value, so this counts as
            // skipped and the backup goes on without a lock.
            return QString();
        case AccessPassword::Check::Mismatch:
            ErrorBox(QStringLiteral("Invalid password"));
            // Leaves only the switch; the loop then asks again.
            break;
        }
    }
}

// The key a lock holds for the typed text (or for it in lower case, as access passwords are
// kept).
std::optional<QString> openAny(const QStringList& locks, const QString& typed)
{
    for (const QString& lock : locks) {
        // The text is tried as typed first, since an archive passphrase keeps its case. "Secret"
        // is then tried as "secret", while a text already in lower case is not derived a second
        // time.
        if (std::optional<QString> key = ListKeyLock::open(lock, typed))
            return key;
        if (typed.toLower() != typed) {
            if (std::optional<QString> key = ListKeyLock::open(lock, typed.toLower()))
                return key;
        }
    }
    return std::nullopt;
}
} // namespace

QByteArray pack(const QByteArray& passwordFile, const QStringList& locks)
{
    // Without locks the file goes in bare, with no header; unpack knows this form by the absence
    // of Magic.
    if (locks.isEmpty() || passwordFile.isEmpty())
        return passwordFile;
    QByteArray out = QByteArray(Magic) + Version + "\r\n";
    for (const QString& lock : locks)
        out += LockPrefix + lock.toLatin1() + "\r\n";
    // The empty line ends the header, and what follows is the file byte for byte.
    return out + "\r\n" + passwordFile;
}

std::optional<Contents> unpack(const QByteArray& archived)
{
    // Compares Magic without the version, so an archive of another version is refused below and
    // not mistaken for a bare password file.
    if (!archived.startsWith(Magic))
        return Contents{archived, {}};
    Contents contents;
    qsizetype pos = 0;
    for (int line = 0;; ++line) {
        const qsizetype end = archived.indexOf("\r\n", pos);
        if (end < 0 || line > MaxLocks + 1)
            return std::nullopt;
        const QByteArray text = archived.mid(pos, end - pos);
        pos = end + 2;
        if (line == 0) {
            if (text != QByteArray(Magic) + Version)
                return std::nullopt;
            continue;
        }
        // Stops at the first empty line, so line ends inside the file's own bytes are never read
        // as header.
        if (text.isEmpty())
            break;
        if (!text.startsWith(LockPrefix))
            return std::nullopt;
        // sizeof counts the closing zero of the literal, hence the 1 taken off: 6 - 1 skips the
        // five characters of the prefix.
        const QString lock = QString::fromLatin1(text.mid(int(sizeof LockPrefix) - 1));
        if (!ListKeyLock::isWellFormed(lock))
            return std::nullopt;
        contents.locks.append(lock);
    }
    // pack writes a header only when there are locks, so a header without one is treated as
    // damage.
    if (contents.locks.isEmpty())
        return std::nullopt;
    contents.passwordFile = archived.mid(pos);
    return contents;
}

std::optional<QStringList> locksForBackup(SettingsStore& settings, const QString& passwordPath,
                                          bool ask)
{
    const QFileInfo file(passwordPath);
    // With no list to back up there is nothing to unlock, so no question is asked.
    if (!file.isFile() || file.size() == 0)
        return QStringList();
    const QString stored = PasswordListKey::storedLock(settings);
    // A lock already in the settings is reused as it is, without asking for anything.
    if (ListKeyLock::isWellFormed(stored))
        return QStringList{stored};
    if (!ask)
        return QStringList();
    if (AccessPassword::isSet(settings)) {
        const std::optional<QString> password = accessPassword(settings);
        if (!password)
            return std::nullopt;
        // keepLockUnder comes before the read below, which fetches the lock from the settings. A
        // skipped password or a failure gives an archive without locks, not a cancelled backup.
        if (password->isEmpty() || !PasswordListKey::keepLockUnder(settings, *password, true))
            return QStringList();
        return QStringList{PasswordListKey::storedLock(settings)};
    }
    std::optional<QString> passphrase = newPassphrase();
    if (!passphrase)
        return std::nullopt;
    if (passphrase->isEmpty())
        return QStringList();
    const PasswordListKey::Outcome outcome = PasswordListKey::get(settings);
    QStringList locks;
    // Without a key the list stays empty and the backup still goes on.
    if (outcome.key)
        locks.append(ListKeyLock::make(*outcome.key, *passphrase));
    passphrase->fill(u'\0');
    return locks;
}

// Returns the bytes to use as the password file and writes no file itself; nothing is returned
// when the list cannot be opened or the user cancels, after a message.
std::optional<QByteArray> restore(const QByteArray& archived, SettingsStore& settings)
{
    const std::optional<Contents> contents = unpack(archived);
    if (!contents) {
        ErrorBox(QStringLiteral("The password list in this archive is damaged; the password "
                                "list you had is kept."));
        return std::nullopt;
    }
    const QByteArray& file = contents->passwordFile;
    // A bare file has no lock to open, so it is handed back unchecked.
    if (file.isEmpty() || contents->locks.isEmpty())
        return file;

    // Fetched before any question, because the list must be encrypted under this key at the end;
    // without it a correct passphrase would be of no use.
    const PasswordListKey::Outcome here = PasswordListKey::get(settings);
    if (!here.key) {
        ErrorBox(here.problem + QStringLiteral(" The password list was not restored; the one "
                                               "you had is kept."));
        return std::nullopt;
    }
    GridTable table;
    // An archive that the local key opens needs no question and no new encryption; the table
    // serves only as the test here.
    if (PasswordFile::decrypt(table, file, *here.key))
        return file;

    for (;;) {
        std::optional<QString> typed = MessageBoxes::instance().input(
            restoreTitle(),
            QStringLiteral("The password list in this archive was saved on another computer, or "
                           "before its key was lost.\nType the access password it had there, or "
                           "the passphrase given when the archive was made:"),
            QString(), true);
        if (!typed) {
            InfoBox(QStringLiteral("The password list was not restored; the one you had is "
                                   "kept."));
            return std::nullopt;
        }
        std::optional<QString> key = openAny(contents->locks, *typed);
        // Cleared before the result is looked at, so the failing path leaves no typed text behind
        // either.
        typed->fill(u'\0');
        if (!key) {
            ErrorBox(QStringLiteral("That does not open the password list of this archive."));
            continue;
        }
        const bool opened = PasswordFile::decrypt(table, file, *key);
        key->fill(u'\0');
        // The lock's tag has already confirmed the key, so the fault lies with the file and the
        // question is not repeated.
        if (!opened) {
            ErrorBox(QStringLiteral("The password list in this archive is damaged; the password "
                                    "list you had is kept."));
            return std::nullopt;
        }
        // The list under this installation's key: it opens here from now on.
        return PasswordFile::encrypt(table, *here.key);
    }
}

} // namespace PasswordArchive
