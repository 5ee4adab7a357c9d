#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One <response> of a WebDAV multistatus answer, with the properties the sync reads.
struct CalDavResponse
{
    QString href;
    int status = 0;               // of the response or of its found properties (200, 404, ...)
    QString etag;                 // getetag, quotes kept
    QByteArray calendarData;      // calendar-data (calendar-multiget)
    QString displayName;          // displayname
    bool isCalendar = false;      // resourcetype holds calendar
    bool isCollection = false;    // resourcetype holds collection
    QString principalHref;        // current-user-principal/href
    QString calendarHomeHref;     // calendar-home-set/href
    QStringList componentSet;     // supported-calendar-component-set names
    QStringList supportedReports; // supported-report-set report names
};

// A parsed multistatus answer (PROPFIND, REPORT). Unknown elements are skipped; a broken
// document gives ok == false and whatever was read before the fault.
struct CalDavMultistatus
{
    QList<CalDavResponse> responses;
    QString syncToken;
    bool ok = false;

    static CalDavMultistatus parse(const QByteArray& xml);
};
