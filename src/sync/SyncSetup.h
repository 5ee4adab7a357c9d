#pragma once

#include "sync/CalDavClient.h"
#include "sync/SyncSummary.h"

#include <QString>
#include <QStringList>

#include <optional>

// The account of the "Sync" settings with its password from the secret store, and the words
// a sync's end is told in: the status bar's line and the details behind it. The window and
// orvenda-cli read and tell a sync the same way.
struct SyncSetup
{
    std::optional<CalDavAccount> account; // nothing when the sync cannot start
    QString text;                         // why not, in the status bar's words
    QString detail;                       // why not, in full
    // When no password was found (the sync then goes without one, for a server that needs
    // none): why the secret store or ~/.netrc gave none.
    QStringList noPassword;

    // The password comes from the desktop's secret store, else from ~/.netrc; with neither
    // the sync runs without one.
    static SyncSetup fromSettings();
    // A refusal of the server (401) when the sync went without a password: the summary then
    // says where to put one.
    void explain(SyncSummary& summary) const;
};

namespace SyncTelling {

// The details of a sync's end, as the status bar's button tells them.
QString details(const SyncSummary& summary);
// For a sync stopped before a mass deletion: what it would have deleted, and where.
QString whatWouldBeDeleted(const SyncSummary& summary);

} // namespace SyncTelling
