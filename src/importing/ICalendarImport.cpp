/*
 * Brings the events and to-dos of an iCalendar file into the task store and reports what was
 * added, changed, removed or left out. run() works in stages: it parses each component, expands
 * repeating series into dated tasks, numbers and filters the resulting items, finds the stored row
 * each one already has, and only then changes rows, sorts and saves. Rows are held by index from
 * the matching stage on, so the store may not be sorted until the links are set. SeriesLink
 * carries the bindings between items and tasks from one import to the next.
 */
#include "importing/ICalendarImport.h"

#include "importing/CalendarTask.h"
#include "importing/ICalendarFileSource.h"
#include "importing/ICalendarSeries.h"
#include "importing/ICalendarTask.h"
#include "importing/ICalendarZones.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "store/FileError.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <libical/ical.h>

namespace {

const QString crlf = QStringLiteral("\r\n");

// One task the file gives, with the event it comes from.
struct Item
{
    // uid, recurrenceId and day together name an item to SeriesLink, which finds its stored row by
    // them. recurrenceId stays empty for an event outside a series.
    QString uid;
    QString recurrenceId;
    // Which day of a task lasting several days this is, from 0; copies of the same event are later
    // moved to free numbers.
    int day = 0;
    CalendarTask task;
};

// Owns one parsed component and frees it. Copying is off because two owners would free it twice,
// which is why the list in run() holds it through shared pointers.
struct Parsed
{
    icalcomponent* component = nullptr;
    explicit Parsed(const QByteArray& text) : component(icalparser_parse_string(text.constData()))
    {}
    ~Parsed()
    {
        if (component)
            icalcomponent_free(component);
    }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
};

QString uidOf(icalcomponent* c)
{
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_UID_PROPERTY);
    return p ? QString::fromUtf8(icalproperty_get_uid(p)).trimmed() : QString();
}

QByteArray startZoneOf(icalcomponent* c)
{
    icalproperty* start = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    icalparameter* tzid =
        start ? icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER) : nullptr;
    return tzid ? QByteArray(icalparameter_get_tzid(tzid)) : QByteArray();
}

// The text without its ATTACH properties (and their folded lines): files that are large for
// their attachments still give their events.
QByteArray withoutAttachments(const QByteArray& text)
{
    QByteArray out;
    bool skipping = false;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        end = end < 0 ? text.size() : end + 1;
        const QByteArrayView line = QByteArrayView(text).sliced(at, end - at);
        // A folded line begins with a blank or tab and belongs to the property above it, so it
        // shares that one's fate: skipping changes only at an unfolded line.
        const bool folded = line.startsWith(' ') || line.startsWith('\t');
        // The character after ATTACH must be a colon or semicolon, so that a longer property name
        // such as ATTACHMENT is kept.
        if (!folded)
            skipping = line.size() >= 6 &&
                       (line.first(6).compare("ATTACH", Qt::CaseInsensitive) == 0) &&
                       (line.size() == 6 || line[6] == ':' || line[6] == ';');
        if (!skipping)
            out += line;
        at = end;
    }
    return out;
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

// The notes of a to-do with its due day (and time) at the end of the first line, the one the
// to-do list shows, unless it tells it already.
QString withDue(const CalendarTask& task)
{
    if (!task.dueDate.isValid())
        return task.notes;
    QString due = FormatDate(QStringLiteral("ddddd"), task.dueDate);
    if (task.dueTime.isValid())
        due += QLatin1Char(' ') + FormatTime(QStringLiteral("t"), task.dueTime);
    due = QStringLiteral(" (due %1)").arg(due);
    // Notes with the lines "Pay rent" and "by card" get the due text after "rent" and keep the
    // second line as it is.
    const qsizetype firstBreak = task.notes.indexOf(crlf);
    const QString first = firstBreak < 0 ? task.notes : task.notes.left(firstBreak);
    if (first.endsWith(due))
        return task.notes;
    return first + due + (firstBreak < 0 ? QString() : task.notes.mid(firstBreak));
}

