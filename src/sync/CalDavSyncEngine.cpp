#include "sync/CalDavSyncEngine.h"

#include "platform/DateTimeFormat.h"
#include "store/FileError.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "sync/CalDavError.h"
#include "sync/SyncTaskMapping.h"

#include <QFileInfo>
#include <QMultiHash>
#include <QSet>

#include <algorithm>

namespace {

const QString kConflictPrefix = QStringLiteral("Conflict copy: ");
// Above this many unmatched pairs the likeness search is skipped (every unmatched task
// then counts as deleted on one side and new on the other; nothing is lost either way).
constexpr qint64 kMaxPairings = 4'000'000;
constexpr int kMaxUidAttempts = 3;

QString yesNo(bool flag)
{
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

bool isYes(const QString& text)
{
    return text.trimmed().compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

SyncTask readDated(const GridTable& store, int row)
{
    SyncTask task;
    task.kind = SyncTask::Kind::Dated;
    task.date = KeyDate(store.cell(StoreColumn::Key, row));
    // The time in the one form the calendar objects give back, so that an unchanged task
    // compares equal whatever way its time was typed.
    task.time = store.cell(StoreColumn::Time, row);
    bool ok = false;
    const QTime time = StrToTime(task.time.trimmed(), &ok);
    if (ok && !task.time.trimmed().isEmpty())
        task.time = FormatTime(QStringLiteral("t"), time);
    task.category = store.cell(StoreColumn::Category, row);
    task.notes = store.cell(StoreColumn::Notes, row);
    task.done = isYes(store.cell(StoreColumn::Done, row));
    task.alarm = isYes(store.cell(StoreColumn::Alarm, row));
    return task;
}

SyncTask readTodo(const GridTable& todo, int row)
{
    SyncTask task;
    task.kind = SyncTask::Kind::Todo;
    task.category = todo.cell(TodoColumn::Category, row);
    task.notes = todo.cell(TodoColumn::Notes, row);
    task.done = isYes(todo.cell(TodoColumn::Done, row));
    return task;
}

QString firstLine(const QString& notes)
{
    return notes.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
}

// How many characters two notes share at their start and end (at most 255 each).
int notesLikeness(const QString& a, const QString& b)
{
    const qsizetype most = std::min<qsizetype>({a.size(), b.size(), 255});
    int prefix = 0;
    while (prefix < most && a.at(prefix) == b.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < most - prefix && a.at(a.size() - 1 - suffix) == b.at(b.size() - 1 - suffix))
        ++suffix;
    return prefix + suffix;
}

// Whether task b may be task a edited here, and how alike they are: the fields they share
// first, then how much of the notes.
bool alike(const SyncTask& a, const SyncTask& b, int* score)
{
    if (a.kind != b.kind)
        return false;
    // Notes with the same first line count as the same notes edited (completing a task adds
    // lines to its notes).
    const bool sameNotes =
        a.notes == b.notes || firstLine(a.notes).trimmed() == firstLine(b.notes).trimmed();
    int same = (a.category == b.category) + sameNotes + (a.done == b.done);
    bool enough = same >= 2;
    if (a.kind == SyncTask::Kind::Dated) {
        same += (a.date == b.date) + (a.time == b.time) + (a.alarm == b.alarm);
        enough = same >= 4 || (same >= 3 && (sameNotes || a.date == b.date));
    }
    *score = same * 1000 + notesLikeness(a.notes, b.notes);
    return enough;
}

bool isTokenRefused(int status)
{
    return status == 400 || status == 403 || status == 409 || status == 412;
}

} // namespace

struct CalDavSyncEngine::LocalRow
{
    SyncTask task;
    int row = -1; // data row of the store or the to-do list
    QString href; // bound object; empty for a task new here
    bool changed = false;
    bool removed = false;
};

CalDavSyncEngine::CalDavSyncEngine(const CalDavAccount& account, const SyncTaskMapping& mapping,
                                   TaskStore& tasks, const QString& statePath)
    : m_account(account), m_mapping(mapping), m_tasks(tasks), m_statePath(statePath)
{}

void CalDavSyncEngine::step()
{
    if (m_cancel && m_cancel->load())
        throw CalDavError(0, QStringLiteral("The sync was stopped."));
    ++m_stepsDone;
    if (m_progress)
        m_progress(m_stepsDone, std::max(m_stepsDone, m_stepsPlanned));
}

SyncSummary CalDavSyncEngine::run()
{
    SyncSummary summary = exchange();
    commit(summary);
    return summary;
}

SyncSummary CalDavSyncEngine::exchange()
{
    SyncSummary summary;
    if (!m_localChangeTime.isValid()) {
        const QDateTime store = QFileInfo(m_tasks.storePath()).lastModified();
        const QDateTime todo = QFileInfo(m_tasks.nondayPath()).lastModified();
        m_localChangeTime = std::max(store, todo);
    }
    m_stepsDone = 0;
    m_stepsPlanned = 0;
    m_state = SyncState::load(m_statePath);
    m_localChanged = false;
    try {
        runSteps(m_state, summary, m_localChanged);
        summary.ok = true;
    } catch (const CalDavError& error) {
        summary.ok = false;
        summary.errorStatus = error.status();
        summary.error = error.message();
        summary.errorDetail = error.detail();
    }
    return summary;
}

void CalDavSyncEngine::commit(SyncSummary& summary)
{
    // The task files first: the state must never claim more than they hold.
    if (m_localChanged) {
        try {
            m_tasks.SortGridStore();
            m_tasks.saveNonday();
        } catch (const FileError& error) {
            summary.ok = false;
            summary.error = error.message();
            return;
        }
    }
    if (!m_state.save(m_statePath) && summary.ok) {
        summary.ok = false;
        summary.error = QStringLiteral("The sync state could not be saved in %1.").arg(m_statePath);
    }
}

void CalDavSyncEngine::runSteps(SyncState& state, SyncSummary& summary, bool& localChanged)
{
    CalDavClient client(m_account);
    client.setCancelFlag(m_cancel);
    const CalDavClient::Collection collection = client.discover();
    const QString collectionUrl = collection.url.toString();
    if (state.collection != collectionUrl) {
        state = SyncState{};
        state.collection = collectionUrl;
    }

    // 1. What changed on the server since the last sync.
    QHash<QString, QString> remoteChanged; // href -> etag
    QSet<QString> remoteRemoved;
    QString newToken;
    bool complete = false; // the listing holds every object
    bool listed = false;
    if (collection.syncCollection) {
        try {
            const CalDavClient::Changes changes =
                client.syncCollection(collection.url, state.token);
            remoteChanged = changes.changed;
            for (const QString& href : changes.removed)
                remoteRemoved.insert(href);
            newToken = changes.token;
            complete = state.token.isEmpty();
            listed = true;
        } catch (const CalDavError& error) {
            if (state.token.isEmpty() || !isTokenRefused(error.status()))
                throw;
        }
        if (!listed) { // the server forgot our token: list everything
            const CalDavClient::Changes changes = client.syncCollection(collection.url, {});
            remoteChanged = changes.changed;
            newToken = changes.token;
            complete = listed = true;
        }
    }
    if (!listed) {
        remoteChanged = client.listEtags(collection.url);
        complete = true;
    }
    step();
    if (complete)
        for (auto it = state.items.cbegin(); it != state.items.cend(); ++it)
            if (!remoteChanged.contains(it.key()))
                remoteRemoved.insert(it.key());
    for (auto it = remoteChanged.begin(); it != remoteChanged.end();) {
        const auto known = state.items.constFind(it.key());
        if (known != state.items.cend() && known->etag == it.value())
            it = remoteChanged.erase(it); // unchanged, or our own write
        else
            ++it;
    }
    for (auto it = remoteRemoved.begin(); it != remoteRemoved.end();) {
        if (state.items.contains(*it))
            ++it;
        else
            it = remoteRemoved.erase(it);
    }

    // 2. The local tasks, bound to the objects they were synced as.
    GridTable& store = m_tasks.store();
    GridTable& todo = m_tasks.nonday();
    QList<LocalRow> rows;
    for (int r = 1; r < store.rowCount(); ++r)
        if (!store.cell(StoreColumn::Key, r).trimmed().isEmpty())
            rows.append(LocalRow{readDated(store, r), r, {}});
    for (int r = 1; r < todo.rowCount(); ++r)
        if (!todo.isRowEmpty(r))
            rows.append(LocalRow{readTodo(todo, r), r, {}});

    QHash<QString, int> rowOf; // href -> index into rows
    {
        QMultiHash<QByteArray, QString> byHash;
        for (auto it = state.items.cbegin(); it != state.items.cend(); ++it)
            byHash.insert(it->task.contentHash(), it.key());
        for (int i = 0; i < rows.size(); ++i) {
            const auto found = byHash.find(rows[i].task.contentHash());
            if (found == byHash.end())
                continue;
            rows[i].href = found.value();
            rowOf.insert(found.value(), i);
            byHash.erase(found);
        }
        // Edited tasks: the unmatched pairs most alike, best first.
        QStringList lostHrefs;
        for (auto it = state.items.cbegin(); it != state.items.cend(); ++it)
            if (!rowOf.contains(it.key()))
                lostHrefs << it.key();
        QList<int> newRows;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].href.isEmpty())
                newRows << i;
        if (qint64(lostHrefs.size()) * newRows.size() <= kMaxPairings) {
            struct Pairing
            {
                int score;
                int href;
                int row;
            };
            std::vector<Pairing> pairings;
            for (int h = 0; h < lostHrefs.size(); ++h)
                for (int r = 0; r < newRows.size(); ++r) {
                    int score = 0;
                    if (alike(state.items.value(lostHrefs[h]).task, rows[newRows[r]].task, &score))
                        pairings.push_back({score, h, r});
                }
            std::stable_sort(pairings.begin(), pairings.end(),
                             [](const Pairing& a, const Pairing& b) { return a.score > b.score; });
            for (const Pairing& pairing : pairings) {
                const QString& href = lostHrefs[pairing.href];
                LocalRow& row = rows[newRows[pairing.row]];
                if (rowOf.contains(href) || !row.href.isEmpty())
                    continue;
                row.href = href;
                row.changed = true;
                rowOf.insert(href, newRows[pairing.row]);
            }
        }
    }

