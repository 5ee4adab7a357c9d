#include "sync/CalDavSyncEngine.h"

#include "platform/DateTimeFormat.h"
#include "store/FileError.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "sync/CalDavError.h"
#include "sync/CalendarServer.h"
#include "sync/SyncTaskMapping.h"

#include <QFileInfo>
#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

const QString kConflictPrefix = QStringLiteral("Conflict copy: ");
// Above this many unmatched pairs the likeness search is skipped (every unmatched task
// then counts as deleted on one side and new on the other; nothing is lost either way).
constexpr qint64 kMaxPairings = 4'000'000;
constexpr int kMaxUidAttempts = 3;
// A calendar object larger than this is not read (a task here cannot hold it sensibly); it
// stays on the server as it is.
constexpr qsizetype kMaxObjectBytes = 1024 * 1024;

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
    task.time = store.cell(StoreColumn::Time, row);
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
    // The first line names the task: a pair that shares it goes before any pair that shares
    // more of the other fields.
    *score = (sameNotes ? 1'000'000 : 0) + same * 1000 + notesLikeness(a.notes, b.notes);
    return enough;
}

// The server no longer knows the sync token.
bool isTokenRefused(int status)
{
    return status == 400 || status == 403 || status == 409 || status == 412;
}

// A refusal of a request to the collection that may mean the collection is gone or moved
// (as opposed to a wrong password, a failing server or no connection).
bool mayBeGone(int status)
{
    return (status >= 400 && status < 500 && status != 401 && status != 407 && status != 429) ||
           status == 501;
}

} // namespace

// One sync, phase by phase: open the collection, list what changed there, bind the tasks here
// to what was synced, fetch the objects needed, plan every change, check the deletions, apply
// the plan here, and send the changes made here.
class CalDavSyncEngine::Run final
{
public:
    struct Context
    {
        CalendarServer& server;
        const SyncTaskMapping& mapping;
        TaskStore& tasks;
        SyncState& state;
        SyncSummary& summary;
        QString accountKey;
        QDateTime localChangeTime;
        MassDeletion massDeletion;
        std::function<void(int, int)> progress;
        const std::atomic_bool* cancel;
        bool& localChanged; // the task tables were changed
        bool& applied;      // the plan went into the tables and the state
    };
    explicit Run(const Context& context) : m(context) {}

    void openCollection();
    void listChanges();
    void bindLocalTasks();
    void fetchObjects();
    void plan();
    // False when the plan deletes too much to go on without the user's word.
    bool checkDeletions();
    void applyHere();
    void sendDeletions();
    void sendUpdates();
    void sendNewTasks();
    void refreshToken();

private:
    struct LocalRow
    {
        SyncTask task; // canonical
        int row = -1;  // data row of the store or the to-do list
        QString href;  // bound object; empty for a task new here
        bool changed = false;
    };
    // A task to put into the tables; bound to href when it came from there (else it is also
    // sent there as new).
    struct Arrival
    {
        SyncTask task;
        QString href;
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

    void step();
    void discoverCollection();
    void listOnce();
    void takeChanges(const CalendarServer::Changes& changes, bool complete);
    void planKnownObject(const QString& href);
    void planNewObjects();
    // The object's content, read once.
    const SyncTaskMapping::Parsed& parsedOf(const QString& href);
    void keepAsNew(int index);
    void receiveInto(int index, const SyncTask& task);
    void conflictCopy(SyncTask task);
    void writeRow(int row, const SyncTask& task, bool newKey);
    void addRow(const SyncTask& task);
    QString nextKey(int date);
    QString nameFor(const QString& uid) const;

    Context m;
    QUrl m_collection;
    bool m_syncCollection = false;
    bool m_knownCollection = false; // taken from the state, not found by discovery now
    bool m_madeAnew = false;        // the collection was made by this discovery
    int m_stepsDone = 0;
    int m_stepsPlanned = 0;

    // What changed on the server since the last sync.
    QHash<QString, QString> m_remoteChanged; // href -> etag
    QSet<QString> m_remoteRemoved;
    QString m_newToken;

