#pragma once

#include "tasks/ui/TaskEditDialog.h"

#include <QDate>
#include <QObject>

#include <functional>

class FilterState;
class SeriesCommands;
class TaskGrid;
class ShadowLabel;
class TaskStore;

// The commands on the two task lists: Add, Edit, Mark as completed, Delete, Clone and Toggle
// alarm. Every change of the day list is written back into the store at once; Add, Edit and
// Delete of a to-do task save "gridNon.grd" at once.
class TaskListCommands final : public QObject
{
    Q_OBJECT
public:
    enum class List
    {
        Day,
        Todo
    };

    TaskListCommands(TaskStore& tasks, FilterState& filter, TaskGrid* gridDay, TaskGrid* gridNonday,
                     ShadowLabel* dateHeading, QWidget* window);

    // The date the day list shows.
    std::function<QDate()> selectedDate;
    // Shows the editor modally; tests replace it to answer the dialog.
    std::function<int(TaskEditDialog&)> runEditor;
    // The completed-tasks window's table, which the editor's completions go on top of.
    GridTable* completedTasks = nullptr;
    // Asks which tasks of a series a change of a series task goes to, and makes it.
    SeriesCommands* series = nullptr;

    void Add(List list);
    void Edit(List list, bool completion);
    void Delete(List list);
    void Clone(List list);
    void ToggleAlarm();

Q_SIGNALS:
    // The lists changed: the window refreshes the lists, headings and calendars.
    void changed(bool allCalendars);

private:
    static int column(List list, int dayColumn, int todoColumn);
    int selectedRow(List list) const;
    // Writes the day list back (or saves the to-do list), reporting a failed save.
    void store(List list);
    // Sorts the day list by its current sort column (Time until a heading is clicked).
    void sortDayList();
    // What every editor is told: the list, the selected date and the heading style.
    TaskEditDialog::Request editorRequest(List list) const;
    int openEditor(TaskEditDialog& edit);

    TaskStore& m_tasks;
    FilterState& m_filter;
    TaskGrid* m_gridDay;
    TaskGrid* m_gridNonday;
    ShadowLabel* m_dateHeading;
    QWidget* m_window;
    bool m_filterNoteShown = false;
};