    // 3. Fetch what changed on the server, and the current text of what we will rewrite.
    QStringList wanted = remoteChanged.keys();
    for (auto it = state.items.cbegin(); it != state.items.cend(); ++it) {
        if (remoteChanged.contains(it.key()) || remoteRemoved.contains(it.key()))
            continue;
        const int index = rowOf.value(it.key(), -1);
        if ((index >= 0 && rows[index].changed) || (index < 0 && it->recurring))
            wanted << it.key();
    }
    QHash<QString, CalDavClient::Object> fetched;
    if (!wanted.isEmpty()) {
        const QList<CalDavClient::Object> objects = client.multiget(collection.url, wanted);
        for (const CalDavClient::Object& object : objects)
            fetched.insert(object.href, object);
        step();
    }
    for (auto it = remoteChanged.begin(); it != remoteChanged.end();) {
        if (fetched.contains(it.key())) {
            ++it;
            continue;
        }
        if (state.items.contains(it.key()))
            remoteRemoved.insert(it.key()); // gone between the listing and the fetch
        it = remoteChanged.erase(it);
    }

    // 4. Put the server's changes into the task tables.
    QHash<int, int> lastSequence; // date -> highest sequence in the store
    for (int r = 1; r < store.rowCount(); ++r) {
        const QString& key = store.cell(StoreColumn::Key, r);
        const qsizetype dot = key.indexOf(QLatin1Char('.'));
        const int sequence = dot < 0 ? 0 : key.mid(dot + 1).toInt();
        int& last = lastSequence[KeyDate(key)];
        last = std::max(last, sequence);
    }
    auto nextKey = [&](int date) {
        int& last = lastSequence[date];
        last = last < 100 ? 100 : last + 1;
        return MakeKey(date, last);
    };
    auto writeRow = [&](int row, const SyncTask& task, bool newKey) {
        if (task.kind == SyncTask::Kind::Dated) {
            if (newKey)
                store.setCell(StoreColumn::Key, row, nextKey(task.date));
            store.setCell(StoreColumn::Time, row, task.time);
            store.setCell(StoreColumn::Category, row, task.category);
            store.setCell(StoreColumn::Notes, row, task.notes);
            store.setCell(StoreColumn::Done, row, yesNo(task.done));
            store.setCell(StoreColumn::Alarm, row, yesNo(task.alarm));
        } else {
            todo.setCell(TodoColumn::Category, row, task.category);
            todo.setCell(TodoColumn::Notes, row, task.notes);
            todo.setCell(TodoColumn::Done, row, yesNo(task.done));
        }
        localChanged = true;
    };
    auto addRow = [&](const SyncTask& task, const QString& href) {
        GridTable& table = task.kind == SyncTask::Kind::Dated ? store : todo;
        int row = table.rowCount();
        if (task.kind == SyncTask::Kind::Todo && row == 2 && table.isRowEmpty(1))
            row = 1; // the to-do list's empty placeholder row
        else
            table.appendRow();
        writeRow(row, task, true);
        LocalRow local{task, row, href};
        rows.append(local);
        if (!href.isEmpty())
            rowOf.insert(href, int(rows.size()) - 1);
    };
    auto replaceRow = [&](LocalRow& local, const SyncTask& task) {
        if (local.task.kind != task.kind) {
            local.removed = true;
            local.href.clear();
            return false;
        }
        const bool newKey = task.kind == SyncTask::Kind::Dated && task.date != local.task.date;
        writeRow(local.row, task, newKey);
        local.task = task;
        return true;
    };
    auto conflictCopy = [&](SyncTask task) {
        ++summary.conflicts;
        summary.conflictTasks << firstLine(task.notes);
        if (!task.notes.startsWith(kConflictPrefix))
            task.notes = kConflictPrefix + task.notes;
        addRow(task, {}); // sent to the server below as a new task
    };

