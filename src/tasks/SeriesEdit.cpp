/*
 * Changes, moves, deletes and extends the tasks of a repeated series in the store grid, and keeps
 * the series link and its rule text in step with them. apply and endOn share one path: find the
 * row's series, give its occurrences moments, copy the link into a Record, edit rows and rule,
 * then call remember and finish. finish sorts the store first and finds the edited rows by their
 * cells, because row numbers do not survive the sort. The methods share m_link, which loadedLink
 * refreshes from its file, so loadedLink has to run before start copies it. undo takes the rows
 * and the link back from the Record in m_last.
 */
#include "tasks/SeriesEdit.h"

#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/MessageBoxes.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "store/Utility.h"
#include "tasks/Recurrence.h"
#include "tasks/SeriesDefinition.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

using Moment = SeriesRule::Moment;
using Scope = SeriesEdit::Scope;

// Second of the day of 23:59:59. endOn pairs it with the last date so that an occurrence at
// whatever time on that day still falls inside the series.
constexpr int kLastSecond = 86399;

Moment movedBy(const Moment& m, int days, int seconds)
{
    // The widening to qint64 comes before the multiplication: in a 32-bit int, days * 86400 would
    // overflow from 24856 days on.
    return Moment::of(m.value() + qint64(days) * 86400 + seconds);
}

// apply tests for this same suffix to tell a series made here from one another calendar made.
// Changing it in one place alone would make new series be treated as foreign, with their rules
// left unmoved.
QString newUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@orvenda");
}

// The series' rule; without a DTSTART, an empty rule of the form its occurrences are written in.
SeriesDefinition definitionOf(const SeriesLink::Series& series, const QString& someId)
{
    SeriesDefinition definition = SeriesDefinition::parse(series.rule);
    if (!definition.hasStart())
        return SeriesDefinition::ofMoments(SeriesDefinition::formOfId(someId), {});
    return definition;
}

// Where an occurrence stands in its series: its RECURRENCE-ID's moment, else its task's day.
Moment momentOfOccurrence(const SeriesDefinition& definition, const QString& recurrenceId,
                          const GridTable& store, int row)
{
    if (const auto moment = definition.momentOf(recurrenceId))
        return *moment;
    // Second 0 makes occurrences of one day that lack a readable id compare equal, so neither
    // counts as earlier than the other.
    return {DateSerial::toDate(RowDate(store, row)), 0};
}

// The next free sequence of the date in the sorted store, as FindNextStoreFraction counts it.
int nextSequenceOf(const GridTable& store, int date)
{
    // The number after the key's dot is the sequence, and a key without a dot counts as 0. A date
    // whose largest is 103 gives 104; a date with no rows gives 100. The scan stops at the first
    // other date, so it needs the store sorted.
    int largest = 0;
    for (int r = LowerBoundOfDate(store, date); r < store.rowCount() && RowDate(store, r) == date;
         ++r) {
        const QString key = store.cell(StoreColumn::Key, r);
        const qsizetype dot = key.indexOf(QLatin1Char('.'));
        largest = std::max(largest, dot < 0 ? 0 : IntOrZero(key.mid(dot + 1)));
    }
    return largest > 0 ? largest + 1 : 100;
}

// Removes the store rows in one pass (the store keeps one empty data row when none is left).
void removeStoreRows(GridTable& store, QList<int> rows)
{
    // Ascending order without duplicates is what the rest relies on: the size is compared with the
    // number of data rows, and the single pass below walks the list with one cursor.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return;
    const int dataRows = store.rowCount() - 1;
    // Row 0 is not a data row, hence the minus 1 above. When all data rows go, row 1 is emptied
    // instead of removed, and appendStoreRow later fills that blank row.
    if (rows.size() >= dataRows) {
        if (store.rowCount() > 2)
            store.removeRows(2, store.rowCount() - 2);
        store.setRow(1, {});
        return;
    }
    // A few rows are removed one by one from the bottom up, so the numbers still to come stay
    // right: with 3 and 7, taking 3 first would turn row 7 into row 6.
    if (rows.size() <= 4) {
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            store.removeRow(*it);
        return;
    }
    // For more rows, the kept ones are put first in their old order and the removed ones last,
    // then the tail is cut once. Of rows 1 to 10 without 2, 4, 5, 7 and 9, the order is 1, 3, 6,
    // 8, 10, 2, 4, 5, 7, 9, and the five rows from row 6 on go.
    std::vector<int> order;
    order.reserve(dataRows);
    int next = 0;
    for (int r = 1; r < store.rowCount(); ++r) {
        if (next < rows.size() && rows.at(next) == r) {
            ++next;
            continue;
        }
        order.push_back(r);
    }
    for (const int r : std::as_const(rows))
        order.push_back(r);
    store.permuteRows(1, order);
    store.removeRows(store.rowCount() - int(rows.size()), int(rows.size()));
}

