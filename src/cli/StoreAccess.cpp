/*
 * Carries out a change, a sync or a calendar import on the task files, either in this process
 * under the organiser's lock file or by sending it to the organiser that holds the lock. The
 * public methods each supply the local work, the sending and the wording of a refusal, and
 * lockedOrHandedOver() picks among them. Local work loads the files through loadForChange() only
 * once the lock is held, so it starts from what was last saved.
 */
#include "cli/StoreAccess.h"

#include "platform/ProgramFolder.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"
#include "sync/CalDavSyncEngine.h"
#include "sync/SyncICalendarMapping.h"
#include "sync/SyncSetup.h"
#include "sync/SyncState.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace {

// The organiser's single-instance lock and socket in the program folder (SingleInstance).
QString lockPath()
{
    return ProgramFolder::filePath(QStringLiteral("orvenda.lock"));
}
QString socketPath()
{
    return ProgramFolder::filePath(QStringLiteral("orvenda.socket"));
}

StoreCommandResult refused(const QString& error)
{
    return {StoreCommandResult::Status::Refused, QString(), error};
}

// A file that the load would shorten is not saved over: the change is refused instead.
std::optional<QString> damage(const QString& path)
{
    // This table is thrown away; the trial load serves only to learn whether lines would be
    // dropped.
    GridTable table;
    bool dropped = false;
    GridFile::LoadGridFile(table, path, &dropped);
    if (dropped)
        return QStringLiteral("%1 holds lines a load would drop (see orvenda-cli check %1); "
                              "nothing was changed")
            .arg(path);
    return std::nullopt;
}

// Runs here() under the organiser's lock, or, while a listening organiser holds it, hands the
// request over through send() (nothing when none listens). refuse() tells why neither went.
template <typename Here, typename Send, typename Refuse>
auto lockedOrHandedOver(int waitMs, Here here, Send send, Refuse refuse) -> decltype(here())
{
    QLockFile lock(lockPath());
    // Zero turns off expiry by age. By default QLockFile takes a lock older than 30 seconds for a
    // leftover, which would break into a long sync or a running organiser.
    lock.setStaleLockTime(0);
    // The deadline is looked at only after a failed round, so even a wait of 0 makes one try at
    // the lock and one at the socket. It does not cut short here() or send().
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // The try returns at once, so each round can reach the socket too. The lock is a local of
        // this function and is released only after here() has finished.
        if (lock.tryLock(0))
            return here();
        // Only LockFailedError means that someone else holds the lock; other errors, such as a
        // folder without write permission, end the attempt at once.
        if (lock.error() != QLockFile::LockFailedError)
            return refuse(QStringLiteral("Cannot lock %1").arg(lockPath()));
        // Any value ends the loop, even one that holds a refusal, so a request that reached the
        // organiser is not sent a second time. Only an empty optional leads to another round.
        if (auto answer = send())
            return *answer;
        // Held by a process that does not listen: the organiser starting up, or another
        // orvenda-cli writing. Both let go or start listening within moments.
        if (deadline.hasExpired())
            return refuse(QStringLiteral("The task files stay locked by another program (%1)")
                              .arg(lockPath()));
        QThread::msleep(20);
    }
}

// How long a sync handed to the organiser may take before orvenda-cli gives up waiting (the
// organiser's sync goes on).
constexpr int kSyncAnswerMs = 15 * 60 * 1000;

} // namespace

StoreCommandResult StoreAccess::apply(const StoreCommand& command) const
{
    const auto refuse = [](const QString& why) {
        return refused(why + QStringLiteral("; nothing was changed"));
    };
    const auto send = [&]() -> std::optional<StoreCommandResult> {
        const auto reply = sendToOrganiser(command.toJson(), m_waitMs);
        if (!reply)
            return std::nullopt;
        if (const auto result = StoreCommandResult::fromJson(*reply))
            return *result;
        return refuse(QStringLiteral("The running organiser did not answer within %1 seconds")
                          .arg(m_waitMs / 1000));
    };
    return lockedOrHandedOver(
        m_waitMs, [&] { return applyHere(command); }, send, refuse);
}

SyncHandOver::Answer StoreAccess::sync() const
{
    const auto refuse = [](const QString& why) {
        return SyncHandOver::Answer{false, QStringLiteral("Sync failed: ") + why, why};
    };
    const auto send = [&]() -> std::optional<SyncHandOver::Answer> {
        // The long limit covers only the wait for the answer; m_waitMs still bounds the tries for
        // the lock.
        const auto reply = sendToOrganiser(SyncHandOver::request(), kSyncAnswerMs);
        if (!reply)
            return std::nullopt;
        if (const auto answer = SyncHandOver::fromJson(*reply))
            return *answer;
        return refuse(QStringLiteral("the running organiser did not tell how its sync ended"));
    };
    return lockedOrHandedOver(
        m_waitMs, [&] { return syncHere(); }, send, refuse);
}

