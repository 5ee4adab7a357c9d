#include "sync/SyncState.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString SyncState::defaultPath()
{
    return ProgramFolder::filePath(QStringLiteral("caldav-sync.json"));
}

SyncState SyncState::load(const QString& path)
{
    SyncState state;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return state;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("version")).toInt() != 1)
        return state;
    state.collection = root.value(QLatin1String("collection")).toString();
    state.token = root.value(QLatin1String("token")).toString();
    const QJsonArray items = root.value(QLatin1String("items")).toArray();
    for (const QJsonValue& value : items) {
        const QJsonObject object = value.toObject();
        const QString href = object.value(QLatin1String("href")).toString();
        if (href.isEmpty())
            continue;
        Item item;
        item.uid = object.value(QLatin1String("uid")).toString();
        item.etag = object.value(QLatin1String("etag")).toString();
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
        state.items.insert(href, item);
    }
    return state;
}

bool SyncState::save(const QString& path) const
{
    QJsonArray items;
    for (auto it = this->items.cbegin(); it != this->items.cend(); ++it) {
        QJsonObject object{
            {QStringLiteral("href"), it.key()},
            {QStringLiteral("uid"), it->uid},
            {QStringLiteral("etag"), it->etag},
            {QStringLiteral("task"),
             QJsonObject{{QStringLiteral("todo"), it->task.kind == SyncTask::Kind::Todo},
                         {QStringLiteral("date"), it->task.date},
                         {QStringLiteral("time"), it->task.time},
                         {QStringLiteral("category"), it->task.category},
                         {QStringLiteral("notes"), it->task.notes},
                         {QStringLiteral("done"), it->task.done},
                         {QStringLiteral("alarm"), it->task.alarm}}}};
        if (it->recurring)
            object.insert(QStringLiteral("recurring"), true);
        items.append(object);
    }
    const QJsonObject root{{QStringLiteral("version"), 1},
                           {QStringLiteral("collection"), collection},
                           {QStringLiteral("token"), token},
                           {QStringLiteral("items"), items}};
    return WriteFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}
