#include "sync/SyncSetup.h"

#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "sync/AcceptedCertificates.h"
#include "sync/CalDavError.h"
#include "sync/NetrcFile.h"
#include "sync/SyncPasswordStore.h"

#include <QUrl>

SyncSetup SyncSetup::fromSettings()
{
    const SettingsStore settings;
    CalDavAccount account;
    account.server = QUrl(read(settings, Opt::Sync::Server));
    account.user = read(settings, Opt::Sync::User);
    account.calendar = read(settings, Opt::Sync::Calendar);
    SyncSetup setup;
    if (!account.server.isValid() || account.server.host().isEmpty() || account.user.isEmpty()) {
        setup.text = QStringLiteral("Sync: set up the account in Options, page Sync.");
        setup.detail = QStringLiteral("No server address or user name is set.");
        return setup;
    }
    QString keychainError;
    account.password =
        SyncPasswordStore::read(account.server.toString(), account.user, &keychainError);
    if (account.password.isEmpty()) {
        QString netrcProblem;
        const std::optional<QString> fromFile = NetrcFile::password(
            NetrcFile::defaultPath(), account.server.host(), account.user, &netrcProblem);
        if (fromFile) {
            account.password = *fromFile;
        } else {
            if (!keychainError.isEmpty())
                setup.noPassword << QStringLiteral("The secret store could not be asked: ") +
                                        keychainError + QLatin1Char('.');
            if (!netrcProblem.isEmpty())
                setup.noPassword << netrcProblem + QLatin1Char('.');
        }
    }
    account.acceptedCertificates = AcceptedCertificates::forHost(
        read(settings, Opt::Sync::AcceptedCertificates), account.server.host());
    setup.account = account;
    return setup;
}

void SyncSetup::explain(SyncSummary& summary) const
{
    if (summary.ok || summary.errorStatus != 401 || !account || !account->password.isEmpty())
        return;
    QString text = QStringLiteral("The server wants a password for %1. Set it in Options, page "
                                  "Sync (it is kept in the desktop's secret store); for a sync "
                                  "without a desktop (cron, ssh), put the line \"machine %2 "
                                  "login %1 password ...\" into %3, readable by you alone (chmod "
                                  "600).")
                       .arg(account->user, account->server.host(), NetrcFile::defaultPath());
    if (!noPassword.isEmpty())
        text += QLatin1Char(' ') + noPassword.join(QLatin1Char(' '));
    summary.error = text;
}

namespace SyncTelling {

QString whatWouldBeDeleted(const SyncSummary& summary)
{
    const SyncSummary::MassDeletion& mass = summary.massDeletion;
    if (mass.serverReset)
        return QStringLiteral("The calendar on the server is empty: it was deleted there, or the "
                              "server lost what it held. The %1 tasks here that were synced with "
                              "it were not deleted.")
            .arg(mass.here);
    if (mass.here > 0)
        return QStringLiteral("%1 of the %2 tasks here were deleted on the server since the last "
                              "sync; they were not deleted here.")
            .arg(mass.here)
            .arg(mass.tasksHere);
    return QStringLiteral("%1 of the %2 tasks on the server were deleted here since the last "
                          "sync; they were not deleted on the server.")
        .arg(mass.there)
        .arg(mass.tasksThere);
}

QString details(const SyncSummary& summary)
{
    if (summary.massDeletion.stopped)
        return whatWouldBeDeleted(summary) +
               QStringLiteral("\n\nNothing was changed: before a sync deletes this many, it asks.");
    if (!summary.ok) {
        QString text = summary.error.isEmpty() ? summary.text() : summary.error;
        if (summary.errorStatus > 0)
            text += QStringLiteral("\n\nThe server answered %1.").arg(summary.errorStatus);
        if (summary.errorStatus == CalDavError::UntrustedCertificate)
            text += QStringLiteral("\n\nSHA-256: %1\nTo trust it, press \"Sync now\" on the "
                                   "page Sync of the options and answer Yes.")
                        .arg(summary.errorDetail);
        text += QStringLiteral("\n\nNothing was lost: the next sync goes on from here.");
        return text;
    }
    QString text = summary.text();
    if (!summary.conflictTasks.isEmpty())
        text += QStringLiteral("\n\nChanged on both sides (the other version is kept as a task "
                               "whose notes start with \"Conflict copy: \"):\n") +
                summary.conflictTasks.join(QLatin1Char('\n'));
    return text;
}

} // namespace SyncTelling