void appendStoreRow(GridTable& store, const QStringList& cells)
{
    // A lone empty data row is the placeholder of an empty store. Filling it keeps a blank row
    // from staying among the tasks.
    if (store.rowCount() == 2 && store.isRowEmpty(1)) {
        store.setRow(1, cells);
        return;
    }
    store.setRow(store.appendRow(), cells);
}

// The row of the sorted store holding exactly these cells, not yet claimed; -1 when none does.
int rowWithCells(const GridTable& store, const QStringList& cells, QSet<int>& claimed)
{
    // The key's date narrows the search to one day of the store. The claimed set lets two tasks
    // with identical cells find two different rows, as each hit is taken out of later searches.
    const int date = KeyDate(cells.value(StoreColumn::Key));
    for (int r = LowerBoundOfDate(store, date); r < store.rowCount() && RowDate(store, r) == date;
         ++r)
        if (!claimed.contains(r) && store.row(r) == cells) {
            claimed.insert(r);
            return r;
        }
    return -1;
}

QStringList storeRow(const GridTable& store, int row)
{
    QStringList cells = store.row(row);
    // Sized to the full column count so that apply and endOn can assign a cell by its column index
    // without running past the end.
    cells.resize(StoreColumn::Count);
    return cells;
}

// The seconds a time text moves by; 0 when either does not read as a time.
int secondsBetween(const QString& from, const QString& to)
{
    bool fromOk = false, toOk = false;
    const QTime a = StrToTime(from, &fromOk);
    const QTime b = StrToTime(to, &toOk);
    // The result is signed: 09:00 to 10:30 is 5400, the other way round -5400.
    return fromOk && toOk ? a.secsTo(b) : 0;
}

} // namespace

SeriesEdit::SeriesEdit(TaskStore& tasks) : m_tasks(tasks) {}

std::optional<SeriesEdit::Scope> SeriesEdit::askScope(Verb verb, const QString& notes, int tasks)
{
    MessageBoxes::Choice choice;
    const QString name = FirstLine(notes).left(50);
    switch (verb) {
    case Verb::Change:
        choice.title = QStringLiteral("Change a repeated task");
        choice.text = QStringLiteral("\"%1\" is one of %2 tasks of a series.\n\nWhich tasks "
                                     "does the change go to?");
        break;
    case Verb::Move:
        choice.title = QStringLiteral("Move a repeated task");
        choice.text = QStringLiteral("\"%1\" is one of %2 tasks of a series.\n\nWhich tasks "
                                     "move by as many days?");
        break;
    case Verb::Delete:
        choice.title = QStringLiteral("Delete a repeated task");
        choice.text = QStringLiteral("\"%1\" is one of %2 tasks of a series.\n\nWhich tasks do "
                                     "you want to delete?");
        choice.icon = MessageBoxes::Icon::Warning;
        break;
    }
    choice.text = choice.text.arg(name).arg(tasks);
    // The order of the options is the order of the cases in the switch below; the two have to
    // change together.
    choice.options = {QStringLiteral("Only this task"),
                      QStringLiteral("This and all later tasks of the series"),
                      QStringLiteral("All tasks of the series")};
    // The narrowest scope is preselected, so confirming without a choice touches one task.
    choice.defaultOption = 0;
    const std::optional<int> chosen = MessageBoxes::instance().choose(choice);
    if (!chosen)
        return std::nullopt;
    switch (*chosen) {
    case 0:
        return Scope::One;
    case 1:
        return Scope::Later;
    case 2:
        return Scope::All;
    // An index outside the three options is treated like a cancel, so the caller changes nothing.
    default:
        return std::nullopt;
    }
}

