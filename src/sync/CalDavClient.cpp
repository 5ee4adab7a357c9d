/*
 * Carries out CalDAV requests over an asynchronous network layer while the caller waits. A request
 * passes through begin(), which checks the address and attaches handlers, and then finish(), which
 * turns the reply into an Answer or throws. send() joins the two with a local event loop, while
 * putAll() overlaps several such pairs in one loop. The handlers leave marks on the reply as
 * properties, and finish() reads them to tell why a request ended. discover() supplies the
 * collection address that the other calls need, and hrefs from their answers pass through
 * memberOf(), so objects are known by one encoded path.
 */
#include "sync/CalDavClient.h"

#include "sync/CalDavError.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslError>
#include <QTimer>
#include <QVariant>
#include <QXmlStreamWriter>

#include <optional>

namespace {

constexpr int kMultigetBatch = 200;
// PUTs under way at once to a server elsewhere (as many as the network layer opens connections
// to one host), which hides the network's round trips. A server on this machine gets them one
// at a time: there are no round trips to hide, and requests at once only compete for its
// processor.
constexpr int kPutsInFlight = 6;
// What a reply's handlers found out, kept on the reply until it is read.
constexpr char kUntrusted[] = "orvendaUntrusted";
constexpr char kPastDeadline[] = "orvendaPastDeadline";
constexpr char kCancelled[] = "orvendaCancelled";
constexpr char kTooLarge[] = "orvendaTooLarge";
// The largest answer taken: a server that sends more is cut off (a calendar of 50 000 events
// lists in a few MB; the multiget batches stay far below it too).
constexpr qint64 kMaxAnswerBytes = 64 * 1024 * 1024;

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Errors of the connection itself (not an HTTP status the server chose to send).
bool isTransportError(QNetworkReply::NetworkError error)
{
    // Below ContentAccessDenied: network and proxy errors.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolFailure;
}

// Gives the user's text for a status outside 2xx. Codes without a case of their own fall through
// to the range test: 502 gives "The server failed (502)." and 409 gives "The server answered 409."
QString statusText(int status)
{
    switch (status) {
    case 401:
        return QStringLiteral("The server refused the user name or password (401).");
    case 403:
        return QStringLiteral("The server does not allow this (403).");
    case 404:
        return QStringLiteral("The server does not have the calendar (404).");
    case 413:
        return QStringLiteral("The server refused an event as too large (413).");
    case 507:
        return QStringLiteral("The server is full: it has no room for more events (507).");
    default:
        break;
    }
    if (status >= 500)
        return QStringLiteral("The server failed (%1).").arg(status);
    return QStringLiteral("The server answered %1.").arg(status);
}

// The namespaces are written before the first element, so they are declared on the root and the
// names below it take the short prefixes. Either list may be empty.
QByteArray propfindBody(const QStringList& davProps, const QStringList& caldavProps)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(QStringLiteral("DAV:"), QStringLiteral("d"));
    xml.writeNamespace(QStringLiteral("urn:ietf:params:xml:ns:caldav"), QStringLiteral("c"));
    xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("propfind"));
    xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("prop"));
    for (const QString& name : davProps)
        xml.writeEmptyElement(QStringLiteral("DAV:"), name);
    for (const QString& name : caldavProps)
        xml.writeEmptyElement(QStringLiteral("urn:ietf:params:xml:ns:caldav"), name);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// Depth 0 asks about the addressed resource alone, depth 1 about it and its direct members.
const QList<QPair<QByteArray, QByteArray>> kXmlDepth0{
    {"Content-Type", "application/xml; charset=utf-8"}, {"Depth", "0"}};
const QList<QPair<QByteArray, QByteArray>> kXmlDepth1{
    {"Content-Type", "application/xml; charset=utf-8"}, {"Depth", "1"}};

} // namespace

