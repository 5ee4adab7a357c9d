/*
 * Holds one collection in maps and answers each CalendarServer call from them at once. A write or
 * removal raises m_revision and notes it for the href in m_changed, and syncCollection() compares
 * those notes with the revision in the caller's token. Calls that stand for network traffic pass
 * through request() first, which counts them and throws the planned failure, and then, except for
 * discover(), through checkCollection(). The methods for other programs change the same maps
 * without being counted and without ETag checks, so a test can alter the collection between two
 * syncs.
 */
#pragma once

#include "sync/CalDavError.h"
#include "sync/CalendarServer.h"

#include <QMap>

// A calendar server in memory for the sync engine's rules: one collection whose objects other
// programs change, delete, empty or wipe together with the collection, with sync tokens (or
// without the sync-collection report), ETags and the If-Match / If-None-Match rules, and
// connection failures on cue. Every request is counted.
class MemoryCalendarServer final : public CalendarServer
{
public:
    struct Stored
    {
        QByteArray data;
        QString etag;
    };

    static QString collectionPath() { return QStringLiteral("/cal/tasks/"); }
    QUrl url() const { return QUrl(QStringLiteral("http://memory.test") + collectionPath()); }

    Collection discover(bool makeMissing = true, const QUrl& = {}) override
    {
        // Counted before anything else, so a planned failure leaves a missing collection missing.
        request();
        Collection collection;
        collection.url = url();
        collection.syncCollection = m_syncCollection;
        if (!m_exists && !makeMissing) {
            collection.missing = true;
        } else if (!m_exists) { // a missing calendar is made, as the client does
            m_exists = true;
            collection.created = true;
        }
        return collection;
    }
    bool exists() const { return m_exists; }
    // A token reads generation-revision. With generation 1 and revision 5, the token 1-3 yields
    // the hrefs last changed at revision 4 or 5. After wipe() the generation is 2, so 1-3 is
    // refused with 403, as is a revision the collection has not reached yet.
    Changes syncCollection(const QUrl& collection, const QString& token) override
    {
        request();
        checkCollection(collection);
        if (!m_syncCollection)
            throw CalDavError(403, QStringLiteral("no sync-collection"));
        if (m_tokensFollowContent)
            return changesByContent(token);
        // Revisions start at 1, so 0 lets every entry through when there is no token.
        int since = 0;
        if (!token.isEmpty()) {
            const QStringList parts = token.split(QLatin1Char('-'));
            if (parts.size() != 2 || parts.at(0).toInt() != m_generation ||
                parts.at(1).toInt() > m_revision)
                throw CalDavError(403, QStringLiteral("The server does not allow this (403)."));
            since = parts.at(1).toInt();
        }
        Changes changes;
        for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it) {
            if (it.value() <= since)
                continue;
            // An href noted as changed but no longer among the objects was removed. That is told
            // only to a caller with a token; a first sync has nothing to remove.
            const auto object = m_objects.constFind(it.key());
            if (object != m_objects.cend())
                changes.changed.insert(it.key(), object->etag);
            else if (!token.isEmpty())
                changes.removed << it.key();
        }
        changes.token = QStringLiteral("%1-%2").arg(m_generation).arg(m_revision);
        return changes;
    }
    QHash<QString, QString> listEtags(const QUrl& collection) override
    {
        request();
        checkCollection(collection);
        QHash<QString, QString> etags;
        for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
            etags.insert(it.key(), it->etag);
        return etags;
    }
    QList<Object> multiget(const QUrl& collection, const QStringList& hrefs) override
    {
        request();
        checkCollection(collection);
        QList<Object> out;
        // Hrefs without an object are left out, so the answer can be shorter than the question.
        for (const QString& href : hrefs)
            if (const auto object = m_objects.constFind(href); object != m_objects.cend())
                out << Object{href, object->etag, object->data};
        return out;
    }
    PutResult put(const QUrl& collection, const QString& href, const QByteArray& data,
                  const QString& etag, QString* newEtag) override
    {
        request(true);
        checkCollection(collection);
        const auto found = m_objects.constFind(href);
        // An empty etag means create, and fails when the href is taken. Otherwise the object must
        // still be there with exactly that etag: a put with "m1" fails once another program's
        // change has made it "m2".
        if (etag.isEmpty() ? found != m_objects.cend()
                           : (found == m_objects.cend() || found->etag != etag))
            return PutResult::PreconditionFailed;
        store(href, data);
        if (newEtag)
            *newEtag = m_objects.value(href).etag;
        // May throw although the object is stored and newEtag filled in: the caller sees a broken
        // connection, the server has the data.
        afterRequest();
        return PutResult::Stored;
    }
    void putAll(const QUrl& collection, QList<PutJob>& jobs,
                const std::function<void(const PutJob&)>& done) override
    {
        // Each job is a request of its own. When put() throws, the jobs before it stay stored,
        // done is not called for the failing one, and the later ones are not tried.
        for (PutJob& job : jobs) {
            if (job.data.isEmpty() && job.makeData)
                job.data = job.makeData();
            job.result = put(collection, job.href, job.data, job.etag, &job.newEtag);
            if (done)
                done(job);
        }
    }
    bool remove(const QUrl& collection, const QString& href, const QString& etag) override
    {
        request(true);
        checkCollection(collection);
        const auto found = m_objects.constFind(href);
        // An object already gone counts as removed, whatever the etag; false is kept for one that
        // has a different etag.
        if (found == m_objects.cend())
            return true;
        if (!etag.isEmpty() && found->etag != etag)
            return false;
        m_objects.remove(href);
        // The href stays in m_changed after its object is gone, which is how a later sync learns
        // of the removal.
        m_changed.insert(href, ++m_revision);
        afterRequest();
        return true;
    }
    QString hrefOf(const QUrl& collection, const QString& href) const override
    {
        // Gives the bare path, the form used as key in m_objects: a.ics and the full URL of that
        // object both become /cal/tasks/a.ics.
        return collection.resolved(QUrl(href)).path();
    }
    int requestCount() const override { return m_requests; }
    void setCancelFlag(const std::atomic_bool*) override {}

    // What other programs do.
    const QMap<QString, Stored>& objects() const { return m_objects; }
    QString putObject(const QString& name, const QByteArray& data)
    {
        const QString href = collectionPath() + name;
        store(href, data);
        return href;
    }
    void removeObject(const QString& href)
    {
        // Removing an href that is not there leaves the revision alone, so no sync reports it.
        if (m_objects.remove(href) > 0)
            m_changed.insert(href, ++m_revision);
    }
    // Every object deleted, the collection kept.
    void empty()
    {
        // keys() returns a list of its own, so removing from the map during the loop is fine.
        for (const QString& href : m_objects.keys())
            removeObject(href);
    }
    // The collection deleted (or the server's storage lost): its objects and tokens are gone.
    void wipe()
    {
        m_snapshots.clear();
        m_objects.clear();
        m_changed.clear();
        m_exists = false;
        // Makes the old tokens fail even though revisions start again at 0. m_etags runs on, so an
        // object stored later never gets an etag from before the wipe.
        ++m_generation;
        m_revision = 0;
    }
    void setSyncCollection(bool offered) { m_syncCollection = offered; }
    // Tokens that name the content (as Radicale's do): the same objects give the same token,
    // also in a collection made anew, and a token the collection did not give is refused.
    void setTokensFollowContent(bool follow) { m_tokensFollowContent = follow; }
    // The connection breaks at the n-th request from now (1: the next one); a write is done
    // first when storedFirst.
    void failAt(int request, bool storedFirst = false)
    {
        // Turned into an absolute count: after 4 requests, failAt(1) breaks the fifth.
        m_failAt = m_requests + request;
        m_failAfterStoring = storedFirst;
    }
    void clearFailure() { m_failAt = -1; }
    // Counts attempts, including writes that were refused or broke off.
    int writes() const { return m_writes; }

