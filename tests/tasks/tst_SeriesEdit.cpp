#include "tasks/SeriesEdit.h"

#include "importing/ICalendarImport.h"
#include "platform/DateSerial.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/Files.h"
#include "support/ScopedMessageRecorder.h"
#include "tasks/Recurrence.h"
#include "tasks/SeriesDefinition.h"
#include "tasks/TaskMover.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Scope = SeriesEdit::Scope;
using Moment = SeriesRule::Moment;

int serial(const char* iso)
{
    return DateSerial::fromDate(QDate::fromString(QLatin1String(iso), Qt::ISODate));
}

enum class Kind
{
    Weekly,      // the Repeat dialog's weekly copies
    MonthlyLast, // the Repeat dialog's "Last day of the month"
    Imported     // an iCalendar series in a zone, linked as the import links it
};

const QString kImportedUid = QStringLiteral("choir-2026@example.org");

// A store and its link in a folder of their own.
struct Fixture
{
    QTemporaryDir dir;
    FilterState filter;
    TaskStore tasks{filter};
    QList<int> dates; // of the series' copies, in order

    explicit Fixture(Kind kind)
    {
        tasks.setPaths(dir.filePath(QStringLiteral("grid.grd")),
                       dir.filePath(QStringLiteral("gridNon.grd")));
        // A task of its own among the copies.
        tasks.store().setRow(1, {MakeKey(serial("2026-01-12"), 101), QStringLiteral("08:00"),
                                 QStringLiteral("Home"), QStringLiteral("Bins out"),
                                 QStringLiteral("No"), QStringLiteral("No")});
        if (kind == Kind::Imported) {
            importSeries();
            return;
        }
        RecurrenceSettings settings;
        settings.startDate = serial("2026-01-01");
        settings.endDate = serial("2026-12-31");
        if (kind == Kind::Weekly) {
            settings.pattern = RecurrenceSettings::Pattern::Weekly;
            settings.weeklyDays[1] = true; // Monday
        } else {
            settings.pattern = RecurrenceSettings::Pattern::DaysOfMonth;
            settings.lastDayOfMonth = true;
        }
        dates = Recurrence::generate(settings);
        Recurrence::insertEvents(tasks, dates,
                                 {QStringLiteral("09:00"), QStringLiteral("School"),
                                  QStringLiteral("Class\r\n"), QStringLiteral("No")},
                                 Recurrence::seriesRuleOf(settings, dates));
    }

    void importSeries()
    {
        GridTable& store = tasks.store();
        for (int i = 0; i < 10; ++i) {
            const int date = serial("2026-01-05") + 7 * i;
            dates.append(date);
            store.setRow(store.appendRow(),
                         {MakeKey(date, 101), QStringLiteral("18:00"), QStringLiteral("Choir"),
                          QStringLiteral("Choir practice\r\nHall B"), QStringLiteral("No"),
                          QStringLiteral("Yes")});
        }
        store.setRow(store.appendRow(),
                     {MakeKey(serial("2026-01-07"), 101), QStringLiteral("13:00"),
                      QStringLiteral("Work"), QStringLiteral("Lunch talk"), QStringLiteral("No"),
                      QStringLiteral("No")});
        tasks.SortGridStore();
        SeriesLink link;
        link.setSeries(kImportedUid, QStringLiteral("DTSTART;TZID=Europe/Berlin:20260105T180000\n"
                                                    "RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=10"));
        for (int i = 0; i < 10; ++i) {
            const QDate day = DateSerial::toDate(dates.at(i));
            link.linkRow(kImportedUid, store, rowOn(dates.at(i)),
                         day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("T180000"));
        }
        // A lone event is a series of one: no question for it.
        link.linkRow(QStringLiteral("talk@example.org"), store, rowOn(serial("2026-01-07")),
                     QStringLiteral("20260107T120000Z"));
        link.setSeries(QStringLiteral("talk@example.org"),
                       QStringLiteral("DTSTART:20260107T120000Z"));
        QVERIFY(link.save(linkPath()));
    }

    QString linkPath() const { return SeriesLink::pathFor(tasks.storePath()); }
    SeriesLink link() const { return SeriesLink::load(linkPath()); }