SeriesEdit::Change SeriesEdit::changeBetween(const QStringList& before, const QStringList& after)
{
    // A field that does not differ stays unset, and apply leaves unset fields of each task as they
    // are. Days and remove are not filled in here; the caller sets them.
    Change change;
    const auto text = [](const QStringList& cells, int column) { return cells.value(column); };
    bool wasOk = false, isOk = false;
    const QTime wasTime = StrToTime(text(before, DayColumn::Time), &wasOk);
    const QTime isTime = StrToTime(text(after, DayColumn::Time), &isOk);
    // When both texts read as times, their hour and minute decide, so another spelling of the same
    // minute is no change. When either does not, the texts themselves are compared.
    if (wasOk && isOk ? wasTime.hour() != isTime.hour() || wasTime.minute() != isTime.minute()
                      : text(before, DayColumn::Time) != text(after, DayColumn::Time))
        change.time = text(after, DayColumn::Time);
    if (text(before, DayColumn::Category) != text(after, DayColumn::Category))
        change.category = text(after, DayColumn::Category);
    // Trimming serves the comparison alone; the change carries the new notes with their line
    // breaks.
    const auto trimmed = [](QString notes) {
        while (notes.endsWith(QLatin1Char('\n')) || notes.endsWith(QLatin1Char('\r')))
            notes.chop(1);
        return notes;
    };
    if (trimmed(text(before, DayColumn::Notes)) != trimmed(text(after, DayColumn::Notes)))
        change.notes = text(after, DayColumn::Notes);
    if (text(before, DayColumn::Done) != text(after, DayColumn::Done))
        change.done = text(after, DayColumn::Done);
    if (text(before, DayColumn::Alarm) != text(after, DayColumn::Alarm))
        change.alarm = text(after, DayColumn::Alarm);
    return change;
}

int SeriesEdit::storeRowOf(const TaskStore& tasks, int date, const QStringList& dayCells, int nth)
{
    const GridTable& store = tasks.store();
    for (int r = LowerBoundOfDate(store, date); r < store.rowCount() && RowDate(store, r) == date;
         ++r) {
        // Rows the filter hides are skipped before counting, since the day list does not show them
        // and nth counts rows as the day list has them.
        if (!tasks.filter().PassesFilter(store.cell(StoreColumn::Done, r),
                                         store.cell(StoreColumn::Category, r)))
            continue;
        bool same = true;
        // The store has the key in front of the day list's columns, so day column c is store
        // column c + 1.
        for (int c = 0; c < DayColumn::Count && same; ++c)
            same = store.cell(c + 1, r) == dayCells.value(c);
        // nth goes down on matching rows alone, as the right side is not evaluated otherwise. With
        // nth 1, the first match lowers it to 0 and the second is returned.
        if (same && nth-- == 0)
            return r;
    }
    return -1;
}

int SeriesEdit::storeRowOfDayRow(const TaskStore& tasks, int date, int dayRow)
{
    const GridTable& day = tasks.day();
    if (dayRow < 1 || dayRow >= day.rowCount())
        return -1;
    const QStringList cells = day.row(dayRow);
    // Counts the identical rows above the wanted one. If rows 2 and 3 equal row 5, row 5 is the
    // third of its kind and nth is 2.
    int nth = 0;
    for (int r = 1; r < dayRow; ++r)
        nth += day.row(r) == cells ? 1 : 0;
    return storeRowOf(tasks, date, cells, nth);
}

SeriesLink& SeriesEdit::loadedLink()
{
    const QString path = SeriesLink::pathFor(m_tasks.storePath());
    const QFileInfo file(path);
    // A missing file has size -1, while m_loadedSize starts at -2, so the first call loads even
    // when there is no file yet.
    const qint64 size = file.exists() ? file.size() : -1;
    const QDateTime time = file.exists() ? file.lastModified() : QDateTime();
    // Path, size and modification time together stand for the file's content. A reload assigns
    // into m_link, which drops unsaved edits but keeps references to it valid.
    if (path != m_loadedPath || size != m_loadedSize || time != m_loadedTime) {
        m_link = SeriesLink::load(path);
        m_loadedPath = path;
        m_loadedSize = size;
        m_loadedTime = time;
    }
    return m_link;
}

const SeriesLink& SeriesEdit::link()
{
    return loadedLink();
}

void SeriesEdit::saveLink()
{
    // The links this edit made carry their tasks' keys; the others find theirs by the
    // fingerprint, as after any renumbering of a day.
    const QString path = SeriesLink::pathFor(m_tasks.storePath());
    // The file's stamp is taken after the write, so the next loadedLink does not mistake this save
    // for another writer's. It is taken on a failed write too, before the throw, so that the
    // edited link stays in memory instead of being read over.
    const bool saved = m_link.save(path);
    const QFileInfo file(path);
    m_loadedPath = path;
    m_loadedSize = file.exists() ? file.size() : -1;
    m_loadedTime = file.exists() ? file.lastModified() : QDateTime();
    if (!saved)
        throw FileError(QStringLiteral("Cannot Create ") + path);
}