    // The tasks here, bound to the objects they were synced as.
    QList<LocalRow> m_rows;
    QHash<QString, int> m_rowOf; // href -> index into m_rows
    int m_objectsBefore = 0;     // objects of the state that stand for tasks here

    QHash<QString, CalendarServer::Object> m_fetched;
    QSet<QString> m_tooLarge;
    QHash<QString, SyncTaskMapping::Parsed> m_parsed;

    // The plan.
    QHash<int, SyncTask> m_replace; // index into m_rows -> the server's version
    QSet<int> m_removeHere;         // indices into m_rows
    QSet<int> m_moveOut;            // rows that go to the other table
    QList<Arrival> m_arrivals;
    QHash<QString, SyncState::Item> m_setItems;
    QSet<QString> m_dropItems;
    QList<Push> m_pushes;

    // What is sent as new: the tasks here bound to nothing, and the conflict copies.
    QList<SyncTask> m_created;
    QHash<int, int> m_lastSequence; // date -> highest sequence in the store
};

void CalDavSyncEngine::Run::step()
{
    if (m.cancel && m.cancel->load())
        throw CalDavError(0, QStringLiteral("The sync was stopped."));
    ++m_stepsDone;
    if (m.progress)
        m.progress(m_stepsDone, std::max(m_stepsDone, m_stepsPlanned));
}

// Phase 1: the collection the last sync used, or the one discovery finds.
void CalDavSyncEngine::Run::openCollection()
{
    SyncState& state = m.state;
    if (!state.collection.isEmpty() && state.account == m.accountKey) {
        m_collection = QUrl(state.collection);
        m_syncCollection = state.syncCollection;
        m_knownCollection = true;
        return;
    }
    discoverCollection();
}

void CalDavSyncEngine::Run::discoverCollection()
{
    const CalendarServer::Collection found = m.server.discover();
    step();
    m_collection = found.url;
    m_syncCollection = found.syncCollection;
    m_knownCollection = false;
    m_madeAnew = found.created;
    SyncState& state = m.state;
    const QString url = found.url.toString();
    if (state.collection != url) {
        // Another calendar: synced afresh, bound by content.
        const bool merge = state.merge;
        state = SyncState{};
        state.merge = merge;
    }
    state.account = m.accountKey;
    state.collection = url;
    state.syncCollection = found.syncCollection;
}

// Phase 2: what changed on the server since the last sync.
void CalDavSyncEngine::Run::listChanges()
{
    try {
        listOnce();
    } catch (const CalDavError& error) {
        // The collection the last sync used may be gone or moved: find it again.
        if (!m_knownCollection || !mayBeGone(error.status()))
            throw;
        discoverCollection();
        listOnce();
    }
    step();

    SyncState& state = m.state;
    for (auto it = m_remoteChanged.begin(); it != m_remoteChanged.end();) {
        const auto known = state.items.constFind(it.key());
        if (known != state.items.cend() && known->etag == it.value())
            it = m_remoteChanged.erase(it); // unchanged, or our own write
        else
            ++it;
    }
    for (auto it = m_remoteRemoved.begin(); it != m_remoteRemoved.end();) {
        if (state.items.contains(*it) && !m_remoteChanged.contains(*it))
            ++it;
        else
            it = m_remoteRemoved.erase(it);
    }
}

void CalDavSyncEngine::Run::listOnce()
{
    m_remoteChanged.clear();
    m_remoteRemoved.clear();
    if (m_syncCollection) {
        if (!m.state.token.isEmpty()) {
            try {
                takeChanges(m.server.syncCollection(m_collection, m.state.token), false);
                return;
            } catch (const CalDavError& error) {
                if (!isTokenRefused(error.status()))
                    throw;
            }
        }
        takeChanges(m.server.syncCollection(m_collection, {}), true);
        return;
    }
    CalendarServer::Changes all;
    all.changed = m.server.listEtags(m_collection);
    takeChanges(all, true);
}

void CalDavSyncEngine::Run::takeChanges(const CalendarServer::Changes& changes, bool complete)
{
    m_remoteChanged = changes.changed;
    for (const QString& href : changes.removed)
        m_remoteRemoved.insert(href);
    m_newToken = changes.token;
    if (complete) // the listing holds every object: what it lacks is gone
        for (auto it = m.state.items.cbegin(); it != m.state.items.cend(); ++it)
            if (!m_remoteChanged.contains(it.key()))
                m_remoteRemoved.insert(it.key());
}

// Phase 3: the tasks here, each bound to the object it was synced as: an unchanged task by
// its content, an edited one by its likeness.
void CalDavSyncEngine::Run::bindLocalTasks()
{
    const GridTable& store = m.tasks.store();
    const GridTable& todo = m.tasks.nonday();
    for (int r = 1; r < store.rowCount(); ++r)
        if (!store.cell(StoreColumn::Key, r).trimmed().isEmpty())
            m_rows.append(LocalRow{m.mapping.canonical(readDated(store, r)), r, {}});
    for (int r = 1; r < todo.rowCount(); ++r)
        if (!todo.isRowEmpty(r))
            m_rows.append(LocalRow{m.mapping.canonical(readTodo(todo, r)), r, {}});

    const SyncState& state = m.state;
    QMultiHash<QByteArray, QString> byHash;
    for (auto it = state.items.cbegin(); it != state.items.cend(); ++it) {
        if (!it->shown)
            continue;
        byHash.insert(it->task.contentHash(), it.key());
        ++m_objectsBefore;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        const auto found = byHash.find(m_rows[i].task.contentHash());
        if (found == byHash.end())
            continue;
        m_rows[i].href = found.value();
        m_rowOf.insert(found.value(), i);
        byHash.erase(found);
    }
    // Edited tasks: the unmatched pairs most alike, best first.
    QStringList lostHrefs;
    for (auto it = state.items.cbegin(); it != state.items.cend(); ++it)
        if (it->shown && !m_rowOf.contains(it.key()))
            lostHrefs << it.key();
    QList<int> newRows;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].href.isEmpty())
            newRows << i;
    if (qint64(lostHrefs.size()) * newRows.size() > kMaxPairings)
        return;
    struct Pairing
    {
        int score;
        int href;
        int row;
    };
    std::vector<Pairing> pairings;
    for (int h = 0; h < lostHrefs.size(); ++h) {
        const SyncTask& synced = state.items.value(lostHrefs[h]).task;
        for (int r = 0; r < newRows.size(); ++r) {
            int score = 0;
            if (alike(synced, m_rows[newRows[r]].task, &score))
                pairings.push_back({score, h, r});
        }
    }
    std::stable_sort(pairings.begin(), pairings.end(),
                     [](const Pairing& a, const Pairing& b) { return a.score > b.score; });
    for (const Pairing& pairing : pairings) {
        const QString& href = lostHrefs[pairing.href];
        LocalRow& row = m_rows[newRows[pairing.row]];
        if (m_rowOf.contains(href) || !row.href.isEmpty())
            continue;
        row.href = href;
        row.changed = true;
        m_rowOf.insert(href, newRows[pairing.row]);
    }
}

