/*
 * Answers HTTP requests from a client under test inside the same process, driven by the Qt event
 * loop. Bytes from a connection gather in a buffer until a request is complete; it is then counted
 * and logged, checked against the list of scripted faults, and otherwise carried out on the
 * objects in memory and written back as an HTTP answer. Storing and removing objects raises one
 * revision number, from which the sync report works out what is new for a client. Tests set up
 * faults and objects before the client runs and read the counters and logs afterwards.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

// A CalDAV server in memory on a loopback port, with scripted faults that a real server cannot
// be made to show on cue: a status instead of the answer, no answer at all, an answer that
// trickles in, a connection dropped half-way through the answer, a PUT stored whose answer is
// lost. It knows one user with one calendar (/dav/alice/tasks/), the sync-collection report,
// calendar-multiget, PUT and DELETE with If-Match / If-None-Match; it keeps objects as they
// were sent (any UID, any time zone). With setCertificate() it speaks HTTPS only.
class FakeCalDavServer final : public QTcpServer
{
public:
    // Requests must carry exactly this name and password as Basic credentials; anything else gets
    // a 401, unless a scripted fault answers first.
    static constexpr const char* user() { return "alice"; }
    static constexpr const char* password() { return "correct horse"; }
    // The slash at the end matters: an object's name is appended directly to form its href.
    static QString collectionPath() { return QStringLiteral("/dav/alice/tasks/"); }

    enum class Fault
    {
        Status,        // answers `status` with a short text body
        Silent,        // reads the request and never answers
        Trickle,       // answers 200 and then one byte of the body every 100 ms, without end
        DropMidBody,   // sends the headers and half of the real answer, then closes
        StoreThenDrop, // does the request, then closes without answering
        Body           // answers `status` with the given body (a multistatus of its own)
    };

    // The ETag is kept with its quotation marks, the way it travels in the ETag and If-Match
    // headers, so it can be compared as it stands.
    struct Object
    {
        QByteArray data;
        QString etag;
    };

    FakeCalDavServer()
    {
        // Port 0 lets the system pick a free port, so several servers can run at the same time;
        // url() reports the one chosen.
        listen(QHostAddress::LocalHost, 0);
        m_trickle.setInterval(100);
        QObject::connect(&m_trickle, &QTimer::timeout, this, [this] {
            // A socket may be deleted while it is in the list. The QPointer is then null and the
            // entry is passed over.
            for (const QPointer<QTcpSocket>& socket : std::as_const(m_trickling))
                if (socket)
                    socket->write("<");
        });
    }

    // HTTPS from now on, with this certificate (a new connection shows the new one).
    void setCertificate(const QSslCertificate& certificate, const QSslKey& key)
    {
        // The scheme in url() follows the certificate, so a URL fetched before this call still
        // says http.
        m_certificate = certificate;
        m_key = key;
    }
    QUrl url() const
    {
        return QUrl(
            QStringLiteral("%1://127.0.0.1:%2/")
                .arg(m_certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https"))
                .arg(serverPort()));
    }

    // The `skip`+1-th request of the verb from now on (any verb when empty) gets the fault;
    // each fault is used once, in the order they were added.
    void addFault(const QByteArray& verb, int skip, Fault fault, int status = 0,
                  const QByteArray& body = {})
    {
        // The fault waits in the list until respond() meets a matching request; adding it has no
        // effect on requests already answered.
        m_faults.append(Scripted{verb, skip, fault, status, body});
    }
    // Also ends the trickling. Connections held by a fault stay open but receive nothing more.
    void clearFaults()
    {
        m_faults.clear();
        m_trickling.clear();
        m_trickle.stop();
    }
    // Every answer comes this many milliseconds late, as from a server across a network.
    void setAnswerDelay(int ms) { m_delayMs = ms; }
    // Whether the sync-collection report is offered (else the client lists with PROPFIND).
    void setSyncCollection(bool offered) { m_syncCollection = offered; }

    // The objects by href (the absolute path), changed as another program would change them.
    const QMap<QString, Object>& objects() const { return m_objects; }
    // Stores without the checks a PUT has to pass, so an existing object is overwritten. It gets a
    // new ETag, and the client's next sync report lists it.
    void putObject(const QString& name, const QByteArray& data)
    {
        store(collectionPath() + name, data);
    }
    void removeObject(const QString& name)
    {
        const QString href = collectionPath() + name;
        // The href stays in m_changed with a new revision after the object is gone. That is how a
        // later sync report knows to announce the removal.
        m_objects.remove(href);
        m_changed.insert(href, ++m_revision);
    }
    // Counts requests that arrived in full, including those that met a fault or lacked the right
    // credentials.
    int requests() const { return m_requests; }
    // Every request as "VERB path", in order, and the hrefs calendar-multiget asked for.
    const QStringList& requestLog() const { return m_log; }
    // An href is recorded even when no object is found for it.
    const QStringList& fetchedHrefs() const { return m_fetchedHrefs; }
    // How many connections carried PUT requests (several when they were sent at once).
    int putConnections() const { return int(m_putSockets.size()); }

protected:
    // Takes the place of the default handling, so sockets are not queued for
    // nextPendingConnection(); they are wired up here and belong to the server.
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket* socket = nullptr;
        if (m_certificate.isNull()) {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
        } else {
            // Certificate and key have to be set before the handshake starts. No certificate is
            // asked of the client, and after the handshake readyRead delivers decrypted bytes, so
            // the rest of the code is the same for both kinds of socket.
            auto* ssl = new QSslSocket(this);
            ssl->setSocketDescriptor(descriptor);
            ssl->setLocalCertificate(m_certificate);
            ssl->setPrivateKey(m_key);
            ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->startServerEncryption();
            socket = ssl;
        }
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
        // The signal comes from the socket itself, so the socket is deleted later from the event
        // loop and not in the middle of its own code. The buffer goes at once, because its key is
        // the pointer.
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }

private:
    // A fault waiting for its request; skip counts down as matching requests pass.
    struct Scripted
    {
        QByteArray verb;
        int skip;
        Fault fault;
        int status;
        QByteArray body;
    };
    // A request taken apart: the path is percent-decoded and has no query.
    struct Request
    {
        QByteArray verb;
        QString path;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };
    // What handle() decides, before it becomes bytes in wire(). The braces used to build it follow
    // the order of these fields, and an empty etag means that no ETag header is sent.
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QString etag;
    };

    // Each store gets a fresh ETag even when the data is unchanged. ETags and revisions count
    // separately, since a removal raises only the revision: store, remove, store gives "e1" at
    // revision 1, a removal at 2 and "e2" at 3.
    void store(const QString& href, const QByteArray& data)
    {
        m_objects.insert(href, Object{data, QStringLiteral("\"e%1\"").arg(++m_etags)});
        m_changed.insert(href, ++m_revision);
    }

    void onRead(QTcpSocket* socket)
    {
        // One readyRead may bring part of a request or several at once. What is left over stays in
        // this buffer for the next call.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.verb = first.value(0);
            // The request target is decoded here, so a name sent with %20 matches the key with a
            // plain space.
            request.path = QUrl::fromEncoded(first.value(1)).path();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            // Without a Content-Length header the value is empty and converts to 0, so the request
            // is taken to have no body.
            const qsizetype length = request.headers.value("content-length").toLongLong();
            // The 4 is the length of the blank line that ends the headers. With headers of 100
            // bytes and a body of 20, 124 bytes are needed; until then nothing is removed, and the
            // headers are parsed again when more arrives.
            if (buffer.size() < end + 4 + length)
                return;
            request.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            ++m_requests;
            m_log << QString::fromLatin1(request.verb) + QLatin1Char(' ') + request.path;
            if (request.verb == "PUT")
                m_putSockets.insert(socket);
            // After false the buffer entry may already be removed from the hash, which leaves the
            // reference dangling. The loop must not touch it again.
            if (!respond(socket, request))
                return; // the connection is gone or held
        }
    }

    // False when the connection is not to be read any more.
    bool respond(QTcpSocket* socket, const Request& request)
    {
        // Goes through the faults in the order they were added. A matching request lowers the skip
        // count of each fault it passes and stops at the first one that is due, so faults behind
        // that one don't count this request.
        for (qsizetype i = 0; i < m_faults.size(); ++i) {
            Scripted& scripted = m_faults[i];
            if (!scripted.verb.isEmpty() && scripted.verb != request.verb)
                continue;
            // With skip 2 the first two matching requests see 2 and 1 and go on; the third sees 0
            // and gets the fault.
            if (scripted.skip-- > 0)
                continue;
            // Taken out as a copy before use, so it can't strike twice. The reference above is no
            // longer valid from here on.
            const Scripted fault = m_faults.takeAt(i);
            switch (fault.fault) {
            case Fault::Status:
                // The request is not carried out: a refused PUT stores nothing.
                send(socket, Answer{fault.status, "refused\n", {}});
                return true;
            case Fault::Silent:
                // The connection stays open but is no longer read, so the client has to give up by
                // its own timeout.
                m_buffers.remove(socket);
                QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
                return false;
            case Fault::Trickle:
                m_buffers.remove(socket);
                QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
                // The headers promise 100,000,000 bytes, and the timer adds one at a time. The
                // client keeps seeing progress but never reaches the end.
                socket->write("HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\n"
                              "Content-Length: 100000000\r\n\r\n");
                m_trickling.append(socket);
                m_trickle.start();
                return false;
            case Fault::DropMidBody: {
                const Answer answer = handle(request);
                const QByteArray bytes = wire(answer);
                // Half the body and one more byte are held back. With a body of 20 bytes, 11 are
                // missing and 9 are sent. The extra byte makes sure that an answer with an empty
                // body is cut short too.
                socket->write(bytes.left(bytes.size() - answer.body.size() / 2 - 1));
                // Closes only after the bytes already written have gone out, so the client does
                // receive the first part.
                socket->disconnectFromHost();
                m_buffers.remove(socket);
                return false;
            }
            case Fault::StoreThenDrop:
                // The change is made but the client never hears of it, so it can't tell from the
                // connection whether its request took effect.
                handle(request);
                socket->disconnectFromHost();
                m_buffers.remove(socket);
                return false;
            case Fault::Body:
                send(socket, Answer{fault.status, fault.body, {}});
                return true;
            }
        }
        if (m_delayMs > 0) {
            // The request is carried out now and only the bytes wait, so the objects change before
            // the client has its answer. Faulted requests have returned above and are not delayed.
            const QByteArray bytes = wire(handle(request));
            // With the socket as context the timer's function isn't called once the socket is
            // deleted.
            QTimer::singleShot(m_delayMs, socket, [socket, bytes] { socket->write(bytes); });
            return true;
        }
        send(socket, handle(request));
        return true;
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 207:
            return "Multi-Status";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 412:
            return "Precondition Failed";
        // Statuses without a text of their own, such as 405, get a neutral word; clients go by the
        // number.
        default:
            return "Status";
        }
    }
    static QByteArray wire(const Answer& answer)
    {
        // Content-Length is always sent, so the client knows where the answer ends and can use the
        // connection again.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                         reason(answer.status) +
                         "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        if (answer.status == 207)
            out += "Content-Type: application/xml; charset=utf-8\r\n";
        // The challenge tells the client which kind of credentials to send; without it a 401 gives
        // no way to go on.
        if (answer.status == 401)
            out += "WWW-Authenticate: Basic realm=\"fake\"\r\n";
        if (!answer.etag.isEmpty())
            out += "ETag: " + answer.etag.toUtf8() + "\r\n";
        return out + "\r\n" + answer.body;
    }
    static void send(QTcpSocket* socket, const Answer& answer) { socket->write(wire(answer)); }

    // Makes text fit to stand inside XML. ETags need it too, as their quotation marks become
    // entities.
    static QByteArray escape(const QByteArray& text)
    {
        return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
    }
    // The href is escaped here but props goes in as ready XML, so callers must escape the values
    // they put into it.
    static QByteArray response(const QString& href, const QByteArray& props)
    {
        return "<d:response><d:href>" + escape(href.toUtf8()) + "</d:href><d:propstat><d:prop>" +
               props + "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    }
    static Answer multistatus(const QByteArray& responses, const QByteArray& extra = {})
    {
        // Declares the prefixes d and c that the fragments built elsewhere rely on. The extra part
        // follows the responses, where the sync token belongs.
        return Answer{207,
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:multistatus xmlns:d=\"DAV:\" "
                      "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">" +
                          responses + extra + "</d:multistatus>",
                      {}};
    }
    QByteArray tokenOf(int revision) const
    {
        return "http://fake/sync/" + QByteArray::number(revision);
    }

    Answer handle(const Request& request)
    {
        // Credentials are checked before the verb and the path, so without them even an unknown
        // path gives 401.
        const QByteArray expected =
            "Basic " + (QByteArray(user()) + ':' + QByteArray(password())).toBase64();
        if (request.headers.value("authorization") != expected)
            return Answer{401, "who?\n", {}};
        const QString collection = collectionPath();
        if (request.verb == "PROPFIND") {
            // Any path other than the calendar answers the discovery questions at once: principal
            // and calendar home are both /dav/alice/, so a client can start from the root.
            if (request.path != collection) {
                const QByteArray reports = m_syncCollection
                                               ? "<d:supported-report-set><d:supported-report>"
                                                 "<d:report><d:sync-collection/></d:report>"
                                                 "</d:supported-report></d:supported-report-set>"
                                               : QByteArray();
                QByteArray out =
                    response(request.path, "<d:current-user-principal><d:href>/dav/alice/"
                                           "</d:href></d:current-user-principal>"
                                           "<c:calendar-home-set><d:href>/dav/alice/</d:href>"
                                           "</c:calendar-home-set><d:resourcetype>"
                                           "<d:collection/></d:resourcetype>");
                // The calendar itself is listed only one level below its home, so the client has
                // to ask there with Depth 1. This is also the place where the sync report is
                // advertised.
                if (request.headers.value("depth") == "1" && request.path == "/dav/alice/")
                    out += response(collection, "<d:resourcetype><d:collection/><c:calendar/>"
                                                "</d:resourcetype><d:displayname>Tasks"
                                                "</d:displayname>" +
                                                    reports);
                return multistatus(out);
            }
            QByteArray out = response(
                collection, "<d:resourcetype><d:collection/><c:calendar/></d:resourcetype>");
            // Depth 1 adds the objects with their ETags but without data, which is enough for a
            // client to see what has changed. The empty resourcetype marks them as plain objects
            // and not collections.
            if (request.headers.value("depth") == "1")
                for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
                    out += response(it.key(), "<d:getetag>" + escape(it->etag.toUtf8()) +
                                                  "</d:getetag><d:resourcetype/>");
            return multistatus(out);
        }
        if (request.verb == "REPORT") {
            if (request.path != collection)
                return Answer{404, "none\n", {}};
            // The kind of report is found by searching the body; whatever isn't a sync report is
            // treated as a multiget. The setting that hides the sync report affects only the
            // advertisement, not this answer.
            if (request.body.contains("sync-collection"))
                return syncReport(request.body);
            return multiget(request.body);
        }
        // From here on the request must name something inside the calendar; the calendar's own
        // path is refused, so it can't be overwritten or deleted.
        if (!request.path.startsWith(collection) || request.path.size() == collection.size())
            return Answer{403, "no\n", {}};
        const auto found = m_objects.constFind(request.path);
        const QByteArray ifMatch = request.headers.value("if-match");
        // Checked before the verbs part, so it covers PUT and DELETE alike. An object that no
        // longer exists fails the condition too: a DELETE with If-Match gets 412 and not 404.
        if (!ifMatch.isEmpty() && (found == m_objects.cend() || found->etag.toUtf8() != ifMatch))
            return Answer{412, "changed\n", {}};
        if (request.verb == "PUT") {
            // With the star the PUT may only create; it fails when the name is already taken.
            if (request.headers.value("if-none-match") == "*" && found != m_objects.cend())
                return Answer{412, "exists\n", {}};
            store(request.path, request.body);
            // Creating and replacing both answer 201, with the new ETag so that the client needn't
            // fetch the object again.
            return Answer{201, {}, m_objects.value(request.path).etag};
        }
        if (request.verb == "DELETE") {
            if (found == m_objects.cend())
                return Answer{404, "none\n", {}};
            m_objects.remove(request.path);
            // Keeps a trace of the removal for clients that sync later.
            m_changed.insert(request.path, ++m_revision);
            return Answer{204, {}, {}};
        }
        return Answer{405, "no\n", {}};
    }

    Answer syncReport(const QByteArray& body)
    {
        QXmlStreamReader xml(body);
        QString token;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("sync-token"))
                token = xml.readElementText().trimmed();
        // 0 stands for a client without a token, which gets the full list.
        int since = 0;
        if (!token.isEmpty()) {
            // A token that this server didn't give out is refused with the error that tells the
            // client to start over without one.
            if (!token.startsWith(QLatin1String("http://fake/sync/")))
                return Answer{403, "<d:error xmlns:d=\"DAV:\"><d:valid-sync-token/></d:error>", {}};
            since = token.section(QLatin1Char('/'), -1).toInt();
        }
        QByteArray out;
        // Each href appears once with its latest revision, so an object changed three times is
        // reported once. A client at revision 3 gets the hrefs with revision 4 and up.
        for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it) {
            if (it.value() <= since)
                continue;
            const auto object = m_objects.constFind(it.key());
            if (object != m_objects.cend())
                out += response(it.key(),
                                "<d:getetag>" + escape(object->etag.toUtf8()) + "</d:getetag>");
            else if (since > 0)
                out += "<d:response><d:href>" + escape(it.key().toUtf8()) +
                       "</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>";
        }
        // The new token holds the current revision, so asking again with it gives an empty list
        // until something changes.
        return multistatus(out, "<d:sync-token>" + tokenOf(m_revision) + "</d:sync-token>");
    }

    Answer multiget(const QByteArray& body)
    {
        QXmlStreamReader xml(body);
        QByteArray out;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement ||
                xml.name() != QLatin1String("href"))
                continue;
            // An href may come percent-encoded or as a full URL; both are brought down to the
            // decoded path that serves as key.
            const QString href = QUrl::fromEncoded(xml.readElementText().trimmed().toUtf8()).path();
            m_fetchedHrefs << href;
            const auto object = m_objects.constFind(href);
            // A missing object gets its own 404 entry, and the answer as a whole stays a 207, so
            // the other objects still arrive.
            if (object == m_objects.cend())
                out += "<d:response><d:href>" + escape(href.toUtf8()) +
                       "</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>";
            else
                out += response(href, "<d:getetag>" + escape(object->etag.toUtf8()) +
                                          "</d:getetag><c:calendar-data>" + escape(object->data) +
                                          "</c:calendar-data>");
        }
        return multistatus(out);
    }

    QSslCertificate m_certificate;
    QSslKey m_key;
    QList<Scripted> m_faults;
    // Unfinished input per connection. An entry goes when the connection closes or when a fault
    // stops the reading.
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_trickling;
    QTimer m_trickle;
    // Sorted by href, so listings come out in the same order each time.
    QMap<QString, Object> m_objects;
    QHash<QString, int> m_changed; // href -> revision of its last change or removal
    // Raised by every store and removal and never set back, since the tokens held by clients refer
    // to it.
    int m_revision = 0;
    int m_etags = 0;
    int m_requests = 0;
    QStringList m_log;
    QStringList m_fetchedHrefs;
    // The pointers only tell connections apart and are never followed, because a socket may be
    // gone by the time they are counted.
    QSet<QTcpSocket*> m_putSockets;
    bool m_syncCollection = true;
    int m_delayMs = 0;
};
