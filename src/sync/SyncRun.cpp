#include "sync/SyncRun.h"

#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "sync/CalDavError.h"
#include "sync/CalDavSyncEngine.h"
#include "sync/RepeatSeriesObject.h"
#include "sync/TaskLikeness.h"

#include <QMultiHash>

#include <algorithm>
#include <optional>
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
// A series first seen is shown from this many days before today on.
constexpr int kSeriesDaysBack = 366;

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

// The server may no longer know the sync token.
bool isTokenRefused(int status)
{
    return status == 400 || status == 403 || status == 409 || status == 412 || status >= 500;
}

// A refusal of a request to the collection that may mean the collection is gone or moved
// (as opposed to a wrong password, a failing server or no connection).
bool mayBeGone(int status)
{
    return (status >= 400 && status < 500 && status != 401 && status != 407 && status != 429) ||
           status == 501;
}

} // namespace

QString SyncRun::keyOf(const QString& href, const QString& rid)
{
    return href + QChar(0) + rid;
}

SyncRun::Entries SyncRun::entriesOf(const SyncState::Item& item)
{
    if (item.series)
        return item.occurrences;
    if (item.shown)
        return Entries{{QString(), item.task}};
    return {};
}

SyncState::Item SyncRun::itemOf(const SyncTaskMapping::Parsed& parsed,
                                const CalendarServer::Object& object) const
{
    SyncState::Item item;
    item.uid = parsed.uid;
    item.etag = object.etag;
    item.recurring = parsed.recurring;
    if (parsed.series) {
        item.series = true;
        item.shown = false;
        item.seriesFrom = DateSerial::fromDate(parsed.seriesFrom);
        item.text = object.data;
        for (const SyncTaskMapping::Occurrence& o : parsed.occurrences)
            item.occurrences.insert(o.recurrenceId, o.task);
    } else {
        item.task = parsed.task;
        item.text = m.mapping.textToKeep(object.data, parsed.task, parsed.uid);
    }
    return item;
}

void SyncRun::step()
{
    if (m.cancel && m.cancel->load())
        throw CalDavError(0, QStringLiteral("The sync was stopped."));
    ++m_stepsDone;
    if (m.progress)
        m.progress(m_stepsDone, std::max(m_stepsDone, m_stepsPlanned));
}

// Phase 1: the collection the last sync used, or the one discovery finds.
void SyncRun::openCollection()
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