// Phase 4: the objects that changed on the server, and the current text of those that will be
// rewritten (what the task does not hold is kept from it).
void CalDavSyncEngine::Run::fetchObjects()
{
    const SyncState& state = m.state;
    QStringList wanted = m_remoteChanged.keys();
    for (auto it = state.items.cbegin(); it != state.items.cend(); ++it) {
        if (m_remoteChanged.contains(it.key()) || m_remoteRemoved.contains(it.key()) ||
            it->unreadable)
            continue;
        const int index = m_rowOf.value(it.key(), -1);
        if ((index >= 0 && m_rows[index].changed) || (index < 0 && it->recurring))
            wanted << it.key();
    }
    if (wanted.isEmpty())
        return;
    const QList<CalendarServer::Object> objects = m.server.multiget(m_collection, wanted);
    for (const CalendarServer::Object& object : objects) {
        if (object.data.size() > kMaxObjectBytes)
            m_tooLarge.insert(object.href);
        else
            m_fetched.insert(object.href, object);
    }
    step();
    for (auto it = m_remoteChanged.begin(); it != m_remoteChanged.end();) {
        if (m_fetched.contains(it.key()) || m_tooLarge.contains(it.key())) {
            ++it;
            continue;
        }
        if (state.items.contains(it.key()))
            m_remoteRemoved.insert(it.key()); // gone between the listing and the fetch
        it = m_remoteChanged.erase(it);
    }
}

