#pragma once

#include "main/ui/TaskGrid.h"

#include <QDate>
#include <QObject>

#include <functional>

class QMimeData;
class SeriesCommands;
class TaskStore;

// Carries out the drops of dragged task rows: within a list, between the day list and the
// to-do list, and on a calendar day. It asks for confirmation when the drag-confirmation
// option is on, reports failed saves, and saves the to-do list whenever a drop changed it.
// The drops are handled once the drag has ended, so that no question opens inside it.
class TaskDragController final : public QObject
{
    Q_OBJECT

public:
    TaskDragController(TaskStore& tasks, TaskGrid* day, TaskGrid* todo,
                       std::function<QDate()> selectedDate, std::function<bool()> dragConfirm,
                       QObject* parent = nullptr);

    // A row dragged from source was dropped on target's table row targetRow (-1: no data row).
    void moveRow(TaskGrid* target, TaskGrid* source, int sourceRow, int targetRow);
    // A row of the list was dropped on the date of calendar calendarIndex.
    void moveToCalendar(int calendarIndex, const QDate& date, TaskGrid::Kind list, int row);

    // Asks which tasks of a series a drop of a series task moves, and moves them.
    SeriesCommands* series = nullptr;

public Q_SLOTS:
    // Something was dropped on a calendar day: a task row is moved there once the drag ended.
    void dropOnCalendar(int calendarIndex, const QDate& date, const QMimeData* data);

Q_SIGNALS:
    // The lists or the store changed: the window refreshes headings and calendars.
    void changed();
    // A task was moved to the date: the window selects that calendar and date.
    void movedToDate(int calendarIndex, const QDate& date);

private:
    TaskGrid* gridOf(TaskGrid::Kind kind) const;
    bool confirmed(const QString& question) const;
    void refreshLists();
    void saveTodoList();

    TaskStore& m_tasks;
    TaskGrid* m_day;
    TaskGrid* m_todo;
    std::function<QDate()> m_selectedDate;
    std::function<bool()> m_dragConfirm;
};