// Leaves out the key, the one column before Time, since run() chooses keys itself. The first cell
// returned is therefore Time, and a column c is found at c - StoreColumn::Time.
QStringList cellsOf(const CalendarTask& task)
{
    return task.toStoreRow().mid(StoreColumn::Time);
}

// Whether the store row already holds the task (a time written another way, "9:00 AM" for
// "09:00", counts as the same).
bool holds(const GridTable& store, int row, const QStringList& cells)
{
    for (int c = StoreColumn::Time; c < StoreColumn::Count; ++c) {
        const QString have = store.cell(c, row);
        const QString want = cells.at(c - StoreColumn::Time);
        if (have == want)
            continue;
        if (c != StoreColumn::Time)
            return false;
        // Only Time gets a second comparison, by value. Both cells must hold text, so that a task
        // without a time is not taken for one that has a time, whatever an empty text is read as.
        bool a = false, b = false;
        const QTime x = StrToTime(have.trimmed(), &a);
        const QTime y = StrToTime(want.trimmed(), &b);
        if (!(a && b && x == y && !have.trimmed().isEmpty() && !want.trimmed().isEmpty()))
            return false;
    }
    return true;
}

} // namespace

QString ICalendarImport::Result::calendarText() const
{
    // The added count is told even at 0, the others only when they are not: "Items added 3,
    // updated 1".
    QString text = QStringLiteral("Items added %1").arg(added);
    if (updated)
        text += QStringLiteral(", updated %1").arg(updated);
    if (removed)
        text += QStringLiteral(", removed %1").arg(removed);
    if (unchanged)
        text += QStringLiteral(", %1 unchanged").arg(unchanged);
    return text;
}

QString ICalendarImport::Result::todoText() const
{
    QString text = QStringLiteral("Todos added %1").arg(todosAdded);
    if (todosUpdated)
        text += QStringLiteral(", updated %1").arg(todosUpdated);
    if (todosUnchanged)
        text += QStringLiteral(", %1 unchanged").arg(todosUnchanged);
    return text;
}

