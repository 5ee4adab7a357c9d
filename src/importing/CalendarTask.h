#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// One task as the iCalendar files see it: a dated task (an event on its day, at its time or
// for the whole day when it has none) or a to-do task. Notes use CR LF line breaks, as in
// the task files.
struct CalendarTask
{
    bool todo = false;
    QDate date;
    QTime time; // invalid: no time of day
    QString category;
    QString notes;
    bool done = false;
    bool alarm = false;
    QString uid;
    // Days a whole-day event covers (DTEND or DURATION), from its date on; 1 for others.
    int days = 1;
    // A to-do task's DUE in local time (the time invalid for a due day).
    QDate dueDate;
    QTime dueTime;

    bool operator==(const CalendarTask&) const = default;

    // A store row (key, time, category, notes, done, alarm); a time that does not read as a
    // time leaves the task without one.
    static CalendarTask fromStoreRow(const QStringList& cells);
    // A to-do row (category, notes, done).
    static CalendarTask fromTodoRow(const QStringList& cells);
    // The store row of a dated task, keyed day.sequence, its time in the short time format
    // (empty for a task without a time of day: a whole-day task).
    QStringList toStoreRow(int sequence = 100) const;
    QStringList toTodoRow() const;
};