void SeriesEdit::finish(const QList<Placed>& placed)
{
    // A failed store save is held back so that the rows are still linked and the link is still
    // written. The first error is the one thrown at the end.
    std::optional<FileError> failed;
    try {
        m_tasks.SortGridStore();
    } catch (const FileError& e) {
        failed = e;
    }
    const GridTable& store = m_tasks.store();
    QSet<int> claimed;
    for (const Placed& p : placed) {
        const int row = rowWithCells(store, p.cells, claimed);
        // An empty uid marks a task outside any series, which gets no link. A row that is not
        // found is passed over.
        if (row >= 0 && !p.uid.isEmpty())
            m_link.linkRow(p.uid, store, row, p.recurrenceId, p.day);
    }
    try {
        saveLink();
    } catch (const FileError& e) {
        if (!failed)
            failed = e;
    }
    if (failed)
        throw *failed;
}

SeriesEdit::Record SeriesEdit::start(bool joinLast) const
{
    // A joined change goes on with the earlier record, whose link copy dates from before the first
    // of the two changes; one undo therefore reaches back past both. Without a previous change,
    // joinLast has no effect.
    if (joinLast && m_previous)
        return *m_previous;
    return Record{{}, m_link, {}, false};
}

void SeriesEdit::addPair(Record& record, Pair pair)
{
    // Chains two changes of one row: A to B followed by B to C is kept as A to C, and B followed
    // by a delete as A to nothing. As separate pairs, undo would look for B, which the store no
    // longer holds, and report it as changed since.
    if (pair.before)
        for (Pair& earlier : record.pairs)
            if (earlier.after && *earlier.after == *pair.before) {
                earlier.after = pair.after;
                return;
            }
    record.pairs.append(std::move(pair));
}

void SeriesEdit::remember(Record record, bool series)
{
    // A joined record that was a series change stays one, even if the joined part touched a single
    // task. A lone single-task change replaces m_previous but leaves m_last, so the series change
    // before it can still be undone.
    record.series = record.series || series;
    m_previous = record;
    if (record.series)
        m_last = std::move(record);
}

std::optional<SeriesEdit::Membership> SeriesEdit::seriesOf(int row)
{
    const GridTable& store = m_tasks.store();
    if (row < 1 || row >= store.rowCount())
        return std::nullopt;
    const SeriesLink& lk = loadedLink();
    const auto found = lk.linkOf(store, row);
    if (!found)
        return std::nullopt;
    const SeriesDefinition definition = definitionOf(found->series, found->recurrenceId);
    Membership m;
    m.uid = found->series.uid;
    m.recurrenceId = found->recurrenceId;
    m.day = found->day;
    std::optional<Moment> first, last;
    for (const SeriesLink::Occurrence& o : lk.occurrencesOf(store, m.uid)) {
        // A negative row is an occurrence whose task was not found in the store; it counts neither
        // as a task nor for the dates.
        if (o.row < 0)
            continue;
        ++m.tasks;
        const Moment at = momentOfOccurrence(definition, o.recurrenceId, store, o.row);
        if (!first || at < *first)
            first = at;
        if (!last || *last < at)
            last = at;
    }
    // Two tasks at least also means that first and last hold values when they are read below.
    if (m.tasks < 2)
        return std::nullopt;
    m.firstDate = first->date;
    m.lastDate = last->date;
    m.canExtend = definition.isExpandable() && definition.hasRule();
    return m;
}