void SyncRun::discoverCollection()
{
    // A calendar that synced before and is gone now is made again only by the user's word (to
    // send the tasks there again), not before the user has been asked.
    const bool makeMissing = m.state.items.isEmpty() || m.massDeletion != MassDeletion::Ask;
    // (Made again where it was, so that the other programs find it there.)
    const bool known = m.state.account == m.accountKey && !m.state.collection.isEmpty();
    const CalendarServer::Collection found =
        m.server.discover(makeMissing, known ? QUrl(m.state.collection) : QUrl());
    step();
    m_collection = found.url;
    m_syncCollection = found.syncCollection;
    m_knownCollection = false;
    m_madeAnew = found.created || found.missing;
    m_missing = found.missing;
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
void SyncRun::listChanges()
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
    // Objects a broken-off run was to send again: still to send, unless they are there now.
    for (auto it = state.items.begin(); it != state.items.end(); ++it) {
        if (!it->lost)
            continue;
        const auto listed = m_remoteChanged.constFind(it.key());
        if (listed == m_remoteChanged.cend())
            m_remoteRemoved.insert(it.key());
        else if (*listed == it->etag)
            it->lost = false; // there as it was sent
    }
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

void SyncRun::listOnce()
{
    m_remoteChanged.clear();
    m_remoteRemoved.clear();
    if (m_missing) { // nothing there
        takeChanges({}, true);
        m_newToken = m.state.token;
        return;
    }
    if (m_syncCollection) {
        if (!m.state.token.isEmpty()) {
            try {
                takeChanges(m.server.syncCollection(m_collection, m.state.token), false);
                return;
            } catch (const CalDavError& error) {
                // The server no longer knows the token (some say so with a 500, Xandikos
                // among them): everything is listed instead.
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

void SyncRun::takeChanges(const CalendarServer::Changes& changes, bool complete)
{
    m_remoteChanged = changes.changed;
    for (const QString& href : changes.removed)
        m_remoteRemoved.insert(href);
    m_newToken = changes.token;
    if (complete) // the listing holds every object: what it lacks is gone
        for (auto it = m.state.items.cbegin(); it != m.state.items.cend(); ++it)
            if (!m_remoteChanged.contains(it.key()))
                m_remoteRemoved.insert(it.key());
    // Objects to read again as new (series an older sync kept as one task).
    for (const QString& href : std::as_const(m.reread))
        if (!m_remoteChanged.contains(href))
            m_remoteChanged.insert(href, QString());
}

// Phase 3: the tasks here, each bound to the object (or the occurrence of a series) it was
// synced as: by the series link, by its content, and an edited one by its likeness.
void SyncRun::bindLocalTasks()
{
    const GridTable& store = m.tasks.store();
    const GridTable& todo = m.tasks.nonday();
    const auto add = [this](const SyncTask& task, int row) {
        LocalRow local;
        local.task = m.mapping.canonical(task);
        local.row = row;
        m_rows.append(local);
    };
    for (int r = 1; r < store.rowCount(); ++r)
        if (!store.cell(StoreColumn::Key, r).trimmed().isEmpty())
            add(readDated(store, r), r);
    for (int r = 1; r < todo.rowCount(); ++r)
        if (!todo.isRowEmpty(r))
            add(readTodo(todo, r), r);
    for (const SyncState::Item& item : std::as_const(m.state.items))
        m_tasksThere += int(entriesOf(item).size());
    bindByLink();
    bindByContent();
    bindByLikeness();
}

void SyncRun::bind(int index, const QString& href, const QString& rid, const SyncTask& synced)
{
    LocalRow& row = m_rows[index];
    if (!row.href.isEmpty())
        m_rowOf.remove(keyOf(row.href, row.rid));
    row.href = href;
    row.rid = rid;
    row.changed = row.task != synced;
    row.linked = false;
    m_rowOf.insert(keyOf(href, rid), index);
}

void SyncRun::bindByLink()
{
    const GridTable& store = m.tasks.store();
    QHash<int, int> indexOfRow; // store row -> index into m_rows
    for (auto it = m.state.items.cbegin(); it != m.state.items.cend(); ++it) {
        if (!it->series)
            continue;
        if (indexOfRow.isEmpty())
            for (int i = 0; i < m_rows.size() && m_rows[i].task.kind == SyncTask::Kind::Dated; ++i)
                indexOfRow.insert(m_rows[i].row, i);
        for (auto o = it->occurrences.cbegin(); o != it->occurrences.cend(); ++o) {
            const int index = indexOfRow.value(m.link.rowOf(store, it->uid, o.key()), -1);
            if (index >= 0 && m_rows[index].href.isEmpty()) {
                bind(index, it.key(), o.key(), *o);
                m_rows[index].linked = true;
            }
        }
    }
}

void SyncRun::bindByContent()
{
    QMultiHash<QByteArray, std::pair<QString, QString>> byHash; // -> href, rid
    for (auto it = m.state.items.cbegin(); it != m.state.items.cend(); ++it) {
        const Entries entries = entriesOf(*it);
        for (auto e = entries.cbegin(); e != entries.cend(); ++e)
            if (!m_rowOf.contains(keyOf(it.key(), e.key())))
                byHash.insert(e->contentHash(), {it.key(), e.key()});
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].href.isEmpty())
            continue;
        const auto found = byHash.find(m_rows[i].task.contentHash());
        if (found == byHash.end())
            continue;
        bind(i, found->first, found->second, m_rows[i].task);
        byHash.erase(found);
    }
}

// Edited tasks: the unmatched pairs most alike, best first.
void SyncRun::bindByLikeness()
{
    struct Lost
    {
        QString href;
        QString rid;
        SyncTask task;
    };
    QList<Lost> lost;
    for (auto it = m.state.items.cbegin(); it != m.state.items.cend(); ++it) {
        const Entries entries = entriesOf(*it);
        for (auto e = entries.cbegin(); e != entries.cend(); ++e)
            if (!m_rowOf.contains(keyOf(it.key(), e.key())))
                lost.append(Lost{it.key(), e.key(), *e});
    }
    QList<int> newRows;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].href.isEmpty())
            newRows << i;
    if (qint64(lost.size()) * newRows.size() > kMaxPairings)
        return;
    struct Pairing
    {
        int score;
        int lost;
        int row;
    };
    std::vector<Pairing> pairings;
    for (int l = 0; l < lost.size(); ++l)
        for (int r = 0; r < newRows.size(); ++r) {
            int score = 0;
            if (TaskLikeness::alike(lost[l].task, m_rows[newRows[r]].task, &score))
                pairings.push_back({score, l, r});
        }
    std::stable_sort(pairings.begin(), pairings.end(),
                     [](const Pairing& a, const Pairing& b) { return a.score > b.score; });
    for (const Pairing& pairing : pairings) {
        const Lost& entry = lost[pairing.lost];
        if (m_rowOf.contains(keyOf(entry.href, entry.rid)) ||
            !m_rows[newRows[pairing.row]].href.isEmpty())
            continue;
        bind(newRows[pairing.row], entry.href, entry.rid, entry.task);
    }
}

// Phase 4: the objects that changed on the server, and the current text of those that will be
// rewritten (what the task does not hold is kept from it).
void SyncRun::fetchObjects()
{
    const SyncState& state = m.state;
    QStringList wanted = m_remoteChanged.keys();
    for (auto it = state.items.cbegin(); it != state.items.cend(); ++it) {
        if (m_remoteChanged.contains(it.key()) || m_remoteRemoved.contains(it.key()) ||
            it->unreadable)
            continue;
        const Entries entries = entriesOf(*it);
        bool needed = false;
        for (auto e = entries.cbegin(); e != entries.cend() && !needed; ++e) {
            const int index = rowIndexOf(it.key(), e.key());
            needed = index < 0 ? it->series || it->recurring : m_rows[index].changed;
        }
        if (needed)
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

const SyncTaskMapping::Parsed& SyncRun::parsedOf(const QString& href)
{
    auto found = m_parsed.find(href);
    if (found == m_parsed.end()) {
        SyncTaskMapping::Parsed parsed;
        const auto object = m_fetched.constFind(href);
        if (object != m_fetched.cend()) {
            const SyncState::Item known = m.state.items.value(href);
            const QDate from = known.series && known.seriesFrom > 0
                                   ? DateSerial::toDate(known.seriesFrom)
                                   : Clock::today().addDays(-kSeriesDaysBack);
            parsed = m.mapping.fromCalendarObject(object->data, from);
            if (parsed.ok) {
                parsed.task = m.mapping.canonical(parsed.task);
                for (SyncTaskMapping::Occurrence& o : parsed.occurrences)
                    o.task = m.mapping.canonical(o.task);
            }
        }
        found = m_parsed.insert(href, parsed);
    }
    return *found;
}

int SyncRun::rowIndexOf(const QString& href, const QString& rid) const
{
    return m_rowOf.value(keyOf(href, rid), -1);
}

// Phase 5: every change, decided before anything is changed.
void SyncRun::plan()
{
    const QStringList known = m.state.items.keys();
    for (const QString& href : known)
        planKnownObject(href);
    planNewObjects();
    planNewSeries();
}

void SyncRun::keepAsNew(int index)
{
    m_rowOf.remove(keyOf(m_rows[index].href, m_rows[index].rid));
    m_rows[index].href.clear();
    m_rows[index].rid.clear();
}

void SyncRun::removeHere(int index)
{
    m_removeHere.insert(index);
    ++m.summary.removedHere;
}

void SyncRun::receiveInto(int index, const SyncTask& task)
{
    if (m_rows[index].task.kind == task.kind) {
        m_replace.insert(index, task);
        return;
    }
    // A to-do that became an event or the other way round: a row of the other table.
    m_moveOut.insert(index);
    m_arrivals.append(Arrival{task, m_rows[index].href, m_rows[index].rid});
}

void SyncRun::conflictCopy(SyncTask task)
{
    ++m.summary.conflicts;
    m.summary.conflictTasks << TaskLikeness::firstLine(task.notes);
    if (!task.notes.startsWith(kConflictPrefix))
        task.notes = kConflictPrefix + task.notes;
    m_arrivals.append(Arrival{task, {}, {}}); // sent to the server too, as a new task
}

// One object the last sync knew: its tasks (one, or a series' occurrences) as they were, as
// the server has them now and as they are here.
void SyncRun::planKnownObject(const QString& href)
{
    SyncState::Item item = m.state.items.value(href);
    const bool keep = m.massDeletion == MassDeletion::Keep;
    const Entries before = entriesOf(item);
    const bool sendAgain = m_remoteRemoved.contains(href) && (keep || item.lost);
    if (sendAgain && item.series && !item.text.isEmpty()) {
        planSeriesAgain(href, item);
        return;
    }
    if (sendAgain && item.shown && !item.series) {
        planAgain(href, item);
        return;
    }
    if (m_remoteRemoved.contains(href)) {
        m_dropItems.insert(href);
        for (auto e = before.cbegin(); e != before.cend(); ++e) {
            const int index = rowIndexOf(href, e.key());
            if (index < 0)
                continue;
            if (m_rows[index].changed || keep)
                keepAsNew(index); // kept, and sent again as new
            else
                removeHere(index);
        }
        return;
    }
    const bool changedThere = m_remoteChanged.contains(href);
    if (m_tooLarge.contains(href) || (changedThere && !parsedOf(href).ok)) {
        // Nothing we can read: the tasks here (if any) stay as they were, and the object is
        // never written over.
        item.unreadable = true;
        item.etag = m_remoteChanged.value(href, item.etag);
        m_setItems.insert(href, item);
        ++m.summary.unreadable;
        return;
    }
    if (!changedThere && item.unreadable)
        return; // never written over, never deleted
    const SyncTaskMapping::Parsed& parsed = parsedOf(href);
    const SyncState::Item now = changedThere ? itemOf(parsed, m_fetched[href]) : item;
    const Entries after = entriesOf(now);
    // A lone task on both sides; the others are occurrences of a series.
    const bool lone = !item.series && !now.series;
    const bool neverWritten = now.recurring;
    std::optional<SyncTask> update;
    bool deleteThere = false;
    QList<SyncTaskMapping::OccurrenceChange> changes;
    QStringList rids = before.keys() + after.keys();
    rids.removeDuplicates();
    for (const QString& rid : std::as_const(rids)) {
        const int index = rowIndexOf(href, rid);
        const auto was = before.constFind(rid);
        const auto is = after.constFind(rid);
        if (is == after.cend()) { // gone from the object
            if (index < 0)
                continue;
            if (m_rows[index].changed || keep)
                keepAsNew(index);
            else
                removeHere(index);
            continue;
        }
        if (was == before.cend()) { // new in the object
            m_newEntries.append(NewEntry{href, rid, *is});
            continue;
        }
        // (For a lone task any change of its object counts as a change there.)
        const bool changedOnServer = *is != *was || (lone && changedThere);
        if (index < 0) { // deleted here
            if (changedOnServer || neverWritten || keep) {
                // Changed there: kept; never deleted by us: shown again; kept by the user's
                // word: taken back from the server.
                m_arrivals.append(Arrival{*is, href, rid});
                ++m.summary.received;
            } else if (lone) {
                deleteThere = true;
            } else {
                changes.append(SyncTaskMapping::OccurrenceChange{rid, std::nullopt});
            }
            continue;
        }
        const SyncTask here = m_rows[index].task;
        if (!m_rows[index].changed) {
            if (here != *is) {
                receiveInto(index, *is);
                ++m.summary.received;
            }
            continue;
        }
        if (here == *is)
            continue;      // the same change on both sides
        if (*is == *was) { // changed here only: the change goes there
            if (neverWritten) {
                // Never rewritten: the server's version comes back, the edit is kept as a copy.
                receiveInto(index, *is);
                conflictCopy(here);
            } else if (lone) {
                update = here;
            } else {
                changes.append(SyncTaskMapping::OccurrenceChange{rid, here});
            }
            continue;
        }
        // Changed on both sides: the later change wins (the server's, in a series), the other
        // is kept as a copy.
        const bool serverWins = neverWritten || !lone || !parsed.lastModified.isValid() ||
                                parsed.lastModified >= m.localChangeTime;
        if (serverWins) {
            receiveInto(index, *is);
            ++m.summary.received;
            conflictCopy(here);
        } else {
            update = here;
            conflictCopy(*is);
        }
    }
    m_setItems.insert(href, now);
    // Rewriting needs the server's text (not there: gone since the listing; the next sync
    // sees it).
    const auto object = m_fetched.constFind(href);
    if (deleteThere) {
        m_pushes.append(Push{Push::Delete, href, now.etag, {}, {}, {}});
        ++m_deletionsThere;
    } else if (update && object != m_fetched.cend()) {
        m_pushes.append(Push{Push::Update, href, now.etag, *update, object->data, {}});
    }
    if (!changes.isEmpty() && object != m_fetched.cend()) {
        for (const SyncTaskMapping::OccurrenceChange& change : std::as_const(changes))
            m_deletionsThere += !change.task;
        m_pushes.append(Push{Push::Series, href, now.etag, {}, object->data, changes});
    }
}

// A series the server lost, kept by the user's word: sent again whole, as it was, with what
// changed here since (so that other programs see it as the series it was, not as its tasks).
void SyncRun::planSeriesAgain(const QString& href, const SyncState::Item& item)
{
    QList<SyncTaskMapping::OccurrenceChange> changes;
    for (auto o = item.occurrences.cbegin(); o != item.occurrences.cend(); ++o) {
        const int index = rowIndexOf(href, o.key());
        if (index < 0)
            changes.append(SyncTaskMapping::OccurrenceChange{o.key(), std::nullopt});
        else if (m_rows[index].changed)
            changes.append(SyncTaskMapping::OccurrenceChange{o.key(), m_rows[index].task});
    }
    m_pushes.append(Push{Push::SeriesAgain, href, QString(), {}, item.text, changes});
}

// An object the server lost, kept by the user's word: sent again under its name, with its
// UID and everything it held (as it was, or as it can be made again from its task), the
// change made here since written into it as an ordinary change is. Its task deleted here
// too, it is gone on both sides.
void SyncRun::planAgain(const QString& href, const SyncState::Item& item)
{
    const int index = rowIndexOf(href, QString());
    if (index < 0) {
        m_dropItems.insert(href);
        return;
    }
    const QByteArray previous =
        item.text.isEmpty() ? m.mapping.toCalendarObject(item.task, item.uid, {}) : item.text;
    Push push{Push::Again, href, QString(), item.task, previous, {}};
    if (m_rows[index].changed) {
        if (item.recurring) {
            // Never rewritten: sent again as it was; the edit here is kept as a copy.
            receiveInto(index, item.task);
            conflictCopy(m_rows[index].task);
        } else {
            push.task = m_rows[index].task;
            push.patch = true;
        }
    }
    m_pushes.append(push);
}

// Objects new on the server, and occurrences new in a series; one equal to a task new here
// is bound to it, not doubled.
void SyncRun::planNewObjects()
{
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
        const SyncState::Item item = itemOf(parsedOf(href), m_fetched[href]);
        m_setItems.insert(href, item);
        const Entries entries = entriesOf(item);
        for (auto e = entries.cbegin(); e != entries.cend(); ++e)
            m_newEntries.append(NewEntry{href, e.key(), *e});
    }

    QMultiHash<QByteArray, int> unboundRows;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].href.isEmpty() && !m_removeHere.contains(i) && !m_moveOut.contains(i))
            unboundRows.insert(m_rows[i].task.contentHash(), i);
    QMultiHash<QByteArray, int> unboundCopies; // conflict copies made by this run
    for (int i = 0; i < m_arrivals.size(); ++i)
        if (m_arrivals[i].href.isEmpty())
            unboundCopies.insert(m_arrivals[i].task.contentHash(), i);
    // Tasks whose object went away: one that comes back under another name (sent again by
    // another organiser after the calendar was lost, moved by the server) is the same task.
    QMultiHash<QByteArray, int> goneRows;
    for (const int i : std::as_const(m_removeHere))
        goneRows.insert(m_rows[i].task.contentHash(), i);
    QMap<QString, QList<SyncTaskMapping::OccurrenceChange>> ownSeriesChanges; // by href
    for (const NewEntry& entry : std::as_const(m_newEntries)) {
        const QByteArray hash = entry.task.contentHash();
        if (const auto row = unboundRows.find(hash); row != unboundRows.end()) {
            bind(row.value(), entry.href, entry.rid, entry.task);
            unboundRows.erase(row);
            continue;
        }
        if (const auto copy = unboundCopies.find(hash); copy != unboundCopies.end()) {
            m_arrivals[copy.value()].href = entry.href;
            m_arrivals[copy.value()].rid = entry.rid;
            unboundCopies.erase(copy);
            continue;
        }
        if (const int row = rowOfOwnUid(entry, unboundRows); row >= 0) {
            const QByteArray rowHash = m_rows[row].task.contentHash();
            unboundRows.remove(rowHash, row);
            bindAsConflict(row, entry);
            continue;
        }
        if (const int row = rowOfOwnSeries(entry); row >= 0) {
            // Changed here since: the change goes into the series.
            unboundRows.remove(m_rows[row].task.contentHash(), row);
            bind(row, entry.href, entry.rid, entry.task);
            ownSeriesChanges[entry.href].append(
                SyncTaskMapping::OccurrenceChange{entry.rid, m_rows[row].task});
            continue;
        }
        if (const auto gone = goneRows.find(hash); gone != goneRows.end()) {
            m_removeHere.remove(gone.value());
            --m.summary.removedHere;
            bind(gone.value(), entry.href, entry.rid, entry.task);
            goneRows.erase(gone);
            continue;
        }
        m_arrivals.append(Arrival{entry.task, entry.href, entry.rid});
        ++m.summary.received;
    }
    for (auto it = ownSeriesChanges.cbegin(); it != ownSeriesChanges.cend(); ++it) {
        const auto object = m_fetched.constFind(it.key());
        if (object != m_fetched.cend())
            m_pushes.append(Push{Push::Series, it.key(), object->etag, {}, object->data, *it});
    }
}

