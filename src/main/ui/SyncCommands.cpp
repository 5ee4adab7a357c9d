#include "main/ui/SyncCommands.h"

#include "main/ui/MainDialogs.h"
#include "main/ui/MainWindow.h"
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

SyncCommands::SyncCommands(MainWindow& window, QObject* parent)
    : QObject(parent), m_window(window), m_runner(m_mapping)
{
    // The "Sync" page comes with the options dialog, when that is first opened.
    window.dialogs().whenOptionsBuilt([self = QPointer(this)](OptionsDialog& options) {
        if (self)
            self->addPage(options);
    });

    m_progress = new QProgressBar(window.statusBar());
    m_progress->setObjectName(QStringLiteral("pbSync"));
    m_progress->setMaximumWidth(140);
    m_progress->setFormat(QStringLiteral("Syncing %v/%m"));
    m_progress->hide();
    m_result = new QToolButton(window.statusBar());
    m_result->setObjectName(QStringLiteral("btSyncResult"));
    m_result->setAutoRaise(true);
    m_result->hide();
    window.statusBar()->addPermanentWidget(m_progress);
    window.statusBar()->addPermanentWidget(m_result);
    connect(m_result, &QToolButton::clicked, this, &SyncCommands::showDetails);

    connect(&m_runner, &SyncRunner::progress, this, &SyncCommands::onProgress);
    connect(&m_runner, &SyncRunner::finished, this, &SyncCommands::onFinished);
    connect(&m_timer, &QTimer::timeout, this, [this] { syncNow(false); });
    applyInterval();
}

SyncCommands::~SyncCommands() = default;

void SyncCommands::addPage(OptionsDialog& options)
{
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

void SyncCommands::applyInterval()
{
    const int minutes = read(SettingsStore(), Opt::Sync::Minutes);
    if (minutes > 0)
        m_timer.start(minutes * 60 * 1000);
    else
        m_timer.stop();
}

void SyncCommands::syncNow(bool byUser)
{
    if (m_runner.isRunning())
        return;
    const SyncSetup setup = SyncSetup::fromSettings();
    if (!setup.account) {
        showResult(setup.text, true);
        m_last = {};
        m_last.error = setup.detail;
        tellShell();
        return;
    }
    const CalDavAccount& account = *setup.account;
    m_server = account.server.host();
    m_byUser = byUser;
    if (!m_runner.start(account, m_window.tasks(), SyncState::defaultPath()))
        return;
    m_progress->setRange(0, 0);
    m_progress->show();
    m_result->hide();
    setPageStatus(QStringLiteral("Syncing..."));
}

void SyncCommands::onProgress(int done, int total)
{
    m_progress->setRange(0, total);
    m_progress->setValue(done);
}

void SyncCommands::onFinished()
{
    m_progress->hide();
    m_last = m_runner.takeResult(m_window.tasks());
    if (m_runner.liveTablesTaken())
        m_window.changeDate(m_window.selectedDate()); // the lists show the synced tasks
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
            syncNow(true);
            return;
        }
    }
    showResult(m_last.text(), !m_last.ok);
    setPageStatus(m_last.text());
    tellShell();
}

void SyncCommands::syncForShell(std::function<void(const SyncSummary&, const QString&)> done)
{
    // A sync that runs already may have started before the shell's last change: the shell
    // gets the one after it.
    if (m_runner.isRunning()) {
        m_shellNext.push_back(std::move(done));
        return;
    }
    m_shellWaiting.push_back(std::move(done));
    syncNow(false);
}

void SyncCommands::tellShell()
{
    const auto waiting = std::exchange(m_shellWaiting, {});
    for (const auto& done : waiting)
        done(m_last, m_result->text());
    if (m_shellNext.empty())
        return;
    m_shellWaiting = std::exchange(m_shellNext, {});
    syncNow(false);
}

void SyncCommands::showResult(const QString& text, bool failed)
{
    m_result->setText(text);
    m_result->setToolTip(failed ? QStringLiteral("Click for details") : QString());
    m_result->show();
}

void SyncCommands::showDetails()
{
    if (m_last.ok)
        InfoBox(SyncTelling::details(m_last));
    else
        ErrorBox(SyncTelling::details(m_last));
}
