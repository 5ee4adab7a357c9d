#pragma once

#include "sync/SyncICalendarMapping.h"
#include "sync/SyncRunner.h"
#include "sync/SyncSummary.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class MainWindow;
class OptionsDialog;
class QProgressBar;
class QToolButton;
class SyncOptionsPage;

// The sync with the CalDAV server in the organiser: the "Sync" page of the options, the
// automatic sync every N minutes, and the status bar's progress and result. A failure shows
// once in the status bar; a click on it tells the details. Syncing runs on a worker thread.
class SyncCommands final : public QObject
{
    Q_OBJECT

public:
    explicit SyncCommands(MainWindow& window, QObject* parent = nullptr);
    ~SyncCommands() override;

    // Starts a sync unless one runs; byUser allows questions (an untrusted certificate).
    void syncNow(bool byUser = true);
    // A sync asked for from the shell (orvenda-cli): done gets its summary and the status
    // bar's line when it has ended, or at once when it cannot start. While a sync runs, the
    // next one is started after it and reported instead.
    void syncForShell(std::function<void(const SyncSummary&, const QString&)> done);

private:
    // The "Sync" page, added to the options dialog when that is built.
    void addPage(OptionsDialog& options);
    // The page's status line, kept for a page not built yet.
    void setPageStatus(const QString& text);
    void onProgress(int done, int total);
    void onFinished();
    void applyInterval();
    void showDetails();
    void showResult(const QString& text, bool failed);
    // Answers the shell's requests waiting for this sync, and starts the next one if asked.
    void tellShell();

    MainWindow& m_window;
    SyncICalendarMapping m_mapping;
    SyncRunner m_runner;
    QTimer m_timer;
    QPointer<SyncOptionsPage> m_page;
    QString m_status;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_result = nullptr;
    SyncSummary m_last;
    bool m_byUser = false;
    QString m_server;
    std::vector<std::function<void(const SyncSummary&, const QString&)>> m_shellWaiting;
    std::vector<std::function<void(const SyncSummary&, const QString&)>> m_shellNext;
};