// The task of a series made here by Repeat that a run of this organiser sent as one object
// and broke off before it heard back: the task the link still knows by its date. -1 when
// there is none, or it is bound already.
int SyncRun::rowOfOwnSeries(const NewEntry& entry)
{
    if (entry.rid.size() < 8)
        return -1;
    const QString uid = m_setItems.value(entry.href).uid;
    if (!uid.endsWith(QLatin1String("@orvenda")) || !m.link.series(uid))
        return -1;
    const int storeRow = m.link.rowOf(m.tasks.store(), uid, entry.rid.left(8));
    if (storeRow < 0)
        return -1;
    if (m_indexOfStoreRow.isEmpty())
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].task.kind == SyncTask::Kind::Dated)
                m_indexOfStoreRow.insert(m_rows[i].row, i);
    const int index = m_indexOfStoreRow.value(storeRow, -1);
    return index >= 0 && m_rows[index].href.isEmpty() && !m_removeHere.contains(index) &&
                   !m_moveOut.contains(index)
               ? index
               : -1;
}

// The task new here that the object was made for by a run of this organiser that broke off
// before it heard back (its UID follows from the task): the object changed since, by another
// program, or the task here. -1 when there is none.
int SyncRun::rowOfOwnUid(const NewEntry& entry, const QMultiHash<QByteArray, int>& unbound)
{
    if (!entry.rid.isEmpty() || unbound.isEmpty())
        return -1;
    const QString uid = m_setItems.value(entry.href).uid;
    if (!uid.endsWith(QLatin1String("@orvenda")))
        return -1;
    if (m_ownUids.isEmpty())
        for (auto it = unbound.cbegin(); it != unbound.cend(); ++it)
            for (int occurrence = 1; occurrence <= kMaxUidAttempts; ++occurrence) {
                const QString uid = m.mapping.newUid(m_rows[it.value()].task, occurrence);
                if (!m_ownUids.contains(uid))
                    m_ownUids.insert(uid, it.value());
            }
    const int row = m_ownUids.value(uid, -1);
    return row >= 0 && m_rows[row].href.isEmpty() && !m_removeHere.contains(row) &&
                   !m_moveOut.contains(row)
               ? row
               : -1;
}