const SyncTaskMapping::Parsed& CalDavSyncEngine::Run::parsedOf(const QString& href)
{
    auto found = m_parsed.find(href);
    if (found == m_parsed.end()) {
        SyncTaskMapping::Parsed parsed;
        const auto object = m_fetched.constFind(href);
        if (object != m_fetched.cend()) {
            parsed = m.mapping.fromCalendarObject(object->data);
            if (parsed.ok)
                parsed.task = m.mapping.canonical(parsed.task);
        }
        found = m_parsed.insert(href, parsed);
    }
    return *found;
}

// Phase 5: every change, decided before anything is changed.
void CalDavSyncEngine::Run::plan()
{
    const QStringList known = m.state.items.keys();
    for (const QString& href : known)
        planKnownObject(href);
    planNewObjects();
}

void CalDavSyncEngine::Run::keepAsNew(int index)
{
    m_rowOf.remove(m_rows[index].href);
    m_rows[index].href.clear();
}

void CalDavSyncEngine::Run::receiveInto(int index, const SyncTask& task)
{
    if (m_rows[index].task.kind == task.kind) {
        m_replace.insert(index, task);
        return;
    }
    // A to-do that became an event or the other way round: a row of the other table.
    m_moveOut.insert(index);
    m_arrivals.append(Arrival{task, m_rows[index].href});
}

void CalDavSyncEngine::Run::conflictCopy(SyncTask task)
{
    ++m.summary.conflicts;
    m.summary.conflictTasks << firstLine(task.notes);
    if (!task.notes.startsWith(kConflictPrefix))
        task.notes = kConflictPrefix + task.notes;
    m_arrivals.append(Arrival{task, {}}); // sent to the server too, as a new task
}

void CalDavSyncEngine::Run::planKnownObject(const QString& href)
{
    SyncState::Item item = m.state.items.value(href);
    const bool keep = m.massDeletion == MassDeletion::Keep;
    const int index = m_rowOf.value(href, -1);
    const bool deletedHere = index < 0 && item.shown;
    const bool changedHere = index >= 0 && m_rows[index].changed;
    if (m_remoteRemoved.contains(href)) {
        m_dropItems.insert(href);
        if (index < 0)
            return;
        if (changedHere || keep) {
            keepAsNew(index); // kept, and sent again as new
        } else {
            m_removeHere.insert(index);
            ++m.summary.removedHere;
        }
        return;
    }
    if (m_tooLarge.contains(href) || (m_remoteChanged.contains(href) && !parsedOf(href).ok)) {
        // Nothing we can read: the task here (if any) stays as it was, and the object is
        // never written over.
        item.unreadable = true;
        item.etag = m_remoteChanged.value(href, item.etag);
        m_setItems.insert(href, item);
        ++m.summary.unreadable;
        return;
    }
    if (m_remoteChanged.contains(href)) {
        const SyncTaskMapping::Parsed& parsed = parsedOf(href);
        const CalendarServer::Object& object = m_fetched[href];
        const SyncState::Item updated{parsed.uid, object.etag,      parsed.task,
                                      true,       parsed.recurring, false};
        m_setItems.insert(href, updated);
        if (index < 0) { // changed there (or deleted here): kept
            m_arrivals.append(Arrival{parsed.task, href});
            ++m.summary.received;
        } else if (m_rows[index].task == parsed.task) {
            // The same on both sides (one change made on both, or the object only rewritten).
        } else if (!changedHere) {
            receiveInto(index, parsed.task);
            ++m.summary.received;
        } else {
            const SyncTask here = m_rows[index].task;
            const bool serverWins = parsed.recurring || !parsed.lastModified.isValid() ||
                                    parsed.lastModified >= m.localChangeTime;
            if (serverWins) {
                receiveInto(index, parsed.task);
                ++m.summary.received;
                conflictCopy(here);
            } else {
                item.etag = object.etag;
                item.recurring = parsed.recurring;
                item.unreadable = false;
                m_setItems.insert(href, item);
                m_pushes.append(Push{Push::Update, href, object.etag, here, object.data});
                conflictCopy(parsed.task);
            }
        }
        return;
    }
    // Unchanged on the server.
    if (item.unreadable)
        return; // never written over, never deleted
    if (deletedHere) {
        if (item.recurring) { // never deleted by us: shown again
            if (parsedOf(href).ok) {
                m_arrivals.append(Arrival{parsedOf(href).task, href});
                ++m.summary.received;
            }
        } else if (keep) {
            m_arrivals.append(Arrival{item.task, href}); // taken back from the server
            ++m.summary.received;
        } else {
            m_pushes.append(Push{Push::Delete, href, item.etag, {}, {}});
        }
    } else if (changedHere) {
        if (item.recurring) {
            // Never rewritten: the server's version comes back, the edit is kept as a copy.
            if (parsedOf(href).ok) {
                const SyncTask here = m_rows[index].task;
                receiveInto(index, parsedOf(href).task);
                conflictCopy(here);
            }
        } else if (m_fetched.contains(href)) {
            m_pushes.append(
                Push{Push::Update, href, item.etag, m_rows[index].task, m_fetched[href].data});
        }
        // (Not fetched: gone since the listing; the next sync sees it.)
    }
}

