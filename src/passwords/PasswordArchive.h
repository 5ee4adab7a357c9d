#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore;

// The password list in an archive (".AR6"). Without a lock it is a byte copy of
// "gridPass.grd", as it always was: it opens only where that file's key is. With one it starts
// with a header that carries the list's key locked under a passphrase (ListKeyLock): the
// access password, or one given when the archive was made. Then the file's bytes follow
// unchanged:
//   "Orvenda password archive 1" CR LF, "lock " + lock CR LF (once per lock), CR LF, the file.
// On the installation that wrote it the list opens as it is; elsewhere the restore asks for
// the passphrase and writes the list under this installation's key.
namespace PasswordArchive {

QByteArray pack(const QByteArray& passwordFile, const QStringList& locks);

struct Contents
{
    QByteArray passwordFile;
    QStringList locks;
};
// Nothing when the bytes start as an archive with locks but the header is damaged.
std::optional<Contents> unpack(const QByteArray& archived);

// The locks an archive made now carries: the one under the access password that the settings
// keep. When `ask` is set and there is none, the user is asked (the access password when one
// is set, else a passphrase for this archive, which is not kept); an empty answer gives an
// archive without a lock. Nothing when the user cancelled (the backup stops). No question when
// there is no password file.
std::optional<QStringList> locksForBackup(SettingsStore& settings, const QString& passwordPath,
                                          bool ask);

// The bytes to write over "gridPass.grd" for an archive's ".AR6": as they are when this
// installation's key opens them, or when they carry no lock (as before, wherever they came
// from); the list under this installation's key when the user gave the passphrase that opens
// a lock. Nothing when the password file must stay as it is (cancelled, damaged, no key): the
// user was told why.
std::optional<QByteArray> restore(const QByteArray& archived, SettingsStore& settings);

} // namespace PasswordArchive