// A task here and the object made for it, now unlike: a conflict, the later change wins
// and the other is kept as a copy.
void SyncRun::bindAsConflict(int row, const NewEntry& entry)
{
    const SyncTask here = m_rows[row].task;
    bind(row, entry.href, entry.rid, entry.task);
    const SyncTaskMapping::Parsed& parsed = parsedOf(entry.href);
    if (!parsed.lastModified.isValid() || parsed.lastModified >= m.localChangeTime) {
        receiveInto(row, entry.task);
        ++m.summary.received;
        conflictCopy(here);
        return;
    }
    const auto object = m_fetched.constFind(entry.href);
    m_pushes.append(Push{Push::Update, entry.href, object->etag, here, object->data, {}});
    conflictCopy(entry.task);
}

// A series the Repeat dialog made (its UID ours), all of whose tasks are new here, goes to the
// server as one object with its rule, so that other programs show the series; copies that no
// such object can say go as events of their own. A series any of whose tasks went as events
// of their own before stays so (nothing already there is changed by this).
void SyncRun::planNewSeries()
{
    const auto isNew = [this](int i) {
        return m_rows[i].href.isEmpty() && m_rows[i].task.kind == SyncTask::Kind::Dated &&
               !m_removeHere.contains(i) && !m_moveOut.contains(i);
    };
    bool anyNew = false;
    for (int i = 0; i < m_rows.size() && !anyNew; ++i)
        anyNew = isNew(i);
    if (!anyNew || m.link.isEmpty())
        return;
    QSet<QString> knownUids;
    for (const SyncState::Item& item : std::as_const(m.state.items))
        knownUids.insert(item.uid);
    for (const SyncState::Item& item : std::as_const(m_setItems))
        knownUids.insert(item.uid);
    // The series' tasks found here, each once: all new, or the series is not sent whole.
    struct Copies
    {
        QString rule;
        QMap<QString, SyncTask> tasks; // the link's occurrence -> task
        QList<int> rows;
        bool whole = true;
    };
    QMap<QString, Copies> series; // by UID
    const GridTable& store = m.tasks.store();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].task.kind != SyncTask::Kind::Dated)
            continue;
        const std::optional<SeriesLink::Found> found = m.link.linkOf(store, m_rows[i].row);
        if (!found || !found->series.uid.endsWith(QLatin1String("@orvenda")) ||
            knownUids.contains(found->series.uid))
            continue;
        Copies& copies = series[found->series.uid];
        copies.rule = found->series.rule;
        if (!isNew(i) || found->day != 0 || copies.tasks.contains(found->recurrenceId)) {
            copies.whole = false;
            continue;
        }
        copies.tasks.insert(found->recurrenceId, m_rows[i].task);
        copies.rows << i;
    }
    for (auto it = series.cbegin(); it != series.cend(); ++it) {
        if (!it->whole)
            continue;
        std::optional<RepeatSeriesObject::Made> made =
            RepeatSeriesObject::make(m.mapping, it.key(), it->rule, it->tasks);
        if (!made)
            continue;
        m_newSeries.append(
            NewSeries{it.key(), made->object, made->parsed, made->occurrenceIds, it->rows});
        for (const int index : it->rows)
            m_inNewSeries.insert(index);
    }
}

