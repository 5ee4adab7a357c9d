#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTimeZone>

class TaskStore;

// The iCalendar (RFC 5545) file of the tasks: one VEVENT per dated task of a range of days
// that passes the task filter, and, when asked, one VTODO per to-do task (ICalendarTask
// writes each). Every task gets its stable UID, so exporting again updates the receiving
// program's copies instead of adding more. The local zone's VTIMEZONE holds only the rules
// the timed tasks' days need.
class ICalendarExport final
{
public:
    struct Request
    {
        QDate from;
        QDate to;
        bool todos = false;
    };

    // count, when given, is set to the number of tasks written.
    static QByteArray calendarText(const TaskStore& tasks, const Request& request,
                                   const QTimeZone& zone = QTimeZone::systemTimeZone(),
                                   int* count = nullptr);
    // The same text handed to the sink in pieces as it is made, so that the whole file is
    // never held in memory; false when the sink refused a piece.
    static bool writeTo(const FileChunkSink& sink, const TaskStore& tasks, const Request& request,
                        const QTimeZone& zone = QTimeZone::systemTimeZone(), int* count = nullptr);
    // Writes the file atomically; throws FileError("Cannot Create " + path) when that fails.
    // The number of tasks written.
    static int write(const QString& path, const TaskStore& tasks, const Request& request,
                     const QTimeZone& zone = QTimeZone::systemTimeZone());
};
