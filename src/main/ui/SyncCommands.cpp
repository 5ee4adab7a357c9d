/*
 * Starts syncs for the user, the timer and the shell, and shows their progress and result in the
 * status bar and on the options page. Each goes through syncNow() to the one runner, whose
 * finished signal leads to onFinished(); that takes the result into m_last, may ask the user
 * something and start another sync, and otherwise ends in tellShell(). Shell callbacks wait in two
 * lists: m_shellWaiting for the sync under way, m_shellNext for the one after it.
 */
#include "main/ui/SyncCommands.h"

#include "main/ui/MainDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "settings/ui/OptionsDialog.h"
#include "sync/AcceptedCertificates.h"
#include "sync/CalDavError.h"
#include "sync/SyncSetup.h"
#include "sync/SyncState.h"
#include "sync/ui/SyncOptionsPage.h"

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

#include <utility>

SyncCommands::SyncCommands(TaskStore& tasks, const Controls& controls,
                           std::function<void()> showSyncedTasks, QObject* parent)
    : QObject(parent), m_tasks(tasks), m_showSyncedTasks(std::move(showSyncedTasks)),
      m_runner(m_mapping)
{
    // The "Sync" page comes with the options dialog, when that is first opened.
    controls.dialogs->whenOptionsBuilt([self = QPointer(this)](OptionsDialog& options) {
        // The dialogs keep this callback until the options are first opened, which may be after
        // this object has gone.
        if (self)
            self->addPage(options);
    });

    QStatusBar* statusBar = controls.statusBar;
    m_progress = new QProgressBar(statusBar);
    m_progress->setObjectName(QStringLiteral("pbSync"));
    m_progress->setMaximumWidth(140);
    m_progress->setFormat(QStringLiteral("Syncing %v/%m"));
    m_progress->setAccessibleName(QStringLiteral("Sync progress"));
    m_progress->hide();
    m_result = new QToolButton(statusBar);
    m_result->setObjectName(QStringLiteral("btSyncResult"));
    m_result->setAutoRaise(true);
    // (Screen readers list it while hidden too; once shown its name is the line it shows.)
    m_result->setAccessibleName(QStringLiteral("Sync result"));
    m_result->hide();
    statusBar->addPermanentWidget(m_progress);
    statusBar->addPermanentWidget(m_result);
    connect(m_result, &QToolButton::clicked, this, &SyncCommands::showDetails);

    connect(&m_runner, &SyncRunner::progress, this, &SyncCommands::onProgress);
    connect(&m_runner, &SyncRunner::finished, this, &SyncCommands::onFinished);
    // Passing false marks the sync as not asked for by the user, so its end opens no question.
    connect(&m_timer, &QTimer::timeout, this, [this] { syncNow(false); });
    applyInterval();
}

SyncCommands::~SyncCommands() = default;

void SyncCommands::addPage(OptionsDialog& options)
{
    // The page may be built long after the first sync, so it starts with the status remembered in
    // m_status.
    m_page = new SyncOptionsPage;
    m_page->setStatus(m_status);
    options.addPage(m_page, QStringLiteral("Sync"));
    connect(m_page, &SyncOptionsPage::syncNowRequested, this, [this] { syncNow(true); });
    connect(m_page, &SyncOptionsPage::intervalChanged, this, &SyncCommands::applyInterval);
}

void SyncCommands::setPageStatus(const QString& text)
{
    m_status = text;
    if (m_page)
        m_page->setStatus(text);
}

// Runs at construction and whenever the page reports a new interval. Starting a running timer
// begins its wait anew; 15 minutes become 900000 ms, and 0 turns timed syncs off.
void SyncCommands::applyInterval()
{
    const int minutes = read(SettingsStore(), Opt::Sync::Minutes);
    if (minutes > 0)
        m_timer.start(minutes * 60 * 1000);
    else
        m_timer.stop();
}

void SyncCommands::syncNow(bool byUser, MassDeletion choice)
{
    if (m_runner.isRunning())
        return;
    const SyncSetup setup = SyncSetup::fromSettings();
    // The sync ends here without the runner, so onFinished() won't come. The text is shown and
    // m_last filled before tellShell(), because it hands both to the callbacks.
    if (!setup.account) {
        showResult(setup.text, true);
        m_last = {};
        m_last.error = setup.detail;
        tellShell();
        return;
    }
    // Kept for onFinished(), which needs the setup, the host and who asked once the runner is
    // done.
    m_setup = setup;
    const CalDavAccount& account = *setup.account;
    m_server = account.server.host();
    m_byUser = byUser;
    if (!m_runner.start(account, m_tasks, SyncState::defaultPath(), choice))
        return;
    // An empty range makes the bar show activity without a figure until the first progress
    // arrives.
    m_progress->setRange(0, 0);
    m_progress->show();
    m_result->hide();
    setPageStatus(QStringLiteral("Syncing..."));
}

void SyncCommands::onProgress(int done, int total)
{
    // With 3 of 12 done the bar reads "Syncing 3/12".
    m_progress->setRange(0, total);
    m_progress->setValue(done);
}