// Phase 6: a sync that would delete much stops before it changes anything, unless the user
// chose what happens.
bool SyncRun::checkDeletions()
{
    const int here = int(m_removeHere.size());
    SyncSummary::MassDeletion& mass = m.summary.massDeletion;
    mass.here = here;
    mass.tasksHere = int(m_rows.size());
    mass.there = m_deletionsThere;
    mass.tasksThere = m_tasksThere;
    int vanished = 0;
    for (const QString& href : std::as_const(m_remoteRemoved))
        if (!m.state.items.value(href).lost)
            vanished += int(entriesOf(m.state.items.value(href)).size());
    mass.serverReset = m_tasksThere > 0 && (m_madeAnew || vanished == m_tasksThere);
    if (m.massDeletion != MassDeletion::Ask)
        return true;
    mass.stopped = (m_madeAnew && here > 0) ||
                   CalDavSyncEngine::isMassDeletion(here, int(m_rows.size())) ||
                   CalDavSyncEngine::isMassDeletion(m_deletionsThere, m_tasksThere);
    return !mass.stopped;
}

QString SyncRun::nextKey(int date)
{
    int& last = m_lastSequence[date];
    last = last < 100 ? 100 : last + 1;
    return MakeKey(date, last);
}

void SyncRun::writeRow(int row, const SyncTask& task, bool newKey)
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