SeriesEdit::Outcome SeriesEdit::apply(int row, const Change& change, Scope scope, bool joinLast)
{
    GridTable& store = m_tasks.store();
    if (row < 1 || row >= store.rowCount() || store.isRowEmpty(row))
        return {{}, 0, QStringLiteral("There is no such task."), {}};
    SeriesLink& lk = loadedLink();
    Record record = start(joinLast);
    const auto found = lk.linkOf(store, row);
    if (!found)
        scope = Scope::One;
    const QString uid = found ? found->series.uid : QString();
    SeriesDefinition definition =
        found ? definitionOf(found->series, found->recurrenceId) : SeriesDefinition();
    const Moment pivot = found ? momentOfOccurrence(definition, found->recurrenceId, store, row)
                               : Moment{DateSerial::toDate(RowDate(store, row)), 0};

    // Everything about an occurrence that the later steps need, gathered before any row or link is
    // edited, because the edits change what a lookup would return.
    struct Target
    {
        int row;
        QString recurrenceId;
        int day;
        Moment moment;
    };
    QList<Target> targets;
    if (scope == Scope::One) {
        targets.append(
            {row, found ? found->recurrenceId : QString(), found ? found->day : 0, pivot});
    } else {
        bool earlier = false;
        for (const SeriesLink::Occurrence& o : lk.occurrencesOf(store, uid)) {
            if (o.row < 0)
                continue;
            const Moment at = momentOfOccurrence(definition, o.recurrenceId, store, o.row);
            // Not earlier, rather than later: the task itself and others at the same moment are
            // included.
            if (scope == Scope::All || !(at < pivot))
                targets.append({o.row, o.recurrenceId, o.day, at});
            else
                earlier = true;
        }
        // Nothing stays before the task: the later tasks are all of them.
        if (scope == Scope::Later && !earlier)
            scope = Scope::All;
    }

    // A new time moves the rule of a series whose moments have times.
    int seconds = 0;
    // A rule in date form has no time to move, so there a new time changes the cells and leaves
    // the rule alone.
    if (change.time && definition.form() != SeriesDefinition::Form::Date)
        seconds = secondsBetween(store.cell(StoreColumn::Time, row), *change.time);

    // A series another calendar made (an import, the server) keeps its UID and its
    // occurrences' RECURRENCE-IDs, by which that calendar knows them: a change of its later or
    // all tasks is a change of each of those occurrences (overrides, in its terms). A series
    // made here becomes what the change makes of it: the later tasks a series of their own,
    // a move of all of them a moved rule.
    const bool keepsIdentity = found && !uid.endsWith(QLatin1String("@orvenda"));
    // The series the changed tasks belong to afterwards, and their occurrences' new moments.
    const bool split = scope == Scope::Later && !change.remove && !keepsIdentity;
    // For a single task the rule stays, as the others still follow it; its link keeps the old
    // recurrence id even when the task moves to another day.
    const bool movesRule =
        scope != Scope::One && (change.days != 0 || seconds != 0) && !keepsIdentity;
    const QString targetUid = split ? newUid() : uid;
    SeriesDefinition movedDefinition = definition;
    if (found && !change.remove && scope != Scope::One) {
        if (definition.isExpandable()) {
            // An expandable rule is carried on from this moment, shifted by the days and seconds:
            // from the series' start when all tasks move, from the chosen task when the later ones
            // split off.
            const Moment from = scope == Scope::All ? definition.start() : pivot;
            if (split || movesRule)
                movedDefinition = definition.tail(from, change.days, seconds);
        } else if (split || movesRule) {
            // A definition that cannot be expanded is rebuilt as a plain list of the targets'
            // shifted moments, in ascending order and with the old form and time zone.
            QList<Moment> moments;
            for (const Target& t : std::as_const(targets))
                moments.append(movedBy(t.moment, change.days, seconds));
            std::sort(moments.begin(), moments.end());
            movedDefinition =
                SeriesDefinition::ofMoments(definition.form(), moments, definition.tzid());
        }
    }

    // New rows reach the store after the loop, so the store alone would give two tasks moving to
    // one date the same key. The hash counts on per date: with 102 as the largest, the first gets
    // 103 and the second 104.
    QHash<int, int> sequences;
    auto newKey = [&](int date) {
        auto it = sequences.find(date);
        if (it == sequences.end())
            it = sequences.insert(date, nextSequenceOf(store, date));
        return MakeKey(date, (*it)++);
    };
    QList<int> removed;
    QList<QStringList> appended;
    QList<Placed> placed;
    // No row is removed or appended inside this loop, so the row numbers in the targets hold and
    // the store stays sorted by date for the key search.
    for (const Target& t : std::as_const(targets)) {
        Pair pair;
        pair.before = storeRow(store, t.row);
        if (change.remove) {
            removed.append(t.row);
            addPair(record, pair);
            continue;
        }
        QStringList after = *pair.before;
        if (change.time)
            after[StoreColumn::Time] = *change.time;
        if (change.category)
            after[StoreColumn::Category] = *change.category;
        if (change.notes)
            after[StoreColumn::Notes] = *change.notes;
        if (change.done)
            after[StoreColumn::Done] = *change.done;
        if (change.alarm)
            after[StoreColumn::Alarm] = *change.alarm;
        // The key contains the date, so a move to another day is the old row removed and a new one
        // appended under a new key.
        if (change.days != 0) {
            after[StoreColumn::Key] = newKey(RowDate(store, t.row) + change.days);
            removed.append(t.row);
            appended.append(after);
        } else {
            store.setRow(t.row, after);
        }
        // The link has to name the occurrence as the moved or split rule writes it. An id that
        // does not read as a moment is kept as it is.
        QString id = t.recurrenceId;
        if (found && (split || movesRule) && definition.momentOf(t.recurrenceId))
            id = movedDefinition.idOf(
                movedBy(t.moment, change.days, scope == Scope::One ? 0 : seconds));
        placed.append({after, found ? targetUid : QString(), id, t.day});
        pair.after = after;
        addPair(record, pair);
    }
    // Removing comes first because the collected numbers refer to the store before anything is
    // appended.
    removeStoreRows(store, removed);
    for (const QStringList& cells : std::as_const(appended))
        appendStoreRow(store, cells);

    if (found) {
        if (change.remove) {
            if (scope == Scope::All) {
                lk.removeSeries(uid);
            } else {
                // The old links go by their old ids. Then one deleted task becomes an excluded
                // date, while deleted later tasks end the rule one second before the pivot: for a
                // task at 09:00:00 that is 08:59:59 of the same day.
                for (const Target& t : std::as_const(targets))
                    lk.unlink(uid, t.recurrenceId, t.day);
                if (definition.hasStart()) {
                    if (scope == Scope::One)
                        definition.addExdate(pivot);
                    else
                        definition.endAt(Moment::of(pivot.value() - 1));
                    lk.setSeries(uid, definition.toText());
                }
            }
        } else if (split) {
            // The later tasks leave the old series here, and finish links them to the new uid. The
            // old rule ends a second before the pivot, so the two rules do not both cover that
            // moment.
            for (const Target& t : std::as_const(targets))
                lk.unlink(uid, t.recurrenceId, t.day);
            if (definition.hasStart()) {
                definition.endAt(Moment::of(pivot.value() - 1));
                lk.setSeries(uid, definition.toText());
            }
            lk.setSeries(targetUid, movedDefinition.toText());
        } else if (movesRule) {
            // The uid stays but the ids change with the rule, so the old links are dropped before
            // finish adds the new ones.
            for (const Target& t : std::as_const(targets))
                lk.unlink(uid, t.recurrenceId, t.day);
            lk.setSeries(uid, movedDefinition.toText());
        }
    }
    // undo removes these series and restores those its link copy knows. A uid made by a split is
    // not in that copy, so it disappears again. Without a split both names are equal and one is
    // listed.
    if (found)
        for (const QString& changed : {uid, targetUid})
            if (!record.uids.contains(changed))
                record.uids.append(changed);
    QString key;
    // Unless tasks are deleted, each target has added one entry to placed, so the two lists share
    // their indexes.
    for (int i = 0; i < targets.size() && !change.remove; ++i)
        if (targets.at(i).row == row)
            key = placed.at(i).cells.at(StoreColumn::Key);
    // The record is stored before finish, which can throw on a failed save: memory then holds the
    // change, and it can still be undone.
    remember(std::move(record), scope != Scope::One);
    finish(placed);
    return {key, int(targets.size()), {}, {}};
}