    // The first store row of the date that is not the task of its own.
    int rowOn(int date) const
    {
        const GridTable& store = tasks.store();
        for (int r = LowerBoundOfDate(store, date);
             r < store.rowCount() && RowDate(store, r) == date; ++r)
            if (store.cell(StoreColumn::Notes, r) != QLatin1String("Bins out"))
                return r;
        return -1;
    }

    // The store's tasks as "date time category notes done alarm", in key order.
    QStringList rows() const
    {
        QStringList out;
        const GridTable& store = tasks.store();
        for (int r = 1; r < store.rowCount(); ++r) {
            if (store.isRowEmpty(r))
                continue;
            QStringList cells = store.row(r);
            cells[0] = DateSerial::toDate(RowDate(store, r)).toString(Qt::ISODate);
            out.append(cells.join(QLatin1Char('|')));
        }
        out.sort();
        return out;
    }
};

QString withDate(QString row, int date)
{
    QStringList cells = row.split(QLatin1Char('|'));
    cells[0] = DateSerial::toDate(date).toString(Qt::ISODate);
    return cells.join(QLatin1Char('|'));
}

// Every series of the link says the days of its tasks: the occurrences its rule makes are the
// RECURRENCE-IDs of the tasks linked to it.
void checkRulesFollowTasks(Fixture& f)
{
    const SeriesLink link = f.link();
    QSet<QString> uids;
    for (int r = 1; r < f.tasks.store().rowCount(); ++r)
        if (const auto found = link.linkOf(f.tasks.store(), r))
            uids.insert(found->series.uid);
    for (const QString& uid : std::as_const(uids)) {
        const SeriesDefinition def = SeriesDefinition::parse(link.series(uid)->rule);
        QVERIFY(def.isExpandable());
        QSet<qint64> fromRule;
        for (const Moment& m : def.occurrences(def.start(), def.horizon()).moments)
            fromRule.insert(m.value());
        QSet<qint64> fromTasks;
        for (const SeriesLink::Occurrence& o : link.occurrencesOf(f.tasks.store(), uid)) {
            QVERIFY2(o.row >= 0, qPrintable(uid + " " + o.recurrenceId));
            fromTasks.insert(def.momentOf(o.recurrenceId)->value());
        }
        QCOMPARE(fromTasks, fromRule);
    }
}

// Every task of the store with the series, occurrence and rule the link gives it.
QStringList linksOf(Fixture& f)
{
    const SeriesLink link = f.link();
    QStringList out;
    const GridTable& store = f.tasks.store();
    for (int r = 1; r < store.rowCount(); ++r) {
        QString line = store.row(r).join(QLatin1Char('|'));
        if (const auto found = link.linkOf(store, r))
            line += QStringLiteral(" in ") + found->series.uid + QLatin1Char(' ') +
                    found->recurrenceId + QLatin1Char(' ') + QString::number(found->day) +
                    QLatin1Char(' ') + found->series.rule;
        out.append(line);
    }
    return out;
}

} // namespace

class tst_SeriesEdit final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachAnswerForEachChange_data();
    void eachAnswerForEachChange();
    void changedAloneKeepsItsOwnFields();
    void endAndExtend();
    void questionAndNoQuestion();
    void badLinks();
    void realImportFindsItsSeriesAgain();
    void movedForwardStaysInItsSeries();
};

void tst_SeriesEdit::eachAnswerForEachChange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("change");
    const std::pair<Kind, const char*> kinds[] = {{Kind::Weekly, "weekly"},
                                                  {Kind::MonthlyLast, "monthly last day"},
                                                  {Kind::Imported, "imported"}};
    const std::pair<Scope, const char*> scopes[] = {
        {Scope::One, "only this"}, {Scope::Later, "this and later"}, {Scope::All, "all"}};
    for (const auto& [kind, kindName] : kinds)
        for (const auto& [scope, scopeName] : scopes)
            for (const char* change :
                 {"time", "text", "category", "done", "alarm", "move", "delete"})
                QTest::addRow("%s, %s, %s", kindName, scopeName, change)
                    << int(kind) << int(scope) << QString::fromLatin1(change);
}

