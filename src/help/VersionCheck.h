#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The version check against the maker's version service, and the addresses the Help menu
// builds. Every address is put together with QUrl, so that no text can add parts to it.
namespace VersionCheck {

// The program's version, declared once in the build (the top CMakeLists' project()).
inline constexpr char ProgramVersion[] = ORVENDA_VERSION;
// The largest version document read; the rest is ignored.
inline constexpr int MaxDocumentBytes = 64 * 1024;

struct VersionInfo
{
    // Line 1 and line 2 of "ver.txt", as they are.
    QString latest;
    QString date;
    bool valid = false;
};

// The first two lines of "ver.txt" (CR LF or LF). Not valid when the body is empty, binary,
// or its first line is empty or longer than 40 characters.
VersionInfo parseVersionFile(const QByteArray& body);
// Exact text comparison with the program's version ("3.9.6 " is out of date).
bool isOutOfDate(const VersionInfo& info);
QString outOfDateMessage(const VersionInfo& info);
QString upToDateStatus(const VersionInfo& info);

// base (e.g. "http://www.quillmere.com") + "/version/orvenda/" + name; invalid when the base
// is not an http or https address.
QUrl documentUrl(const QString& base, const QString& name);
// A mailto: link to the address with the recommendation's subject and body; invalid when the
// address is blank or holds characters that do not belong in one.
QUrl recommendMailUrl(const QString& address, const QString& homePage);

} // namespace VersionCheck