SeriesEdit::Outcome SeriesEdit::endOn(int row, const QDate& lastDate, bool joinLast)
{
    GridTable& store = m_tasks.store();
    if (row < 1 || row >= store.rowCount())
        return {{}, 0, QStringLiteral("There is no such task."), {}};
    SeriesLink& lk = loadedLink();
    const auto found = lk.linkOf(store, row);
    if (!found || !lastDate.isValid())
        return {{}, 0, QStringLiteral("The task belongs to no series."), {}};
    const QString uid = found->series.uid;
    SeriesDefinition definition = definitionOf(found->series, found->recurrenceId);
    struct Member
    {
        int row;
        QString recurrenceId;
        int day;
        Moment moment;
    };
    QList<Member> members;
    std::optional<Member> last;
    for (const SeriesLink::Occurrence& o : lk.occurrencesOf(store, uid)) {
        if (o.row < 0)
            continue;
        const Member m{o.row, o.recurrenceId, o.day,
                       momentOfOccurrence(definition, o.recurrenceId, store, o.row)};
        members.append(m);
        if (!last || last->moment < m.moment)
            last = m;
    }
    // No task was found, or the series already ends on that date: an empty outcome without a
    // refusal, and no record.
    if (!last || last->moment.date == lastDate)
        return {};
    const Moment end{lastDate, kLastSecond};
    Record record = start(joinLast);
    if (!record.uids.contains(uid))
        record.uids.append(uid);
    QList<Placed> placed;
    if (lastDate < last->moment.date) {
        QList<int> removed;
        int left = 0;
        for (const Member& m : std::as_const(members)) {
            // Tasks up to the last second of the date stay. Their number decides below whether the
            // rule is cut short or the whole series is removed.
            if (!(end < m.moment)) {
                ++left;
                continue;
            }
            removed.append(m.row);
            // A pair without an after row is a deletion; undo puts its before row back.
            addPair(record, {storeRow(store, m.row), std::nullopt});
            lk.unlink(uid, m.recurrenceId, m.day);
        }
        removeStoreRows(store, removed);
        if (left == 0) {
            lk.removeSeries(uid);
        } else if (definition.hasStart()) {
            definition.endAt(end);
            lk.setSeries(uid, definition.toText());
        }
        remember(std::move(record), true);
        finish(placed);
        return {{}, int(removed.size()), {}, {}};
    }
    // The refusals from here on return before anything is remembered, so the earlier undo records
    // stay as they were.
    if (!definition.isExpandable() || !definition.hasRule())
        return {{}, 0, NoRuleText, {}};
    if (definition.start().date.daysTo(lastDate) > SeriesDefinition::MaxRangeDays)
        return {{}, 0, Recurrence::RangeTooLongText, {}};
    SeriesDefinition longer = definition;
    longer.endAt(end);
    // Starts one second after the last task found, so that this task is not made a second time.
    const SeriesDefinition::Occurrences added =
        longer.occurrences(Moment::of(last->moment.value() + 1), end);
    const QStringList model = storeRow(store, last->row);
    QHash<int, int> sequences;
    // Numbers the added tasks of one date 0, 1, 2 and so on, to tell their links apart.
    QHash<int, int> copiesOfDate;
    for (const Moment& m : added.moments) {
        const int date = DateSerial::fromDate(m.date);
        auto it = sequences.find(date);
        if (it == sequences.end())
            it = sequences.insert(date, nextSequenceOf(store, date));
        // A copy takes over all cells of the last task, its time, notes and alarm included; the
        // key and the done state are then replaced.
        QStringList cells = model;
        cells[StoreColumn::Key] = MakeKey(date, (*it)++);
        cells[StoreColumn::Done] = YesNo(false);
        placed.append({cells, uid, longer.idOf(m), copiesOfDate[date]++});
        addPair(record, {std::nullopt, cells});
    }
    // Appending waits until all keys are made, because nextSequenceOf needs the sorted store.
    for (const Placed& p : std::as_const(placed))
        appendStoreRow(store, p.cells);
    lk.setSeries(uid, longer.toText());
    remember(std::move(record), true);
    finish(placed);
    return {{}, int(placed.size()), {}, added.shortened};
}