void SyncCommands::onFinished()
{
    m_progress->hide();
    m_last = m_runner.takeResult(m_tasks);
    m_setup.explain(m_last);
    if (m_runner.liveTablesTaken())
        m_showSyncedTasks();
    // For this error the detail holds the fingerprint shown in the question. A timed or shell sync
    // doesn't ask and just reports the failure.
    if (!m_last.ok && m_last.errorStatus == CalDavError::UntrustedCertificate && m_byUser) {
        const QString question =
            QStringLiteral("The certificate of %1 is not trusted by this system.\n"
                           "SHA-256: %2\n\nTrust this certificate for %1 from now on?")
                .arg(m_server, m_last.errorDetail);
        if (YesNoBox(QStringLiteral("Sync"), question)) {
            SettingsStore settings;
            write(settings, Opt::Sync::AcceptedCertificates,
                  AcceptedCertificates::accept(read(settings, Opt::Sync::AcceptedCertificates),
                                               m_server, m_last.errorDetail));
            // The acceptance is written before the sync starts again. Returning without
            // tellShell() leaves queued shell requests in place until the new sync ends.
            syncNow(true);
            return;
        }
    }
    showResult(m_last.text(), !m_last.ok);
    setPageStatus(m_last.text());
    // While the shell waits for an answer no dialog may delay it. The stopped result stays in
    // m_last, so a click on the result line can still bring up the question.
    if (m_last.massDeletion.stopped && m_byUser && m_shellWaiting.empty()) {
        askAboutDeletions();
        return;
    }
    tellShell();
}

void SyncCommands::askAboutDeletions()
{
    const SyncSummary::MassDeletion& mass = m_last.massDeletion;
    MessageBoxes::Question question;
    question.title = QStringLiteral("Sync");
    question.icon = MessageBoxes::Icon::Warning;
    question.buttons = {MessageBoxes::Answer::Yes, MessageBoxes::Answer::No,
                        MessageBoxes::Answer::Cancel};
    // Pressing Enter without reading must neither delete nor send anything.
    question.defaultButton = MessageBoxes::Answer::Cancel;
    // Yes is what the question asks; No the other way; Cancel leaves both sides alone.
    MassDeletion yes = MassDeletion::Delete;
    MassDeletion no = MassDeletion::Keep;
    if (mass.serverReset) {
        question.text =
            SyncTelling::whatWouldBeDeleted(m_last) +
            QStringLiteral("\n\nSend the %1 tasks to the server again?\n\nYes sends them "
                           "again. No deletes them here too. Cancel changes nothing.")
                .arg(mass.here);
        // This question offers sending, not deleting, so Yes must now mean Keep and No must mean
        // Delete.
        std::swap(yes, no);
    } else if (mass.here > 0) {
        question.text = SyncTelling::whatWouldBeDeleted(m_last) +
                        QStringLiteral("\n\nDelete them here too?\n\nYes deletes them. No "
                                       "keeps them and sends them to the server again. Cancel "
                                       "changes nothing.");
    } else {
        question.text = SyncTelling::whatWouldBeDeleted(m_last) +
                        QStringLiteral("\n\nDelete them on the server too?\n\nYes deletes "
                                       "them. No keeps them and takes them back from the "
                                       "server. Cancel changes nothing.");
    }
    // Yes and No run a whole new sync with the choice made, whose end tells the shell. Cancel
    // starts none, so the shell is told here and its queued requests get their turn.
    const MessageBoxes::Answer answer = MessageBoxes::instance().ask(question);
    if (answer == MessageBoxes::Answer::Yes)
        syncNow(true, yes);
    else if (answer == MessageBoxes::Answer::No)
        syncNow(true, no);
    else
        tellShell();
}

void SyncCommands::syncForShell(MassDeletion choice,
                                std::function<void(const SyncSummary&, const QString&)> done)
{
    // A sync that runs already may have started before the shell's last change: the shell
    // gets the one after it.
    if (m_runner.isRunning()) {
        m_shellChoice = choice;
        m_shellNext.push_back(std::move(done));
        return;
    }
    // Added before the start, since syncNow() can end at once when there is no account and then
    // calls tellShell() itself.
    m_shellWaiting.push_back(std::move(done));
    syncNow(false, choice);
}

void SyncCommands::tellShell()
{
    // Emptied before the calls, so that each callback runs once and one that asks for another sync
    // doesn't change the list being walked.
    const auto waiting = std::exchange(m_shellWaiting, {});
    for (const auto& done : waiting)
        done(m_last, m_result->text());
    if (m_shellNext.empty())
        return;
    // Requests that came in during the last sync now become the waiting ones and share a single
    // new sync. The choice falls back to Ask, so that a Delete meant for this sync isn't carried
    // into a later one.
    m_shellWaiting = std::exchange(m_shellNext, {});
    syncNow(false, std::exchange(m_shellChoice, MassDeletion::Ask));
}

void SyncCommands::showResult(const QString& text, bool failed)
{
    m_result->setText(text);
    m_result->setAccessibleName(text);
    m_result->setToolTip(failed ? QStringLiteral("Click for details") : QString());
    m_result->show();
}

void SyncCommands::showDetails()
{
    // A stopped sync still needs a decision, so the question comes before any details. It isn't
    // asked during a running sync, because syncNow() would then ignore the answer.
    if (m_last.massDeletion.stopped && !m_runner.isRunning())
        askAboutDeletions();
    else if (m_last.ok)
        InfoBox(SyncTelling::details(m_last));
    else
        ErrorBox(SyncTelling::details(m_last));
}
