#include "sync/SyncState.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject readRoot(const QString& path, bool* exists)
{
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    if (!*exists)
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

QString SyncState::defaultPath()
{
    return ProgramFolder::filePath(QStringLiteral("caldav-sync.json"));
}

SyncState SyncState::load(const QString& path)
{
    SyncState state;
    bool exists = false;
    const QJsonObject root = readRoot(path, &exists);
    if (root.value(QLatin1String("version")).toInt() != 1)
        return state;
    state.account = root.value(QLatin1String("account")).toString();
    state.collection = root.value(QLatin1String("collection")).toString();
    state.syncCollection = root.value(QLatin1String("syncCollection")).toBool();
    state.token = root.value(QLatin1String("token")).toString();
    state.merge = root.value(QLatin1String("merge")).toBool();
    const QJsonArray items = root.value(QLatin1String("items")).toArray();
    for (const QJsonValue& value : items) {
        const QJsonObject object = value.toObject();
        const QString href = object.value(QLatin1String("href")).toString();
        if (href.isEmpty())
            continue;
        Item item;
        item.uid = object.value(QLatin1String("uid")).toString();
        item.etag = object.value(QLatin1String("etag")).toString();
        item.shown = object.contains(QLatin1String("task"));
        const QJsonObject task = object.value(QLatin1String("task")).toObject();
        item.task.kind = task.value(QLatin1String("todo")).toBool() ? SyncTask::Kind::Todo
                                                                    : SyncTask::Kind::Dated;
        item.task.date = task.value(QLatin1String("date")).toInt();
        item.task.time = task.value(QLatin1String("time")).toString();
        item.task.category = task.value(QLatin1String("category")).toString();
        item.task.notes = task.value(QLatin1String("notes")).toString();
        item.task.done = task.value(QLatin1String("done")).toBool();
        item.task.alarm = task.value(QLatin1String("alarm")).toBool();
        item.recurring = object.value(QLatin1String("recurring")).toBool();
        item.unreadable = object.value(QLatin1String("unreadable")).toBool();
        state.items.insert(href, item);
    }
    return state;
}

bool SyncState::save(const QString& path) const
{
    QJsonArray items;
    for (auto it = this->items.cbegin(); it != this->items.cend(); ++it) {
        QJsonObject object{{QStringLiteral("href"), it.key()},
                           {QStringLiteral("uid"), it->uid},
                           {QStringLiteral("etag"), it->etag}};
        if (it->shown)
            object.insert(
                QStringLiteral("task"),
                QJsonObject{{QStringLiteral("todo"), it->task.kind == SyncTask::Kind::Todo},
                            {QStringLiteral("date"), it->task.date},
                            {QStringLiteral("time"), it->task.time},
                            {QStringLiteral("category"), it->task.category},
                            {QStringLiteral("notes"), it->task.notes},
                            {QStringLiteral("done"), it->task.done},
                            {QStringLiteral("alarm"), it->task.alarm}});
        if (it->recurring)
            object.insert(QStringLiteral("recurring"), true);
        if (it->unreadable)
            object.insert(QStringLiteral("unreadable"), true);
        items.append(object);
    }
    QJsonObject root{{QStringLiteral("version"), 1},
                     {QStringLiteral("account"), account},
                     {QStringLiteral("collection"), collection},
                     {QStringLiteral("syncCollection"), syncCollection},
                     {QStringLiteral("token"), token},
                     {QStringLiteral("items"), items}};
    if (merge)
        root.insert(QStringLiteral("merge"), true);
    if (WriteFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Compact)))
        return true;
    // Without its state the next sync merges too.
    return QFile::remove(path);
}

bool SyncState::requestMerge(const QString& path)
{
    bool exists = false;
    QJsonObject root = readRoot(path, &exists);
    if (!exists)
        return true;
    root.insert(QStringLiteral("merge"), true);
    if (WriteFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Compact)))
        return true;
    // Without its state the next sync merges too.
    return QFile::remove(path);
}
