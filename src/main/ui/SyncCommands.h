#pragma once

#include "sync/SyncICalendarMapping.h"
#include "sync/SyncRunner.h"
#include "sync/SyncSetup.h"
#include "sync/SyncSummary.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class MainDialogs;
class OptionsDialog;
class QProgressBar;
class QStatusBar;
class QToolButton;
class SyncOptionsPage;
class TaskStore;

// The sync with the CalDAV server in the organiser: the "Sync" page of the options, the
// automatic sync every N minutes, and the status bar's progress and result. A failure shows
// once in the status bar; a click on it tells the details. Syncing runs on a worker thread.
class SyncCommands final : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        // The "Sync" page joins the options dialog when that is built.
        MainDialogs* dialogs = nullptr;
        // Shows the progress and the result.
        QStatusBar* statusBar = nullptr;
    };

    // tasks: the main window's tables; showSyncedTasks: the window shows them again after a
    // sync changed them.
    SyncCommands(TaskStore& tasks, const Controls& controls, std::function<void()> showSyncedTasks,
                 QObject* parent = nullptr);
    ~SyncCommands() override;

    // Starts a sync unless one runs; byUser allows questions (an untrusted certificate, many
    // deletions). choice decides what a sync that would delete many tasks does.
    void syncNow(bool byUser = true, MassDeletion choice = MassDeletion::Ask);
    // A sync asked for from the shell (orvenda-cli): done gets its summary and the status
    // bar's line when it has ended, or at once when it cannot start. While a sync runs, the
    // next one is started after it and reported instead.
    void syncForShell(MassDeletion choice,
                      std::function<void(const SyncSummary&, const QString&)> done);

private:
    // The "Sync" page, added to the options dialog when that is built.
    void addPage(OptionsDialog& options);
    // The page's status line, kept for a page not built yet.
    void setPageStatus(const QString& text);
    void onProgress(int done, int total);
    void onFinished();
    void applyInterval();
    void showDetails();
    // Asks what to do with the deletions of a sync that stopped before them; syncs again
    // unless the answer is Cancel.
    void askAboutDeletions();
    void showResult(const QString& text, bool failed);
    // Answers the shell's requests waiting for this sync, and starts the next one if asked.
    void tellShell();

    TaskStore& m_tasks;
    std::function<void()> m_showSyncedTasks;
    SyncICalendarMapping m_mapping;
    SyncRunner m_runner;
    QTimer m_timer;
    QPointer<SyncOptionsPage> m_page;
    QString m_status;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_result = nullptr;
    SyncSummary m_last;
    bool m_byUser = false;
    MassDeletion m_shellChoice = MassDeletion::Ask;
    QString m_server;
    SyncSetup m_setup; // of the sync under way
    std::vector<std::function<void(const SyncSummary&, const QString&)>> m_shellWaiting;
    std::vector<std::function<void(const SyncSummary&, const QString&)>> m_shellNext;
};
