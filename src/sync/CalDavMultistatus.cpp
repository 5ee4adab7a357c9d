/*
 * Turns the bytes of a WebDAV multistatus answer into a list of responses and a sync token, in one
 * forward pass over a single QXmlStreamReader. parse() checks the root and hands each response to
 * readResponse(), which gives each propstat to readPropstat(), which in turn uses readProp() and
 * its helpers for the properties. Each of these readers starts on the start tag of its element and
 * must leave the reader on the matching end tag, or the caller's loop loses its place. Element
 * names are compared without their prefix.
 */
#include "sync/CalDavMultistatus.h"

#include <QXmlStreamReader>

namespace {

const QString kDav = QStringLiteral("DAV:");

// The code is the second word, so "HTTP/1.1 404 Not Found" gives 404. Fewer than two words, or a
// second word that is no number, gives 0.
int statusCode(const QString& line)
{
    // "HTTP/1.1 200 OK"
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// Reads the text of the first <href> inside the current element, leaving the reader at its end.
QString readInnerHref(QXmlStreamReader& xml)
{
    QString href;
    const int depth = 1;
    // Counts the open elements, beginning with the one the caller stands in, so the loop ends at
    // that element's end tag and not at a child's.
    int level = depth;
    // atEnd() is also true after a parse error, so a truncated document ends the loop.
    while (level > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // A blank href leaves the variable empty, so a later one can still fill it.
            if (xml.name() == QLatin1String("href") && href.isEmpty()) {
                href = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                // readElementText() has already consumed the end tag of this href, so level must
                // not rise for it.
                continue;
            }
            ++level;
        } else if (xml.isEndElement()) {
            --level;
        }
    }
    return href;
}

void readResourceType(QXmlStreamReader& xml, CalDavResponse& response)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("calendar"))
            response.isCalendar = true;
        else if (xml.name() == QLatin1String("collection"))
            response.isCollection = true;
        // Without this the next readNextStartElement() would look inside the child and stop at its
        // end tag, missing the siblings.
        xml.skipCurrentElement();
    }
}

void readComponentSet(QXmlStreamReader& xml, CalDavResponse& response)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("comp"))
            response.componentSet << xml.attributes().value(QLatin1String("name")).toString();
        xml.skipCurrentElement();
    }
}

void readReportSet(QXmlStreamReader& xml, CalDavResponse& response)
{
    // supported-report / report / <name/>
    int level = 1;
    bool inReport = false;
    while (level > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++level;
            // Tested before inReport is set below, so the report element itself is not recorded,
            // only what it holds: supported-report / report / sync-collection adds just
            // "sync-collection".
            if (inReport)
                response.supportedReports << xml.name().toString();
            if (xml.name() == QLatin1String("report"))
                inReport = true;
        } else if (xml.isEndElement()) {
            --level;
            if (xml.name() == QLatin1String("report"))
                inReport = false;
        }
    }
}

// Reads one <prop> into the response (only when its propstat status is 2xx, see the caller).
void readProp(QXmlStreamReader& xml, CalDavResponse& response)
{
    while (xml.readNextStartElement()) {
        // For the plain text properties, readElementText() raises a reader error on a child
        // element, which makes parse() return ok == false.
        const auto name = xml.name();
        if (name == QLatin1String("getetag"))
            response.etag = xml.readElementText().trimmed();
        else if (name == QLatin1String("calendar-data"))
            response.calendarData = xml.readElementText().toUtf8();
        else if (name == QLatin1String("displayname"))
            response.displayName = xml.readElementText().trimmed();
        else if (name == QLatin1String("resourcetype"))
            readResourceType(xml, response);
        else if (name == QLatin1String("current-user-principal"))
            response.principalHref = readInnerHref(xml);
        else if (name == QLatin1String("calendar-home-set"))
            response.calendarHomeHref = readInnerHref(xml);
        else if (name == QLatin1String("supported-calendar-component-set"))
            readComponentSet(xml, response);
        else if (name == QLatin1String("supported-report-set"))
            readReportSet(xml, response);
        else
            xml.skipCurrentElement();
    }
}

void readPropstat(QXmlStreamReader& xml, CalDavResponse& response)
{
    // Kept apart from the response because the status normally follows the prop, so whether these
    // values count is known only after the loop.
    CalDavResponse found;
    int status = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("prop"))
            readProp(xml, found);
        else if (xml.name() == QLatin1String("status"))
            status = statusCode(xml.readElementText());
        else
            xml.skipCurrentElement();
    }
    // A missing or unreadable status is 0 and drops the properties as well.
    if (status < 200 || status >= 300)
        return; // properties the server does not have
    // Propstats of 404 and then 200 give 200; with 404 alone the status stays 0.
    if (response.status == 0)
        response.status = status;
    // Several propstats may succeed, so an empty value must not wipe what an earlier one gave; for
    // the same reason flags are or-ed and lists appended.
    if (!found.etag.isEmpty())
        response.etag = found.etag;
    if (!found.calendarData.isEmpty())
        response.calendarData = found.calendarData;
    if (!found.displayName.isEmpty())
        response.displayName = found.displayName;
    response.isCalendar = response.isCalendar || found.isCalendar;
    response.isCollection = response.isCollection || found.isCollection;
    if (!found.principalHref.isEmpty())
        response.principalHref = found.principalHref;
    if (!found.calendarHomeHref.isEmpty())
        response.calendarHomeHref = found.calendarHomeHref;
    response.componentSet << found.componentSet;
    response.supportedReports << found.supportedReports;
}

CalDavResponse readResponse(QXmlStreamReader& xml)
{
    CalDavResponse response;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("href"))
            response.href = xml.readElementText().trimmed();
        else if (name == QLatin1String("status"))
            response.status = statusCode(xml.readElementText());
        else if (name == QLatin1String("propstat"))
            readPropstat(xml, response);
        else
            xml.skipCurrentElement();
    }
    return response;
}

} // namespace

CalDavMultistatus CalDavMultistatus::parse(const QByteArray& bytes)
{
    CalDavMultistatus result;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("multistatus") ||
        xml.namespaceUri() != kDav)
        return result;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("response"))
            result.responses << readResponse(xml);
        else if (xml.name() == QLatin1String("sync-token"))
            result.syncToken = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    // readNextStartElement() returns false both at the root's end tag and on a parse error;
    // hasError() tells a complete list from one cut short.
    result.ok = !xml.hasError();
    return result;
}
