#pragma once

#include <QString>
#include <QStringList>

// The certificates the user trusted although the system does not, as the settings keep them:
// words "host=digest" (the SHA-256 digest in hex), one certificate per host.
namespace AcceptedCertificates {

// The digests accepted for the host.
QStringList forHost(const QString& setting, const QString& host);
// The setting with the digest as the host's one accepted certificate (a certificate accepted
// before for the host is no longer trusted).
QString accept(const QString& setting, const QString& host, const QString& digest);

} // namespace AcceptedCertificates
