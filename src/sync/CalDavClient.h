#pragma once

#include "sync/CalDavMultistatus.h"
#include "sync/CalendarServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The account a sync talks to.
struct CalDavAccount
{
    QUrl server; // any address on the server; discovery starts there
    QString user;
    QString password;
    QString calendar; // display name or last path segment of the collection; empty: the first
    // SHA-256 digests (hex) of certificates the user accepted although they are not trusted
    QStringList acceptedCertificates;
    int timeoutMs = 30000; // the longest silence of the server within one request
    int putsInFlight = 0;  // PUTs under way at once; 0: one to this machine, else six
    // The longest one request may take, however steadily its answer trickles in.
    int requestLimitMs = 300000;
};

// Blocking CalDAV requests over QNetworkAccessManager. Each call runs a local event loop until
// its answer comes, so the client is used from one thread (the sync's worker thread or a
// test). Every failure throws CalDavError.
class CalDavClient final : public CalendarServer
{
public:
    explicit CalDavClient(const CalDavAccount& account);
    ~CalDavClient() override;
    CalDavClient(const CalDavClient&) = delete;
    CalDavClient& operator=(const CalDavClient&) = delete;

    // current-user-principal -> calendar-home-set -> the calendar named in the account; a
    // missing calendar is made (MKCALENDAR).
    Collection discover(bool makeMissing = true, const QUrl& makeAt = {}) override;
    // A calendar directly in the user's calendar home: the same scheme, host and port, and one
    // path segment below the home (no "." or ".." that would lead elsewhere). Only there is a
    // lost calendar made again where it was.
    static bool isCalendarOfHome(const QUrl& url, const QUrl& home);
    // The sync-collection report (RFC 6578).
    Changes syncCollection(const QUrl& collection, const QString& token) override;
    // PROPFIND depth 1.
    QHash<QString, QString> listEtags(const QUrl& collection) override;
    // calendar-multiget of the hrefs, in batches.
    QList<Object> multiget(const QUrl& collection, const QStringList& hrefs) override;
    // PUT with If-Match: etag, or If-None-Match: * when etag is empty.
    PutResult put(const QUrl& collection, const QString& href, const QByteArray& data,
                  const QString& etag, QString* newEtag) override;
    // Up to six PUTs at once to a server elsewhere, one at a time to one on this machine.
    void putAll(const QUrl& collection, QList<PutJob>& jobs,
                const std::function<void(const PutJob&)>& done) override;
    // DELETE with If-Match when etag is given; a 404 or 410 counts as deleted.
    bool remove(const QUrl& collection, const QString& href, const QString& etag) override;
    QString hrefOf(const QUrl& collection, const QString& href) const override;

    int requestCount() const override { return m_requests; }
    // The program is ending and must not wait for a slow server.
    void setCancelFlag(const std::atomic_bool* cancel) override { m_cancel = cancel; }

private:
    struct Answer
    {
        int status = 0;
        QByteArray body;
        QString etag;
    };
    // Starts a request (with its time limits and the certificate check); finish() reads its
    // answer once it has finished, throwing CalDavError for a failure.
    QNetworkReply* begin(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                         const QList<QPair<QByteArray, QByteArray>>& headers);
    Answer finish(QNetworkReply* reply);
    Answer send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                const QList<QPair<QByteArray, QByteArray>>& headers);
    static QList<QPair<QByteArray, QByteArray>> putHeaders(const QString& etag);
    static PutResult putResult(const Answer& answer);
    Answer sendChecked(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                       const QList<QPair<QByteArray, QByteArray>>& headers);
    QUrl resolve(const QUrl& base, const QString& href) const;
    // The href as hrefOf() gives it when it names an object inside the collection, else empty.
    QString memberOf(const QUrl& collection, const QString& href) const;

    CalDavAccount m_account;
    std::unique_ptr<QNetworkAccessManager> m_network;
    int m_requests = 0;
    const std::atomic_bool* m_cancel = nullptr;
};
