#include "cli/StoreAccess.h"

#include "cli/CliProgram.h"
#include "cli/OrganiserLink.h"
#include "cli/StoreScan.h"
#include "platform/ProgramFolder.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>
#include <QThread>

#include <algorithm>

namespace {

StoreCommandResult refused(const QString& error)
{
    return {StoreCommandResult::Status::Refused, QString(), error, QString()};
}

bool isTodo(const StoreCommand& command)
{
    return command.kind == StoreCommand::Kind::TodoAdd || StoreCommands::TodoRow(command.key) > 0;
}

// Reads a task file once for a change into the table: nothing when it may be changed, else
// why not. A file that a load would shorten is not saved over. The file is mapped, not
// copied: the table's rows stay in the mapped bytes, so `file` must outlive the table (a save
// renames a new file over it, which leaves the mapped one as it was).
std::optional<QString> readForChange(GridTable& table, QFile& file,
                                     GridFile::RowWatch* watch = nullptr)
{
    const QString path = file.fileName();
    const QByteArray bytes = StoreScan::MappedBytes(file);
    bool dropped = false;
    GridFile::fromBytes(table, bytes, path, &dropped, watch);
    if (dropped)
        return QStringLiteral("%1 holds lines a load would drop (see orvenda-cli check %1)")
            .arg(path);
    return std::nullopt;
}

// The task file a change goes to.
QString fileOf(const StoreCommand& command)
{
    FilterState everything;
    const TaskStore paths(everything);
    return isTodo(command) ? paths.nondayPath() : paths.storePath();
}

// The cells of the rows the key names in the file as it is now: the to-do row, or every
// store row with the key. Nothing when the file cannot be read.
std::optional<QList<QStringList>> rowsOfKey(const StoreCommand& command, const QString& key)
{
    GridTable table;
    try {
        GridFile::LoadGridFile(table, fileOf(command));
    } catch (const FileError&) {
        return std::nullopt;
    }
    if (const int row = StoreCommands::TodoRow(key); row > 0)
        return QList<QStringList>{row < table.rowCount() ? table.row(row) : QStringList()};
    QList<QStringList> rows;
    for (int r = table.nextStoredRow(1); r < table.rowCount(); r = table.nextStoredRow(r + 1))
        if (table.cell(StoreColumn::Key, r) == key)
            rows.append(table.row(r));
    return rows;
}

// Whether the file holds the change the organiser took: the new task under its key, the task
// marked done, or the task gone (its row no longer as it was before the hand-over). A file
// that cannot be read holds nothing that can be told.
bool heldByTheFile(const StoreCommand& command, const QString& key, const QStringList& before)
{
    const auto rows = rowsOfKey(command, key);
    if (!rows)
        return false;
    const bool todo = StoreCommands::TodoRow(key) > 0;
    const int notesColumn = todo ? int(TodoColumn::Notes) : int(StoreColumn::Notes);
    const int categoryColumn = todo ? int(TodoColumn::Category) : int(StoreColumn::Category);
    const int doneColumn = todo ? int(TodoColumn::Done) : int(StoreColumn::Done);
    QString error;
    const QString notes = StoreCommands::NotesText(command.text, &error).value_or(QString());
    const auto holds = [&](const QStringList& row) {
        switch (command.kind) {
        case StoreCommand::Kind::Add:
        case StoreCommand::Kind::TodoAdd:
            return row.value(notesColumn) == notes && row.value(categoryColumn) == command.category;
        case StoreCommand::Kind::Done:
            return row.value(doneColumn) == QLatin1String("Yes");
        case StoreCommand::Kind::Delete:
            return row == before;
        }
        return false;
    };
    const bool found = std::any_of(rows->cbegin(), rows->cend(), holds);
    // A delete is held when the task as it was is found no more.
    return command.kind == StoreCommand::Kind::Delete ? !found : found;
}

} // namespace

QString StoreAccess::missingFile(const QString& path)
{
    // The organiser's own words ("Grid.grd file not found!"), and where orvenda-cli looked.
    QString name = QFileInfo(path).fileName();
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return QStringLiteral("%1 file not found! (looked in %2; ORVENDA_HOME names another data "
                          "folder)")
        .arg(name, QFileInfo(path).absolutePath());
}