CalDavClient::CalDavClient(const CalDavAccount& account)
    : m_account(account), m_network(std::make_unique<QNetworkAccessManager>())
{
    // A redirect never takes the password to another server.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

CalDavClient::~CalDavClient() = default;

// The href arrives percent-encoded, so it is parsed as such and not encoded a second time. A
// relative href replaces whatever follows the last slash of the base: "a.ics" against "/cal/work/"
// gives "/cal/work/a.ics", but against "/cal/work" it gives "/cal/a.ics".
QUrl CalDavClient::resolve(const QUrl& base, const QString& href) const
{
    return base.resolved(QUrl::fromEncoded(href.toUtf8()));
}

// Keeps just the encoded path, so a full URL and a bare path to the same object give the same key.
QString CalDavClient::hrefOf(const QUrl& collection, const QString& href) const
{
    return resolve(collection, href).path(QUrl::FullyEncoded);
}

QString CalDavClient::memberOf(const QUrl& collection, const QString& href) const
{
    // Only an object right inside the collection is the sync's: an answer naming anything else
    // (another collection, a parent, another host) is not followed, read or written.
    const QUrl url = resolve(collection, href);
    if (url.host() != collection.host() || url.port() != collection.port())
        return {};
    const QString own = collection.path(QUrl::FullyEncoded);
    // With the collection at "/cal/work/", "/cal/work/a.ics" passes. The collection itself fails
    // on its equal length, and "/cal/work/x/b.ics" fails on the slash after the prefix.
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(own) || path.size() == own.size() ||
        path.indexOf(QLatin1Char('/'), own.size()) >= 0)
        return {};
    return path;
}

// Throws before anything is sent when the address is refused. The timers are children of the reply
// and the connections use it as context, so they end with it. The caller must hand the reply to
// finish() once it has finished, which also schedules its deletion.
QNetworkReply* CalDavClient::begin(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                   const QList<QPair<QByteArray, QByteArray>>& headers)
{
    // The password goes in the clear over plain HTTP, so that is allowed only on this machine.
    if (url.scheme() != QLatin1String("https") &&
        !(url.scheme() == QLatin1String("http") && isLoopback(url)))
        throw CalDavError(0, QStringLiteral("The server address must start with https://."));
    // Principal and home addresses come from the server's answers, so one on another host ends
    // here before the credentials below are attached.
    if (url.host() != m_account.server.host())
        throw CalDavError(
            0, QStringLiteral("The server named another host (%1); not followed.").arg(url.host()));
    QNetworkRequest request(url);
    request.setTransferTimeout(m_account.timeoutMs);
    const QByteArray credentials =
        (m_account.user + QLatin1Char(':') + m_account.password).toUtf8();
    request.setRawHeader("Authorization", "Basic " + credentials.toBase64());
    request.setRawHeader("User-Agent", "Orvenda");
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);

    // Counts requests that passed the checks above, including those that fail later.
    ++m_requests;
    QNetworkReply* reply = m_network->sendCustomRequest(request, verb, body);
    QObject::connect(
        reply, &QNetworkReply::sslErrors, reply, [this, reply](const QList<QSslError>& errors) {
            // An accepted digest lifts the errors reported for this reply, whatever their kind.
            // Otherwise they stand and the connection fails; the digest is kept so that finish()
            // can hand it to the caller as the error's detail.
            const QSslCertificate certificate = reply->sslConfiguration().peerCertificate();
            const QString digest =
                QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
            if (m_account.acceptedCertificates.contains(digest))
                reply->ignoreSslErrors(errors);
            else
                reply->setProperty(kUntrusted, digest);
        });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received) {
        // Checked while data arrives, so a huge answer is stopped on the way. Exactly 67108864
        // bytes still pass; anything above that aborts.
        if (received > kMaxAnswerBytes) {
            reply->setProperty(kTooLarge, true);
            reply->abort();
        }
    });
    // setTransferTimeout() ends a request only when nothing comes for that long; the deadline
    // also ends one whose answer comes a byte at a time.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kPastDeadline, true);
        reply->abort();
    });
    // With the default limits, a server sending one byte every 20 seconds never reaches the 30
    // second silence limit, but is cut off here after 300 seconds.
    deadline->start(m_account.requestLimitMs);
    // The waiting event loop also runs this timer, so a flag raised by another thread ends the
    // request within about 50 ms. When no flag is set as the request begins, it is not polled.
    if (m_cancel) {
        auto* cancelPoll = new QTimer(reply);
        QObject::connect(cancelPoll, &QTimer::timeout, reply, [this, reply] {
            if (m_cancel->load()) {
                reply->setProperty(kCancelled, true);
                reply->abort();
            }
        });
        cancelPoll->start(50);
    }
    return reply;
}

