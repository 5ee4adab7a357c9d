#pragma once

#include "importing/ICalendarImportHandOver.h"
#include "main/ui/TaskViews.h"

#include <QObject>

class MainActions;
class QTableView;
class QWidget;

// File › "Import from Outlook" and File › "Export to iCalendar...": the dialogs over the main
// window's tasks, and the refresh of the lists and calendars after an import.
class ImportCommands final : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        // The main window: the dialogs' parent, and this object's.
        QWidget* window = nullptr;
        // New to-dos go in at its current row.
        const QTableView* todoList = nullptr;
    };

    // Connects and enables the two actions of the window; lives as long as the window.
    ImportCommands(TaskViews views, MainActions& actions, const Controls& controls);

    void importFromOutlook();
    void exportICalendar();
    // orvenda-cli import, handed over: the import into the window's tasks, which then show
    // it as after a typed change.
    static ICalendarImportHandOver::Answer
    importForShell(const TaskViews& views, const ICalendarImportHandOver::Request& request);

private:
    TaskViews m_views;
    Controls m_controls;
};