void SeriesEdit::join(const QString& uid, int row)
{
    GridTable& store = m_tasks.store();
    SeriesLink& lk = loadedLink();
    const auto series = lk.series(uid);
    // Does nothing for an unknown series, a row out of range or a task that already has a link, so
    // a task is not taken from another series.
    if (!series || row < 1 || row >= store.rowCount() || lk.linkOf(store, row))
        return;
    SeriesDefinition definition = SeriesDefinition::parse(series->rule);
    bool ok = false;
    const QTime time = StrToTime(store.cell(StoreColumn::Time, row), &ok);
    // Seconds since midnight, 34200 for 09:30, but 0 for a rule in date form or a time that does
    // not read.
    const Moment at{DateSerial::toDate(RowDate(store, row)),
                    definition.form() == SeriesDefinition::Form::Date || !ok
                        ? 0
                        : time.msecsSinceStartOfDay() / 1000};
    // The id is taken from the definition after its start was adjusted. The link alone is saved;
    // the store's rows are untouched and no undo record is made.
    definition = definition.startingEarlier(at);
    lk.setSeries(uid, definition.toText());
    lk.linkRow(uid, store, row, definition.idOf(at));
    saveLink();
}

std::optional<SeriesEdit::Held> SeriesEdit::hold(int row)
{
    const GridTable& store = m_tasks.store();
    if (row < 1 || row >= store.rowCount())
        return std::nullopt;
    const auto found = loadedLink().linkOf(store, row);
    if (!found)
        return std::nullopt;
    return Held{found->series.uid, found->recurrenceId, found->day, RowDate(store, row)};
}