// Each answer for each kind of change: the tasks it names change, the others stay; the link
// and the rules follow (a later part becomes a series of its own); one undo puts everything
// back as the files were.
void tst_SeriesEdit::eachAnswerForEachChange()
{
    QFETCH(int, kind);
    QFETCH(int, scope);
    QFETCH(QString, change);
    ScopedMessageRecorder boxes;
    Fixture f{Kind(kind)};
    const QByteArray storeBefore = fileBytes(f.tasks.storePath());
    QVERIFY(!fileBytes(f.linkPath()).isEmpty());
    const QStringList linksBefore = linksOf(f);
    const QStringList before = f.rows();
    const int pivot = 2;
    const int pivotRow = f.rowOn(f.dates.at(pivot));
    SeriesEdit edit(f.tasks);
    const auto membership = edit.seriesOf(pivotRow);
    QVERIFY(membership);
    QCOMPARE(membership->tasks, int(f.dates.size()));
    const QString uid = membership->uid;

    SeriesEdit::Change c;
    const QStringList model = f.tasks.store().row(pivotRow);
    int column = -1;
    QString value;
    if (change == QLatin1String("time")) {
        c.time = value = QStringLiteral("10:30");
        column = StoreColumn::Time;
    } else if (change == QLatin1String("text")) {
        c.notes = value = QStringLiteral("Lesson\r\nRoom 4\r\n");
        column = StoreColumn::Notes;
    } else if (change == QLatin1String("category")) {
        c.category = value = QStringLiteral("Work");
        column = StoreColumn::Category;
    } else if (change == QLatin1String("done")) {
        c.done = value = QStringLiteral("Yes");
        column = StoreColumn::Done;
    } else if (change == QLatin1String("alarm")) {
        c.alarm = value = model.at(StoreColumn::Alarm) == QLatin1String("Yes")
                              ? QStringLiteral("No")
                              : QStringLiteral("Yes");
        column = StoreColumn::Alarm;
    } else if (change == QLatin1String("move")) {
        c.days = 1;
    } else {
        c.remove = true;
    }
    const SeriesEdit::Outcome outcome = edit.apply(pivotRow, c, Scope(scope));
    QVERIFY(outcome.refusal.isEmpty());

    // The tasks as they should be now.
    const int n = int(f.dates.size());
    auto named = [&](int i) {
        return Scope(scope) == Scope::All || i == pivot ||
               (Scope(scope) == Scope::Later && i > pivot);
    };
    QStringList expected;
    QStringList copyRows;
    for (const QString& row : before)
        if (!row.contains(QLatin1String("Bins out")) && !row.contains(QLatin1String("Lunch talk")))
            copyRows.append(row);
        else
            expected.append(row);
    QCOMPARE(copyRows.size(), n);
    int changedCount = 0;
    for (int i = 0; i < n; ++i) {
        QString row = copyRows.at(i);
        if (!named(i)) {
            expected.append(row);
            continue;
        }
        ++changedCount;
        if (c.remove)
            continue;
        if (c.days)
            row = withDate(row, f.dates.at(i) + c.days);
        if (column >= 0) {
            QStringList cells = row.split(QLatin1Char('|'));
            cells[column] = value;
            row = cells.join(QLatin1Char('|'));
        }
        expected.append(row);
    }
    expected.sort();
    QCOMPARE(f.rows(), expected);
    QCOMPARE(outcome.tasks, changedCount);
    // What the file holds is what memory holds.
    GridTable saved;
    GridFile::LoadGridFile(saved, f.tasks.storePath());
    QCOMPARE(saved, f.tasks.store());

    // Which series each task belongs to now.
    const SeriesLink link = f.link();
    QSet<QString> earlierUids, namedUids;
    for (int i = 0; i < n; ++i) {
        if (named(i) && c.remove)
            continue;
        const int date = f.dates.at(i) + (named(i) ? c.days : 0);
        const int row = f.rowOn(date);
        QVERIFY(row > 0);
        const auto found = link.linkOf(f.tasks.store(), row);
        QVERIFY2(found, qPrintable(QString::number(i)));
        (named(i) ? namedUids : earlierUids).insert(found->series.uid);
    }
    if (!c.remove) {
        QCOMPARE(namedUids.size(), 1);
        // The later tasks of a series made here are a series of their own; an imported series
        // keeps its UID, and its occurrences keep theirs.
        if (Scope(scope) == Scope::Later && Kind(kind) != Kind::Imported)
            QVERIFY(!namedUids.contains(uid));
        else
            QVERIFY(namedUids.contains(uid));
    }
    if (!earlierUids.isEmpty())
        QCOMPARE(earlierUids, QSet<QString>{uid});
    if (Kind(kind) == Kind::Imported) {
        QStringList ids;
        for (const SeriesLink::Occurrence& o : link.occurrencesOf(f.tasks.store(), uid))
            if (o.row >= 0)
                ids << o.recurrenceId;
        QStringList expectedIds;
        for (int i = 0; i < n; ++i)
            if (!(c.remove && named(i)))
                expectedIds
                    << DateSerial::toDate(f.dates.at(i)).toString(QStringLiteral("yyyyMMdd")) +
                           QStringLiteral("T180000");
        ids.sort();
        QCOMPARE(ids, expectedIds);
        if (!expectedIds.isEmpty())
            QVERIFY(link.series(uid)->rule.contains(QLatin1String("RRULE:FREQ=WEEKLY")));
    } else {
        checkRulesFollowTasks(f);
    }

    // One undo of a series change puts back every task and the link; a change of one task
    // is not a series change.
    QCOMPARE(edit.canUndo(), Scope(scope) != Scope::One);
    if (Scope(scope) == Scope::One)
        return;
    const SeriesEdit::Outcome undone = edit.undo();
    QVERIFY(undone.note.isEmpty());
    QCOMPARE(f.rows(), before);
    QCOMPARE(fileBytes(f.tasks.storePath()), storeBefore);
    QCOMPARE(linksOf(f), linksBefore);
    QVERIFY(!edit.canUndo());
    QVERIFY(boxes->log().isEmpty());
}

