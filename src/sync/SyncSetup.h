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

    static SyncSetup fromSettings();
};

namespace SyncTelling {

// The details of a sync's end, as the status bar's button tells them.
QString details(const SyncSummary& summary);

} // namespace SyncTelling
