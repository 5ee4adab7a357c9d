#pragma once

#include "sync/CalDavMultistatus.h"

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
    // The longest one request may take, however steadily its answer trickles in.
    int requestLimitMs = 300000;
};

// Blocking CalDAV requests over QNetworkAccessManager. Each call runs a local event loop until
// its answer comes, so the client is used from one thread (the sync's worker thread or a
// test). Every failure throws CalDavError.
class CalDavClient final
{
public:
    explicit CalDavClient(const CalDavAccount& account);
    ~CalDavClient();
    CalDavClient(const CalDavClient&) = delete;
    CalDavClient& operator=(const CalDavClient&) = delete;

    struct Collection
    {
        QUrl url;
        bool syncCollection = false; // offers the sync-collection report
    };
    // current-user-principal -> calendar-home-set -> the calendar named in the account; a
    // missing named calendar is made (MKCALENDAR).
    Collection discover();

    struct Changes
    {
        QHash<QString, QString> changed; // href -> etag
        QStringList removed;             // hrefs
        QString token;
    };
    // The sync-collection report from token (empty: everything). Throws CalDavError with
    // status 403/409 when the server no longer knows the token.
    Changes syncCollection(const QUrl& collection, const QString& token);
    // href -> etag of every calendar object of the collection (PROPFIND depth 1).
    QHash<QString, QString> listEtags(const QUrl& collection);

    struct Object
    {
        QString href;
        QString etag;
        QByteArray data;
    };
    // calendar-multiget of the hrefs (in batches); hrefs the server no longer has are left out.
    QList<Object> multiget(const QUrl& collection, const QStringList& hrefs);

    enum class PutResult
    {
        Stored,
        PreconditionFailed // 412: the object changed (If-Match) or exists (If-None-Match)
    };
    // PUT with If-Match: etag, or If-None-Match: * when etag is empty. newEtag gets the
    // answer's ETag when the server sends one.
    PutResult put(const QUrl& collection, const QString& href, const QByteArray& data,
                  const QString& etag, QString* newEtag);
    struct PutJob
    {
        QString href;
        QByteArray data;
        QString etag; // as for put()
        int tag = 0;  // the caller's
        PutResult result = PutResult::PreconditionFailed;
        QString newEtag;
    };
    // The PUTs of the jobs, several under way at once. done is called for each that got its
    // answer (Stored or PreconditionFailed), in the order the answers come. On the first
    // failure no further PUT starts; the failure is thrown once those under way have ended.
    void putAll(const QUrl& collection, QList<PutJob>& jobs,
                const std::function<void(const PutJob&)>& done);
    // DELETE with If-Match when etag is given; a 404 counts as deleted. False on 412.
    bool remove(const QUrl& collection, const QString& href, const QString& etag);

    // The href as the absolute path the server lists it under (every href this client returns
    // has that form).
    QString hrefOf(const QUrl& collection, const QString& href) const;

    // How many requests were sent (for progress and tests).
    int requestCount() const { return m_requests; }
    // When the flag becomes true the request under way is abandoned and throws (the program is
    // ending and must not wait for a slow server).
    void setCancelFlag(const std::atomic_bool* cancel) { m_cancel = cancel; }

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

    CalDavAccount m_account;
    std::unique_ptr<QNetworkAccessManager> m_network;
    int m_requests = 0;
    const std::atomic_bool* m_cancel = nullptr;
};