QString StoreAccess::writeProblem(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return QStringLiteral("no folder %1").arg(folder.filePath());
    if (file.isDir())
        return QStringLiteral("it is a folder");
    if (!folder.isWritable())
        return QStringLiteral("the folder %1 is not writable").arg(folder.filePath());
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is read-only");
    // Room for the file once more beside itself, as the atomic write needs.
    const QStorageInfo disk(folder.filePath());
    if (disk.isValid() && disk.bytesAvailable() <= std::max<qint64>(file.size(), 64 * 1024))
        return QStringLiteral("the disk is full");
    return QStringLiteral("the disk refused it");
}

QString StoreAccess::lockPath()
{
    return ProgramFolder::filePath(QStringLiteral("orvenda.lock"));
}

QString StoreAccess::socketPath()
{
    return ProgramFolder::filePath(QStringLiteral("orvenda.socket"));
}

bool StoreAccess::sendRequest(OrganiserLink& link, const QByteArray& request)
{
    return link.send("request " + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' ' +
                     request + '\n');
}

void StoreAccess::lockedOrHandedOver(const std::function<void()>& here,
                                     const std::function<bool(OrganiserLink&)>& handOver,
                                     const std::function<void(const QString&)>& refuse) const
{
    if (!QFileInfo(ProgramFolder::path()).isDir())
        return refuse(QStringLiteral("There is no data folder %1 (ORVENDA_HOME names another "
                                     "one)")
                          .arg(ProgramFolder::path()));
    QLockFile lock(lockPath());
    lock.setStaleLockTime(0);
    const QDeadlineTimer deadline(m_lockMs);
    for (;;) {
        if (lock.tryLock(0))
            return here();
        if (lock.error() != QLockFile::LockFailedError)
            return refuse(
                QStringLiteral("Cannot lock %1 (%2)").arg(lockPath(), writeProblem(lockPath())));
        OrganiserLink link;
        if (link.connectTo(socketPath()) && handOver(link))
            return;
        // Held by a process that does not listen: the organiser starting up, or another
        // orvenda-cli writing. Both let go or start listening within moments.
        if (deadline.hasExpired())
            return refuse(QStringLiteral("The task files stay locked by another program (%1)")
                              .arg(lockPath()));
        QThread::msleep(20);
    }
}

StoreCommandResult StoreAccess::apply(const StoreCommand& command) const
{
    StoreCommandResult result;
    lockedOrHandedOver([&] { result = applyHere(command); },
                       [&](OrganiserLink& link) {
                           const auto answer = handOver(link, command);
                           if (answer)
                               result = *answer;
                           return answer.has_value();
                       },
                       [&](const QString& why) {
                           result = refused(why + QStringLiteral("; nothing was changed"));
                       });
    return result;
}

StoreCommandResult StoreAccess::applyHere(const StoreCommand& command) const
{
    FilterState everything;
    TaskStore paths(everything);
    // The file read for the change outlives the tables, which keep its bytes.
    QFile file(isTodo(command) ? paths.nondayPath() : paths.storePath());
    TaskStore tasks(everything);
    // The organiser's own words for missing files, with the folder looked in.
    for (const QString& path : {tasks.storePath(), tasks.nondayPath()})
        if (!QFileInfo::exists(path))
            return refused(missingFile(path));
    try {
        // Only the file the change goes to is read, once.
        if (isTodo(command)) {
            GridTable todo;
            if (const auto why = readForChange(todo, file))
                return refused(*why + QStringLiteral("; nothing was changed"));
            tasks.nonday() = std::move(todo);
        } else {
            GridTable store;
            StoreKeyOrderWatch order;
            if (const auto why = readForChange(store, file, &order))
                return refused(*why + QStringLiteral("; nothing was changed"));
            tasks.adoptStore(std::move(store), order.held);
        }
    } catch (const FileError& e) {
        return refused(e.message());
    }
    return StoreCommands::ApplyStoreCommand(tasks, command);
}

