#pragma once

#include <QString>

#include <optional>

// The password of a login on a host in a netrc file (~/.netrc, or the file $NETRC names),
// where programs that run without a desktop (curl, ftp, git) keep theirs: lines of "machine
// HOST login USER password SECRET" ("default" for any host). A file that others may read or
// write is not used.
namespace NetrcFile {

// $NETRC, else ~/.netrc.
QString defaultPath();
// The password, or nothing; *problem tells why a file that is there was not used.
std::optional<QString> password(const QString& path, const QString& host, const QString& login,
                                QString* problem = nullptr);

} // namespace NetrcFile