ICalendarImportHandOver::Answer
StoreAccess::importFile(const ICalendarImportHandOver::Request& request) const
{
    const auto refuse = [](const QString& why) {
        return ICalendarImportHandOver::Answer{2, QString(),
                                               why + QStringLiteral("; nothing was "
                                                                    "imported")};
    };
    const auto send = [&]() -> std::optional<ICalendarImportHandOver::Answer> {
        const auto reply =
            sendToOrganiser(ICalendarImportHandOver::request(request), kSyncAnswerMs);
        if (!reply)
            return std::nullopt;
        if (const auto answer = ICalendarImportHandOver::fromJson(*reply))
            return *answer;
        return refuse(QStringLiteral("The running organiser did not tell how the import ended"));
    };
    const auto here = [&] {
        FilterState everything;
        TaskStore tasks(everything);
        if (const auto why = loadForChange(tasks))
            return refuse(*why);
        return ICalendarImportHandOver::run(tasks, request);
    };
    return lockedOrHandedOver(m_waitMs, here, send, refuse);
}

// Returns the reason for a refusal, so an empty optional means success and the tasks are loaded. A
// FileError becomes such a reason too, which spares the callers a try block.
std::optional<QString> StoreAccess::loadForChange(TaskStore& tasks)
{
    try {
        // The organiser's own words for missing files.
        if (!QFileInfo::exists(tasks.storePath()))
            return QStringLiteral("Grid.grd file not found!");
        if (!QFileInfo::exists(tasks.nondayPath()))
            return QStringLiteral("GridNon.grd file not found!");
        // Both files are checked before either is loaded for the change, so damage in the second
        // also stops it in time.
        for (const QString& path : {tasks.storePath(), tasks.nondayPath()})
            if (const auto why = damage(path))
                return *why;
        tasks.load();
    } catch (const FileError& e) {
        return e.message();
    }
    return std::nullopt;
}

StoreCommandResult StoreAccess::applyHere(const StoreCommand& command) const
{
    FilterState everything;
    TaskStore tasks(everything);
    // The reason goes out without apply()'s added ending, since the one for dropped lines already
    // says that nothing was changed.
    if (const auto why = loadForChange(tasks))
        return refused(*why);
    return StoreCommands::ApplyStoreCommand(tasks, command);
}

SyncHandOver::Answer StoreAccess::syncHere() const
{
    // The settings come first: without an account the sync ends before the task files are read.
    const SyncSetup setup = SyncSetup::fromSettings();
    if (!setup.account)
        return {false, setup.text, setup.detail};
    FilterState everything;
    TaskStore tasks(everything);
    if (const auto why = loadForChange(tasks))
        return {false, QStringLiteral("Sync failed: ") + *why, *why};
    const SyncICalendarMapping mapping;
    CalDavSyncEngine engine(*setup.account, mapping, tasks, SyncState::defaultPath());
    const SyncSummary summary = engine.run();
    return {summary.ok, summary.text(), SyncTelling::details(summary)};
}

std::optional<QByteArray> StoreAccess::sendToOrganiser(const QByteArray& request, int waitMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    // Nothing has been sent yet at this point, so the caller may try again. These 500 ms are not
    // part of waitMs.
    if (!socket.waitForConnected(500))
        return std::nullopt;
    // The newline ends the request, so the request itself must be a single line.
    socket.write("request " + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' ' +
                 request + '\n');
    const QDeadlineTimer deadline(waitMs);
    QByteArray reply;
    while (!reply.contains('\n') && !deadline.hasExpired()) {
        // Bytes already received are taken before waiting, as waitForReadyRead() waits for new
        // ones. The wait is at least 1 ms because the deadline can pass just after the loop's own
        // check.
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        // A reply may arrive in pieces, so they are gathered until a newline shows up.
        reply += socket.readAll();
    }
    socket.abort();
    // Only a complete line counts: "abc\nd" gives "abc", while "abc" without a newline has index
    // -1, raised to 0, and gives an empty answer. That differs from the empty optional above,
    // which stands for no connection.
    return reply.left(std::max<qsizetype>(0, reply.indexOf('\n')));
}