// Expects a finished reply. The order of the tests below decides which error is reported, since
// several of them can hold for the same reply.
CalDavClient::Answer CalDavClient::finish(QNetworkReply* reply)
{
    // Runs on the throwing paths too. The deletion is deferred because putAll() calls this from
    // inside the reply's own finished signal, where deleting the sender at once would crash.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    Answer answer;
    // Without an HTTP answer the attribute is missing and converts to 0, which is tested further
    // down.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen()) // not after an abort
        answer.body = reply->readAll();
    answer.etag = QString::fromUtf8(reply->rawHeader("ETag"));
    // The network layer may take a connection closed before the promised length as the end.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // If 1000 bytes were promised and 600 came, the answer is cut short. An answer that states no
    // length cannot be checked this way.
    const bool cutShort = length.isValid() && answer.body.size() < length.toLongLong();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const QString untrusted = reply->property(kUntrusted).toString();
    // Tested first: a refused certificate also leaves the status at 0, and the test for that would
    // report a plain connection failure and lose the digest.
    if (!untrusted.isEmpty())
        throw CalDavError(
            CalDavError::UntrustedCertificate,
            QStringLiteral("The certificate of %1 is not trusted.").arg(reply->url().host()),
            untrusted);
    // abort() makes the reply end with OperationCanceledError, so the marks for a stopped sync and
    // an oversized answer must be read before the timeout test below, which takes that error for a
    // late server.
    if (reply->property(kCancelled).toBool())
        throw CalDavError(0, QStringLiteral("The sync was stopped."));
    if (reply->property(kTooLarge).toBool())
        throw CalDavError(0, QStringLiteral("The server's answer is larger than %1 MB; not taken.")
                                 .arg(kMaxAnswerBytes / (1024 * 1024)));
    if (reply->property(kPastDeadline).toBool() || error == QNetworkReply::OperationCanceledError ||
        error == QNetworkReply::TimeoutError)
        throw CalDavError(0, QStringLiteral("The server did not answer in time."));
    if (answer.status == 0)
        throw CalDavError(0, QStringLiteral("No connection to the server: %1").arg(errorText));
    // A status came but the connection failed before the answer was whole: the body is cut
    // short and must not be read as the server's answer.
    if (isTransportError(error))
        throw CalDavError(
            0, QStringLiteral("The connection to the server broke off: %1").arg(errorText));
    if (cutShort)
        throw CalDavError(
            0,
            QStringLiteral("The connection to the server broke off in the middle of an answer."));
    // HTTP refusals such as 404 or 412 arrive here as ordinary answers, because their error codes
    // are not transport errors. Judging the status is left to the caller.
    return answer;
}

CalDavClient::Answer CalDavClient::send(const QByteArray& verb, const QUrl& url,
                                        const QByteArray& body,
                                        const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QNetworkReply* reply = begin(verb, url, body, headers);
    // A reply that has already finished would not signal again, so the loop is entered only for
    // one still running; otherwise it would wait forever. User input is held back meanwhile, but
    // timers and network events run, which the time limits rely on.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finish(reply);
}

// For requests where anything but success is a failure: 207 passes, while 404 or a redirect that
// was not followed throws with its status. put(), putAll() and remove() use the unchecked way, as
// for them 412 is a result.
CalDavClient::Answer CalDavClient::sendChecked(const QByteArray& verb, const QUrl& url,
                                               const QByteArray& body,
                                               const QList<QPair<QByteArray, QByteArray>>& headers)
{
    Answer answer = send(verb, url, body, headers);
    if (answer.status < 200 || answer.status >= 300)
        throw CalDavError(answer.status, statusText(answer.status));
    return answer;
}

