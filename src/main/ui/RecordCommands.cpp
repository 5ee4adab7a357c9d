/*
 * Carries out the commands that treat the organiser's data as a whole: writing and restoring
 * archives, clearing tasks, moving them forward, and showing, printing or exporting the completed
 * ones. Manual backup, weekday archive and restore gather their input through sources(), which
 * brings together the task tables, the holiday table, file paths and the packing of the password
 * list. Once the completed-tasks window is built, its table is the one these commands work on.
 * Commands that change the tasks end in redraw(), so that the views follow the store.
 */
#include "main/ui/RecordCommands.h"

#include "main/ui/MainActions.h"
#include "output/TableExport.h"
#include "output/ui/PrintRangeDialog.h"
#include "output/ui/TablePrinter.h"
#include "passwords/PasswordArchive.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Pickers.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/TaskStore.h"
#include "store/Utility.h"
#include "sync/SyncState.h"
#include "tasks/CompletedTasks.h"
#include "tasks/HolidayList.h"
#include "tasks/ui/CompletedTasksWindow.h"
#include "tasks/ui/MoveTasksDialog.h"
#include "widgets/ModalFocus.h"
#include "widgets/ShadowLabel.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QStorageInfo>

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

RecordCommands::RecordCommands(TaskViews views, const GridTable& holidays, MainActions& actions,
                               const Controls& controls, Commands commands, FilterState& filter,
                               OptionValues& options)
    : QObject(controls.window), m_views(std::move(views)), m_holidays(holidays), m_actions(actions),
      m_controls(controls), m_commands(std::move(commands)), m_filter(filter), m_options(options)
{
    setObjectName(QStringLiteral("recordCommands"));
    // Connects before enabling, so an action can't be triggered while it has no handler.
    const auto bind = [this](QAction* action, void (RecordCommands::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
        action->setEnabled(true);
    };
    bind(actions.backupData, &RecordCommands::makeBackup);
    bind(actions.restoreData, &RecordCommands::restoreBackup);
    bind(actions.viewCompletedTasks, &RecordCommands::showCompletedTasks);
    bind(actions.moveTasksForward, &RecordCommands::moveTasksForward);
    bind(actions.clearAllData, &RecordCommands::clearAllData);
    // Held as a function so that setClearDialog can swap it; clearAllData goes through this member
    // and doesn't call askClearSelection directly.
    m_clearDialog = [this] { return askClearSelection(); };
}

// Besides returning the window, the first call redirects the editor's completion records, so even
// a backup or an export that builds the window has that lasting effect.
CompletedTasksWindow& RecordCommands::completedTasks()
{
    if (m_completed)
        return *m_completed;
    m_completed = new CompletedTasksWindow(m_options, m_controls.window);
    // The style is read from the heading at each call, so a later change of its font or colour is
    // picked up. The heading must therefore outlive the window's use of this function.
    m_completed->m_headingStyle = [heading = m_controls.dateHeading] {
        return CompletedTasksWindow::HeadingStyle{heading->shadowDepth(), heading->textColor(),
                                                  heading->font()};
    };
    // From now on the editor puts its completion records on top of the window's table.
    m_commands.completeInto(m_completed->table());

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
    PrintRangeDialog& dialog = m_commands.printRangeDialog();
    // The dialog is shared with printing and export, so its mode and banner are set again before
    // each showing.
    dialog.setMode(PrintRangeDialog::Mode::Clear, m_filter.FiltersActive());
    const ShadowLabel* heading = m_controls.todoHeading;
    dialog.setBannerStyle(heading->shadowDepth(), heading->textColor());
    if (execModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // The range is read after the dialog was accepted; a cancelled dialog has already returned
    // nullopt, which clearAllData takes as "clear nothing".
    const PrintRange range = dialog.range();
    return TaskClearing::Selection{range.byDate, range.fromDay, range.toDay, range.includeTodo};
}

void RecordCommands::printCompletedTasks()
{
    CompletedTasksWindow& completed = completedTasks();
    const QFont font = m_commands.printFont();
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
    // Any text after the last dot counts as an extension: "jobs" becomes "jobs.htm" or "jobs.txt",
    // while "jobs.csv" and "jobs.v2" stay as typed.
    QString path = *chosen;
    // The default extension, for a name typed without one.
    if (QFileInfo(path).suffix().isEmpty())
        path += html ? QStringLiteral(".htm") : QStringLiteral(".txt");
    const QPalette palette = window->palette();
    // QRgb carries alpha in its top byte; the mask leaves red, green and blue, so 0xFFF0F0F0
    // becomes 0xF0F0F0.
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
    // An empty function disables the menu action too, and clearAllData returns at once if it is
    // called all the same.
    m_clearDialog = std::move(dialog);
    m_actions.clearAllData->setEnabled(bool(m_clearDialog));
}

// Callers that pass no locks get those the settings give; makeBackup passes its own, obtained
// before it starts to write. A nullopt from locksForBackup becomes an empty list here, so the
// archive goes ahead.
Archive::Sources RecordCommands::sources(const GridTable& completed,
                                         std::optional<QStringList> locks) const
{
    TaskStore& tasks = m_views.tasks;
    // The locks are read here, on the window's thread: the weekday archive packs the password
    // list on a thread of its own.
    if (!locks) {
        SettingsStore settings;
        locks = PasswordArchive::locksForBackup(settings, folderFile("gridPass.grd"), false)
                    .value_or(QStringList());
    }
    // The lambda keeps its own copy of the locks, because it runs after this function has returned
    // and the local list is gone.
    const auto pack = [held = *locks](const QByteArray& passwordFile) {
        return PasswordArchive::pack(passwordFile, held);
    };
    return {tasks.store(), tasks.nonday(),           completed,
            m_holidays,    folderFile("abbrev.grd"), folderFile("gridPass.grd"),
            pack};
}

void RecordCommands::AutoBackup()
{
    // A store that could not be read whole is never archived over the last good copy.
    if (m_views.tasks.loadFailed())
        return;
    // A window that holds the file has the current records in its table, so that table is archived
    // and the file isn't read again.
    if (m_completed && m_completed->holdsTheFile()) {
        writeWeekdayArchive(sources(m_completed->table()));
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
    writeWeekdayArchive(sources(completed));
}

void RecordCommands::writeWeekdayArchive(const Archive::Sources& sources)
{
    const QString base = ProgramFolder::filePath(Archive::autoBackupName(Clock::today()));
    m_weekdayArchive.start(base, sources, [this](bool written) {
        // The callback comes from the archive's thread. Queuing moves the work to this object's
        // thread, where the status bar and m_archiveSkippedTold may be touched without locking.
        QMetaObject::invokeMethod(
            this,
            [this, written] {
                // The status bar is updated before the signal goes out, so receivers find the
                // message already shown.
                tellSkippedArchive(written);
                Q_EMIT weekdayArchiveWritten(written);
            },
            Qt::QueuedConnection);
    });
}

void RecordCommands::waitForArchive()
{
    // Waiting covers the writing alone. The queued report, and with it weekdayArchiveWritten,
    // still needs the event loop to run afterwards.
    m_weekdayArchive.wait();
}

void RecordCommands::tellSkippedArchive(bool written)
{
    // Once a run, in the status bar: it must not stop the start, nor repeat every day.
    if (written || m_archiveSkippedTold)
        return;
    m_archiveSkippedTold = true;
    const QString name = Archive::autoBackupName(Clock::today());
    const QStorageInfo disk(ProgramFolder::path());
    // An estimate that affects just the wording of the message: with a grid.grd of 100,000 bytes
    // the disk counts as full below 2 * 100,000 + 65,536 = 265,536 free bytes. A missing grid.grd
    // has size 0, which leaves 65,536.
    const bool full = disk.isValid() &&
                      disk.bytesAvailable() < 2 * QFileInfo(folderFile("grid.grd")).size() + 65536;
    m_controls.statusBar->showMessage(
        QStringLiteral("The weekday archive %1 was not written%2; the one before stays")
            .arg(name, full ? QStringLiteral(": the disk is full") : QString()));
}

void RecordCommands::makeBackup()
{
    std::optional<QString> chosen =
        Pickers::instance().saveFileName(m_controls.window, QStringLiteral("Save Archive"),
                                         folderFile("backup.arb"), archiveFilter());
    if (!chosen)
        return;
    QString path = *chosen;
    // The default extension, as the save dialog adds it to a name typed without one.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".arb");
        // The picker returned the name without its extension, so the file that would really be
        // replaced has to be checked here: "old" may be free while "old.arb" exists.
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
    // No locks means the backup is given up, unlike in sources(), and no archive file has been
    // touched yet. An empty list is a valid answer and goes on.
    if (!locks)
        return;
    try {
        // completedTasks() builds the window if need be, so the archive takes its table and not a
        // separate reading of the file. The success message is reached only when no FileError was
        // thrown.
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
    const std::optional<QString> chosen =
        Pickers::instance().openFileName(m_controls.window, QStringLiteral("Restore Archive"),
                                         folderFile("backup*.arb"), archiveFilter());
    if (!chosen)
        return;
    // A fixed name, so each restore uses the same file for the data as they were before it.
    const QString before = folderFile("BeforeRestore.arb");
    // The window is built before the restore because its table serves twice: as a source for the
    // archive of the present data and as a target for the restored records.
    CompletedTasksWindow& completed = completedTasks();
    const Archive::RestoreTargets targets{m_views.tasks,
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
    // sources() is evaluated before Restore runs, so the locks it reads belong to the password
    // list in use until now, not to the one being restored.
    const Archive::RestoreOutcome outcome =
        Archive::Restore(*chosen, sources(completed.table()), targets);
    // These two outcomes leave without a merge request, a refresh or the closing message. Every
    // other outcome goes on below, including one where a table failed.
    if (outcome == Archive::RestoreOutcome::MissingFile ||
        outcome == Archive::RestoreOutcome::NotArchivedFirst)
        return;
    // The next sync merges the restored tasks with the server's, deleting nothing on either
    // side on account of the restore.
    SyncState::requestMerge(SyncState::defaultPath());
    // Whatever was restored is shown, also after a table failed: a day list left from the
    // old data would be written back over the restored store by the next edit.
    completed.refresh();
    m_commands.reloadHolidays();
    // Comes after the completed tasks and holidays were read again, so the views are drawn when
    // those tables are already up to date.
    redraw();
    InfoBox(QStringLiteral("Your data as they were before this restore are kept in the archive "
                           "files - ") +
            before);
}

void RecordCommands::clearAllData()
{
    if (!m_clearDialog)
        return;
    // The selection is asked first and the confirmation second; declining either returns before a
    // table is touched.
    const std::optional<TaskClearing::Selection> selection = m_clearDialog();
    if (!selection)
        return;
    if (!YesNoBox(QStringLiteral("Clear tasks?"), QStringLiteral("Really clear all tasks?")))
        return;
    TaskStore& tasks = m_views.tasks;
    // Dated and to-do tasks lie in separate tables, so each has its own call, with the same
    // selection and filter for both.
    TaskClearing::clearDatedTasks(tasks.store(), *selection, m_filter);
    TaskClearing::clearTodoTasks(tasks.nonday(), *selection, m_filter);
    // The tables in memory have already been cleared at this point. A failed save is therefore
    // reported but doesn't return, and the views are still redrawn to match them.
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
    // The series command is optional: when none was supplied the dialog gets a null pointer, since
    // calling an empty std::function would throw.
    MoveTasksDialog dialog(m_views.tasks, m_commands.series ? &m_commands.series() : nullptr,
                           m_controls.window);
    dialog.setHeadingFont(m_controls.dateHeading->font());
    // Cancelling skips the redraw; only an accepted dialog counts as a change of the store.
    if (execModal(dialog) == QDialog::Accepted)
        redraw();
}

void RecordCommands::redraw()
{
    // The one place where these commands announce a changed store; what gets refreshed is decided
    // by the callback in the TaskViews handed to the constructor.
    m_views.storeChanged();
}