// A copy changed alone keeps its own change of every field a later change of the series does
// not touch; a field the series change touches is the series' again.
void tst_SeriesEdit::changedAloneKeepsItsOwnFields()
{
    ScopedMessageRecorder boxes;
    Fixture f{Kind::Weekly};
    SeriesEdit edit(f.tasks);
    const int own = serial("2026-03-02");
    SeriesEdit::Change alone;
    alone.category = QStringLiteral("Own");
    alone.notes = QStringLiteral("Class in the gym\r\n");
    alone.days = 2; // to the Wednesday
    edit.apply(f.rowOn(own), alone, Scope::One);
    QVERIFY(!edit.canUndo());

    SeriesEdit::Change time;
    time.time = QStringLiteral("11:15");
    edit.apply(f.rowOn(serial("2026-01-19")), time, Scope::Later);
    const QStringList moved = f.tasks.store().row(f.rowOn(own + 2));
    QCOMPARE(moved.at(StoreColumn::Time), QStringLiteral("11:15"));
    QCOMPARE(moved.at(StoreColumn::Category), QStringLiteral("Own"));
    QCOMPARE(moved.at(StoreColumn::Notes), QStringLiteral("Class in the gym\r\n"));
    QCOMPARE(f.tasks.store().cell(StoreColumn::Time, f.rowOn(serial("2026-01-12"))),
             QStringLiteral("09:00"));

    // Moving every later task by a week keeps the Wednesday a Wednesday, a week on.
    SeriesEdit::Change week;
    week.days = 7;
    week.category = QStringLiteral("School");
    edit.apply(f.rowOn(serial("2026-02-23")), week, Scope::Later);
    const QStringList again = f.tasks.store().row(f.rowOn(own + 9));
    QCOMPARE(again.at(StoreColumn::Category), QStringLiteral("School"));
    QCOMPARE(again.at(StoreColumn::Notes), QStringLiteral("Class in the gym\r\n"));
    QCOMPARE(again.at(StoreColumn::Time), QStringLiteral("11:15"));
    QCOMPARE(f.rowOn(serial("2026-02-23")), -1);
    QVERIFY(f.rowOn(serial("2026-03-02")) > 0);
    checkRulesFollowTasks(f);

    // The undo takes back the last series change only.
    edit.undo();
    QCOMPARE(f.tasks.store().cell(StoreColumn::Time, f.rowOn(own + 2)), QStringLiteral("11:15"));
    QCOMPARE(f.tasks.store().cell(StoreColumn::Category, f.rowOn(own + 2)), QStringLiteral("Own"));
    QVERIFY(f.rowOn(serial("2026-02-23")) > 0);

    // A task changed again after a series change stays as it is on undo, and is said.
    SeriesEdit::Change all;
    all.alarm = QStringLiteral("Yes");
    // The series the tasks from 19 January on became.
    QCOMPARE(edit.apply(f.rowOn(serial("2026-04-13")), all, Scope::All).tasks, 50);
    SeriesEdit::Change text;
    text.notes = QStringLiteral("Class, bring the book\r\n");
    edit.apply(f.rowOn(serial("2026-04-06")), text, Scope::One);
    const SeriesEdit::Outcome undone = edit.undo();
    QVERIFY2(undone.note.startsWith(QLatin1String("1 task changed since")),
             qPrintable(undone.note));
    QCOMPARE(f.tasks.store().cell(StoreColumn::Alarm, f.rowOn(serial("2026-04-06"))),
             QStringLiteral("Yes"));
    QCOMPARE(f.tasks.store().cell(StoreColumn::Alarm, f.rowOn(serial("2026-04-13"))),
             QStringLiteral("No"));
    QCOMPARE(edit.undo().refusal, SeriesEdit::NothingToUndoText);

    // A series made after the series change (a Repeat) stays linked through its undo.
    edit.apply(f.rowOn(serial("2026-01-05")), all, Scope::All);
    const QString made = Recurrence::insertEvents(
        f.tasks, {serial("2026-02-03"), serial("2026-02-10")},
        {QStringLiteral("07:00"), QString(), QStringLiteral("Run\r\n"), QStringLiteral("No")},
        QStringLiteral("DTSTART;VALUE=DATE:20260203\nRRULE:FREQ=WEEKLY;COUNT=2"));
    edit.undo();
    QCOMPARE(f.tasks.store().cell(StoreColumn::Alarm, f.rowOn(serial("2026-01-05"))),
             QStringLiteral("No"));
    const GridTable& store = f.tasks.store();
    int linked = 0;
    for (int r = 1; r < store.rowCount(); ++r)
        if (const auto found = f.link().linkOf(store, r))
            linked += found->series.uid == made ? 1 : 0;
    QCOMPARE(linked, 2);
}

