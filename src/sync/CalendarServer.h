#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>

// The calendar server as the sync engine sees it: one collection of calendar objects, each
// under an href with an ETag that changes with every change. CalDavClient speaks it over HTTP;
// tests give the engine a server in memory. Every failure throws CalDavError.
class CalendarServer
{
public:
    virtual ~CalendarServer() = default;

    struct Collection
    {
        QUrl url;
        bool syncCollection = false; // offers the sync-collection report
        bool created = false;        // was not there and has just been made
        bool missing = false;        // is not there (and was not to be made); url: its place
    };
    // Finds the account's calendar; a missing calendar is made (created is then true) unless
    // told otherwise: at makeAt when given (where the calendar the last sync used was, so that
    // other programs find it where it was), else under the account's calendars by its name.
    virtual Collection discover(bool makeMissing = true, const QUrl& makeAt = {}) = 0;

    struct Changes
    {
        QHash<QString, QString> changed; // href -> etag
        QStringList removed;             // hrefs
        QString token;
    };
    // The objects changed and removed since token (empty: every object). Throws CalDavError
    // with status 400/403/409/412 when the server no longer knows the token, and 404 when the
    // collection is gone.
    virtual Changes syncCollection(const QUrl& collection, const QString& token) = 0;
    // href -> etag of every calendar object of the collection.
    virtual QHash<QString, QString> listEtags(const QUrl& collection) = 0;

    struct Object
    {
        QString href;
        QString etag;
        QByteArray data;
    };
    // The objects of the hrefs; hrefs the server no longer has are left out.
    virtual QList<Object> multiget(const QUrl& collection, const QStringList& hrefs) = 0;

    enum class PutResult
    {
        Stored,
        PreconditionFailed // the object changed (If-Match) or exists (If-None-Match)
    };
    // Stores data under href when the object still has etag, or, for an empty etag, when
    // there is no object of that name. newEtag gets the new ETag when the server tells it.
    virtual PutResult put(const QUrl& collection, const QString& href, const QByteArray& data,
                          const QString& etag, QString* newEtag) = 0;
    struct PutJob
    {
        QString href;
        QByteArray data;
        QString etag; // as for put()
        int tag = 0;  // the caller's
        PutResult result = PutResult::PreconditionFailed;
        QString newEtag;
        // Makes the data when it is empty, when the PUT is near (so that the work is done
        // while the server answers the PUT before).
        std::function<QByteArray()> makeData;
    };
    // The PUTs of the jobs (several may be under way at once). done is called for each that
    // got its answer, in the order the answers come. On the first failure no further PUT
    // starts; the failure is thrown once those under way have ended.
    virtual void putAll(const QUrl& collection, QList<PutJob>& jobs,
                        const std::function<void(const PutJob&)>& done) = 0;
    // Deletes the object when it still has etag (any etag when empty); an object that is not
    // there counts as deleted. False when it changed meanwhile.
    virtual bool remove(const QUrl& collection, const QString& href, const QString& etag) = 0;

    // The href as the absolute path the server lists it under (every href the server returns
    // has that form).
    virtual QString hrefOf(const QUrl& collection, const QString& href) const = 0;

    // How many requests were sent.
    virtual int requestCount() const = 0;
    // When the flag becomes true the request under way is abandoned and throws.
    virtual void setCancelFlag(const std::atomic_bool* cancel) = 0;
};
