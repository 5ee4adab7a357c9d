#pragma once

#include "importing/ICalendarImportHandOver.h"

#include <QObject>

class MainWindow;

// File › "Import from Outlook" and File › "Export to iCalendar...": the dialogs over the main
// window's tasks, and the refresh of the lists and calendars after an import.
class ImportCommands final : public QObject
{
    Q_OBJECT
public:
    // Connects and enables the two actions of the window; lives as long as the window.
    explicit ImportCommands(MainWindow& window);

    void importFromOutlook();
    void exportICalendar();
    // orvenda-cli import, handed over: the import into the window's tasks, which then show
    // it as after a typed change.
    static ICalendarImportHandOver::Answer
    importForShell(MainWindow& window, const ICalendarImportHandOver::Request& request);

private:
    MainWindow& m_window;
};