// Objects new on the server; one equal to a task new here is bound to it, not doubled.
void CalDavSyncEngine::Run::planNewObjects()
{
    QMultiHash<QByteArray, int> unboundRows;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].href.isEmpty() && !m_removeHere.contains(i) && !m_moveOut.contains(i))
            unboundRows.insert(m_rows[i].task.contentHash(), i);
    QMultiHash<QByteArray, int> unboundCopies; // conflict copies made by this run
    for (int i = 0; i < m_arrivals.size(); ++i)
        if (m_arrivals[i].href.isEmpty())
            unboundCopies.insert(m_arrivals[i].task.contentHash(), i);
    QStringList hrefs = m_remoteChanged.keys();
    hrefs.sort(); // the same order on every machine
    for (const QString& href : std::as_const(hrefs)) {
        if (m.state.items.contains(href))
            continue;
        if (m_tooLarge.contains(href) || !parsedOf(href).ok) {
            SyncState::Item item;
            item.etag = m_remoteChanged.value(href);
            item.shown = false;
            item.unreadable = true;
            m_setItems.insert(href, item);
            ++m.summary.unreadable;
            continue;
        }
        const SyncTaskMapping::Parsed& parsed = parsedOf(href);
        m_setItems.insert(href, SyncState::Item{parsed.uid, m_fetched[href].etag, parsed.task, true,
                                                parsed.recurring, false});
        const QByteArray hash = parsed.task.contentHash();
        if (const auto row = unboundRows.find(hash); row != unboundRows.end()) {
            m_rows[row.value()].href = href;
            m_rowOf.insert(href, row.value());
            unboundRows.erase(row);
            continue;
        }
        if (const auto copy = unboundCopies.find(hash); copy != unboundCopies.end()) {
            m_arrivals[copy.value()].href = href;
            unboundCopies.erase(copy);
            continue;
        }
        m_arrivals.append(Arrival{parsed.task, href});
        ++m.summary.received;
    }
}

// Phase 6: a sync that would delete much stops before it changes anything, unless the user
// chose what happens.
bool CalDavSyncEngine::Run::checkDeletions()
{
    int there = 0;
    for (const Push& push : std::as_const(m_pushes))
        there += push.kind == Push::Delete;
    const int here = int(m_removeHere.size());
    SyncSummary::MassDeletion& mass = m.summary.massDeletion;
    mass.here = here;
    mass.tasksHere = int(m_rows.size());
    mass.there = there;
    mass.tasksThere = m_objectsBefore;
    int vanished = 0;
    for (const QString& href : std::as_const(m_remoteRemoved))
        vanished += m.state.items.value(href).shown;
    mass.serverReset =
        (m_madeAnew && m_objectsBefore > 0) || (m_objectsBefore > 0 && vanished == m_objectsBefore);
    if (m.massDeletion != MassDeletion::Ask)
        return true;
    mass.stopped = (m_madeAnew && here > 0) || isMassDeletion(here, int(m_rows.size())) ||
                   isMassDeletion(there, m_objectsBefore);
    return !mass.stopped;
}