bool CalDavClient::isCalendarOfHome(const QUrl& url, const QUrl& home)
{
    // An empty address, the default of discover()'s makeAt, is not valid and is turned down here.
    if (!url.isValid() || url.scheme() != home.scheme() || url.host() != home.host() ||
        url.port() != home.port() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return false;
    // (Decoded, so that no encoded '/' or '.' hides a way out.)
    const QString path = url.path(QUrl::FullyDecoded);
    const QString homePath = home.path(QUrl::FullyDecoded);
    if (!path.startsWith(homePath) || !path.endsWith(QLatin1Char('/')))
        return false;
    // With the home "/cal/u1/", the path "/cal/u1/work/" leaves "work" and is accepted.
    // "/cal/u1/a/b/" leaves "a/b" and is refused, and the home itself leaves nothing. The prefix
    // test relies on the home ending in a slash.
    const QString segment = path.mid(homePath.size()).chopped(1);
    return !segment.isEmpty() && !segment.contains(QLatin1Char('/')) &&
           segment != QLatin1String(".") && segment != QLatin1String("..");
}

// Each answer names the address for the next request, and an href is resolved against the address
// that was asked. The first matching calendar is returned at once; the part after the loop runs
// only when none matched.
CalDavClient::Collection CalDavClient::discover(bool makeMissing, const QUrl& makeAt)
{
    QUrl start = m_account.server;
    if (start.path().isEmpty())
        start.setPath(QStringLiteral("/"));
    // The principal, then its calendar home.
    Answer answer =
        sendChecked("PROPFIND", start, propfindBody({QStringLiteral("current-user-principal")}, {}),
                    kXmlDepth0);
    CalDavMultistatus status = CalDavMultistatus::parse(answer.body);
    QString principal;
    for (const CalDavResponse& response : status.responses)
        if (!response.principalHref.isEmpty())
            principal = response.principalHref;
    if (principal.isEmpty())
        throw CalDavError(0, QStringLiteral("The server did not name the user's principal."));
    const QUrl principalUrl = resolve(start, principal);
    answer = sendChecked("PROPFIND", principalUrl,
                         propfindBody({}, {QStringLiteral("calendar-home-set")}), kXmlDepth0);
    status = CalDavMultistatus::parse(answer.body);
    QString home;
    for (const CalDavResponse& response : status.responses)
        if (!response.calendarHomeHref.isEmpty())
            home = response.calendarHomeHref;
    if (home.isEmpty())
        throw CalDavError(0, QStringLiteral("The server did not name the user's calendars."));
    QUrl homeUrl = resolve(principalUrl, home);
    // Without the final slash, resolving "work/" against "/cal/u1" would give "/cal/work/", beside
    // the home instead of inside it.
    if (!homeUrl.path().endsWith(QLatin1Char('/')))
        homeUrl.setPath(homeUrl.path() + QLatin1Char('/'));

    // The calendars of the home.
    answer =
        sendChecked("PROPFIND", homeUrl,
                    propfindBody({QStringLiteral("resourcetype"), QStringLiteral("displayname"),
                                  QStringLiteral("supported-report-set")},
                                 {QStringLiteral("supported-calendar-component-set")}),
                    kXmlDepth1);
    status = CalDavMultistatus::parse(answer.body);
    // An empty name, or one of blanks, matches whichever calendar the server lists first.
    const QString wanted = m_account.calendar.trimmed();
    for (const CalDavResponse& response : status.responses) {
        if (!response.isCalendar)
            continue;
        const QUrl url = resolve(homeUrl, response.href);
        // A calendar path ends in a slash, so the last piece is empty and the one before it is the
        // name: "/cal/u1/work/" gives "work".
        const QString segment = url.path().section(QLatin1Char('/'), -2, -2);
        if (!wanted.isEmpty() && response.displayName != wanted && segment != wanted)
            continue;
        Collection collection;
        collection.url = url;
        collection.syncCollection =
            response.supportedReports.contains(QLatin1String("sync-collection"));
        return collection;
    }
    // Where the calendar the last sync used was, when that was among the user's calendars
    // (never another user's or another server's place).
    const bool again = isCalendarOfHome(makeAt, homeUrl);
    // Neither a name nor a usable earlier address: there is nothing to make the calendar from.
    if (wanted.isEmpty() && !again)
        throw CalDavError(404, QStringLiteral("The server has no calendar for this user."));

    // Make the calendar where it was, or by its name with a path segment of plain letters and
    // digits.
    QString segment;
    // "Work 2!" becomes "work2". A name written wholly in another script leaves nothing and takes
    // the fixed segment below; the full name still goes to the server as the display name.
    for (const QChar c : wanted)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            segment += c.toLower();
    if (segment.isEmpty())
        segment = QStringLiteral("orvenda");
    Collection collection;
    // The earlier address wins over one built from the name. The slash at the end lets resolve()
    // place objects inside the collection.
    collection.url = again ? makeAt : homeUrl.resolved(QUrl(segment + QLatin1Char('/')));
    // The caller learns the address the calendar would get, and nothing has been written to the
    // server.
    if (!makeMissing) {
        collection.missing = true;
        return collection;
    }
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(QStringLiteral("DAV:"), QStringLiteral("d"));
    xml.writeNamespace(QStringLiteral("urn:ietf:params:xml:ns:caldav"), QStringLiteral("c"));
    xml.writeStartElement(QStringLiteral("urn:ietf:params:xml:ns:caldav"),
                          QStringLiteral("mkcalendar"));
    xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("set"));
    xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("prop"));
    if (!wanted.isEmpty())
        xml.writeTextElement(QStringLiteral("DAV:"), QStringLiteral("displayname"), wanted);
    xml.writeStartElement(QStringLiteral("urn:ietf:params:xml:ns:caldav"),
                          QStringLiteral("supported-calendar-component-set"));
    // Declares that the calendar is to hold both events and tasks.
    for (const char* name : {"VEVENT", "VTODO"}) {
        xml.writeEmptyElement(QStringLiteral("urn:ietf:params:xml:ns:caldav"),
                              QStringLiteral("comp"));
        xml.writeAttribute(QStringLiteral("name"), QString::fromLatin1(name));
    }
    // Also closes the elements still open, so they need no end calls of their own.
    xml.writeEndDocument();
    sendChecked("MKCALENDAR", collection.url, body,
                {{"Content-Type", "application/xml; charset=utf-8"}});
    collection.created = true;
    // The listing above was taken before this calendar existed, so its reports are asked for
    // separately.
    answer = sendChecked("PROPFIND", collection.url,
                         propfindBody({QStringLiteral("supported-report-set")}, {}), kXmlDepth0);
    status = CalDavMultistatus::parse(answer.body);
    for (const CalDavResponse& response : status.responses)
        if (response.supportedReports.contains(QLatin1String("sync-collection")))
            collection.syncCollection = true;
    return collection;
}

