#include "main/ui/ImportCommands.h"

#include "importing/ICalendarExport.h"
#include "importing/ui/ICalendarExportDialog.h"
#include "importing/ui/OutlookImportDialog.h"
#include "main/ui/MainActions.h"
#include "main/ui/MainWindow.h"
#include "main/ui/TaskListCommands.h"
#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "platform/ui/Pickers.h"
#include "store/FileError.h"
#include "widgets/GridTableModel.h"

#include <QAction>
#include <QDir>
#include <QTableView>

ImportCommands::ImportCommands(MainWindow& window) : QObject(&window), m_window(window)
{
    MainActions& actions = window.actions();
    connect(actions.importFromOutlook, &QAction::triggered, this,
            &ImportCommands::importFromOutlook);
    actions.importFromOutlook->setEnabled(true);
    connect(actions.exportICalendar, &QAction::triggered, this, &ImportCommands::exportICalendar);
    actions.exportICalendar->setEnabled(true);
}

void ImportCommands::importFromOutlook()
{
    const auto* todoList = m_window.findChild<QTableView*>(QStringLiteral("gridNonday"));
    const int todoRow = todoList ? GridTableModel::currentTableRow(*todoList) : 1;
    OutlookImportDialog dialog(m_window.tasks(), todoRow, &m_window);
    dialog.exec();
    // The day list shows the imported tasks when a day is next selected; the to-do list and
    // the calendars' colours show them at once.
    if (dialog.importRan())
        Q_EMIT m_window.commands().changed(true);
}

void ImportCommands::exportICalendar()
{
    const QDate selected = m_window.selectedDate();
    const QDate first(selected.year(), selected.month(), 1);
    ICalendarExportDialog dialog(first, first.addMonths(1).addDays(-1), &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString suggested = QDir::home().filePath(
        QStringLiteral("orvenda-%1.ics").arg(first.toString(QStringLiteral("yyyy-MM"))));
    const std::optional<QString> path = Pickers::instance().saveFileName(
        &m_window, QStringLiteral("Export to iCalendar"), suggested,
        QStringLiteral("iCalendar files (*.ics);;All files (*)"));
    if (!path)
        return;
    QString target = *path;
    if (!target.contains(QLatin1Char('.')))
        target += QStringLiteral(".ics");
    try {
        ICalendarExport::write(target, m_window.tasks(),
                               {dialog.from(), dialog.to(), dialog.includeTodos()});
    } catch (const FileError& e) {
        ErrorBox(e.message());
    }
}

ICalendarImportHandOver::Answer
ImportCommands::importForShell(MainWindow& window, const ICalendarImportHandOver::Request& request)
{
    TaskStore& tasks = window.tasks();
    const ICalendarImportHandOver::Answer answer = ICalendarImportHandOver::run(tasks, request);
    // The store changed beneath the day list: refill it, then the lists, headings and
    // calendars follow.
    tasks.readFromStore(DateSerial::fromDate(window.selectedDate()));
    Q_EMIT window.commands().changed(true);
    return answer;
}