QString CalDavSyncEngine::Run::nextKey(int date)
{
    int& last = m_lastSequence[date];
    last = last < 100 ? 100 : last + 1;
    return MakeKey(date, last);
}

void CalDavSyncEngine::Run::writeRow(int row, const SyncTask& task, bool newKey)
{
    GridTable& store = m.tasks.store();
    GridTable& todo = m.tasks.nonday();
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
    m.localChanged = true;
}

void CalDavSyncEngine::Run::addRow(const SyncTask& task)
{
    GridTable& table = task.kind == SyncTask::Kind::Dated ? m.tasks.store() : m.tasks.nonday();
    int row = table.rowCount();
    if (row == 2 && table.isRowEmpty(1))
        row = 1; // the list's empty placeholder row
    else
        table.appendRow();
    writeRow(row, task, true);
}

// Phase 7: the server's changes into the task tables, and the state to match; the deletions
// before anything can fail on the way out.
void CalDavSyncEngine::Run::applyHere()
{
    m.applied = true;
    GridTable& store = m.tasks.store();
    GridTable& todo = m.tasks.nonday();
    for (int r = 1; r < store.rowCount(); ++r) {
        const QString& key = store.cell(StoreColumn::Key, r);
        const qsizetype dot = key.indexOf(QLatin1Char('.'));
        const int sequence = dot < 0 ? 0 : key.mid(dot + 1).toInt();
        int& last = m_lastSequence[KeyDate(key)];
        last = std::max(last, sequence);
    }
    for (auto it = m_replace.cbegin(); it != m_replace.cend(); ++it) {
        LocalRow& local = m_rows[it.key()];
        const bool newKey = it->kind == SyncTask::Kind::Dated && it->date != local.task.date;
        writeRow(local.row, *it, newKey);
        local.task = *it;
    }
    SyncState& state = m.state;
    for (const QString& href : std::as_const(m_dropItems))
        state.items.remove(href);
    for (auto it = m_setItems.cbegin(); it != m_setItems.cend(); ++it)
        state.items.insert(it.key(), *it);
    state.token = m_newToken;

    std::vector<int> storeRemovals;
    std::vector<int> todoRemovals;
    for (const int index : m_removeHere + m_moveOut)
        (m_rows[index].task.kind == SyncTask::Kind::Dated ? storeRemovals : todoRemovals)
            .push_back(m_rows[index].row);
    for (auto* removals : {&storeRemovals, &todoRemovals}) {
        GridTable& table = removals == &storeRemovals ? store : todo;
        std::sort(removals->rbegin(), removals->rend());
        for (const int row : *removals)
            table.removeRow(row);
        if (!removals->empty())
            m.localChanged = true;
        if (table.rowCount() < 2)
            table.setRowCount(2);
    }
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].href.isEmpty() && !m_removeHere.contains(i) && !m_moveOut.contains(i))
            m_created << m_rows[i].task;
    // New rows go after the removals, so the row numbers above stay right.
    for (const Arrival& arrival : std::as_const(m_arrivals)) {
        addRow(arrival.task);
        if (arrival.href.isEmpty())
            m_created << arrival.task;
    }
    m_stepsPlanned = m_stepsDone + int(m_pushes.size() + m_created.size());
}

// Phase 8a: the deletions made here, one by one.
void CalDavSyncEngine::Run::sendDeletions()
{
    for (const Push& push : std::as_const(m_pushes)) {
        if (push.kind != Push::Delete)
            continue;
        if (m.server.remove(m_collection, push.href, push.etag)) {
            m.state.items.remove(push.href);
            ++m.summary.removedThere;
        }
        step();
    }
}