std::optional<QByteArray> StoreAccess::ask(OrganiserLink& link, const QByteArray& request,
                                           int answerMs, const QString& heldNote)
{
    if (!sendRequest(link, request))
        return std::nullopt;
    QDeadlineTimer deadline(answerMs);
    QByteArray line;
    while (link.readLine(line, deadline) == OrganiserLink::Read::Line) {
        if (const auto progress = StoreCommands::ProgressOf(line)) {
            if (progress->held)
                CliProgram::noteNow(heldNote);
            continue;
        }
        return line;
    }
    return QByteArray();
}

std::optional<QString> StoreAccess::loadForChange(TaskStore& tasks)
{
    try {
        for (const QString& path : {tasks.storePath(), tasks.nondayPath()}) {
            if (!QFileInfo::exists(path))
                return missingFile(path);
            GridTable table;
            bool dropped = false;
            GridFile::LoadGridFile(table, path, &dropped);
            if (dropped)
                return QStringLiteral("%1 holds lines a load would drop (see orvenda-cli check "
                                      "%1); nothing was changed")
                    .arg(path);
        }
        tasks.load();
    } catch (const FileError& e) {
        return e.message();
    }
    return std::nullopt;
}

std::optional<StoreCommandResult> StoreAccess::handOver(OrganiserLink& link,
                                                        const StoreCommand& command) const
{
    const bool adds =
        command.kind == StoreCommand::Kind::Add || command.kind == StoreCommand::Kind::TodoAdd;
    // What a task to delete looks like now, to tell afterwards whether it went.
    const QStringList before =
        command.kind == StoreCommand::Kind::Delete
            ? rowsOfKey(command, command.key).value_or(QList<QStringList>()).value(0)
            : QStringList();
    if (!sendRequest(link, command.toJson()))
        return std::nullopt;
    QString key = adds ? QString() : command.key;
    bool held = false;
    bool applying = false;
    // After the request, its first line comes at once; after "held", when the dialog has
    // closed (the organiser gives up a second before this); after "applying", the save's end.
    constexpr int kSaveMs = 10000;
    QDeadlineTimer deadline(m_lockMs);
    QByteArray line;
    OrganiserLink::Read read = OrganiserLink::Read::Line;
    while ((read = link.readLine(line, deadline)) == OrganiserLink::Read::Line) {
        if (const auto progress = StoreCommands::ProgressOf(line)) {
            if (progress->held) {
                held = true;
                if (m_tell)
                    m_tell(QStringLiteral("The organiser has a dialog open; the change waits "
                                          "until it closes (at most %1 seconds)")
                               .arg(command.wait));
                deadline = QDeadlineTimer(qint64(command.wait) * 1000 + 2000);
            } else {
                applying = true;
                key = progress->key;
                deadline = QDeadlineTimer(kSaveMs);
            }
            continue;
        }
        if (const auto result = StoreCommandResult::fromJson(line))
            return *result;
        break;
    }
    QString why = QStringLiteral("The organiser's answer did not read");
    if (read == OrganiserLink::Read::Closed)
        why = QStringLiteral("The organiser ended before it answered");
    else if (read == OrganiserLink::Read::TimedOut && applying)
        why = QStringLiteral("The running organiser did not answer within %1 seconds after it "
                             "took the change")
                  .arg(kSaveMs / 1000);
    else if (read == OrganiserLink::Read::TimedOut && held)
        why = QStringLiteral("The running organiser did not take the change within the %1 "
                             "seconds it could wait")
                  .arg(command.wait);
    else if (read == OrganiserLink::Read::TimedOut)
        why = QStringLiteral("The running organiser did not answer within %1 seconds")
                  .arg(m_lockMs / 1000);
    if (!applying)
        return refused(why + QStringLiteral("; it had not taken the change: nothing was changed"));
    // The organiser took the change: the file tells whether it saved it.
    const QString file = QFileInfo(fileOf(command)).fileName();
    if (heldByTheFile(command, key, before))
        return StoreCommandResult{
            StoreCommandResult::Status::Done, key, QString(),
            QStringLiteral("%1, but %2 holds the change: saved").arg(why, file)};
    return refused(QStringLiteral("%1, and %2 does not hold the change: not saved").arg(why, file));
}
