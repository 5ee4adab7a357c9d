#pragma once

#include "store/Archive.h"
#include "store/TaskClearing.h"

#include <QObject>

#include <functional>
#include <optional>

class CompletedTasksWindow;
class FilterState;
class MainWindow;
class OptionValues;

// The records of the organiser as a whole: the archives (File › "Backup current data",
// "Restore old data", the automatic archive of the weekday at every start), File › "Clear all
// data", the completed-tasks window (built when first needed, then kept; shown by "View
// Completed Tasks") and Tools ›
// "Move tasks forward".
class RecordCommands final : public QObject
{
    Q_OBJECT
public:
    RecordCommands(MainWindow& window, FilterState& filter, OptionValues& options);

    // The completed-tasks window, built on first use; until then the task editor writes its
    // completion records straight into the file.
    CompletedTasksWindow& completedTasks();
    CompletedTasksWindow* builtCompletedTasks() const { return m_completed; }

    // The archive of the weekday in the program folder; any failure is ignored.
    void AutoBackup();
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

private:
    // The print range dialog of the output commands in its clear mode.
    std::optional<TaskClearing::Selection> askClearSelection();
    // The password list goes in with the locks the settings keep (see PasswordArchive), or
    // with `locks` when given.
    Archive::Sources sources(const GridTable& completed,
                             std::optional<QStringList> locks = std::nullopt) const;
    // The day list, headings and calendars follow the store.
    void redraw();

    MainWindow& m_window;
    FilterState& m_filter;
    OptionValues& m_options;
    CompletedTasksWindow* m_completed = nullptr;
    std::function<std::optional<TaskClearing::Selection>()> m_clearDialog;
};