// "Ends on": the copies after the date go and the rule ends there; a later date adds copies
// by the rule, copies of the last task, within the Repeat dialog's range. One undo each.
void tst_SeriesEdit::endAndExtend()
{
    ScopedMessageRecorder boxes;
    Fixture f{Kind::Weekly};
    SeriesEdit edit(f.tasks);
    const int first = f.rowOn(serial("2026-01-05"));
    auto membership = edit.seriesOf(first);
    QCOMPARE(membership->lastDate, QDate(2026, 12, 28));
    QVERIFY(membership->canExtend);
    SeriesEdit::Outcome outcome = edit.endOn(first, QDate(2026, 6, 30));
    QCOMPARE(outcome.tasks, 26);
    membership = edit.seriesOf(f.rowOn(serial("2026-01-05")));
    QCOMPARE(membership->tasks, 26);
    QCOMPARE(membership->lastDate, QDate(2026, 6, 29));
    QCOMPARE(f.rowOn(serial("2026-07-06")), -1);
    QVERIFY(f.link().series(membership->uid)->rule.contains(QLatin1String("UNTIL=20260630")));
    checkRulesFollowTasks(f);

    // The last task changed alone: the added copies are made like it, not done.
    SeriesEdit::Change last;
    last.time = QStringLiteral("09:30");
    last.done = QStringLiteral("Yes");
    edit.apply(f.rowOn(serial("2026-06-29")), last, Scope::One);
    outcome = edit.endOn(f.rowOn(serial("2026-01-05")), QDate(2027, 2, 1));
    QCOMPARE(outcome.tasks, 31);
    const QStringList added = f.tasks.store().row(f.rowOn(serial("2027-02-01")));
    QCOMPARE(added.at(StoreColumn::Time), QStringLiteral("09:30"));
    QCOMPARE(added.at(StoreColumn::Done), QStringLiteral("No"));
    QCOMPARE(added.at(StoreColumn::Notes), QStringLiteral("Class\r\n"));
    QCOMPARE(edit.seriesOf(f.rowOn(serial("2027-01-04")))->tasks, 57);
    checkRulesFollowTasks(f);
    edit.undo();
    QCOMPARE(f.rowOn(serial("2026-07-06")), -1);
    QCOMPARE(edit.seriesOf(f.rowOn(serial("2026-01-05")))->tasks, 26);

    // Not past the Repeat dialog's range; not for a series whose rule became its dates.
    QCOMPARE(edit.endOn(f.rowOn(serial("2026-01-05")), QDate(2047, 1, 1)).refusal,
             Recurrence::RangeTooLongText);
    Fixture monthly{Kind::MonthlyLast};
    SeriesEdit other(monthly.tasks);
    SeriesEdit::Change move;
    // The last day moved by two is "the 2nd of next month"; by -29 it is no rule at all.
    move.days = -29;
    other.apply(monthly.rowOn(serial("2026-01-31")), move, Scope::All);
    checkRulesFollowTasks(monthly);
    const QString rule =
        monthly.link().series(other.seriesOf(monthly.rowOn(serial("2026-01-02")))->uid)->rule;
    QVERIFY2(rule.contains(QLatin1String("RDATE")), qPrintable(rule));
    QCOMPARE(other.endOn(monthly.rowOn(serial("2026-01-02")), QDate(2027, 6, 1)).refusal,
             SeriesEdit::NoRuleText);
}