CalDavClient::Changes CalDavClient::syncCollection(const QUrl& collection, const QString& token)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(QStringLiteral("DAV:"), QStringLiteral("d"));
    xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("sync-collection"));
    // An empty token is written as an empty element, which the protocol takes as a request for the
    // full first listing.
    xml.writeTextElement(QStringLiteral("DAV:"), QStringLiteral("sync-token"), token);
    xml.writeTextElement(QStringLiteral("DAV:"), QStringLiteral("sync-level"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("prop"));
    xml.writeEmptyElement(QStringLiteral("DAV:"), QStringLiteral("getetag"));
    xml.writeEndDocument();
    const Answer answer = sendChecked("REPORT", collection, body, kXmlDepth0);
    const CalDavMultistatus status = CalDavMultistatus::parse(answer.body);
    // A broken list must not pass for a short one: with its token kept, the changes missing from
    // it would not be reported again.
    if (!status.ok)
        throw CalDavError(answer.status, QStringLiteral("The server's list of changes is broken."));
    Changes changes;
    changes.token = status.syncToken;
    for (const CalDavResponse& response : status.responses) {
        // Drops entries that are not objects directly inside the collection, so the caller is
        // never told to change or remove them.
        const QString href = memberOf(collection, response.href);
        if (href.isEmpty())
            continue;
        // An entry counts as changed only when it carries an ETag and is not a 404. For example, a
        // 404 for "a.ics" puts its path in the removed list.
        if (response.status == 404 || response.etag.isEmpty())
            changes.removed << href;
        else
            changes.changed.insert(href, response.etag);
    }
    return changes;
}