private:
    // The token is a hash over the lines of href and etag. QMap iterates in key order, so equal
    // content gives an equal token however it came about.
    Changes changesByContent(const QString& token)
    {
        QStringList words;
        for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
            words << it.key() + QLatin1Char(' ') + it->etag;
        const QString now = QString::number(qHash(words.join(QLatin1Char('\n'))), 16);
        Changes changes;
        changes.token = now;
        // Compared before the snapshots are looked up, so a token that matches the present content
        // is accepted even after wipe() has cleared them.
        if (token == now)
            return changes;
        QHash<QString, QString> before;
        if (!token.isEmpty()) {
            const auto known = m_snapshots.constFind(token);
            if (known == m_snapshots.cend())
                throw CalDavError(403, QStringLiteral("The server does not allow this (403)."));
            before = *known;
        }
        // value() gives an empty string for an unknown href, which no stored etag equals, so new
        // and altered objects are both caught. From a "m1", b "m2" to a "m3", a is changed and b
        // removed.
        for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
            if (before.value(it.key()) != it->etag)
                changes.changed.insert(it.key(), it->etag);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!m_objects.contains(it.key()))
                changes.removed << it.key();
        // Remembers what this token stood for, so that the next call can compare against it.
        QHash<QString, QString>& snapshot = m_snapshots[now];
        for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
            snapshot.insert(it.key(), it->etag);
        return changes;
    }
    void request(bool write = false)
    {
        ++m_requests;
        m_writes += write;
        // The count matches once, so the request after the failure works again without
        // clearFailure(). A read breaks here even with storedFirst; only a write is let through to
        // afterRequest().
        if (m_requests == m_failAt && !(write && m_failAfterStoring))
            throw CalDavError(0, QStringLiteral("The connection to the server broke off."));
    }
    void afterRequest()
    {
        if (m_requests == m_failAt)
            throw CalDavError(0, QStringLiteral("The connection to the server broke off."));
    }
    void checkCollection(const QUrl& collection) const
    {
        if (!m_exists || collection.path() != collectionPath())
            throw CalDavError(404, QStringLiteral("The server does not have the calendar (404)."));
    }
    void store(const QString& href, const QByteArray& data)
    {
        // Each store takes a new number, so writing identical data still changes the etag.
        m_objects.insert(href, Stored{data, QStringLiteral("\"m%1\"").arg(++m_etags)});
        m_changed.insert(href, ++m_revision);
    }

    QMap<QString, Stored> m_objects;
    QHash<QString, int> m_changed; // href -> revision of its last change or removal
    bool m_exists = true;
    bool m_syncCollection = true;
    bool m_tokensFollowContent = false;
    QHash<QString, QHash<QString, QString>> m_snapshots; // token -> href -> etag
    int m_generation = 1;
    int m_revision = 0;
    int m_etags = 0;
    int m_requests = 0;
    int m_writes = 0;
    // A value of m_requests, which never falls below 0, so -1 means no failure is planned.
    int m_failAt = -1;
    bool m_failAfterStoring = false;
};
