/*
 * Reads the version document, compares it with this program's version, words both answers and
 * builds the addresses. Nothing here touches the network: a caller downloads what documentUrl
 * names and hands the body to parseVersionFile. The valid flag has to be looked at before the
 * comparison, since isOutOfDate does not look at it.
 */
#include "help/VersionCheck.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace VersionCheck {

VersionInfo parseVersionFile(const QByteArray& body)
{
    VersionInfo info;
    const QByteArray head = body.left(MaxDocumentBytes);
    // A zero byte counts as binary; both texts then stay empty.
    if (head.contains('\0'))
        return info;
    const QStringList lines = QString::fromUtf8(head).split(u'\n');
    const auto line = [&lines](int i) {
        // A missing line reads as empty, and one closing CR is dropped.
        QString text = i < lines.size() ? lines.at(i) : QString();
        if (text.endsWith(u'\r'))
            text.chop(1);
        return text;
    };
    info.latest = line(0);
    info.date = line(1);
    // A document refused here still leaves its two lines in the result. A second line over 200
    // characters is refused too.
    info.valid =
        !info.latest.trimmed().isEmpty() && info.latest.size() <= 40 && info.date.size() <= 200;
    return info;
}

bool isOutOfDate(const VersionInfo& info)
{
    return info.latest != QLatin1String(ProgramVersion);
}

QString outOfDateMessage(const VersionInfo& info)
{
    return QStringLiteral("Your version is out of date.  You have version \"") +
           QLatin1String(ProgramVersion) + QStringLiteral("\", the latest version is \"") +
           info.latest + QStringLiteral("\" last updated on ") + info.date;
}

QString upToDateStatus(const VersionInfo& info)
{
    return QStringLiteral("You have the latest version - ") + info.latest;
}

QUrl documentUrl(const QString& base, const QString& name)
{
    QUrl url(base.trimmed(), QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    // The bases "/a" and "/a/" both lead to "/a/version/orvenda/" plus the name; a query or
    // fragment of the base is dropped.
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("version/orvenda/") + name);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl recommendMailUrl(const QString& address, const QString& homePage)
{
    const QString to = address.trimmed();
    // One @ with text on both sides; ? and & are refused because they start and separate the
    // header fields of a mailto link.
    static const QRegularExpression plain(QStringLiteral("^[^\\s@?&#/:<>\"]+@[^\\s@?&#/:<>\"]+$"));
    if (!plain.match(to).hasMatch())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(to);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Software recommendation"));
    query.addQueryItem(
        QStringLiteral("body"),
        QStringLiteral("Hello,\r\n\r\nHere is a great software product called Orvenda that I want "
                       "to share with you. \r\n\r\nHave a look at ") +
            homePage);
    url.setQuery(query);
    return url;
}

} // namespace VersionCheck