QHash<QString, QString> CalDavClient::listEtags(const QUrl& collection)
{
    const Answer answer = sendChecked(
        "PROPFIND", collection,
        propfindBody({QStringLiteral("getetag"), QStringLiteral("resourcetype")}, {}), kXmlDepth1);
    const CalDavMultistatus status = CalDavMultistatus::parse(answer.body);
    // Objects lost from a broken listing would look deleted to a caller comparing it with an
    // earlier one, so it throws instead.
    if (!status.ok)
        throw CalDavError(answer.status, QStringLiteral("The server's list of events is broken."));
    QHash<QString, QString> etags;
    for (const CalDavResponse& response : status.responses) {
        const QString href = memberOf(collection, response.href);
        // Depth 1 also returns the collection itself, which memberOf() rejects. Nested collections
        // and entries without an ETag are left out as well.
        if (!href.isEmpty() && !response.isCollection && !response.etag.isEmpty())
            etags.insert(href, response.etag);
    }
    return etags;
}

QList<CalDavClient::Object> CalDavClient::multiget(const QUrl& collection, const QStringList& hrefs)
{
    QList<Object> objects;
    // 450 hrefs go out as requests of 200, 200 and 50; an empty list sends nothing. A failing
    // batch throws, and the objects of earlier batches are not returned.
    for (qsizetype first = 0; first < hrefs.size(); first += kMultigetBatch) {
        QByteArray body;
        QXmlStreamWriter xml(&body);
        xml.writeStartDocument();
        xml.writeNamespace(QStringLiteral("DAV:"), QStringLiteral("d"));
        xml.writeNamespace(QStringLiteral("urn:ietf:params:xml:ns:caldav"), QStringLiteral("c"));
        xml.writeStartElement(QStringLiteral("urn:ietf:params:xml:ns:caldav"),
                              QStringLiteral("calendar-multiget"));
        xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("prop"));
        xml.writeEmptyElement(QStringLiteral("DAV:"), QStringLiteral("getetag"));
        xml.writeEmptyElement(QStringLiteral("urn:ietf:params:xml:ns:caldav"),
                              QStringLiteral("calendar-data"));
        xml.writeEndElement();
        for (qsizetype i = first; i < qMin(hrefs.size(), first + kMultigetBatch); ++i)
            xml.writeTextElement(QStringLiteral("DAV:"), QStringLiteral("href"),
                                 hrefOf(collection, hrefs.at(i)));
        xml.writeEndDocument();
        const Answer answer = sendChecked("REPORT", collection, body, kXmlDepth1);
        const CalDavMultistatus status = CalDavMultistatus::parse(answer.body);
        if (!status.ok)
            throw CalDavError(answer.status, QStringLiteral("The server's events are broken."));
        for (const CalDavResponse& response : status.responses) {
            const QString href = memberOf(collection, response.href);
            // An object that is gone or came without data is skipped, so the result can be shorter
            // than the list of hrefs and must be matched by href, not by position.
            if (!href.isEmpty() && response.status >= 200 && response.status < 300 &&
                !response.calendarData.isEmpty())
                objects << Object{href, response.etag, response.calendarData};
        }
    }
    return objects;
}

// The condition guards against overwriting: "If-None-Match: *" stores only where nothing exists
// yet, and If-Match replaces only the version with that ETag. When it does not hold, the server
// answers 412. The ETag goes back just as it was received, quotes included.
QList<QPair<QByteArray, QByteArray>> CalDavClient::putHeaders(const QString& etag)
{
    QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "text/calendar; charset=utf-8"}};
    if (etag.isEmpty())
        headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
    else
        headers.append(qMakePair(QByteArray("If-Match"), etag.toUtf8()));
    return headers;
}

// A 412 means the object on the server is not in the expected state. It is a result for the caller
// to resolve, so in putAll() it does not stop the other jobs.
CalDavClient::PutResult CalDavClient::putResult(const Answer& answer)
{
    if (answer.status == 412)
        return PutResult::PreconditionFailed;
    if (answer.status < 200 || answer.status >= 300)
        throw CalDavError(answer.status, statusText(answer.status));
    return PutResult::Stored;
}

