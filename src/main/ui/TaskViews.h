#pragma once

#include <QDate>

#include <functional>

class TaskStore;

// The main window's task lists as the helpers that change the tasks beneath them see them (an
// import, a restore, a change from orvenda-cli): the tables, the date the day list shows,
// whether the user is in the middle of a change the lists do not hold yet, and the redraw.
struct TaskViews
{
    TaskStore& tasks;
    std::function<QDate()> selectedDate;
    // Typing in the notes panel that is not written back, or a task row being dragged.
    std::function<bool()> editing;
    // The tables changed: the lists, the headings and every calendar show them again.
    std::function<void()> changed;

    // The store changed beneath the day list: the day list is read again for the selected
    // date, then the window shows the change.
    void storeChanged() const;
};
