/*
 * Builds the one-line result of a sync: a failure gives its error alone and ignores the counts,
 * while a success lists the counts above zero, joined by commas.
 */
#include "sync/SyncSummary.h"

QString SyncSummary::text() const
{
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
    // Only this part changes its wording with the number; the others read the same for 1 and for
    // 5.
    if (conflicts == 1)
        parts << QStringLiteral("1 conflict kept as a copy");
    else if (conflicts > 1)
        parts << QStringLiteral("%1 conflicts kept as copies").arg(conflicts);
    if (parts.isEmpty())
        return QStringLiteral("Synced: no changes.");
    return QStringLiteral("Synced: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}
