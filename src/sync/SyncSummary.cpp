#include "sync/SyncSummary.h"

QString SyncSummary::text() const
{
    if (massDeletion.stopped) {
        if (massDeletion.serverReset)
            return QStringLiteral("Sync stopped: the calendar on the server is empty or new; "
                                  "nothing was changed.");
        return QStringLiteral("Sync stopped: it would delete %1; nothing was changed.")
            .arg(massDeletion.here > 0 ? QStringLiteral("%1 of the %2 tasks here")
                                             .arg(massDeletion.here)
                                             .arg(massDeletion.tasksHere)
                                       : QStringLiteral("%1 of the %2 tasks on the server")
                                             .arg(massDeletion.there)
                                             .arg(massDeletion.tasksThere));
    }
    if (!ok)
        return QStringLiteral("Sync failed: ") + error;
    QStringList parts;
    if (received > 0)
        parts << QStringLiteral("%1 received").arg(received);
    if (removedHere > 0)
        parts << QStringLiteral("%1 deleted here").arg(removedHere);
    if (sent > 0)
        parts << QStringLiteral("%1 sent").arg(sent);
    if (removedThere > 0)
        parts << QStringLiteral("%1 deleted on the server").arg(removedThere);
    if (conflicts == 1)
        parts << QStringLiteral("1 conflict kept as a copy");
    else if (conflicts > 1)
        parts << QStringLiteral("%1 conflicts kept as copies").arg(conflicts);
    if (unreadable == 1)
        parts << QStringLiteral("1 event of the server left unread");
    else if (unreadable > 1)
        parts << QStringLiteral("%1 events of the server left unread").arg(unreadable);
    const QString merge = merged ? QStringLiteral(" (merged after a restore)") : QString();
    if (parts.isEmpty())
        return QStringLiteral("Synced: no changes") + merge + QLatin1Char('.');
    return QStringLiteral("Synced: ") + parts.join(QStringLiteral(", ")) + merge + QLatin1Char('.');
}