CalDavClient::PutResult CalDavClient::put(const QUrl& collection, const QString& href,
                                          const QByteArray& data, const QString& etag,
                                          QString* newEtag)
{
    const Answer answer = send("PUT", resolve(collection, href), data, putHeaders(etag));
    const PutResult result = putResult(answer);
    // newEtag may be null. It is left alone on a failed precondition, and becomes empty when the
    // server stores the object but sends no ETag.
    if (result == PutResult::Stored && newEtag)
        *newEtag = answer.etag;
    return result;
}

// Keeps a fixed number of PUTs under way: each finished one starts the next. With ten jobs and six
// slots, six start at once and the other four follow as slots come free. Results are written into
// the jobs, and done is called in the order of completion, on the calling thread. The list must
// not be resized meanwhile, because indexes and references into it are in use.
void CalDavClient::putAll(const QUrl& collection, QList<PutJob>& jobs,
                          const std::function<void(const PutJob&)>& done)
{
    std::optional<CalDavError> failure;
    qsizetype next = 0;
    int running = 0;
    QEventLoop loop;
    // A positive number in the account overrides the choice by the server's place.
    const int inFlight = m_account.putsInFlight > 0 ? m_account.putsInFlight
                         : isLoopback(collection)   ? 1
                                                    : kPutsInFlight;
    // Makes a body when it is first needed and keeps it in the job, so the one prepared ahead is
    // not made again when its turn comes.
    const auto bodyOf = [&](qsizetype index) -> const QByteArray& {
        PutJob& job = jobs[index];
        if (job.data.isEmpty() && job.makeData)
            job.data = job.makeData();
        return job.data;
    };
    std::function<void()> startNext = [&] {
        // The index is taken before begin() can throw, while the count of running requests rises
        // only after it succeeds, so a refused request is never waited for.
        const qsizetype index = next++;
        PutJob& job = jobs[index];
        QNetworkReply* reply =
            begin("PUT", resolve(collection, job.href), bodyOf(index), putHeaders(job.etag));
        ++running;
        // The next body is made while this request is under way.
        if (next < jobs.size())
            bodyOf(next);
        // (The reply, not the loop, is the context: thousands of connections to one object
        // would make each disconnection slower.)
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, index] {
            // Lowered before finish(), which may throw, so that a failed request gives its slot
            // back too.
            --running;
            try {
                const Answer answer = finish(reply);
                PutJob& finished = jobs[index];
                finished.result = putResult(answer);
                if (finished.result == PutResult::Stored)
                    finished.newEtag = answer.etag;
                if (done)
                    done(finished);
            } catch (const CalDavError& error) {
                // The first failure is kept for the caller; later ones are dropped.
                if (!failure)
                    failure = error;
            }
            // After a failure nothing new is started, but requests already under way are still
            // awaited and their results recorded.
            if (!failure && next < jobs.size()) {
                try {
                    // The error is caught here because an exception must not travel through Qt's
                    // event loop.
                    startNext();
                } catch (const CalDavError& error) {
                    failure = error;
                }
            }
            // Reached after a possible new start, so zero means that no request is left and
            // nothing more will begin.
            if (running == 0)
                loop.quit();
        });
    };
    while (running < inFlight && next < jobs.size())
        startNext();
    // With an empty list nothing is running, and the loop would never be told to quit.
    if (running > 0)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Thrown only once the loop has ended, so no handler still refers to the local variables. Jobs
    // stored before the failure keep their results and new ETags.
    if (failure)
        throw *failure;
}

// Returns false only when the object changed on the server since the given ETag. With an empty
// ETag the delete is unconditional.
bool CalDavClient::remove(const QUrl& collection, const QString& href, const QString& etag)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!etag.isEmpty())
        headers.append(qMakePair(QByteArray("If-Match"), etag.toUtf8()));
    const Answer answer = send("DELETE", resolve(collection, href), {}, headers);
    if (answer.status == 412)
        return false;
    // An object that is already gone is what the caller wanted, so repeating a delete does no
    // harm.
    if (answer.status == 404 || answer.status == 410)
        return true;
    if (answer.status < 200 || answer.status >= 300)
        throw CalDavError(answer.status, statusText(answer.status));
    return true;
}
