#include "cli/StoreAccess.h"

#include "platform/ProgramFolder.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"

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
    GridTable table;
    bool dropped = false;
    GridFile::LoadGridFile(table, path, &dropped);
    if (dropped)
        return QStringLiteral("%1 holds lines a load would drop (see orvenda-cli check %1); "
                              "nothing was changed")
            .arg(path);
    return std::nullopt;
}

} // namespace

StoreCommandResult StoreAccess::apply(const StoreCommand& command) const
{
    QLockFile lock(lockPath());
    lock.setStaleLockTime(0);
    const QDeadlineTimer deadline(m_waitMs);
    for (;;) {
        if (lock.tryLock(0))
            return applyHere(command);
        if (lock.error() != QLockFile::LockFailedError)
            return refused(QStringLiteral("Cannot lock %1; nothing was changed").arg(lockPath()));
        bool connected = false;
        if (auto answer = sendToOrganiser(command, &connected))
            return *answer;
        if (connected)
            return refused(QStringLiteral("The running organiser did not answer within %1 "
                                          "seconds; nothing was changed")
                               .arg(m_waitMs / 1000));
        // Held by a process that does not listen: the organiser starting up, or another
        // orvenda-cli writing. Both let go or start listening within moments.
        if (deadline.hasExpired())
            return refused(QStringLiteral("The task files stay locked by another program "
                                          "(%1); nothing was changed")
                               .arg(lockPath()));
        QThread::msleep(20);
    }
}

StoreCommandResult StoreAccess::applyHere(const StoreCommand& command) const
{
    FilterState everything;
    TaskStore tasks(everything);
    try {
        // The organiser's own words for missing files.
        if (!QFileInfo::exists(tasks.storePath()))
            return refused(QStringLiteral("Grid.grd file not found!"));
        if (!QFileInfo::exists(tasks.nondayPath()))
            return refused(QStringLiteral("GridNon.grd file not found!"));
        for (const QString& path : {tasks.storePath(), tasks.nondayPath()})
            if (const auto why = damage(path))
                return refused(*why);
        tasks.load();
    } catch (const FileError& e) {
        return refused(e.message());
    }
    return StoreCommands::ApplyStoreCommand(tasks, command);
}

std::optional<StoreCommandResult> StoreAccess::sendToOrganiser(const StoreCommand& command,
                                                               bool* connected) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    *connected = socket.waitForConnected(500);
    if (!*connected)
        return std::nullopt;
    socket.write("request " + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' ' +
                 command.toJson() + '\n');
    const QDeadlineTimer deadline(m_waitMs);
    QByteArray reply;
    while (!reply.contains('\n') && !deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        reply += socket.readAll();
    }
    socket.abort();
    if (!reply.contains('\n'))
        return std::nullopt;
    return StoreCommandResult::fromJson(reply.left(reply.indexOf('\n')));
}