int SyncRun::addRow(const SyncTask& task)
{
    GridTable& table = task.kind == SyncTask::Kind::Dated ? m.tasks.store() : m.tasks.nonday();
    int row = table.rowCount();
    if (row == 2 && table.isRowEmpty(1))
        row = 1; // the list's empty placeholder row
    else
        table.appendRow();
    writeRow(row, task, true);
    return row;
}

// The series link follows the tasks the series stand for: each bound occurrence linked to
// its task as it now is (its key may have changed), what left the series unlinked.
void SyncRun::updateLinks()
{
    const GridTable& store = m.tasks.store();
    const auto uidOf = [this](const QString& href) {
        return m_setItems.contains(href) ? m_setItems.value(href).uid
                                         : m.state.items.value(href).uid;
    };
    for (const QString& href : std::as_const(m_dropItems))
        if (m.state.items.value(href).series) {
            m.link.removeSeries(m.state.items.value(href).uid);
            m.linkChanged = true;
        }
    for (auto it = m_setItems.cbegin(); it != m_setItems.cend(); ++it) {
        if (!it->series || !m_parsed.contains(it.key()))
            continue;
        const QString rule = m_parsed.value(it.key()).rule;
        const std::optional<SeriesLink::Series> known = m.link.series(it->uid);
        if (!known || known->rule != rule) {
            m.link.setSeries(it->uid, rule);
            m.linkChanged = true;
        }
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        const LocalRow& row = m_rows[i];
        // (A task found by its link, and not changed, is linked as it is.)
        if (row.rid.isEmpty() || (row.linked && !row.changed && !m_replace.contains(i) &&
                                  !m_removeHere.contains(i) && !m_moveOut.contains(i)))
            continue;
        m.linkChanged = true;
        const QString uid = uidOf(row.href);
        if (m_removeHere.contains(i) || m_moveOut.contains(i)) {
            m.link.unlink(uid, row.rid);
            continue;
        }
        // (A task of a series made here that a broken-off run sent: linked by the date it had,
        // now by the object's occurrence.)
        if (const auto old = m.link.linkOf(store, row.row);
            old && old->series.uid == uid && old->recurrenceId != row.rid)
            m.link.unlink(uid, old->recurrenceId, old->day);
        m.link.linkRow(uid, store, row.row, row.rid);
    }
}