    struct Push
    {
        enum Kind
        {
            Update,
            Delete
        } kind;
        QString href;
        QString etag;
        SyncTask task;
        QByteArray previous;
    };
    QList<Push> pushes;

    const QStringList known = state.items.keys();
    for (const QString& href : known) {
        SyncState::Item item = state.items.value(href);
        const int index = rowOf.value(href, -1);
        const bool deletedHere = index < 0;
        const bool changedHere = !deletedHere && rows[index].changed;
        if (remoteRemoved.contains(href)) {
            state.items.remove(href);
            if (deletedHere)
                continue;
            if (changedHere) {
                rows[index].href.clear(); // changed here: kept and sent again as new
            } else {
                rows[index].removed = true;
                ++summary.removedHere;
            }
            continue;
        }
        const auto object = fetched.constFind(href);
        const bool changedThere =
            remoteChanged.contains(href) || (object != fetched.cend() && object->etag != item.etag);
        SyncTaskMapping::Parsed parsed;
        if (object != fetched.cend())
            parsed = m_mapping.fromCalendarObject(object->data);
        if (changedThere) {
            if (!parsed.ok)
                continue; // nothing we can show; left as it is on both sides
            const SyncState::Item updated{parsed.uid, object->etag, parsed.task, parsed.recurring};
            if (deletedHere) { // changed there, deleted here: kept
                addRow(parsed.task, href);
                state.items.insert(href, updated);
                ++summary.received;
            } else if (!changedHere) {
                if (replaceRow(rows[index], parsed.task)) {
                    state.items.insert(href, updated);
                } else {
                    state.items.remove(href);
                    addRow(parsed.task, href);
                    state.items.insert(href, updated);
                }
                ++summary.received;
            } else if (rows[index].task == parsed.task) {
                state.items.insert(href, updated); // the same change on both sides
            } else {
                const SyncTask here = rows[index].task;
                const bool serverWins = parsed.recurring || !parsed.lastModified.isValid() ||
                                        parsed.lastModified >= m_localChangeTime;
                if (serverWins) {
                    if (!replaceRow(rows[index], parsed.task))
                        addRow(parsed.task, href);
                    state.items.insert(href, updated);
                    ++summary.received;
                    conflictCopy(here);
                } else {
                    item.etag = object->etag;
                    item.recurring = parsed.recurring;
                    state.items.insert(href, item);
                    pushes.append(Push{Push::Update, href, object->etag, here, object->data});
                    conflictCopy(parsed.task);
                }
            }
            continue;
        }
        // Unchanged on the server.
        if (deletedHere) {
            if (item.recurring) { // never deleted by us: shown again
                if (parsed.ok) {
                    addRow(parsed.task, href);
                    ++summary.received;
                }
            } else {
                pushes.append(Push{Push::Delete, href, item.etag, {}, {}});
            }
        } else if (changedHere) {
            if (item.recurring) {
                const SyncTask here = rows[index].task;
                if (parsed.ok && replaceRow(rows[index], parsed.task)) {
                    conflictCopy(here);
                }
            } else {
                pushes.append(Push{Push::Update, href, item.etag, rows[index].task,
                                   object != fetched.cend() ? object->data : QByteArray()});
            }
        }
    }
    // Objects new on the server; one equal to a task new here is bound to it, not doubled.
    QMultiHash<QByteArray, int> unbound;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].href.isEmpty() && !rows[i].removed)
            unbound.insert(rows[i].task.contentHash(), i);
    for (auto it = remoteChanged.cbegin(); it != remoteChanged.cend(); ++it) {
        if (state.items.contains(it.key()))
            continue;
        const CalDavClient::Object& object = fetched[it.key()];
        const SyncTaskMapping::Parsed parsed = m_mapping.fromCalendarObject(object.data);
        if (!parsed.ok)
            continue;
        state.items.insert(it.key(),
                           SyncState::Item{parsed.uid, object.etag, parsed.task, parsed.recurring});
        const auto same = unbound.find(parsed.task.contentHash());
        if (same != unbound.end()) {
            rows[same.value()].href = it.key();
            unbound.erase(same);
            continue;
        }
        addRow(parsed.task, it.key());
        ++summary.received;
    }
    state.token = newToken;

    // The deletions in the tables, before anything can fail on the way out.
    QList<SyncTask> created;
    std::vector<int> storeRemovals;
    std::vector<int> todoRemovals;
    for (const LocalRow& row : std::as_const(rows)) {
        if (row.removed) {
            (row.task.kind == SyncTask::Kind::Dated ? storeRemovals : todoRemovals)
                .push_back(row.row);
        } else if (row.href.isEmpty()) {
            created << row.task;
        }
    }
    for (auto* removals : {&storeRemovals, &todoRemovals}) {
        GridTable& table = removals == &storeRemovals ? store : todo;
        std::sort(removals->rbegin(), removals->rend());
        for (const int row : *removals)
            table.removeRow(row);
        if (!removals->empty())
            localChanged = true;
        if (table.rowCount() < 2)
            table.setRowCount(2);
    }

    // 5. Send the changes made here: the deletions one by one, then the changed and the new
    // tasks with several PUTs under way at once.
    m_stepsPlanned = m_stepsDone + int(pushes.size() + created.size());
    QList<CalDavClient::PutJob> updates;
    for (qsizetype i = 0; i < pushes.size(); ++i) {
        const Push& push = pushes.at(i);
        if (push.kind == Push::Delete) {
            if (client.remove(collection.url, push.href, push.etag)) {
                state.items.remove(push.href);
                ++summary.removedThere;
            }
            step();
            continue;
        }
        const QString uid = state.items.value(push.href).uid;
        updates.append(
            CalDavClient::PutJob{push.href,
                                 m_mapping.toCalendarObject(push.task, uid, push.previous),
                                 push.etag,
                                 int(i),
                                 CalDavClient::PutResult::PreconditionFailed,
                                 {}});
    }
    client.putAll(collection.url, updates, [&](const CalDavClient::PutJob& job) {
        // A 412 leaves the state as it was: the next run sees the server's change.
        if (job.result == CalDavClient::PutResult::Stored) {
            SyncState::Item item = state.items.value(job.href);
            item.etag = job.newEtag;
            item.task = pushes.at(job.tag).task;
            state.items.insert(job.href, item);
            ++summary.sent;
        }
        step();
    });

    // New tasks: the object's name follows from its UID, which follows from the task, so a
    // name the server already has may be this task sent by a run that stopped before it saved
    // its state; otherwise the next UID is tried.
    QHash<QString, int> occurrences; // UID -> tasks that took it in this run
    auto nextName = [&](const SyncTask& task, QString* uid) {
        const QString first = m_mapping.newUid(task, 1);
        const int occurrence = ++occurrences[first];
        *uid = occurrence == 1 ? first : m_mapping.newUid(task, occurrence);
        // The object's name: the UID's letters and digits before any "@".
        QString name;
        for (const QChar c : uid->section(QLatin1Char('@'), 0, 0))
            if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-'))
                name += c;
        return client.hrefOf(collection.url, name + QStringLiteral(".ics"));
    };
    QList<CalDavClient::PutJob> creations;
    QStringList uids; // by tag
    QList<int> attempts(created.size(), 0);
    QSet<QString> taken; // hrefs of this run's creations
    for (int t = 0; t < created.size(); ++t) {
        QString uid;
        QString href;
        while (attempts[t] < kMaxUidAttempts) {
            ++attempts[t];
            href = nextName(created.at(t), &uid);
            if (!state.items.contains(href) && !taken.contains(href))
                break;
            href.clear();
        }
        uids << uid;
        if (href.isEmpty()) {
            step();
            continue;
        }
        taken.insert(href);
        creations.append(CalDavClient::PutJob{href,
                                              m_mapping.toCalendarObject(created.at(t), uid, {}),
                                              {},
                                              t,
                                              CalDavClient::PutResult::PreconditionFailed,
                                              {}});
    }
    QList<int> refused; // tags of the new tasks whose name the server has
    client.putAll(collection.url, creations, [&](const CalDavClient::PutJob& job) {
        if (job.result == CalDavClient::PutResult::Stored) {
            state.items.insert(job.href, SyncState::Item{uids.at(job.tag), job.newEtag,
                                                         created.at(job.tag), false});
            ++summary.sent;
            step();
        } else {
            refused << job.tag;
        }
    });
    std::sort(refused.begin(), refused.end());
    QHash<int, QString> hrefOfTag;
    if (!refused.isEmpty())
        for (const CalDavClient::PutJob& job : std::as_const(creations))
            hrefOfTag.insert(job.tag, job.href);
    for (const int t : std::as_const(refused)) {
        const SyncTask& task = created.at(t);
        QString href = hrefOfTag.value(t);
        QString uid = uids.at(t);
        for (;;) {
            const QList<CalDavClient::Object> there = client.multiget(collection.url, {href});
            if (!there.isEmpty()) {
                const SyncTaskMapping::Parsed parsed =
                    m_mapping.fromCalendarObject(there.first().data);
                if (parsed.ok && parsed.task == task) {
                    state.items.insert(href, SyncState::Item{uid, there.first().etag, task, false});
                    break;
                }
            }
            href.clear();
            while (href.isEmpty() && attempts[t] < kMaxUidAttempts) {
                ++attempts[t];
                href = nextName(task, &uid);
                if (state.items.contains(href))
                    href.clear();
            }
            if (href.isEmpty())
                break;
            QString etag;
            if (client.put(collection.url, href, m_mapping.toCalendarObject(task, uid, {}), {},
                           &etag) == CalDavClient::PutResult::Stored) {
                state.items.insert(href, SyncState::Item{uid, etag, task, false});
                ++summary.sent;
                break;
            }
        }
        step();
    }
}
