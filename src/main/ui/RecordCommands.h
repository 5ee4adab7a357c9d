#pragma once

#include "main/ui/TaskViews.h"
#include "store/Archive.h"
#include "store/BackgroundArchive.h"
#include "store/TaskClearing.h"

#include <QFont>
#include <QObject>

#include <functional>
#include <optional>

class CompletedTasksWindow;
class FilterState;
class MainActions;
class OptionValues;
class PrintRangeDialog;
class QStatusBar;
class QWidget;
class SeriesEdit;
class ShadowLabel;

// The records of the organiser as a whole: the archives (File › "Backup current data",
// "Restore old data", the automatic archive of the weekday at every start), File › "Clear all
// data", the completed-tasks window (built when first needed, then kept; shown by "View
// Completed Tasks") and Tools ›
// "Move tasks forward".
class RecordCommands final : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        // The main window: the parent of the dialogs and of this object.
        QWidget* window = nullptr;
        // The completed-tasks window and the move dialog take the date heading's style, the
        // clear dialog's banner the to-do heading's.
        ShadowLabel* dateHeading = nullptr;
        ShadowLabel* todoHeading = nullptr;
        // Tells a weekday archive that could not be written.
        QStatusBar* statusBar = nullptr;
    };
    struct Commands
    {
        // The output commands' print range dialog, which also asks what to clear.
        std::function<PrintRangeDialog&()> printRangeDialog;
        std::function<QFont()> printFont;
        // Reads "holiday.grd" again after a restore.
        std::function<void()> reloadHolidays;
        // From now on the task editor puts its completion records on top of this table.
        std::function<void(GridTable&)> completeInto;
        // The series of the tasks, which the tasks moved forward stay in.
        std::function<SeriesEdit&()> series;
    };

    // holidays: the window's holiday table, archived with the tasks.
    RecordCommands(TaskViews views, const GridTable& holidays, MainActions& actions,
                   const Controls& controls, Commands commands, FilterState& filter,
                   OptionValues& options);

    // The completed-tasks window, built on first use; until then the task editor writes its
    // completion records straight into the file.
    CompletedTasksWindow& completedTasks();
    CompletedTasksWindow* builtCompletedTasks() const { return m_completed; }

    // The archive of the weekday in the program folder, written on a second thread from the
    // tables as they are now (see BackgroundArchive); an archive that could not be written is
    // told once a run in the status bar.
    void AutoBackup();
    // Waits for the archive of the weekday being written.
    void waitForArchive();
    // "Save Archive", then the archive and where it went.
    void makeBackup();
    // "Restore entire system?", "Restore Archive", then the archive back over the data.
    void restoreBackup();
    // The clear dialog, "Clear tasks?", then the chosen tasks go.
    void clearAllData();
    void showCompletedTasks();
    void moveTasksForward();
    // The completed-tasks window's File › Print and Export.
    void printCompletedTasks();
    void exportCompletedTasks(bool html);

    // The print dialog in its clear mode: the choices, or nothing when it was not confirmed.
    // Tests replace it.
    void setClearDialog(std::function<std::optional<TaskClearing::Selection>()> dialog);

Q_SIGNALS:
    // The archive of the weekday was written (or failed, and the last one stays).
    void weekdayArchiveWritten(bool written);

private:
    void writeWeekdayArchive(const Archive::Sources& sources);
    // The print range dialog of the output commands in its clear mode.
    std::optional<TaskClearing::Selection> askClearSelection();
    // The password list goes in with the locks the settings keep (see PasswordArchive), or
    // with `locks` when given.
    Archive::Sources sources(const GridTable& completed,
                             std::optional<QStringList> locks = std::nullopt) const;
    // The day list, headings and calendars follow the store.
    void redraw();
    void tellSkippedArchive(bool written);

    TaskViews m_views;
    const GridTable& m_holidays;
    MainActions& m_actions;
    Controls m_controls;
    Commands m_commands;
    FilterState& m_filter;
    OptionValues& m_options;
    CompletedTasksWindow* m_completed = nullptr;
    bool m_archiveSkippedTold = false;
    BackgroundArchive m_weekdayArchive;
    std::function<std::optional<TaskClearing::Selection>()> m_clearDialog;
};