// The question: its texts, the first answer as the default, Escape as cancel.
void tst_SeriesEdit::questionAndNoQuestion()
{
    ScopedMessageRecorder boxes;
    QCOMPARE(SeriesEdit::askScope(SeriesEdit::Verb::Change, QStringLiteral("Class\r\nRoom"), 26),
             Scope::One);
    QCOMPARE(boxes->log().last(),
             QStringLiteral("Choice: Change a repeated task | \"Class\" is one of 26 tasks of a "
                            "series.\n\nWhich tasks does the change go to?"));
    boxes->setNextChoice(1);
    QCOMPARE(SeriesEdit::askScope(SeriesEdit::Verb::Delete, QStringLiteral("Class"), 3),
             Scope::Later);
    boxes->setNextChoice(2);
    QCOMPARE(SeriesEdit::askScope(SeriesEdit::Verb::Move, QStringLiteral("Class"), 3), Scope::All);
    boxes->setNextChoice(std::nullopt);
    QCOMPARE(SeriesEdit::askScope(SeriesEdit::Verb::Move, QStringLiteral("Class"), 3),
             std::nullopt);

    // A task of its own, and a lone imported event (a series of one), have no series to ask
    // about.
    Fixture f{Kind::Imported};
    SeriesEdit edit(f.tasks);
    QVERIFY(!edit.seriesOf(f.rowOn(serial("2026-01-07"))));
    const GridTable& store = f.tasks.store();
    for (int r = 1; r < store.rowCount(); ++r)
        if (store.cell(StoreColumn::Notes, r) == QLatin1String("Bins out"))
            QVERIFY(!edit.seriesOf(r));
    QCOMPARE(edit.seriesOf(f.rowOn(serial("2026-01-05")))->tasks, 10);
}

