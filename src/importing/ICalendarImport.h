#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class TaskStore;

// The import of an iCalendar file (.ics) into the tasks, as the window's import and
// orvenda-cli import run it. Events become dated tasks, to-dos to-do tasks, through the
// mapping of ICalendarTask: a whole-day event is a task without a time of day, one a day for
// an event of several days; a series (RRULE, RDATE, EXDATE, overrides) becomes its dated
// tasks from the first day on (ICalendarSeries); a to-do's DUE is told on the second line of
// its notes. Each task is kept linked to its event (UID, RECURRENCE-ID) in the series link
// beside the store, so that importing the file again updates the tasks in place: a changed
// event changes its task, an occurrence the series no longer has is removed, nothing is
// doubled. What cannot be read is left out and told, never written over a task.
class ICalendarImport final
{
public:
    struct Request
    {
        QString path;
        bool events = true;
        bool todos = true;
        // Events before this day are left out; a series is expanded from it (or from its
        // start, when later) for as far as the Repeat dialog reaches.
        QDate after;
        // The category of every imported task; empty: each event's own CATEGORIES.
        QString category;
        int todoRow = 1; // where new to-do tasks go into the to-do list
    };

    struct Result
    {
        // The file could not be read at all (error tells why); nothing changed.
        bool failed = false;
        QString error;
        bool cancelled = false;
        int added = 0;
        int updated = 0;
        int unchanged = 0;
        int removed = 0;
        int todosAdded = 0;
        int todosUpdated = 0;
        int todosUnchanged = 0;
        int before = 0; // events left out as before the first day
        // One sentence each: a component left out and why, a series read in part, a zone
        // that is not known.
        QStringList problems;

        bool changed() const { return added + updated + removed + todosAdded + todosUpdated > 0; }
        bool foundAny() const { return changed() || unchanged + todosUnchanged > 0; }
        // "Items added 3, updated 1, 2 unchanged" and "Todos added 1".
        QString calendarText() const;
        QString todoText() const;
    };

    // Called before each component: false stops the import (what was read so far is kept).
    using KeepGoing = std::function<bool()>;
    // "Working on j of n" for the events (todo false) or the to-dos.
    using Status = std::function<void(bool todo, const QString&)>;

    explicit ICalendarImport(TaskStore& tasks) : m_tasks(tasks) {}

    // Reads the file and changes the tables; the store (sorted), the to-do list and the
    // series link are saved when they changed. A failed save throws FileError (memory keeps
    // the change).
    Result run(const Request& request, const KeepGoing& keepGoing = {}, const Status& status = {});

    // The largest component read whole; a larger one is read without its attachments, and
    // left out when it is still larger.
    static constexpr qint64 MaxComponentBytes = 1024 * 1024;

private:
    TaskStore& m_tasks;
};
