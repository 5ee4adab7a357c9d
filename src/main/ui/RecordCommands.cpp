#include "main/ui/RecordCommands.h"

#include "main/ui/MainActions.h"
#include "main/ui/MainWindow.h"
#include "main/ui/OutputCommands.h"
#include "main/ui/TaskListCommands.h"
#include "output/TableExport.h"
#include "output/ui/PrintRangeDialog.h"
#include "output/ui/TablePrinter.h"
#include "passwords/PasswordArchive.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Pickers.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/Utility.h"
#include "tasks/CompletedTasks.h"
#include "tasks/HolidayList.h"
#include "tasks/ui/CompletedTasksWindow.h"
#include "tasks/ui/MoveTasksDialog.h"
#include "widgets/ModalFocus.h"
#include "widgets/ShadowLabel.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace {

QString archiveFilter()
{
    return QStringLiteral("Archive Backup (*.arb);;All Files (*.*)");
}

QString folderFile(const char* name)
{
    return ProgramFolder::filePath(QLatin1String(name));
}

} // namespace

RecordCommands::RecordCommands(MainWindow& window, FilterState& filter, OptionValues& options)
    : QObject(&window), m_window(window), m_filter(filter), m_options(options)
{
    setObjectName(QStringLiteral("recordCommands"));
    MainActions& actions = m_window.actions();
    const auto bind = [this](QAction* action, void (RecordCommands::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
        action->setEnabled(true);
    };
    bind(actions.backupData, &RecordCommands::makeBackup);
    bind(actions.restoreData, &RecordCommands::restoreBackup);
    bind(actions.viewCompletedTasks, &RecordCommands::showCompletedTasks);
    bind(actions.moveTasksForward, &RecordCommands::moveTasksForward);
    bind(actions.clearAllData, &RecordCommands::clearAllData);
    m_clearDialog = [this] { return askClearSelection(); };
}

CompletedTasksWindow& RecordCommands::completedTasks()
{
    if (m_completed)
        return *m_completed;
    m_completed = new CompletedTasksWindow(m_options, &m_window);
    m_completed->headingStyle = [this] {
        const auto* heading = m_window.findChild<ShadowLabel*>(QStringLiteral("lblDate"));
        if (!heading)
            return CompletedTasksWindow::HeadingStyle{};
        return CompletedTasksWindow::HeadingStyle{heading->shadowDepth(), heading->textColor(),
                                                  heading->font()};
    };
    // From now on the editor puts its completion records on top of the window's table.
    m_window.commands().completedTasks = &m_completed->table();

    connect(m_completed->printAction(), &QAction::triggered, this,
            &RecordCommands::printCompletedTasks);
    connect(m_completed->exportHtmlAction(), &QAction::triggered, this,
            [this] { exportCompletedTasks(true); });
    connect(m_completed->exportCsvAction(), &QAction::triggered, this,
            [this] { exportCompletedTasks(false); });
    for (QAction* action : {m_completed->printAction(), m_completed->exportHtmlAction(),
                            m_completed->exportCsvAction()})
        action->setEnabled(true);
    return *m_completed;
}

std::optional<TaskClearing::Selection> RecordCommands::askClearSelection()
{
    PrintRangeDialog& dialog = m_window.output().printRangeDialog();
    dialog.setMode(PrintRangeDialog::Mode::Clear, m_filter.FiltersActive());
    if (const auto* heading = m_window.findChild<ShadowLabel*>(QStringLiteral("EsLabel1")))
        dialog.setBannerStyle(heading->shadowDepth(), heading->textColor());
    if (execModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    const PrintRange range = dialog.range();
    return TaskClearing::Selection{range.byDate, range.fromDay, range.toDay, range.includeTodo};
}

void RecordCommands::printCompletedTasks()
{
    CompletedTasksWindow& completed = completedTasks();
    const QFont font = m_window.printFont();
    TablePrinter::print(&completed, completed.table(),
                        {QStringLiteral("Completed Tasks"), font, font, font, true, Clock::now()});
}

void RecordCommands::exportCompletedTasks(bool html)
{
    CompletedTasksWindow* window = &completedTasks();
    const std::optional<QString> chosen =
        html
            ? Pickers::instance().saveFileName(window, QStringLiteral("Save as an HTML file"),
                                               QDir::home().filePath(QStringLiteral("output.htm")),
                                               QStringLiteral("HTM files (*.htm);;All files (*.*)"))
            : Pickers::instance().saveFileName(
                  window, QStringLiteral("Save as comma-delimited"),
                  QDir::home().filePath(QStringLiteral("output.txt")),
                  QStringLiteral("Text files (*.txt);;Comma Separated (*.csv);;All files (*.*)"));
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    // The default extension, for a name typed without one.
    if (QFileInfo(path).suffix().isEmpty())
        path += html ? QStringLiteral(".htm") : QStringLiteral(".txt");
    const QPalette palette = window->palette();
    const TableExport::HtmlColors colors{palette.color(QPalette::Button).rgb() & 0xFFFFFF,
                                         palette.color(QPalette::Base).rgb() & 0xFFFFFF,
                                         palette.color(QPalette::Text).rgb() & 0xFFFFFF};
    QString error;
    const bool written = html ? TableExport::ExportHtml(path, window->table(), colors, &error)
                              : TableExport::ExportCsv(path, window->table(), &error);
    if (!written)
        ErrorBox(error);
}

void RecordCommands::setClearDialog(std::function<std::optional<TaskClearing::Selection>()> dialog)
{
    m_clearDialog = std::move(dialog);
    m_window.actions().clearAllData->setEnabled(bool(m_clearDialog));
}

Archive::Sources RecordCommands::sources(const GridTable& completed,
                                         std::optional<QStringList> locks) const
{
    TaskStore& tasks = m_window.tasks();
    const auto pack = [locks](const QByteArray& passwordFile) {
        if (locks)
            return PasswordArchive::pack(passwordFile, *locks);
        SettingsStore settings;
        const std::optional<QStringList> stored =
            PasswordArchive::locksForBackup(settings, folderFile("gridPass.grd"), false);
        return PasswordArchive::pack(passwordFile, stored.value_or(QStringList()));
    };
    return {tasks.store(),
            tasks.nonday(),
            completed,
            m_window.gridHoliday(),
            folderFile("abbrev.grd"),
            folderFile("gridPass.grd"),
            pack};
}

void RecordCommands::AutoBackup()
{
    if (m_completed && m_completed->holdsTheFile()) {
        Archive::AutoBackup(sources(m_completed->table()), Clock::today());
        return;
    }
    // Without the window, or with one that could not read the file, the file is read for the
    // archive; an unreadable file is not archived over the last good copy of the weekday.
    GridTable completed;
    try {
        completed = CompletedTasks::load(CompletedTasks::filePath());
    } catch (const FileError&) {
        return;
    }
    Archive::AutoBackup(sources(completed), Clock::today());
}

void RecordCommands::makeBackup()
{
    std::optional<QString> chosen = Pickers::instance().saveFileName(
        &m_window, QStringLiteral("Save Archive"), folderFile("backup.arb"), archiveFilter());
    if (!chosen)
        return;
    QString path = *chosen;
    // The default extension, as the save dialog adds it to a name typed without one.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".arb");
        if (QFileInfo::exists(path) &&
            !YesNoBox(QStringLiteral("Save Archive"),
                      QFileInfo(path).fileName() +
                          QStringLiteral(" already exists.\nDo you want to replace it?")))
            return;
    }
    // Asked before anything is written: what opens the password list elsewhere.
    SettingsStore settings;
    const std::optional<QStringList> locks =
        PasswordArchive::locksForBackup(settings, folderFile("gridPass.grd"), true);
    if (!locks)
        return;
    try {
        Archive::MakeBackup(path, sources(completedTasks().table(), locks));
    } catch (const FileError& error) {
        ErrorBox(error.message());
        return;
    }
    InfoBox(QStringLiteral("Archive stored in the files - ") + path);
}

void RecordCommands::restoreBackup()
{
    if (!YesNoBox(QStringLiteral("Restore entire system?"),
                  QStringLiteral("Really restore ENTIRE system?  This will overwrite any current "
                                 "information. Note you may want to make an archive first!")))
        return;
    const std::optional<QString> chosen = Pickers::instance().openFileName(
        &m_window, QStringLiteral("Restore Archive"), folderFile("backup*.arb"), archiveFilter());
    if (!chosen)
        return;
    const QString before = folderFile("BeforeRestore.arb");
    CompletedTasksWindow& completed = completedTasks();
    const Archive::RestoreTargets targets{m_window.tasks(),
                                          completed.table(),
                                          CompletedTasks::filePath(),
                                          HolidayList::defaultPath(),
                                          folderFile("abbrev.grd"),
                                          folderFile("gridPass.grd"),
                                          before,
                                          [](const QByteArray& archived) {
                                              SettingsStore settings;
                                              return PasswordArchive::restore(archived, settings);
                                          }};
    const Archive::RestoreOutcome outcome =
        Archive::Restore(*chosen, sources(completed.table()), targets);
    if (outcome == Archive::RestoreOutcome::MissingFile ||
        outcome == Archive::RestoreOutcome::NotArchivedFirst)
        return;
    // Whatever was restored is shown, also after a table failed: a day list left from the
    // old data would be written back over the restored store by the next edit.
    completed.refresh();
    m_window.reloadHolidays();
    redraw();
    InfoBox(QStringLiteral("Your data as they were before this restore are kept in the archive "
                           "files - ") +
            before);
}

void RecordCommands::clearAllData()
{
    if (!m_clearDialog)
        return;
    const std::optional<TaskClearing::Selection> selection = m_clearDialog();
    if (!selection)
        return;
    if (!YesNoBox(QStringLiteral("Clear tasks?"), QStringLiteral("Really clear all tasks?")))
        return;
    TaskStore& tasks = m_window.tasks();
    TaskClearing::clearDatedTasks(tasks.store(), *selection, m_filter);
    TaskClearing::clearTodoTasks(tasks.nonday(), *selection, m_filter);
    try {
        tasks.SortGridStore();
        tasks.saveNonday();
    } catch (const FileError& error) {
        ErrorBox(error.message());
    }
    redraw();
}

void RecordCommands::showCompletedTasks()
{
    execModal(completedTasks());
}

void RecordCommands::moveTasksForward()
{
    MoveTasksDialog dialog(m_window.tasks(), &m_window);
    if (const auto* heading = m_window.findChild<ShadowLabel*>(QStringLiteral("lblDate")))
        dialog.setHeadingFont(heading->font());
    if (execModal(dialog) == QDialog::Accepted)
        redraw();
}

void RecordCommands::redraw()
{
    m_window.tasks().readFromStore(DateSerial::fromDate(m_window.selectedDate()));
    Q_EMIT m_window.commands().changed(true);
}
