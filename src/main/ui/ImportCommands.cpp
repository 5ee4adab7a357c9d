/*
 * Runs the dialogs for the Outlook import and the iCalendar export, and carries out an import
 * asked for from outside the window. Both dialogs are modal and work on the tasks in m_views,
 * which is told afterwards when an import ran. The handed-over import is static and gets its views
 * from the caller, so it needs no object of this class.
 */
#include "main/ui/ImportCommands.h"

#include "importing/ICalendarExport.h"
#include "importing/ui/ICalendarExportDialog.h"
#include "importing/ui/OutlookImportDialog.h"
#include "main/ui/MainActions.h"
#include "platform/MessageBoxes.h"
#include "platform/ui/Pickers.h"
#include "store/FileError.h"
#include "widgets/GridTableModel.h"

#include <QAction>
#include <QDir>
#include <QTableView>

ImportCommands::ImportCommands(TaskViews views, MainActions& actions, const Controls& controls)
    : QObject(controls.window), m_views(std::move(views)), m_controls(controls)
{
    connect(actions.importFromOutlook, &QAction::triggered, this,
            &ImportCommands::importFromOutlook);
    actions.importFromOutlook->setEnabled(true);
    connect(actions.exportICalendar, &QAction::triggered, this, &ImportCommands::exportICalendar);
    actions.exportICalendar->setEnabled(true);
}

void ImportCommands::importFromOutlook()
{
    const QTableView* todoList = m_controls.todoList;
    // Without a to-do list the row falls back to 1.
    const int todoRow = todoList ? GridTableModel::currentTableRow(*todoList) : 1;
    OutlookImportDialog dialog(m_views.tasks, todoRow, m_controls.window);
    dialog.exec();
    // The day list shows the imported tasks when a day is next selected; the to-do list and
    // the calendars' colours show them at once.
    if (dialog.importRan())
        m_views.changed();
}

void ImportCommands::exportICalendar()
{
    const QDate selected = m_views.selectedDate();
    // The dialog opens on the whole month of the selected day: 14 February 2024 gives 1 to 29
    // February.
    const QDate first(selected.year(), selected.month(), 1);
    ICalendarExportDialog dialog(first, first.addMonths(1).addDays(-1), m_controls.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The suggested name keeps the selected month, whatever range the dialog returned.
    const QString suggested = QDir::home().filePath(
        QStringLiteral("orvenda-%1.ics").arg(first.toString(QStringLiteral("yyyy-MM"))));
    const std::optional<QString> path = Pickers::instance().saveFileName(
        m_controls.window, QStringLiteral("Export to iCalendar"), suggested,
        QStringLiteral("iCalendar files (*.ics);;All files (*)"));
    if (!path)
        return;
    QString target = *path;
    if (!target.contains(QLatin1Char('.')))
        target += QStringLiteral(".ics");
    try {
        // Only a FileError becomes a message box; other exceptions pass through to the caller.
        ICalendarExport::write(target, m_views.tasks,
                               {dialog.from(), dialog.to(), dialog.includeTodos()});
    } catch (const FileError& e) {
        ErrorBox(e.message());
    }
}

ICalendarImportHandOver::Answer
ImportCommands::importForShell(const TaskViews& views,
                               const ICalendarImportHandOver::Request& request)
{
    const ICalendarImportHandOver::Answer answer =
        ICalendarImportHandOver::run(views.tasks, request);
    // The views are told whatever the answer says, so a refused import refreshes them too.
    views.storeChanged();
    return answer;
}
