/*
 * Runs one calendar sync, in this process or in the running organiser, and turns its result into
 * the text and exit code of the command. StoreAccess::lockedOrHandedOver() is given a callback for
 * each way and one for a failure, which fill the same Answer. After that the code no longer cares
 * who did the sync: it joins text, details and a hint about held back deletions, and success
 * decides where the text goes.
 */
#include "cli/calendar/SyncCommand.h"

#include "cli/OrganiserLink.h"
#include "cli/StoreAccess.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreCommand.h"
#include "store/TaskStore.h"
#include "sync/CalDavSyncEngine.h"
#include "sync/SyncHandOver.h"
#include "sync/SyncICalendarMapping.h"
#include "sync/SyncSetup.h"
#include "sync/SyncState.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// How long a sync handed to the organiser may take before orvenda-cli gives up waiting (the
// organiser's sync goes on).
constexpr int kSyncAnswerMs = 15 * 60 * 1000;

// The sync request with the sender's wait for a dialog of the window to close.
QByteArray syncRequest(MassDeletion choice, int waitSeconds)
{
    QJsonObject request = QJsonDocument::fromJson(SyncHandOver::request(choice)).object();
    request.insert(QLatin1String("wait"), waitSeconds);
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

SyncHandOver::Answer failed(const QString& why)
{
    // The reason is given twice, in the text and as the detail; sync() drops the second when it is
    // a single paragraph.
    return {false, QStringLiteral("Sync failed: ") + why, why};
}

SyncHandOver::Answer syncHere(MassDeletion choice)
{
    // Without an account the sync ends here, before the store is loaded, with the setup's own text
    // and detail as the answer.
    const SyncSetup setup = SyncSetup::fromSettings();
    if (!setup.account)
        return {false, setup.text, setup.detail};
    FilterState everything;
    TaskStore tasks(everything);
    if (const auto why = StoreAccess::loadForChange(tasks))
        return failed(*why);
    // The engine is built on the mapping and the store, so both are declared before it and outlive
    // it.
    const SyncICalendarMapping mapping;
    CalDavSyncEngine engine(*setup.account, mapping, tasks, SyncState::defaultPath());
    // The choice about mass deletions has to be set before run(), which does the sync.
    engine.setMassDeletion(choice);
    SyncSummary summary = engine.run();
    // explain() gets the summary before text and details are read from it, so anything it changes
    // there reaches the answer.
    setup.explain(summary);
    return {summary.ok, summary.text(), SyncTelling::details(summary), summary.massDeletion.stopped,
            summary.massDeletion.here > 0};
}

// The running organiser's answer to a sync it runs itself.
std::optional<SyncHandOver::Answer> syncThere(OrganiserLink& link, MassDeletion choice,
                                              int waitSeconds)
{
    const auto line = StoreAccess::ask(
        link, syncRequest(choice, waitSeconds), kSyncAnswerMs,
        QStringLiteral("The organiser has a dialog open; the sync waits until it closes (at "
                       "most %1 seconds)")
            .arg(waitSeconds));
    // Passed on by sync() as false, with its Answer left unchanged; an answer line that cannot be
    // read counts as a failed sync instead.
    if (!line)
        return std::nullopt;
    if (const auto answer = SyncHandOver::fromJson(*line))
        return *answer;
    return failed(QStringLiteral("the running organiser did not tell how its sync ended"));
}

} // namespace

namespace SyncCommand {

CliProgram::Commands all()
{
    return {{QStringLiteral("sync"), &sync}};
}

int sync(CliProgram& program, const CliOptions& options)
{
    if (!options.positional.isEmpty())
        return program.usageError(QStringLiteral("sync"),
                                  QStringLiteral("sync takes no arguments"));
    SyncHandOver::Answer answer;
    StoreAccess().lockedOrHandedOver([&] { answer = syncHere(options.massDeletion); },
                                     [&](OrganiserLink& link) {
                                         const auto there = syncThere(link, options.massDeletion,
                                                                      options.waitSeconds);
                                         if (there)
                                             answer = *there;
                                         return there.has_value();
                                     },
                                     [&](const QString& why) { answer = failed(why); });
    // The details, without a first paragraph that the line has told already.
    QString detail = answer.detail;
    // The part before the first blank line, or the whole detail when it has none.
    const QString first = detail.section(QStringLiteral("\n\n"), 0, 0);
    // With the text "Sync failed: no network" and the detail "no network", the detail becomes
    // empty and the reason is told once.
    if (answer.text.endsWith(first))
        detail = detail.section(QStringLiteral("\n\n"), 1);
    QString told = answer.text + QLatin1Char('\n');
    if (!detail.isEmpty())
        told += detail + QLatin1Char('\n');
    // A single deletion due here (massDeletion.here above 0) is enough for the first wording;
    // otherwise the deletions are due on the server.
    if (answer.stopped)
        told += answer.anyHere
                    ? QStringLiteral("\"orvenda-cli sync --upload-again\" sends them to the server "
                                     "again; \"orvenda-cli sync --allow-mass-delete\" deletes "
                                     "them here too.\n")
                    : QStringLiteral("\"orvenda-cli sync --upload-again\" takes them back from "
                                     "the server; \"orvenda-cli sync --allow-mass-delete\" "
                                     "deletes them there too.\n");
    if (answer.ok) {
        program.print(told);
        return 0;
    }
    // Each part of the text ends with a line feed, so exactly the last one is cut off.
    return program.dataError(told.chopped(1));
}

} // namespace SyncCommand