// Phase 8b: the changes made here, several PUTs under way at once. A 412 leaves the state as
// it was: the next run sees the server's change.
void CalDavSyncEngine::Run::sendUpdates()
{
    QList<CalendarServer::PutJob> updates;
    for (qsizetype i = 0; i < m_pushes.size(); ++i) {
        const Push& push = m_pushes.at(i);
        if (push.kind != Push::Update)
            continue;
        const QString uid = m.state.items.value(push.href).uid;
        updates.append(
            CalendarServer::PutJob{push.href,
                                   m.mapping.toCalendarObject(push.task, uid, push.previous),
                                   push.etag,
                                   int(i),
                                   CalendarServer::PutResult::PreconditionFailed,
                                   {}});
    }
    m.server.putAll(m_collection, updates, [&](const CalendarServer::PutJob& job) {
        if (job.result == CalendarServer::PutResult::Stored) {
            SyncState::Item item = m.state.items.value(job.href);
            item.etag = job.newEtag;
            item.task = m_pushes.at(job.tag).task;
            m.state.items.insert(job.href, item);
            ++m.summary.sent;
        }
        step();
    });
}

// The object's name follows from its UID (its letters and digits before any "@"), which
// follows from the task.
QString CalDavSyncEngine::Run::nameFor(const QString& uid) const
{
    QString name;
    for (const QChar c : uid.section(QLatin1Char('@'), 0, 0))
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-'))
            name += c;
    return m.server.hrefOf(m_collection, name + QStringLiteral(".ics"));
}