ICalendarImport::Result ICalendarImport::run(const Request& request, const KeepGoing& keepGoing,
                                             const Status& status)
{
    Result result;
    const QString name = QFileInfo(request.path).fileName();
    // Opened once beforehand because ICalendarFileSource::open answers null both for an unreadable
    // file and for one that is no calendar; the probe lets the two get their own messages.
    QFile probe(request.path);
    if (!probe.open(QIODevice::ReadOnly)) {
        result.failed = true;
        result.error = QStringLiteral("Cannot open file ") + request.path;
        return result;
    }
    probe.close();
    bool stopped = false;
    const std::unique_ptr<ICalendarFileSource> source =
        ICalendarFileSource::open(request.path, [&](qint64, qint64) {
            stopped = keepGoing && !keepGoing();
            return !stopped;
        });
    if (!source) {
        result.failed = !stopped;
        result.cancelled = stopped;
        if (!stopped)
            result.error = QStringLiteral("%1 is not an iCalendar file: it does not begin with "
                                          "BEGIN:VCALENDAR.")
                               .arg(name);
        return result;
    }
    const ICalendarZones& zones = source->zones();

    // First the lone events and to-dos, and the parts of each series by UID.
    QList<Item> items;
    // The pieces of one series, kept as text so that the parsed components can be freed as the
    // loop goes. The master and its overrides may come in any order in the file, so expansion
    // waits until the loop over the components is done.
    struct SeriesParts
    {
        QByteArray master;
        int line = 0;
        QList<QByteArray> overrides;
    };
    QHash<QString, SeriesParts> series;
    QStringList seriesOrder;
    QSet<QByteArray> unknownZones;
    const QList<ICalendarFileSource::Component>& components = source->components();
    int counts[2] = {0, 0};
    for (const ICalendarFileSource::Component& c : components)
        ++counts[c.todo];
    int done[2] = {0, 0};
    for (qsizetype i = 0; i < components.size(); ++i) {
        const ICalendarFileSource::Component& c = components.at(i);
        // A stop here ends only the reading; what was gathered so far still goes through the steps
        // below.
        if (keepGoing && !keepGoing()) {
            result.cancelled = true;
            break;
        }
        if (c.todo ? !request.todos : !request.events)
            continue;
        if (status)
            status(c.todo,
                   QStringLiteral("Working on %1 of %2").arg(++done[c.todo]).arg(counts[c.todo]));
        const QString kind = c.todo ? QStringLiteral("VTODO") : QStringLiteral("VEVENT");
        const QString what = QStringLiteral("The %1 beginning on line %2").arg(kind).arg(c.line);
        if (!c.complete) {
            result.problems << QStringLiteral("%1 has no END:%2 line (the file ends or the next "
                                              "item begins first); it was left out.")
                                   .arg(what, kind);
            continue;
        }
        std::optional<QByteArray> text;
        // Two limits apply: a component beyond the file source's own is not read at all, and one
        // beyond this class's limit is tried again without its attachments before it is given up.
        if (c.end - c.begin <= ICalendarFileSource::MaxComponentBytes)
            text = source->text(c);
        if (text && text->size() > MaxComponentBytes)
            text = withoutAttachments(*text);
        if (!text || text->size() > MaxComponentBytes) {
            result.problems << QStringLiteral("%1 is %2, more than the %3 an item may hold; it "
                                              "was left out.")
                                   .arg(what, megabytes(c.end - c.begin),
                                        megabytes(MaxComponentBytes));
            continue;
        }
        const Parsed parsed(*text);
        const icalcomponent_kind want = c.todo ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT;
        if (!parsed.component || icalcomponent_isa(parsed.component) != want) {
            result.problems << what + QStringLiteral(" cannot be read; it was left out.");
            continue;
        }
        // Lines libical could not read are left out of the component and told.
        for (icalproperty* p =
                 icalcomponent_get_first_property(parsed.component, ICAL_XLICERROR_PROPERTY);
             p; p = icalcomponent_get_next_property(parsed.component, ICAL_XLICERROR_PROPERTY))
            result.problems << QStringLiteral("%1 has a line that cannot be read (%2); it was "
                                              "read without it.")
                                   .arg(what, QString::fromUtf8(icalproperty_get_xlicerror(p))
                                                  .simplified()
                                                  .left(160));
        const QByteArray tzid = startZoneOf(parsed.component);
        if (!zones.isKnown(tzid))
            unknownZones.insert(tzid);
        QString uid = uidOf(parsed.component);
        const bool override =
            icalcomponent_get_first_property(parsed.component, ICAL_RECURRENCEID_PROPERTY);
        const bool repeats = ICalendarSeries::repeats(parsed.component);
        // A series without a UID (calcurse writes none) is known by what it says.
        if (uid.isEmpty() && repeats && !override)
            if (const auto task = ICalendarTask::fromIcal(parsed.component, zones))
                uid = ICalendarTask::uidFor(*task);
        // Only events with a UID are gathered as series. A repeating to-do goes on below and gives
        // one item.
        if (!c.todo && !uid.isEmpty() && (override || repeats)) {
            SeriesParts& parts = series[uid];
            if (parts.master.isEmpty() && parts.overrides.isEmpty())
                seriesOrder << uid;
            if (override) {
                parts.overrides << *text;
            } else if (parts.master.isEmpty()) {
                // The first master of a UID counts; a later one with the same UID is passed over.
                parts.master = *text;
                parts.line = c.line;
            }
            continue;
        }
        const std::optional<CalendarTask> task = ICalendarTask::fromIcal(parsed.component, zones);
        if (!task) {
            result.problems << what + QStringLiteral(" has no start that can be read; it was "
                                                     "left out.");
            continue;
        }
        // An event without a UID is known by what it says.
        const QString id = uid.isEmpty() ? ICalendarTask::uidFor(*task) : uid;
        if (c.todo) {
            items.append({id, QString(), 0, *task});
            continue;
        }
        // One item per day: an event of three days from 10 May gives day 0 on the 10th, day 1 on
        // the 11th and day 2 on the 12th, each lasting one day.
        for (int day = 0; day < task->days; ++day) {
            Item item{id, QString(), day, *task};
            item.task.date = task->date.addDays(day);
            item.task.days = 1;
            items.append(item);
        }
    }

    // Then each series as its dated tasks, from the first day asked (or its start, when
    // later) for as far as the Repeat dialog reaches.
    QHash<QString, QString> rules;
    // The span of days a series was expanded over. Only inside it does a missing occurrence mean
    // that the file dropped it, so the removal step below looks no further.
    struct Window
    {
        QDate from;
        QDate to;
    };
    QHash<QString, Window> windows;
    for (const QString& uid : std::as_const(seriesOrder)) {
        const SeriesParts& parts = series.value(uid);
        // overrides owns what overrideComponents only points to, so it has to live until the
        // occurrences below have been read.
        QList<std::shared_ptr<Parsed>> overrides;
        QList<icalcomponent*> overrideComponents;
        for (const QByteArray& text : parts.overrides) {
            overrides.append(std::make_shared<Parsed>(text));
            if (overrides.last()->component)
                overrideComponents << overrides.last()->component;
        }
        if (parts.master.isEmpty()) {
            // Occurrences without their series stand for themselves.
            for (icalcomponent* c : std::as_const(overrideComponents))
                if (const auto task = ICalendarTask::fromIcal(c, zones))
                    items.append(
                        {uid, ICalendarSeries::recurrenceIdOf(c, nullptr, zones), 0, *task});
            continue;
        }
        const Parsed master(parts.master);
        const std::optional<CalendarTask> base = ICalendarTask::fromIcal(master.component, zones);
        if (!base) {
            result.problems << QStringLiteral("The VEVENT beginning on line %1 has no start that "
                                              "can be read; it was left out.")
                                   .arg(parts.line);
            continue;
        }
        // With request.after at 15 March, a series that starts on 1 March is expanded from the
        // 15th; with it at 1 February, from 1 March.
        QDate from = base->date;
        if (request.after.isValid() && request.after > from)
            from = request.after;
        const QDate to = from.addDays(ICalendarSeries::MaxRangeDays);
        windows.insert(uid, {from, to});
        rules.insert(uid, ICalendarSeries::ruleText(master.component));
        const ICalendarSeries::Expansion expansion =
            ICalendarSeries::expand(master.component, overrideComponents, zones, from, to);
        if (!expansion.problem.isEmpty())
            result.problems << QStringLiteral("The series \"%1\" (line %2) was read in part: "
                                              "%3.")
                                   .arg(base->notes.section(crlf, 0, 0).left(60))
                                   .arg(parts.line)
                                   .arg(expansion.problem);
        // Whole-day occurrences that last for years would make millions of dated tasks: a
        // series makes at most as many as it may have occurrences.
        int made = 0;
        for (const ICalendarSeries::Occurrence& o : expansion.occurrences) {
            // made counts dated tasks, not occurrences: one whole-day occurrence of five days uses
            // up five.
            if (made >= ICalendarSeries::MaxOccurrences) {
                result.problems << QStringLiteral("The series \"%1\" (line %2) was read in part: "
                                                  "it makes more than %3 dated tasks.")
                                       .arg(base->notes.section(crlf, 0, 0).left(60))
                                       .arg(parts.line)
                                       .arg(ICalendarSeries::MaxOccurrences);
                break;
            }
            CalendarTask task = *base;
            if (o.override)
                if (const auto own = ICalendarTask::fromIcal(o.override, zones)) {
                    // The override's own task replaces the series' one whole, its length in days
                    // included; one that cannot be read leaves the series' task in place.
                    task = *own;
                    // An override that says nothing of its own keeps the series' text.
                    if (task.notes.isEmpty())
                        task.notes = base->notes;
                }
            task.date = o.start.date();
            task.time = o.dateOnly ? QTime() : o.start.time();
            task.uid = uid;
            // A timed occurrence gives one task whatever its length; a whole-day one gives a task
            // for each day it covers, and at least one.
            const int days = o.dateOnly ? std::max(1, task.days) : 1;
            for (int day = 0; day < days && made < ICalendarSeries::MaxOccurrences; ++day, ++made) {
                Item item{uid, o.recurrenceId, day, task};
                item.task.date = task.date.addDays(day);
                item.task.days = 1;
                items.append(item);
            }
        }
    }
    for (const QByteArray& tzid : std::as_const(unknownZones))
        result.problems << QStringLiteral("The time zone \"%1\" is not known here; times given "
                                          "in it were read as local time.")
                               .arg(QString::fromUtf8(tzid));

    // What the request says of every task. Items the file gives twice under one name (two
    // events without a UID that say the same) are told apart by their day number, in file
    // order, so that each finds its own task again.
    QList<Item> kept;
    // For each name, the day numbers taken: a taken day points to a later one that may be
    // free, so that a copy of an event of thousands of days finds its free days in one pass.
    QHash<QString, QHash<int, int>> taken;
    for (Item& item : items) {
        // Numbers are kept apart by UID, recurrence id and kind, so that a to-do does not use up a
        // day number of an event with the same UID.
        QHash<int, int>& days = taken[item.uid + QLatin1Char('\n') + item.recurrenceId +
                                      (item.task.todo ? QStringLiteral("\nt") : QString())];
        int day = item.day;
        QList<int> passed;
        // Three copies of a one-day event all come with day 0. The first takes 0 and notes that 0
        // leads to 1; the second follows that, takes 1 and notes that 1 leads to 2; the third goes
        // by 0 and 1 and takes 2.
        for (auto next = days.constFind(day); next != days.cend() && day < 65535;
             next = days.constFind(day)) {
            passed.append(day);
            day = *next;
        }
        // Points each day passed straight at the one found. After the third copy, 0 leads to 2 and
        // no longer to 1, so a fourth copy reaches 3 in two steps instead of three.
        for (const int d : std::as_const(passed))
            days.insert(d, day);
        item.day = day;
        days.insert(day, day + 1);
        // Filtered after the numbering, so that an item left out still uses its number and later
        // copies keep theirs whatever first day is asked.
        if (!item.task.todo && request.after.isValid() && item.task.date < request.after) {
            ++result.before;
            continue;
        }
        if (!request.category.isEmpty())
            item.task.category = request.category;
        if (item.task.todo) {
            // Done before matching, since the due text becomes part of the notes that are compared
            // and stored; importing the same file again then finds equal cells.
            item.task.notes = withDue(item.task);
        } else if (!item.task.date.isValid() || item.task.date.year() < 1900 ||
                   item.task.date.year() > 9999) {
            result.problems << QStringLiteral("\"%1\" lies on a day outside the calendar; it was "
                                              "left out.")
                                   .arg(item.task.notes.section(crlf, 0, 0).left(60));
            continue;
        }
        kept.append(std::move(item));
    }
    items = std::move(kept);

    // Which tasks the items are already: by the link of an earlier import, or, for tasks this
    // program exported, by the UID it gave them.
    GridTable& store = m_tasks.store();
    GridTable& todos = m_tasks.nonday();
    const QString linkPath = SeriesLink::pathFor(m_tasks.storePath());
    SeriesLink link = SeriesLink::load(linkPath);
    QHash<int, QHash<QString, int>> ownUids; // date -> UID -> row
    // Finds a task by the UID an export would give it. A day is indexed when first asked for, and
    // its entry is made even if the day is empty, so it is walked once. The walk needs a day's
    // rows to lie together, which holds until rows are appended.
    auto ownRow = [&](const Item& item) {
        const int date = DateSerial::fromDate(item.task.date);
        if (!ownUids.contains(date)) {
            QHash<QString, int>& uids = ownUids[date];
            QHash<QString, int> seen;
            for (int r = LowerBoundOfDate(store, date);
                 r < store.rowCount() && RowDate(store, r) == date; ++r) {
                const CalendarTask t = CalendarTask::fromStoreRow(store.row(r));
                // Tasks that say the same differ by their count within the day: the first gets 1,
                // the second 2.
                uids.insert(ICalendarTask::uidFor(t, ++seen[ICalendarTask::uidFor(t)]), r);
            }
        }
        return ownUids.value(date).value(item.uid, -1);
    };
    QHash<QString, int> ownTodoUids;
    if (request.todos) {
        QHash<QString, int> seen;
        for (int r = 1; r < todos.rowCount(); ++r) {
            const CalendarTask t = CalendarTask::fromTodoRow(todos.row(r));
            ownTodoUids.insert(ICalendarTask::uidFor(t, ++seen[ICalendarTask::uidFor(t)]), r);
        }
    }
    QList<int> rows(items.size(), -1);
    // A row goes to one item only. When two items find the same one, the first keeps it and the
    // second is added as new, since otherwise it would overwrite the first.
    QSet<int> claimed, claimedTodos;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items.at(i);
        int row = -1;
        if (item.task.todo) {
            row = link.todoRowOf(todos, item.uid, item.recurrenceId);
            // The UID is looked up only when the link finds no row and the UID has this program's
            // ending; one from another program is simply new.
            if (row < 0 && item.uid.endsWith(QLatin1String("@orvenda")))
                row = ownTodoUids.value(item.uid, -1);
            if (row >= 0 && claimedTodos.contains(row))
                row = -1;
            if (row >= 0)
                claimedTodos.insert(row);
        } else {
            row = link.rowOf(store, item.uid, item.recurrenceId, item.day);
            if (row < 0 && item.uid.endsWith(QLatin1String("@orvenda")))
                row = ownRow(item);
            if (row >= 0 && claimed.contains(row))
                row = -1;
            if (row >= 0)
                claimed.insert(row);
        }
        rows[i] = row;
    }

    // The next free sequence of every day a task goes to, from the store as it was.
    QHash<int, int> nextSequence;
    // A key is the day and, after the dot, a sequence. This notes the day's highest sequence, but
    // at least 100: a day with 101 and 104 gives 105 next, an empty one 101.
    auto prepare = [&](int date) {
        if (!nextSequence.contains(date)) {
            int last = 0;
            for (int r = LowerBoundOfDate(store, date);
                 r < store.rowCount() && RowDate(store, r) == date; ++r) {
                const QString key = store.cell(StoreColumn::Key, r);
                last = std::max(last, key.mid(key.indexOf(QLatin1Char('.')) + 1).toInt());
            }
            nextSequence.insert(date, std::max(last, 100));
        }
    };
    // Done for all days before the first row is appended, because appended rows lie at the end and
    // would break the search by date.
    for (const Item& item : std::as_const(items))
        if (!item.task.todo)
            prepare(DateSerial::fromDate(item.task.date));
    auto nextKey = [&](int date) { return MakeKey(date, ++nextSequence[date]); };

    // The occurrences a series imported before no longer has (an EXDATE added since, a rule
    // ended sooner) go; a task changed by hand since is no longer bound and stays.
    QList<int> removals;
    QList<int> movedAway;
    // Only a series whose master was read has a window, so a series missing from the file keeps
    // its tasks.
    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        const int from = DateSerial::fromDate(it->from);
        const int to = DateSerial::fromDate(it->to);
        for (const SeriesLink::Occurrence& o : link.occurrencesOf(store, it.key())) {
            if (o.row < 0 || claimed.contains(o.row))
                continue;
            const int date = RowDate(store, o.row);
            if (date < from || date > to)
                continue;
            removals << o.row;
            link.unlink(it.key(), o.recurrenceId, o.day);
        }
    }

    // Now the changes.
    bool datedChanged = false;
    bool todosChanged = false;
    // Links are set after the loop, once the rows have their final cells. The loop changes rows in
    // place or appends them, so the indexes found by the matching stay good.
    QList<std::pair<int, int>> bound; // item -> store row
    QList<QStringList> newTodos;
    QList<int> newTodoItems;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items.at(i);
        const int row = rows.at(i);
        if (item.task.todo) {
            const QStringList cells = item.task.toTodoRow();
            if (row < 0) {
                newTodos << cells;
                newTodoItems << int(i);
                ++result.todosAdded;
            } else if (todos.row(row).mid(0, TodoColumn::Count) == cells) {
                ++result.todosUnchanged;
                // Linked even though nothing changed, because a task found by its UID alone has no
                // link yet.
                link.linkTodo(item.uid, cells.at(TodoColumn::Notes), item.recurrenceId);
            } else {
                todos.setRow(row, cells);
                todosChanged = true;
                ++result.todosUpdated;
                link.linkTodo(item.uid, cells.at(TodoColumn::Notes), item.recurrenceId);
            }
            continue;
        }
        const int date = DateSerial::fromDate(item.task.date);
        const QStringList cells = cellsOf(item.task);
        if (row >= 0 && RowDate(store, row) == date) {
            if (holds(store, row, cells)) {
                ++result.unchanged;
            } else {
                for (int c = StoreColumn::Time; c < StoreColumn::Count; ++c)
                    store.setCell(c, row, cells.at(c - StoreColumn::Time));
                ++result.updated;
                datedChanged = true;
            }
            bound.append({int(i), row});
            continue;
        }
        if (row >= 0) {
            // Moved to another day: the old row goes, a new one comes.
            movedAway << row;
            ++result.updated;
        } else {
            ++result.added;
        }
        const int at = store.rowCount();
        store.appendRow();
        store.setRow(at, QStringList{nextKey(date)} + cells);
        bound.append({int(i), at});
        datedChanged = true;
    }
    for (const int row : std::as_const(removals)) {
        // Blanking the key leaves every other row at its index, on which the links below depend.
        store.setCell(StoreColumn::Key, row, QString());
        ++result.removed;
        datedChanged = true;
    }
    for (const int row : std::as_const(movedAway))
        store.setCell(StoreColumn::Key, row, QString());
    // Must come before the sort, while the row indexes are still those noted.
    for (const auto& [i, row] : std::as_const(bound)) {
        const Item& item = items.at(i);
        link.linkRow(item.uid, store, row, item.recurrenceId, item.day);
    }
    for (auto it = rules.cbegin(); it != rules.cend(); ++it)
        link.setSeries(it.key(), it.value());
    if (!newTodos.isEmpty()) {
        // In at the to-do list's current row, the first one on top.
        const int at = qBound(1, request.todoRow, todos.rowCount());
        // A list whose only row is empty takes the first one in that row.
        int start = at;
        if (todos.rowCount() == 2 && todos.row(1).join(QString()).isEmpty()) {
            todos.setRow(1, newTodos.first());
            start = 2;
            newTodos.removeFirst();
        }
        if (!newTodos.isEmpty()) {
            todos.spliceRows(start, 0, int(newTodos.size()));
            for (qsizetype i = 0; i < newTodos.size(); ++i)
                todos.setRow(start + int(i), newTodos.at(i));
        }
        // Goes by newTodoItems, which still has the first to-do even if it was taken out of
        // newTodos above.
        for (const int i : std::as_const(newTodoItems))
            link.linkTodo(items.at(i).uid, items.at(i).task.toTodoRow().at(TodoColumn::Notes),
                          items.at(i).recurrenceId);
        todosChanged = true;
    }

    auto saveLink = [&] {
        if (!link.save(linkPath))
            throw FileError(QStringLiteral("Cannot Create ") + linkPath);
    };
    // When the sort fails, the links are saved before the error goes on, so that the next import
    // can still know the tasks changed here.
    try {
        if (datedChanged)
            m_tasks.SortGridStore();
    } catch (const FileError&) {
        saveLink();
        throw;
    }
    // The keys linked are those the tasks have now (a sort does not renumber them).
    if (todosChanged)
        m_tasks.saveNonday();
    // Saved also when no task changed, for the links of tasks matched by UID alone.
    saveLink();
    return result;
}
