/*
 * Turns the stored settings into an account ready to sync, or into the words that say why there is
 * none, and turns a finished sync's summary into text for the user. Callers tell success by
 * whether the account is set; the two texts are filled only on failure.
 */
#include "sync/SyncSetup.h"

#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "sync/AcceptedCertificates.h"
#include "sync/CalDavError.h"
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
    // These are checked before the secret store is asked, since server and user are the key to the
    // password. A bare name such as localhost is a valid URL but parses as a path, so the empty
    // host rejects it.
    if (!account.server.isValid() || account.server.host().isEmpty() || account.user.isEmpty()) {
        setup.text = QStringLiteral("Sync: set up the account in Options, page Sync.");
        setup.detail = QStringLiteral("No server address or user name is set.");
        return setup;
    }
    QString keychainError;
    account.password =
        SyncPasswordStore::read(account.server.toString(), account.user, &keychainError);
    // Only an empty password together with an error stops here; an empty one without an error goes
    // into the account as it is.
    if (account.password.isEmpty() && !keychainError.isEmpty()) {
        setup.text = QStringLiteral("Sync failed: no password");
        setup.detail = QStringLiteral("The password could not be read from the secret store: ") +
                       keychainError;
        return setup;
    }
    account.acceptedCertificates = AcceptedCertificates::forHost(
        read(settings, Opt::Sync::AcceptedCertificates), account.server.host());
    setup.account = account;
    return setup;
}

namespace SyncTelling {

QString details(const SyncSummary& summary)
{
    if (!summary.ok) {
        QString text = summary.error.isEmpty() ? summary.text() : summary.error;
        // With errorStatus 503 the text gains "The server answered 503."; zero or a negative
        // status adds nothing.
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