// Phase 8c: the new tasks. A name the server already has may be this task sent by a run that
// stopped before it saved its state; otherwise the next UID is tried.
void CalDavSyncEngine::Run::sendNewTasks()
{
    SyncState& state = m.state;
    QHash<QString, int> occurrences; // UID -> tasks that took it in this run
    auto nextName = [&](const SyncTask& task, QString* uid) {
        const QString first = m.mapping.newUid(task, 1);
        const int occurrence = ++occurrences[first];
        *uid = occurrence == 1 ? first : m.mapping.newUid(task, occurrence);
        return nameFor(*uid);
    };
    QList<CalendarServer::PutJob> creations;
    QStringList uids; // by tag
    QList<int> attempts(m_created.size(), 0);
    QSet<QString> taken; // hrefs of this run's creations
    for (int t = 0; t < m_created.size(); ++t) {
        QString uid;
        QString href;
        while (attempts[t] < kMaxUidAttempts) {
            ++attempts[t];
            href = nextName(m_created.at(t), &uid);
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
        creations.append(
            CalendarServer::PutJob{href,
                                   m.mapping.toCalendarObject(m_created.at(t), uid, {}),
                                   {},
                                   t,
                                   CalendarServer::PutResult::PreconditionFailed,
                                   {}});
    }
    QList<int> refused; // tags of the new tasks whose name the server has
    m.server.putAll(m_collection, creations, [&](const CalendarServer::PutJob& job) {
        if (job.result == CalendarServer::PutResult::Stored) {
            state.items.insert(job.href,
                               SyncState::Item{uids.at(job.tag), job.newEtag, m_created.at(job.tag),
                                               true, false, false});
            ++m.summary.sent;
            step();
        } else {
            refused << job.tag;
        }
    });
    std::sort(refused.begin(), refused.end());
    QHash<int, QString> hrefOfTag;
    if (!refused.isEmpty())
        for (const CalendarServer::PutJob& job : std::as_const(creations))
            hrefOfTag.insert(job.tag, job.href);
    for (const int t : std::as_const(refused)) {
        const SyncTask& task = m_created.at(t);
        QString href = hrefOfTag.value(t);
        QString uid = uids.at(t);
        for (;;) {
            const QList<CalendarServer::Object> there = m.server.multiget(m_collection, {href});
            if (!there.isEmpty()) {
                const SyncTaskMapping::Parsed parsed =
                    m.mapping.fromCalendarObject(there.first().data);
                if (parsed.ok && m.mapping.canonical(parsed.task) == task) {
                    state.items.insert(
                        href, SyncState::Item{uid, there.first().etag, task, true, false, false});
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
            if (m.server.put(m_collection, href, m.mapping.toCalendarObject(task, uid, {}), {},
                             &etag) == CalendarServer::PutResult::Stored) {
                state.items.insert(href, SyncState::Item{uid, etag, task, true, false, false});
                ++m.summary.sent;
                break;
            }
        }
        step();
    }
}

// Phase 9: after writing, the token of the collection as it now is, when the only changes since
// the listing are this run's own writes: the next sync then starts from here (a token from
// before the writes may also name an emptied collection, on servers whose tokens follow the
// content).
void CalDavSyncEngine::Run::refreshToken()
{
    if (!m_syncCollection || m.summary.sent + m.summary.removedThere == 0)
        return;
    CalendarServer::Changes changes;
    try {
        changes = m.server.syncCollection(m_collection, m.state.token);
    } catch (const CalDavError&) {
        return; // the next sync lists from the older token
    }
    for (auto it = changes.changed.cbegin(); it != changes.changed.cend(); ++it) {
        const auto known = m.state.items.constFind(it.key());
        if (known == m.state.items.cend() || known->etag != it.value())
            return; // another program's change: the next sync takes it
    }
    for (const QString& href : std::as_const(changes.removed))
        if (m.state.items.contains(href))
            return;
    m.state.token = changes.token;
}

CalDavSyncEngine::CalDavSyncEngine(const CalDavAccount& account, const SyncTaskMapping& mapping,
                                   TaskStore& tasks, const QString& statePath)
    : m_account(account), m_accountKey(account.server.toString() + QLatin1Char('\n') +
                                       account.user + QLatin1Char('\n') + account.calendar),
      m_mapping(mapping), m_tasks(tasks), m_statePath(statePath)
{}

CalDavSyncEngine::CalDavSyncEngine(CalendarServer& server, const SyncTaskMapping& mapping,
                                   TaskStore& tasks, const QString& statePath)
    : m_server(&server), m_mapping(mapping), m_tasks(tasks), m_statePath(statePath)
{}

CalDavSyncEngine::~CalDavSyncEngine() = default;

bool CalDavSyncEngine::isMassDeletion(int deletions, int tasks)
{
    return deletions > 2 && deletions * 10 > tasks;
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
    m_state = SyncState::load(m_statePath);
    m_localChanged = false;
    m_applied = false;
    try {
        if (m_server) {
            exchangeWith(*m_server, summary);
        } else {
            CalDavClient client(*m_account);
            exchangeWith(client, summary);
        }
        summary.ok = !summary.massDeletion.stopped;
    } catch (const CalDavError& error) {
        summary.ok = false;
        summary.errorStatus = error.status();
        summary.error = error.message();
        summary.errorDetail = error.detail();
    }
    return summary;
}

void CalDavSyncEngine::exchangeWith(CalendarServer& server, SyncSummary& summary)
{
    server.setCancelFlag(m_cancel);
    if (m_state.merge) {
        // After a restore: every object and every task are matched afresh by content, so
        // nothing is deleted on either side on account of the restore.
        m_state.items.clear();
        m_state.token.clear();
        m_state.merge = false;
        summary.merged = true;
    }
    // What the state holds from before is canonical too (older files kept tasks as typed).
    for (SyncState::Item& item : m_state.items)
        if (item.shown)
            item.task = m_mapping.canonical(item.task);
    Run run(Run::Context{server, m_mapping, m_tasks, m_state, summary, m_accountKey,
                         m_localChangeTime, m_massDeletion, m_progress, m_cancel, m_localChanged,
                         m_applied});
    run.openCollection();
    run.listChanges();
    run.bindLocalTasks();
    run.fetchObjects();
    run.plan();
    if (!run.checkDeletions())
        return;
    run.applyHere();
    run.sendDeletions();
    run.sendUpdates();
    run.sendNewTasks();
    run.refreshToken();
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
    // A run that failed or stopped before it changed anything leaves the state file as it was.
    if (!m_applied)
        return;
    if (!m_state.save(m_statePath) && summary.ok) {
        summary.ok = false;
        summary.error = QStringLiteral("The sync state could not be saved in %1.").arg(m_statePath);
    }
}