// Phase 7: the server's changes into the task tables, the series link and the state to
// match; the deletions before anything can fail on the way out.
void SyncRun::applyHere()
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
    updateLinks();
    SyncState& state = m.state;
    for (const QString& href : std::as_const(m_dropItems))
        state.items.remove(href);
    for (auto it = m_setItems.cbegin(); it != m_setItems.cend(); ++it)
        state.items.insert(it.key(), *it);
    state.token = m_newToken;
    // What goes there again is marked until it has gone (the token no longer lists it).
    for (const Push& push : std::as_const(m_pushes))
        if (push.kind == Push::Again || push.kind == Push::SeriesAgain)
            state.items[push.href].lost = true;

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
        if (m_rows[i].href.isEmpty() && !m_removeHere.contains(i) && !m_moveOut.contains(i) &&
            !m_inNewSeries.contains(i))
            m_created << m_rows[i].task;
    // New rows go after the removals, so the row numbers above stay right.
    for (const Arrival& arrival : std::as_const(m_arrivals)) {
        const int row = addRow(arrival.task);
        if (arrival.href.isEmpty()) {
            m_created << arrival.task;
        } else if (!arrival.rid.isEmpty()) {
            m.link.linkRow(state.items.value(arrival.href).uid, store, row, arrival.rid);
            m.linkChanged = true;
        }
    }
    m_stepsPlanned = m_stepsDone + int(m_pushes.size() + m_newSeries.size() + m_created.size());
}

// Phase 8a: the deletions made here, one by one.
void SyncRun::sendDeletions()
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

// Phase 8b: the changes made here (a task's object written over, occurrences of a series
// written into it), several PUTs under way at once. A 412 leaves the state as it was: the
// next run sees the server's change.
void SyncRun::sendUpdates()
{
    QList<CalendarServer::PutJob> updates;
    for (qsizetype i = 0; i < m_pushes.size(); ++i) {
        const Push& push = m_pushes.at(i);
        if (push.kind == Push::Delete)
            continue;
        const QString uid = m.state.items.value(push.href).uid;
        const bool patch = push.kind == Push::Update || push.patch;
        const QByteArray data = patch ? m.mapping.toCalendarObject(push.task, uid, push.previous)
                                : push.changes.isEmpty()
                                    ? push.previous
                                    : m.mapping.withOccurrences(push.previous, uid, push.changes);
        if (data.isEmpty()) { // the series is no longer in the object
            step();
            continue;
        }
        CalendarServer::PutJob job;
        job.href = push.href;
        job.data = data;
        job.etag = push.etag;
        job.tag = int(i);
        updates.append(job);
    }
    m.server.putAll(m_collection, updates, [&](const CalendarServer::PutJob& job) {
        if (job.result == CalendarServer::PutResult::Stored) {
            const Push& push = m_pushes.at(job.tag);
            SyncState::Item item = m.state.items.value(job.href);
            item.etag = job.newEtag;
            item.lost = false;
            if (push.kind == Push::Update || push.kind == Push::Again) {
                if (push.kind == Push::Update || push.patch)
                    item.text = m.mapping.textToKeep(job.data, push.task, item.uid);
                item.task = push.task;
                ++m.summary.sent;
            } else {
                item.text = job.data;
            }
            const bool again = push.kind == Push::SeriesAgain;
            for (const SyncTaskMapping::OccurrenceChange& change : push.changes) {
                if (change.task) {
                    item.occurrences.insert(change.recurrenceId, *change.task);
                    m.summary.sent += !again;
                } else {
                    item.occurrences.remove(change.recurrenceId);
                    m.link.unlink(item.uid, change.recurrenceId);
                    m.linkChanged = true;
                    m.summary.removedThere += !again;
                }
            }
            if (again) // every task of the series went there
                m.summary.sent += int(item.occurrences.size());
            m.state.items.insert(job.href, item);
        }
        step();
    });
}