// Links that lead nowhere, two links to one task, a damaged or newer link file: the tasks
// stay, a damaged file is kept aside, and a task whose series cannot be found has none.
void tst_SeriesEdit::badLinks()
{
    ScopedMessageRecorder boxes;
    Fixture f{Kind::Weekly};
    SeriesEdit edit(f.tasks);
    const QString uid = edit.seriesOf(f.rowOn(serial("2026-01-05")))->uid;
    GridTable& store = f.tasks.store();
    // A copy deleted and one edited by hand in the file.
    store.removeRow(f.rowOn(serial("2026-02-02")));
    store.setCell(StoreColumn::Notes, f.rowOn(serial("2026-02-09")), QStringLiteral("Edited"));
    f.tasks.SortGridStore();
    QVERIFY(!edit.seriesOf(f.rowOn(serial("2026-02-09"))));
    QCOMPARE(edit.seriesOf(f.rowOn(serial("2026-01-05")))->tasks, 50);
    SeriesEdit::Change alarm;
    alarm.alarm = QStringLiteral("Yes");
    QCOMPARE(edit.apply(f.rowOn(serial("2026-01-05")), alarm, Scope::All).tasks, 50);
    QCOMPARE(store.cell(StoreColumn::Alarm, f.rowOn(serial("2026-02-09"))), QStringLiteral("No"));

    // A second link to a task already linked: the first holds it, nothing breaks.
    {
        SeriesLink link = f.link();
        link.setSeries(QStringLiteral("other@x"), QStringLiteral("DTSTART;VALUE=DATE:20260105"));
        link.linkRow(QStringLiteral("other@x"), store, f.rowOn(serial("2026-01-05")),
                     QStringLiteral("20260105"));
        QVERIFY(link.save(f.linkPath()));
    }
    QCOMPARE(edit.seriesOf(f.rowOn(serial("2026-01-05")))->uid, uid);

    // A damaged file: what reads stays linked, the file is kept aside once.
    QByteArray bytes = fileBytes(f.linkPath());
    bytes.insert(bytes.indexOf("\nT\t") + 1, "T\tnonsense\n");
    QVERIFY(writeFileBytes(f.linkPath(), bytes));
    QCOMPARE(edit.seriesOf(f.rowOn(serial("2026-01-05")))->tasks, 50);
    QCOMPARE(boxes->log().size(), 1);
    QVERIFY(boxes->log().first().contains(QLatin1String("could not be read")));
    const QStringList aside =
        QDir(f.dir.path()).entryList({QStringLiteral("series-links.txt.damaged*")});
    QCOMPARE(aside.size(), 1);

    // A rule that would repeat every second for ever: a change of the later tasks still
    // ends in bounded time, and the rules say the tasks' days.
    {
        SeriesLink link = f.link();
        const QString wild = QStringLiteral("wild@x");
        link.setSeries(wild, QStringLiteral("DTSTART:20260112T080000\n"
                                            "RRULE:FREQ=SECONDLY;COUNT=1000000000"));
        for (const char* day : {"2026-01-12", "2026-01-13", "2026-01-14"}) {
            const int date = serial(day);
            store.setRow(store.appendRow(),
                         {MakeKey(date, 150), QStringLiteral("08:00"), QString(),
                          QStringLiteral("Wild"), QStringLiteral("No"), QStringLiteral("No")});
        }
        f.tasks.SortGridStore();
        for (const char* day : {"2026-01-12", "2026-01-13", "2026-01-14"})
            for (int r = LowerBoundOfDate(store, serial(day)); RowDate(store, r) == serial(day);
                 ++r)
                if (store.cell(StoreColumn::Notes, r) == QLatin1String("Wild"))
                    link.linkRow(wild, store, r,
                                 QString::fromLatin1(day).remove(QLatin1Char('-')) +
                                     QStringLiteral("T080000"));
        QVERIFY(link.save(f.linkPath()));
        int row = -1;
        for (int r = 1; r < store.rowCount(); ++r)
            if (store.cell(StoreColumn::Notes, r) == QLatin1String("Wild") &&
                RowDate(store, r) == serial("2026-01-13"))
                row = r;
        QElapsedTimer timer;
        timer.start();
        SeriesEdit::Change later;
        later.category = QStringLiteral("Tamed");
        QCOMPARE(edit.apply(row, later, Scope::Later).tasks, 2);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        int tamed = 0;
        for (int r = 1; r < store.rowCount(); ++r)
            tamed += store.cell(StoreColumn::Category, r) == QLatin1String("Tamed") ? 1 : 0;
        QCOMPARE(tamed, 2);
    }

    // A file of a newer version: no series, no question; the tasks are all there.
    QVERIFY(writeFileBytes(f.linkPath(), "orvenda series links 9\nS\tu\tfuture\n"));
    const int tasks = f.rows().size();
    QVERIFY(!edit.seriesOf(f.rowOn(serial("2026-01-05"))));
    QCOMPARE(f.rows().size(), tasks);
    QVERIFY(boxes->log().last().contains(QLatin1String("newer version")));
}

