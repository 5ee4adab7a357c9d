#pragma once

#include "store/StoreCommand.h"
#include "tasks/SeriesEdit.h"

#include <QDate>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

struct SeriesRequest;
class TaskStore;

// The window's side of series: before a change of a day-list task of a series (in the editor,
// by a drop on a calendar day, by Delete, by the alarm button) it asks which tasks the change
// goes to, and has SeriesEdit carry it out; Edit › Undo takes the last series change back.
// A task outside any series is left to the caller, which changes it as it always has.
class SeriesCommands final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        NotSeries, // the task has no series (or nothing changed): the caller goes on
        Done,      // changed, saved (or the failure shown), the day list refilled
        Cancelled  // the user cancelled the question: nothing changed
    };

    SeriesCommands(TaskStore& tasks, std::function<QDate()> selectedDate,
                   QObject* parent = nullptr);

    SeriesEdit& edit() { return m_edit; }

    // The series of a day-list row of the selected date.
    std::optional<SeriesEdit::Membership> seriesOfDayRow(int dayRow);
    // A change of a day-list row's task of the selected date, and the series' new end when
    // the user moved it.
    Outcome change(int dayRow, const SeriesEdit::Change& change, SeriesEdit::Verb verb,
                   const std::optional<QDate>& seriesEnd = std::nullopt);
    // The task stored on the selected date with these day-list cells is the one the series
    // was repeated from: it joins the series.
    void joinRepeat(const QString& uid, const QStringList& dayCells);
    // Around a change of one day-list row made elsewhere (the notes panel): the task keeps
    // its series.
    std::optional<SeriesEdit::Held> hold(int dayRow);
    void relink(const SeriesEdit::Held& held, const QStringList& dayCells);

    // A change asked for from the shell while the window runs: applied as the window's own.
    StoreCommandResult apply(const SeriesRequest& request);

    bool canUndo() const { return m_edit.canUndo(); }
    // Edit › Undo: the last series change taken back.
    void undo();

Q_SIGNALS:
    // The store changed: the window refreshes lists, headings and calendars.
    void changed();
    void undoAvailable(bool available);

private:
    int storeRowOfDayRow(int dayRow) const;
    // Shows what a change refused or has to tell.
    static void tell(const SeriesEdit::Outcome& outcome);
    void finished();

    TaskStore& m_tasks;
    std::function<QDate()> m_selectedDate;
    SeriesEdit m_edit;
};