void SeriesEdit::relink(const Held& held, const QStringList& dayCells)
{
    SeriesLink& lk = loadedLink();
    const GridTable& store = m_tasks.store();
    // The task among equal ones of its date that no other link holds.
    int row = -1;
    // Goes through the equal rows until one has no link or already has the held one. If others
    // hold them all, the first match is used; without a match the link stays as it is.
    for (int nth = 0;; ++nth) {
        const int r = storeRowOf(m_tasks, held.date, dayCells, nth);
        if (r < 0)
            break;
        if (row < 0)
            row = r;
        const auto other = lk.linkOf(store, r);
        if (!other || (other->series.uid == held.uid && other->recurrenceId == held.recurrenceId &&
                       other->day == held.day)) {
            row = r;
            break;
        }
    }
    if (row < 0)
        return;
    lk.linkRow(held.uid, store, row, held.recurrenceId, held.day);
    saveLink();
}

void SeriesEdit::relinkMoved(const QList<std::pair<Held, int>>& moved)
{
    if (moved.isEmpty())
        return;
    SeriesLink& lk = loadedLink();
    // The rows are store rows as they are after the move, and the links are all set before the
    // single save.
    for (const auto& [held, row] : moved)
        lk.linkRow(held.uid, m_tasks.store(), row, held.recurrenceId, held.day);
    saveLink();
}

SeriesEdit::Outcome SeriesEdit::undo()
{
    if (!m_last)
        return {{}, 0, NothingToUndoText, {}};
    GridTable& store = m_tasks.store();
    Record record = std::move(*m_last);
    // Both records are dropped: the same change cannot be undone twice, and a later joinLast does
    // not continue a change that was taken back.
    m_last.reset();
    m_previous.reset();
    // Called for its effect on m_link, which is edited directly below and has to match the file
    // first.
    loadedLink();
    // The rows the change left, where they still are; a row changed since stays.
    QSet<int> found;
    QList<int> removed;
    // Runs parallel to the pairs. False means the row was not found as the change left it, so its
    // earlier version is not put back beside the newer one.
    QList<bool> putBack;
    int changedSince = 0;
    for (const Pair& pair : std::as_const(record.pairs)) {
        bool back = true;
        if (pair.after) {
            const int r = rowWithCells(store, *pair.after, found);
            if (r < 0) {
                back = false;
                ++changedSince;
            } else {
                removed.append(r);
            }
        }
        putBack.append(back);
    }
    // Rows as they were before the change, unless the store holds them again (a restore).
    QSet<int> present = found;
    QList<QStringList> appended;
    for (int i = 0; i < record.pairs.size(); ++i) {
        const Pair& pair = record.pairs.at(i);
        if (!putBack.at(i) || !pair.before)
            continue;
        // Asked for deleted tasks alone, where putting back a row the store holds again would
        // double it. Each hit is claimed, so of two equal deleted tasks with one present, one is
        // still appended.
        if (!pair.after && rowWithCells(store, *pair.before, present) >= 0)
            continue;
        appended.append(*pair.before);
    }
    removeStoreRows(store, removed);
    for (const QStringList& cells : std::as_const(appended))
        appendStoreRow(store, cells);
    // With 5 pairs of which 1 was changed since, 4 tasks are reported and the note tells of the
    // other.
    Outcome outcome{{}, int(record.pairs.size()) - changedSince, {}, {}};
    if (changedSince > 0)
        outcome.note = changedSince == 1
                           ? QStringLiteral("1 task changed since the series change is left as "
                                            "it is.")
                           : QStringLiteral("%1 tasks changed since the series change are left "
                                            "as they are.")
                                 .arg(changedSince);
    // The series the change touched as they were; every other series as it is now (one
    // made since by Repeat or an import stays).
    std::optional<FileError> failed;
    // Sorting comes before the links because the old link copy has to find its rows in the store
    // as it finally stands. A failed save waits, as in finish, until the link was written too.
    try {
        m_tasks.SortGridStore();
    } catch (const FileError& e) {
        failed = e;
    }
    // The touched series are all cleared first, then rebuilt from the copy with their old rule and
    // links. An occurrence whose task is not in the store gets no link.
    for (const QString& uid : std::as_const(record.uids))
        m_link.removeSeries(uid);
    for (const QString& uid : std::as_const(record.uids)) {
        const auto series = record.link.series(uid);
        if (!series)
            continue;
        m_link.setSeries(uid, series->rule);
        for (const SeriesLink::Occurrence& o : record.link.occurrencesOf(store, uid))
            if (o.row >= 0)
                m_link.linkRow(uid, store, o.row, o.recurrenceId, o.day);
    }
    try {
        saveLink();
    } catch (const FileError& e) {
        if (!failed)
            failed = e;
    }
    if (failed)
        throw *failed;
    return outcome;
}