// Phase 8c: the new series, one PUT each. The tasks' links take the object's occurrences.
// A name the server has already (a run that stopped after it stored the object): the next
// sync finds the object and binds the tasks to it.
void SyncRun::sendNewSeries()
{
    QList<CalendarServer::PutJob> jobs;
    for (qsizetype i = 0; i < m_newSeries.size(); ++i) {
        const QString href = nameFor(m_newSeries.at(i).uid);
        if (m.state.items.contains(href)) {
            step();
            continue;
        }
        CalendarServer::PutJob job;
        job.href = href;
        job.data = m_newSeries.at(i).object;
        job.tag = int(i);
        jobs.append(job);
    }
    const GridTable& store = m.tasks.store();
    m.server.putAll(m_collection, jobs, [&](const CalendarServer::PutJob& job) {
        if (job.result == CalendarServer::PutResult::Stored) {
            const NewSeries& series = m_newSeries.at(job.tag);
            SyncState::Item item;
            item.uid = series.uid;
            item.etag = job.newEtag;
            item.shown = false;
            item.series = true;
            item.seriesFrom = DateSerial::fromDate(series.parsed.seriesFrom);
            item.text = series.object;
            for (const SyncTaskMapping::Occurrence& o : series.parsed.occurrences)
                item.occurrences.insert(o.recurrenceId, o.task);
            m.state.items.insert(job.href, item);
            m.link.setSeries(series.uid, series.parsed.rule);
            for (const auto& [linkId, objectId] : series.occurrenceIds) {
                const int row = m.link.rowOf(store, series.uid, linkId);
                m.link.unlink(series.uid, linkId);
                if (row > 0)
                    m.link.linkRow(series.uid, store, row, objectId);
            }
            m.linkChanged = true;
            m.summary.sent += int(series.occurrenceIds.size());
        }
        step();
    });
}

// The object's name follows from its UID (its letters and digits before any "@"), which
// follows from the task.
QString SyncRun::nameFor(const QString& uid) const
{
    QString name;
    for (const QChar c : uid.section(QLatin1Char('@'), 0, 0))
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-'))
            name += c;
    return m.server.hrefOf(m_collection, name + QStringLiteral(".ics"));
}

// Phase 8d: the new tasks. A name the server already has may be this task sent by a run that
// stopped before it saved its state; otherwise the next UID is tried.
void SyncRun::sendNewTasks()
{
    SyncState& state = m.state;
    QHash<QString, int> occurrences; // UID -> tasks that took it in this run
    auto nextName = [&](const SyncTask& task, QString* uid) {
        const QString first = m.mapping.newUid(task, 1);
        const int occurrence = ++occurrences[first];
        *uid = occurrence == 1 ? first : m.mapping.newUid(task, occurrence);
        return nameFor(*uid);
    };
    const auto storedItem = [](const QString& uid, const QString& etag, const SyncTask& task) {
        SyncState::Item item;
        item.uid = uid;
        item.etag = etag;
        item.task = task;
        return item;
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
        CalendarServer::PutJob job;
        job.href = href;
        job.tag = t;
        job.makeData = [this, t, uid] {
            return m.mapping.toCalendarObject(m_created.at(t), uid, {});
        };
        creations.append(job);
    }
    QList<int> refused; // tags of the new tasks whose name the server has
    m.server.putAll(m_collection, creations, [&](const CalendarServer::PutJob& job) {
        if (job.result == CalendarServer::PutResult::Stored) {
            state.items.insert(job.href,
                               storedItem(uids.at(job.tag), job.newEtag, m_created.at(job.tag)));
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
                if (parsed.ok && !parsed.series && m.mapping.canonical(parsed.task) == task) {
                    SyncState::Item item = storedItem(uid, there.first().etag, task);
                    item.text = m.mapping.textToKeep(there.first().data, task, uid);
                    state.items.insert(href, item);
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
                state.items.insert(href, storedItem(uid, etag, task));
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
void SyncRun::refreshToken()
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
