/*
 * Reads and rewrites the setting text by splitting it into words at spaces and each word at its
 * first equals sign; nothing is kept between calls.
 */
#include "sync/AcceptedCertificates.h"

namespace {

QString hostOf(const QString& word)
{
    return word.section(QLatin1Char('='), 0, 0);
}

} // namespace

QStringList AcceptedCertificates::forHost(const QString& setting, const QString& host)
{
    QStringList digests;
    const QStringList words = setting.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words)
        if (hostOf(word).compare(host, Qt::CaseInsensitive) == 0)
            digests << word.section(QLatin1Char('='), 1);
    return digests;
}

QString AcceptedCertificates::accept(const QString& setting, const QString& host,
                                     const QString& digest)
{
    QStringList words = setting.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Hosts compare without regard to case, so "Example.org" replaces "example.org", and repeated
    // words for one host shrink to one.
    words.removeIf(
        [&](const QString& word) { return hostOf(word).compare(host, Qt::CaseInsensitive) == 0; });
    words << host.toLower() + QLatin1Char('=') + digest;
    return words.join(QLatin1Char(' '));
}
