/*
 * Carries the record of the last sync between memory and a compact JSON file. load hands the
 * file's bytes to fromBytes, and save passes what toBytes builds to an atomic write. taskOf and
 * jsonOf are the two halves of one task's format, as fromBytes and toBytes are for the whole
 * state, so a key changed in one half must change in the other. requestMerge edits the JSON itself
 * without building a SyncState, which leaves the file's other keys as they stand.
 */
#include "sync/SyncState.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A missing key, or one of the wrong type, reads as false, 0 or an empty text, so an empty object
// gives the same task as SyncTask{}.
SyncTask taskOf(const QJsonObject& task)
{
    SyncTask out;
    out.kind =
        task.value(QLatin1String("todo")).toBool() ? SyncTask::Kind::Todo : SyncTask::Kind::Dated;
    out.date = task.value(QLatin1String("date")).toInt();
    out.time = task.value(QLatin1String("time")).toString();
    out.category = task.value(QLatin1String("category")).toString();
    out.notes = task.value(QLatin1String("notes")).toString();
    out.done = task.value(QLatin1String("done")).toBool();
    out.alarm = task.value(QLatin1String("alarm")).toBool();
    return out;
}

// The kind is stored as a yes or no, so a third Kind would read back as Dated.
QJsonObject jsonOf(const SyncTask& task)
{
    return QJsonObject{{QStringLiteral("todo"), task.kind == SyncTask::Kind::Todo},
                       {QStringLiteral("date"), task.date},
                       {QStringLiteral("time"), task.time},
                       {QStringLiteral("category"), task.category},
                       {QStringLiteral("notes"), task.notes},
                       {QStringLiteral("done"), task.done},
                       {QStringLiteral("alarm"), task.alarm}};
}

// exists tells only whether the file opened: one that opens but holds no JSON object gives an
// empty root with exists true.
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromBytes(file.readAll());
}

SyncState SyncState::fromBytes(const QByteArray& bytes)
{
    SyncState state;
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    // Bytes that are not JSON end here too: they give an empty object, whose version reads as 0.
    // toBytes has to write the same number that is tested here.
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
        // The href is the key of items, so an entry without one has no place and is skipped; of
        // two entries with the same href the later one wins.
        const QString href = object.value(QLatin1String("href")).toString();
        if (href.isEmpty())
            continue;
        Item item;
        item.uid = object.value(QLatin1String("uid")).toString();
        item.etag = object.value(QLatin1String("etag")).toString();
        // shown has no key of its own: toBytes writes "task" only for a shown item, so the key's
        // presence is the flag.
        item.shown = object.contains(QLatin1String("task"));
        item.task = taskOf(object.value(QLatin1String("task")).toObject());
        item.recurring = object.value(QLatin1String("recurring")).toBool();
        item.unreadable = object.value(QLatin1String("unreadable")).toBool();
        item.lost = object.value(QLatin1String("lost")).toBool();
        item.text = object.value(QLatin1String("text")).toString().toUtf8();
        // The key alone marks a series, even with an empty array, so a series without occurrences
        // stays one after a save and a load.
        if (object.contains(QLatin1String("series"))) {
            // A series stands for its occurrences, never for one task of its own.
            item.series = true;
            item.shown = false;
            item.task = SyncTask{};
            item.seriesFrom = object.value(QLatin1String("from")).toInt();
            for (const QJsonValue& o : object.value(QLatin1String("series")).toArray())
                item.occurrences.insert(
                    o.toObject().value(QLatin1String("id")).toString(),
                    taskOf(o.toObject().value(QLatin1String("task")).toObject()));
        }
        state.items.insert(href, item);
    }
    return state;
}

bool SyncState::save(const QString& path) const
{
    return WriteFileAtomically(path, toBytes());
}

QByteArray SyncState::toBytes() const
{
    QJsonArray items;
    // The member needs this-> because the local array has the same name. A QHash has no fixed
    // order, so two saves of the same state may list the items differently.
    for (auto it = this->items.cbegin(); it != this->items.cend(); ++it) {
        QJsonObject object{{QStringLiteral("href"), it.key()},
                           {QStringLiteral("uid"), it->uid},
                           {QStringLiteral("etag"), it->etag}};
        if (it->shown)
            object.insert(QStringLiteral("task"), jsonOf(it->task));
        if (it->series) {
            QJsonArray occurrences;
            for (auto o = it->occurrences.cbegin(); o != it->occurrences.cend(); ++o)
                occurrences.append(QJsonObject{{QStringLiteral("id"), o.key()},
                                               {QStringLiteral("task"), jsonOf(*o)}});
            object.insert(QStringLiteral("series"), occurrences);
            object.insert(QStringLiteral("from"), it->seriesFrom);
        }
        // From here on a key is written only when it says something; fromBytes reads a missing one
        // as empty or false.
        if (!it->text.isEmpty())
            object.insert(QStringLiteral("text"), QString::fromUtf8(it->text));
        if (it->recurring)
            object.insert(QStringLiteral("recurring"), true);
        if (it->unreadable)
            object.insert(QStringLiteral("unreadable"), true);
        if (it->lost)
            object.insert(QStringLiteral("lost"), true);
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
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Without a file there is nothing to mark: load then gives an empty state, and that already leads
// to matching by content.
bool SyncState::requestMerge(const QString& path)
{
    bool exists = false;
    QJsonObject root = readRoot(path, &exists);
    if (!exists)
        return true;
    // If the file held no JSON object, the root now has "merge" alone. It then lacks a version, so
    // load takes it for an empty state.
    root.insert(QStringLiteral("merge"), true);
    // A failed atomic write leaves the old file, which may lack the mark and would let the next
    // sync delete as usual, so that file has to go.
    if (WriteFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Compact)))
        return true;
    // Without its state the next sync merges too.
    return QFile::remove(path);
}