// A series the import made (weekly with an EXDATE and a moved occurrence, monthly on the last
// day): changed for its later tasks here, then the same file imported again: every occurrence
// is found again by UID and RECURRENCE-ID, nothing is doubled.
void tst_SeriesEdit::realImportFindsItsSeriesAgain()
{
    ScopedMessageRecorder boxes;
    QTemporaryDir dir;
    FilterState filter;
    TaskStore tasks(filter);
    tasks.setPaths(dir.filePath(QStringLiteral("grid.grd")),
                   dir.filePath(QStringLiteral("gridNon.grd")));
    tasks.SortGridStore();
    tasks.saveNonday();
    ICalendarImport::Request request;
    request.path = QStringLiteral(ORVENDA_TEST_DATA "/importing/weekly_series.ics");
    request.after = QDate(2026, 1, 1);
    QVERIFY(!ICalendarImport(tasks).run(request).failed);
    auto count = [&tasks](const QString& text) {
        int n = 0;
        const GridTable& store = tasks.store();
        for (int r = 1; r < store.rowCount(); ++r)
            n += store.cell(StoreColumn::Notes, r).startsWith(text) ? 1 : 0;
        return n;
    };
    auto rowOf = [&tasks](int date, const QString& text) {
        const GridTable& store = tasks.store();
        for (int r = LowerBoundOfDate(store, date);
             r < store.rowCount() && RowDate(store, r) == date; ++r)
            if (store.cell(StoreColumn::Notes, r).startsWith(text))
                return r;
        return -1;
    };
    const int yoga = count(QStringLiteral("Yoga class"));
    const int rent = count(QStringLiteral("Pay the rent"));
    QCOMPARE(rent, 3);
    QVERIFY(yoga >= 4);
    SeriesEdit edit(tasks);
    const auto series = edit.seriesOf(rowOf(serial("2026-04-02"), QStringLiteral("Yoga")));
    QVERIFY(series);
    QCOMPARE(series->uid, QStringLiteral("weekly-class@fixture"));
    SeriesEdit::Change later;
    later.time = QStringLiteral("19:30");
    later.category = QStringLiteral("Sport");
    QCOMPARE(
        edit.apply(rowOf(serial("2026-04-02"), QStringLiteral("Yoga")), later, Scope::Later).tasks,
        2);
    SeriesEdit::Change move;
    move.days = 1;
    QCOMPARE(edit.apply(rowOf(serial("2026-04-30"), QStringLiteral("Pay")), move, Scope::All).tasks,
             3);
    QVERIFY(rowOf(serial("2026-05-01"), QStringLiteral("Pay")) > 0);
    QCOMPARE(edit.seriesOf(rowOf(serial("2026-04-09"), QStringLiteral("Yoga")))->uid,
             QStringLiteral("weekly-class@fixture"));

    const ICalendarImport::Result again = ICalendarImport(tasks).run(request);
    QVERIFY(!again.failed);
    QCOMPARE(again.added, 0);
    QCOMPARE(count(QStringLiteral("Yoga class")), yoga);
    QCOMPARE(count(QStringLiteral("Pay the rent")), rent);
}

QTEST_GUILESS_MAIN(tst_SeriesEdit)
// Tools › Move tasks forward gives a moved task a new key on its new day; a task of a series
// stays in it there, as a copy moved alone, also for the next start (the link file).
void tst_SeriesEdit::movedForwardStaysInItsSeries()
{
    ScopedMessageRecorder boxes;
    Fixture f{Kind::Weekly};
    SeriesEdit edit(f.tasks);
    const int from = serial("2026-02-09");
    const int to = serial("2026-02-11");
    QCOMPARE(TaskMover::moveTasks(f.tasks, from, from, to, &edit), 1);
    f.tasks.SortGridStore();
    QCOMPARE(f.rowOn(from), -1);
    const std::optional<SeriesEdit::Membership> moved = edit.seriesOf(f.rowOn(to));
    QVERIFY(moved.has_value());
    QCOMPARE(moved->tasks, f.dates.size());
    QCOMPARE(moved->recurrenceId, QStringLiteral("20260209"));

    SeriesEdit again(f.tasks);
    QVERIFY(again.seriesOf(f.rowOn(to)).has_value());
    // The move of one copy is that copy's own: the others stay on their days.
    QVERIFY(f.rowOn(serial("2026-02-16")) > 0);
}

#include "tst_SeriesEdit.moc"
