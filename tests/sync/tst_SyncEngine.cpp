// The sync engine's rules against a calendar server in memory: changes, conflicts and
// deletions on either side, a calendar deleted or emptied on the server, many deletions at
// once, a restore, a lost sync state or a second machine, what the tasks cannot hold, the
// requests a sync needs, and randomised edits on both sides that must lose and double
// nothing (ORVENDA_SYNC_ROUNDS sets the number of rounds, 2000 by default).
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "support/MemoryCalendarServer.h"
#include "support/SyncOrganiser.h"
#include "support/TestEnvironment.h"
#include "sync/CalDavSyncEngine.h"
#include "sync/SyncICalendarMapping.h"
#include "sync/SyncState.h"
#include "tasks/Recurrence.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <map>
#include <set>

namespace {

// Dates in this test are written as an offset from this serial, while the calendar texts spell
// them out. kDay + 1 is 20070102, and kDay + 22 is 39105, the 23rd. Changing the value means
// changing the literal dates in kStandups and in the phoneEvent calls with it, or the expected
// lists no longer match.
constexpr int kDay = 39083; // 1 January 2007

using MassDeletion = CalDavSyncEngine::MassDeletion;

// Builds the smallest all-day event another program could have put on the server. The arguments
// are spliced in as they stand, with no escaping or folding, so summary must be plain text. extra
// must consist of whole property lines, each ending in CR LF, because SUMMARY follows it directly.
QByteArray phoneEvent(const QByteArray& uid, const QByteArray& date, const QByteArray& summary,
                      const QByteArray& extra = {})
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20070101T000000Z\r\nDTSTART;VALUE=DATE:" + date + "\r\n" + extra +
           "SUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The task as another program writes it: its own PRODID and a property of its own, an alarm
// 15 minutes before.
QByteArray otherProgramsObject(const SyncTaskMapping& mapping, const SyncTask& task,
                               const QString& uid)
{
    // The empty last argument means there is no earlier object to patch, unlike in changeOnServer,
    // which passes the stored text. The result is therefore entirely in the mapping's own form,
    // and the replacements below turn it into a foreign object.
    QByteArray text = mapping.toCalendarObject(task, uid, {});
    // QByteArray::replace does nothing when the text is not found. If the mapping's PRODID or its
    // alarm trigger were written differently, the object would go on looking like one of our own
    // and the tests would no longer cover foreign objects.
    text.replace("PRODID:-//Orvenda//Orvenda//EN", "PRODID:-//Other//EN");
    // This matters only for a task with an alarm. The changed trigger is something the alarm
    // column cannot express, and resetAndSendAgain looks for exactly this line after a reset.
    text.replace("TRIGGER:PT0S", "TRIGGER:-PT15M");
    const QByteArray end = task.kind == SyncTask::Kind::Todo ? "END:VTODO" : "END:VEVENT";
    // The property goes just before the END line, so it lands inside the component and not in the
    // calendar around it. Its value is the UID, which makes the line different in each object, so
    // a later search cannot be satisfied by another object's line.
    text.replace(end, "X-OTHER:" + uid.toUtf8() + "\r\n" + end);
    return text;
}

// A weekly series of five as khal writes one: the third meeting left out (EXDATE), the second
// moved to the next day (an override), a reminder ten minutes before.
const QByteArray kStandups =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//PIMUTILS.ORG//NONSGML khal / icalendar //EN\r\n"
    "BEGIN:VEVENT\r\nUID:standup-1\r\nDTSTAMP:20070101T000000Z\r\n"
    "DTSTART:20070102T090000\r\nDTEND:20070102T093000\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\n"
    "EXDATE:20070116T090000\r\nSUMMARY:Standup\r\nCATEGORIES:Work\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Standup\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:standup-1\r\nDTSTAMP:20070101T000000Z\r\n"
    "RECURRENCE-ID:20070109T090000\r\nDTSTART:20070110T100000\r\nDTEND:20070110T103000\r\n"
    "SUMMARY:Standup (moved)\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// The tasks kStandups stands for.
QStringList standups()
{
    // COUNT=5 from the 2nd gives the 2nd, 9th, 16th, 23rd and 30th. The 16th is left out by the
    // EXDATE and the 9th is replaced by its override on the 10th at 10:00. The override has no
    // CATEGORIES and no alarm, hence the empty category and the final 0. The moved meeting stands
    // last, so the list is not in sorted order and has to be sorted before it is compared with
    // tasksOf.
    return {QStringLiteral("D %1 09:00 Work | Standup | 0 1").arg(kDay + 1),
            QStringLiteral("D %1 09:00 Work | Standup | 0 1").arg(kDay + 22),
            QStringLiteral("D %1 09:00 Work | Standup | 0 1").arg(kDay + 29),
            QStringLiteral("D %1 10:00  | Standup (moved) | 0 0").arg(kDay + 9)};
}

// A task as "D date time category | notes | done alarm" or "T category | notes | done".
QString describe(const SyncTask& task)
{
    // A to-do has no date, time or alarm, so none of them is printed, even if the fields were
    // filled. The leading T also makes to-dos sort after the dated tasks, which start with D.
    if (task.kind == SyncTask::Kind::Todo)
        return QStringLiteral("T %1 | %2 | %3").arg(task.category, task.notes).arg(task.done);
    // The flags print as 0 or 1, and empty fields leave their blanks: an all-day task reads "D
    // 39083  Work | Dentist | 0 0" with two blanks after the date. The " | " separators are relied
    // on by the random test, which cuts the notes out as the part between the first and the second
    // one, so no test text may contain that sequence.
    return QStringLiteral("D %1 %2 %3 | %4 | %5 %6")
        .arg(task.date)
        .arg(task.time, task.category, task.notes)
        .arg(task.done)
        .arg(task.alarm);
}

} // namespace

// The tests run real engine syncs between one or more SyncOrganisers and one MemoryCalendarServer,
// then read both sides back through the same describe and compare sorted lists. Qt Test calls init
// and cleanup around each data row, so no row sees another's server. Most tests end with one more
// sync that must report no changes, which shows that the sync before it recorded what it did and
// does not repeat it.
class tst_SyncEngine final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void changesTravel_data();
    void changesTravel();
    void conflictKeepsBothVersions_data();
    void conflictKeepsBothVersions();
    void deletedOnOneSideChangedOnTheOther_data();
    void deletedOnOneSideChangedOnTheOther();
    void editedTasksKeepTheirObjects();
    void newTaskIsNotTakenForAnother();
    void objectOfABrokenRunChangedMeanwhile();
    void calendarGoneOrEmptiedIsAReset_data();
    void calendarGoneOrEmptiedIsAReset();
    void resetAnswered_data();
    void resetAnswered();
    void resetSentAgainKeepsEveryObject_data();
    void resetSentAgainKeepsEveryObject();
    void resetSendingBrokenOffIsFinished_data();
    void resetSendingBrokenOffIsFinished();
    void calendarSentAgainElsewhereIsTakenAsItIs();
    void manyDeletionsAsk_data();
    void manyDeletionsAsk();
    void restoreMerges();
    void sameTasksElsewhereAreNotDoubled_data();
    void sameTasksElsewhereAreNotDoubled();
    void keepsWhatTheTaskCannotHold_data();
    void keepsWhatTheTaskCannotHold();
    void unchangedSyncMakesOneRequest_data();
    void unchangedSyncMakesOneRequest();
    void objectTooLargeIsLeftAlone();
    void seriesArrivesAsItsDatedTasks();
    void occurrenceChangeGoesIntoTheSeries_data();
    void occurrenceChangeGoesIntoTheSeries();
    void seriesChangedOnTheServer_data();
    void seriesChangedOnTheServer();
    void randomEditsOnBothSides();

private:
    SyncSummary sync(SyncOrganiser& organiser, MassDeletion choice = MassDeletion::Ask,
                     const QDateTime& localChange = {});
    // Every task of the organiser, canonical, described and sorted.
    QStringList tasksOf(SyncOrganiser& organiser) const;
    QStringList serverTasks() const;
    QString hrefOf(const QString& notes) const;
    QByteArray textOf(const QString& notes) const;
    // Writes the task into the server's object as another calendar program would.
    void changeOnServer(const QString& notes, const std::function<void(SyncTask&)>& change);

    // Declared before the server, so that implicit destruction would also take the server down
    // first, the same order cleanup uses. It holds the clock that changeOnServer and the random
    // test move forward.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<MemoryCalendarServer> m_server;
    // It is shared by the engine and by the helpers that read the server back, and it is not reset
    // between tests, so nothing in it may depend on an earlier test.
    SyncICalendarMapping m_mapping;
};

void tst_SyncEngine::init()
{
    // The environment comes first and the server second; cleanup lets go of them in the opposite
    // order. An organiser is a local of its test and is gone before cleanup runs.
    m_env = std::make_unique<TestEnvironment>();
    m_server = std::make_unique<MemoryCalendarServer>();
}

void tst_SyncEngine::cleanup()
{
    m_server.reset();
    m_env.reset();
}

SyncSummary tst_SyncEngine::sync(SyncOrganiser& organiser, MassDeletion choice,
                                 const QDateTime& localChange)
{
    // A new engine is built for each sync, so nothing survives from one call to the next except
    // what lies in the organiser's tables and files and on the server. Each call thus behaves like
    // a sync after a restart of the program.
    CalDavSyncEngine engine(*m_server, m_mapping, organiser.tasks(), organiser.statePath());
    engine.setMassDeletion(choice);
    // This time stands for when the tasks here were last changed, and it decides which side wins a
    // conflict. A caller that passes none gets the present moment, so edits here count as just
    // made.
    engine.setLocalChangeTime(localChange.isValid() ? localChange : Clock::now());
    return engine.run();
}

QStringList tst_SyncEngine::tasksOf(SyncOrganiser& organiser) const
{
    QStringList out;
    // Row 0 is the header, so reading starts at 1. Each row is rebuilt as a SyncTask and passed
    // through canonical before it is described; serverTasks does the same. Text that comes back in
    // another form, such as a time typed as 9:30 PM, then compares equal on both sides.
    const GridTable& store = organiser.tasks().store();
    for (int r = 1; r < store.rowCount(); ++r) {
        // A dated row without a key holds no task: the table can keep an empty row after its last
        // task is gone. The to-do table has no key column, so the loop below asks whether the
        // whole row is empty instead.
        if (store.cell(StoreColumn::Key, r).isEmpty())
            continue;
        SyncTask task;
        task.date = KeyDate(store.cell(StoreColumn::Key, r));
        task.time = store.cell(StoreColumn::Time, r);
        task.category = store.cell(StoreColumn::Category, r);
        task.notes = store.cell(StoreColumn::Notes, r);
        task.done = store.cell(StoreColumn::Done, r) == QLatin1String("Yes");
        task.alarm = store.cell(StoreColumn::Alarm, r) == QLatin1String("Yes");
        out << describe(m_mapping.canonical(task));
    }
    const GridTable& todo = organiser.tasks().nonday();
    for (int r = 1; r < todo.rowCount(); ++r) {
        if (todo.isRowEmpty(r))
            continue;
        SyncTask task;
        task.kind = SyncTask::Kind::Todo;
        task.category = todo.cell(TodoColumn::Category, r);
        task.notes = todo.cell(TodoColumn::Notes, r);
        task.done = todo.cell(TodoColumn::Done, r) == QLatin1String("Yes");
        out << describe(m_mapping.canonical(task));
    }
    out.sort();
    return out;
}

QStringList tst_SyncEngine::serverTasks() const
{
    // A series adds one line for each occurrence and not one for the object, which makes the list
    // directly comparable with the rows of an organiser. An object the mapping cannot read becomes
    // "?", which describe can never produce, so it makes a comparison fail and is not silently
    // left out.
    QStringList out;
    for (const MemoryCalendarServer::Stored& object : m_server->objects()) {
        const SyncTaskMapping::Parsed parsed = m_mapping.fromCalendarObject(object.data);
        if (parsed.series)
            for (const SyncTaskMapping::Occurrence& o : parsed.occurrences)
                out << describe(m_mapping.canonical(o.task));
        else
            out << (parsed.ok ? describe(m_mapping.canonical(parsed.task)) : QStringLiteral("?"));
    }
    out.sort();
    return out;
}

QString tst_SyncEngine::hrefOf(const QString& notes) const
{
    // The whole notes text must match, not its beginning: "Task 1" does not find "Task 10", and an
    // event with a location or description needs those lines as well. The first match in order of
    // href wins, so a test should keep the notes it searches for unique. No match gives an empty
    // string.
    for (auto it = m_server->objects().cbegin(); it != m_server->objects().cend(); ++it)
        if (m_mapping.fromCalendarObject(it->data).task.notes == notes)
            return it.key();
    return {};
}

QByteArray tst_SyncEngine::textOf(const QString& notes) const
{
    return m_server->objects().value(hrefOf(notes)).data;
}

void tst_SyncEngine::changeOnServer(const QString& notes,
                                    const std::function<void(SyncTask&)>& change)
{
    // The notes to pass are those the server holds at this moment, which may differ from an edit
    // made here but not yet synced. A failed QVERIFY2 leaves only this helper and marks the test
    // as failed; the caller goes on.
    const QString href = hrefOf(notes);
    QVERIFY2(!href.isEmpty(), qPrintable(notes));
    const QByteArray before = m_server->objects().value(href).data;
    const SyncTaskMapping::Parsed parsed = m_mapping.fromCalendarObject(before);
    SyncTask task = parsed.task;
    change(task);
    // The clock moves before the write, so the server's version is a minute younger than whatever
    // was synced before it. Tests that need a clear winner then shift the local change time by a
    // whole hour to either side, well beyond this minute.
    m_env->clock().advanceSecs(60);
    // The object goes back under the last segment of its href, so it replaces the old one and does
    // not create a second. Passing the old text lets the mapping patch it, keeping its UID and
    // what the task has no field for, as another program's edit would.
    m_server->putObject(href.section(QLatin1Char('/'), -1),
                        m_mapping.toCalendarObject(task, parsed.uid, before));
}

void tst_SyncEngine::changesTravel_data()
{
    QTest::addColumn<bool>("changeHere");
    QTest::newRow("changed here") << true;
    QTest::newRow("changed on the server") << false;
}

void tst_SyncEngine::changesTravel()
{
    QFETCH(bool, changeHere);
    // The three tasks cover three kinds of change: the text, the day, and the done mark of a
    // to-do. Both rows of the data must end in the same expected list; only the summary differs,
    // saying sent for changes made here and received for those made there.
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    here.addDated(kDay + 1, QStringLiteral("10:00"), QStringLiteral("Gym"));
    here.addTodo(QStringLiteral("Buy milk"));
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 3 sent."));
    if (changeHere) {
        GridTable& store = here.tasks().store();
        store.setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Dentist")),
                      QStringLiteral("Dentist at ten"));
        // The day is part of the key, so moving a task means writing a new key; the time column
        // keeps its 10:00. In the expected list Gym is therefore at kDay + 2 with its time
        // unchanged.
        store.setCell(StoreColumn::Key, here.rowOf(QStringLiteral("Gym")), MakeKey(kDay + 2, 100));
        here.tasks().nonday().setCell(TodoColumn::Done, here.todoRowOf(QStringLiteral("Buy milk")),
                                      QStringLiteral("Yes"));
    } else {
        changeOnServer(QStringLiteral("Dentist"),
                       [](SyncTask& t) { t.notes = QStringLiteral("Dentist at ten"); });
        changeOnServer(QStringLiteral("Gym"), [](SyncTask& t) { t.date = kDay + 2; });
        changeOnServer(QStringLiteral("Buy milk"), [](SyncTask& t) { t.done = true; });
    }
    const SyncSummary summary = sync(here);
    QCOMPARE(summary.text(), changeHere ? QStringLiteral("Synced: 3 sent.")
                                        : QStringLiteral("Synced: 3 received."));
    const QStringList expected{QStringLiteral("D %1  Work | Dentist at ten | 0 0").arg(kDay),
                               QStringLiteral("D %1 10:00 Work | Gym | 0 0").arg(kDay + 2),
                               QStringLiteral("T Home | Buy milk | 1")};
    QCOMPARE(tasksOf(here), expected);
    QCOMPARE(serverTasks(), expected);
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

void tst_SyncEngine::conflictKeepsBothVersions_data()
{
    QTest::addColumn<bool>("localIsLater");
    QTest::newRow("server later") << false;
    QTest::newRow("local later") << true;
}

void tst_SyncEngine::conflictKeepsBothVersions()
{
    QFETCH(bool, localIsLater);
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    QVERIFY(sync(here).ok);
    changeOnServer(QStringLiteral("Dentist"),
                   [](SyncTask& t) { t.notes = QStringLiteral("Dentist (phone)"); });
    // The desk text is always written after the phone's, yet that order decides nothing. The
    // winner follows from the change time handed to the sync below.
    here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Dentist")),
                                 QStringLiteral("Dentist (desk)"));
    // An hour later than now makes the version here the younger one, an hour earlier makes the
    // server's the younger, since changeOnServer stamped its write at about now. The loser is not
    // dropped: it becomes a new task whose first line starts with "Conflict copy: ", and that task
    // must exist on the server too.
    const SyncSummary summary =
        sync(here, MassDeletion::Ask, Clock::now().addSecs(localIsLater ? 3600 : -3600));
    QCOMPARE(summary.conflicts, 1);
    const QString winner = localIsLater ? QStringLiteral("desk") : QStringLiteral("phone");
    const QString loser = localIsLater ? QStringLiteral("phone") : QStringLiteral("desk");
    const QStringList expected{
        QStringLiteral("D %1  Work | Conflict copy: Dentist (%2) | 0 0").arg(kDay).arg(loser),
        QStringLiteral("D %1  Work | Dentist (%2) | 0 0").arg(kDay).arg(winner)};
    QCOMPARE(tasksOf(here), expected);
    QCOMPARE(serverTasks(), expected);
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

void tst_SyncEngine::deletedOnOneSideChangedOnTheOther_data()
{
    QTest::addColumn<bool>("deletedHere");
    QTest::newRow("deleted here, changed there") << true;
    QTest::newRow("changed here, deleted there") << false;
}

void tst_SyncEngine::deletedOnOneSideChangedOnTheOther()
{
    QFETCH(bool, deletedHere);
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    // Gym is not touched by either side. It shows that only the task in question is affected, and
    // it keeps the calendar from being empty after the removal, a case
    // calendarGoneOrEmptiedIsAReset looks at on its own.
    here.addDated(kDay, {}, QStringLiteral("Gym"));
    QVERIFY(sync(here).ok);
    // In both directions the change outweighs the deletion, so the expected list is one and the
    // same: the task survives with its new text on both sides. A deletion may win only against a
    // version it has seen.
    if (deletedHere) {
        changeOnServer(QStringLiteral("Dentist"),
                       [](SyncTask& t) { t.notes = QStringLiteral("Dentist moved"); });
        here.tasks().store().removeRow(here.rowOf(QStringLiteral("Dentist")));
    } else {
        here.tasks().store().setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Dentist")),
                                     QStringLiteral("Dentist moved"));
        // The server still holds the old text here, since the rename was made in the table only.
        // That is why the object is looked up as "Dentist" although the row no longer says so.
        m_server->removeObject(hrefOf(QStringLiteral("Dentist")));
    }
    QVERIFY(sync(here).ok);
    const QStringList expected{QStringLiteral("D %1  Work | Dentist moved | 0 0").arg(kDay),
                               QStringLiteral("D %1  Work | Gym | 0 0").arg(kDay)};
    QCOMPARE(tasksOf(here), expected);
    QCOMPARE(serverTasks(), expected);
}

// Tasks edited here are bound to the objects they were synced as, by their first line before
// their other fields: another task that now looks more like one of them does not take its
// object.
void tst_SyncEngine::editedTasksKeepTheirObjects()
{
    SyncOrganiser here;
    here.addDated(kDay, QStringLiteral("09:00"), QStringLiteral("Dentist"));
    here.addDated(kDay, QStringLiteral("09:00"), QStringLiteral("Gym"), true);
    GridTable& store = here.tasks().store();
    store.setCell(StoreColumn::Done, here.rowOf(QStringLiteral("Gym")), QStringLiteral("Yes"));
    QVERIFY(sync(here).ok);
    const QString dentist = hrefOf(QStringLiteral("Dentist"));
    const QString gym = hrefOf(QStringLiteral("Gym"));
    // Dentist: another time, category and done; Gym: done and alarm undone, more notes; now
    // Gym has more fields in common with Dentist as synced than with itself.
    const int dentistRow = here.rowOf(QStringLiteral("Dentist"));
    store.setRow(dentistRow, {store.cell(StoreColumn::Key, dentistRow), QStringLiteral("10:00"),
                              QStringLiteral("Home"), QStringLiteral("Dentist\r\nat ten"),
                              QStringLiteral("Yes"), QStringLiteral("No")});
    const int gymRow = here.rowOf(QStringLiteral("Gym"));
    // Counted by fields, Gym now shares day, time, category, not done and no alarm with Dentist as
    // synced, five of six. With itself as synced it shares only day, time and category, three of
    // six. A match by number of equal fields would give it the wrong object; the first line of the
    // notes is what keeps them apart.
    store.setRow(gymRow, {store.cell(StoreColumn::Key, gymRow), QStringLiteral("09:00"),
                          QStringLiteral("Work"), QStringLiteral("Gym\r\nlater"),
                          QStringLiteral("No"), QStringLiteral("No")});
    const SyncSummary summary = sync(here);
    QCOMPARE(summary.text(), QStringLiteral("Synced: 2 sent."));
    // The summary alone would not show a mix-up, because two swapped objects would also be two
    // sent. Only the unchanged hrefs prove that each task was written into the object it came
    // from.
    QCOMPARE(hrefOf(QStringLiteral("Dentist\r\nat ten")), dentist);
    QCOMPARE(hrefOf(QStringLiteral("Gym\r\nlater")), gym);
}

// A task deleted here and a new one that has only its day, category or done in common with it
// are two tasks, not one edited: a to-do deleted here and changed on the server comes back
// and the new one goes (it is not made a conflict copy of itself); a meeting of a series
// deleted here is left out of the series, and the new task on its day is an event of its
// own, not a moved meeting.
void tst_SyncEngine::newTaskIsNotTakenForAnother()
{
    const QString href = m_server->putObject(QStringLiteral("standup-1.ics"), kStandups);
    SyncOrganiser here;
    here.addTodo(QStringLiteral("Buy milk"));
    here.addTodo(QStringLiteral("Water the plants"));
    QVERIFY(sync(here).ok);
    // The server's version gains a second line while the row here is deleted next, so this is a
    // deletion against a change, and the change has to come back. The new to-do shares only its
    // category and its not-done state with the deleted one.
    changeOnServer(QStringLiteral("Buy milk"),
                   [](SyncTask& t) { t.notes = QStringLiteral("Buy milk\r\nand bread"); });
    here.tasks().nonday().removeRow(here.todoRowOf(QStringLiteral("Buy milk")));
    here.addTodo(QStringLiteral("Call Ann"));
    GridTable& store = here.tasks().store();
    // Removing a row moves the following ones up, so the loop skips the row right after it. That
    // does no harm here, because just one row has this date. The new task must be added after the
    // loop, or it would be removed as well.
    for (int r = 1; r < store.rowCount(); ++r)
        if (KeyDate(store.cell(StoreColumn::Key, r)) == kDay + 22)
            store.removeRow(r);
    // Same day, same time and same alarm as the meeting just removed, so only the text tells them
    // apart. Taken for the old one, it would be written into the series as an override.
    here.addDated(kDay + 22, QStringLiteral("09:00"), QStringLiteral("Call Bob"), true);
    const SyncSummary summary = sync(here);
    // The numbers add up as follows: received is the to-do changed on the server, sent are the two
    // new tasks, and deleted on the server is the meeting of the 23rd, which leaves its series
    // through an EXDATE while the object itself stays.
    QCOMPARE(summary.text(),
             QStringLiteral("Synced: 1 received, 2 sent, 1 deleted on the server."));
    QStringList expected = standups();
    // Index 1 is the 23rd only in the order in which standups lists the meetings, so this has to
    // come before the sort.
    expected.removeAt(1); // (the meeting of the 23rd)
    expected << QStringLiteral("D %1 09:00 Work | Call Bob | 0 1").arg(kDay + 22)
             << QStringLiteral("T Home | Buy milk\r\nand bread | 0")
             << QStringLiteral("T Home | Call Ann | 0")
             << QStringLiteral("T Home | Water the plants | 0");
    expected.sort();
    QCOMPARE(tasksOf(here), expected);
    QCOMPARE(serverTasks(), expected);
    const QByteArray series = m_server->objects().value(href).data;
    QVERIFY(series.contains("EXDATE:20070123T090000"));
    QVERIFY(!series.contains("Call Bob"));
}

// A sync broken off after the server stored a new task, before the answer came; another
// program changes that object before the next sync: the task and its object are one task in
// conflict (the later change wins, the other is kept as a copy), not two tasks.
void tst_SyncEngine::objectOfABrokenRunChangedMeanwhile()
{
    SyncOrganiser here;
    here.addDated(kDay, QStringLiteral("09:00"), QStringLiteral("Dentist"));
    m_server->failAt(3, true); // discovery, the listing, then the PUT: stored, no answer
    QVERIFY(!sync(here, MassDeletion::Ask, Clock::now()).ok);
    m_server->clearFailure();
    // This confirms the kind of failure wanted: the write reached the server although the sync
    // reported an error. The organiser therefore holds a task whose object exists, without having
    // had the answer that says so.
    QCOMPARE(m_server->objects().size(), 1);
    changeOnServer(QStringLiteral("Dentist"),
                   [](SyncTask& t) { t.time = QStringLiteral("10:00"); });
    // The change time lies an hour back, so the server's 10:00 wins and arrives as the one
    // received. The 09:00 version is kept under the copy's name and is the one sent. Were the two
    // not recognised as one task, the list would show two plain Dentists and no conflict.
    const SyncSummary summary = sync(here, MassDeletion::Ask, Clock::now().addSecs(-3600));
    QCOMPARE(summary.text(),
             QStringLiteral("Synced: 1 received, 1 sent, 1 conflict kept as a copy."));
    const QStringList expected{
        QStringLiteral("D %1 09:00 Work | Conflict copy: Dentist | 0 0").arg(kDay),
        QStringLiteral("D %1 10:00 Work | Dentist | 0 0").arg(kDay)};
    QCOMPARE(tasksOf(here), expected);
    QCOMPARE(serverTasks(), expected);
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

void tst_SyncEngine::calendarGoneOrEmptiedIsAReset_data()
{
    // wiped removes the calendar itself, otherwise only its objects go. The other two flags vary
    // how the server reports changes, with or without sync-collection and with tokens that follow
    // the content, since the loss must be noticed by each of these ways.
    QTest::addColumn<bool>("wiped");
    QTest::addColumn<bool>("syncCollection");
    QTest::addColumn<bool>("contentTokens");
    QTest::addColumn<int>("tasks");
    QTest::newRow("calendar deleted") << true << true << false << 50;
    QTest::newRow("calendar emptied") << false << true << false << 50;
    QTest::newRow("deleted, tokens name the content") << true << true << true << 50;
    QTest::newRow("emptied, tokens name the content") << false << true << true << 50;
    QTest::newRow("storage lost, no sync-collection") << true << false << false << 50;
    QTest::newRow("emptied, no sync-collection") << false << false << false << 50;
    // (Below the share that asks; but a calendar made anew always asks.)
    QTest::newRow("small calendar deleted") << true << true << false << 1;
}

// A calendar that vanished or was emptied on the server is a reset, not a mass deletion:
// nothing changes here, and every later sync says so again until the user answers.
void tst_SyncEngine::calendarGoneOrEmptiedIsAReset()
{
    QFETCH(bool, wiped);
    QFETCH(bool, syncCollection);
    QFETCH(bool, contentTokens);
    QFETCH(int, tasks);
    m_server->setSyncCollection(syncCollection);
    m_server->setTokensFollowContent(contentTokens);
    SyncOrganiser here;
    // With the to-do added below there are 51 tasks in the large rows and 2 in the small one. The
    // number comes back as massDeletion.here, the count of tasks that taking the loss for
    // deletions would cost.
    for (int i = 0; i < tasks; ++i)
        here.addDated(kDay + i, {}, QStringLiteral("Task %1").arg(i));
    here.addTodo(QStringLiteral("Buy milk"));
    QCOMPARE(sync(here).sent, tasks + 1);
    const QStringList before = tasksOf(here);
    // The sync state is compared byte by byte after each stopped sync. If a stopped sync recorded
    // the empty calendar, the next one would take it as the normal state and the question would
    // not be asked again.
    QFile stateFile(here.statePath());
    QVERIFY(stateFile.open(QIODevice::ReadOnly));
    const QByteArray stateBefore = stateFile.readAll();
    stateFile.close();

    if (wiped)
        m_server->wipe();
    else
        m_server->empty();
    // Two attempts, because the first could pass while quietly changing something that makes the
    // second behave differently. The tasks, the server and the state file must be the same after
    // both.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const SyncSummary summary = sync(here);
        QVERIFY(!summary.ok);
        QVERIFY(summary.massDeletion.stopped);
        QVERIFY(summary.massDeletion.serverReset);
        QCOMPARE(summary.massDeletion.here, tasks + 1);
        QCOMPARE(summary.text(), QStringLiteral("Sync stopped: the calendar on the server is "
                                                "empty or new; nothing was changed."));
        QCOMPARE(tasksOf(here), before);
        QVERIFY(m_server->objects().isEmpty());
        QCOMPARE(m_server->exists(), !wiped); // not made again before the user's word
        // The file is opened anew in each pass, so that reading starts at its beginning and sees
        // what the sync left on disk.
        QVERIFY(stateFile.open(QIODevice::ReadOnly));
        QCOMPARE(stateFile.readAll(), stateBefore);
        stateFile.close();
    }
}

void tst_SyncEngine::resetAnswered_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("upload again") << true;
    QTest::newRow("delete here too") << false;
}

void tst_SyncEngine::resetAnswered()
{
    QFETCH(bool, keep);
    const QString series = m_server->putObject(QStringLiteral("standup-1.ics"), kStandups);
    SyncOrganiser here;
    // These ten days start at kDay + 40, beyond the last meeting at kDay + 29, so that a search by
    // date below finds a meeting and not one of them.
    for (int i = 0; i < 10; ++i)
        here.addDated(kDay + 40 + i, {}, QStringLiteral("Task %1").arg(i));
    QVERIFY(sync(here).ok);
    // One meeting of the other program's series done here since.
    GridTable& store = here.tasks().store();
    // This edit is made after the last good sync and before the loss, so it is known only here.
    // Sending again must write it into the series; deleting must spare this one task because it
    // was changed.
    for (int r = 1; r < store.rowCount(); ++r)
        if (KeyDate(store.cell(StoreColumn::Key, r)) == kDay + 22)
            store.setCell(StoreColumn::Done, r, QStringLiteral("Yes"));
    const QStringList before = tasksOf(here);
    m_server->wipe();
    // The first sync after the loss only stops and asks. The answer is given by a second sync with
    // the user's choice, as it would be in use.
    QVERIFY(!sync(here).ok);
    const SyncSummary answered = sync(here, keep ? MassDeletion::Keep : MassDeletion::Delete);
    QVERIFY2(answered.ok, qPrintable(answered.text()));
    if (keep) {
        // The summary counts tasks, not objects: ten single tasks and four meetings make 14 sent.
        // The server holds 11 objects, the ten and one series.
        QCOMPARE(answered.text(), QStringLiteral("Synced: 14 sent."));
        QCOMPARE(tasksOf(here), before);
        QCOMPARE(serverTasks(), before);
        // The series went back whole, as the other program wrote it, with the change here.
        QCOMPARE(m_server->objects().size(), 11);
        const QByteArray text = m_server->objects().value(series).data;
        QVERIFY(text.contains("PRODID:-//PIMUTILS.ORG//NONSGML khal / icalendar //EN"));
        QVERIFY(text.contains("RRULE:FREQ=WEEKLY;COUNT=5"));
        QVERIFY(text.contains("TRIGGER:-PT10M"));
        // The 23rd had no override before. This one was made for the meeting marked done here,
        // while the rule and the alarm of the series stay as they were.
        QVERIFY(text.contains("RECURRENCE-ID:20070123T090000"));
    } else {
        // Of the 14 tasks, 13 were unchanged since the last sync and go. The meeting marked done
        // carries a change nobody else has, so it stays and is sent.
        QCOMPARE(answered.text(), QStringLiteral("Synced: 13 deleted here, 1 sent."));
        QCOMPARE(tasksOf(here).size(), 1); // the meeting done here: kept
    }
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

void tst_SyncEngine::resetSentAgainKeepsEveryObject_data()
{
    QTest::addColumn<bool>("wiped");
    QTest::newRow("calendar deleted") << true;
    QTest::newRow("calendar emptied") << false;
}

// A calendar lost on the server and sent again by the user's word: every object goes back
// under its name and UID with everything another program gave it (an alarm 15 minutes before,
// a location, categories written as one line, its own properties, a repeating to-do's rule),
// a change made here since written into it, an object deleted here too not at all; for
// other programs that still have their copies nothing doubles and nothing is lost. The sync
// state keeps only the objects that cannot be made again from their tasks.
void tst_SyncEngine::resetSentAgainKeepsEveryObject()
{
    QFETCH(bool, wiped);
    const QByteArray phone =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\nUID:phone-7\r\n"
        "DTSTAMP:20070101T000000Z\r\nDTSTART:20070102T090000\r\nDTEND:20070102T100000\r\n"
        "SUMMARY:Dentist\r\nLOCATION:Surgery\r\nCATEGORIES:Health,Fitness\r\n"
        "X-PHONE-COLOUR:teal\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Dentist\r\n"
        "TRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // A repeating to-do shows as a single to-do here, since the table has no place for its rule.
    // Its object therefore cannot be rebuilt from the row and must come back from the text kept in
    // the sync state.
    const QByteArray watering =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VTODO\r\n"
        "UID:water-1\r\nDTSTAMP:20070101T000000Z\r\nDTSTART:20070101T080000\r\n"
        "RRULE:FREQ=WEEKLY\r\nSUMMARY:Water the plants\r\nX-PHONE-COLOUR:green\r\n"
        "END:VTODO\r\nEND:VCALENDAR\r\n";
    const QString dentistHref = m_server->putObject(QStringLiteral("phone-7.ics"), phone);
    const QString lunchHref =
        m_server->putObject(QStringLiteral("phone-8.ics"),
                            phoneEvent("phone-8", "20070103", "Lunch", "X-PHONE-COLOUR:red\r\n"));
    const QString gymHref =
        m_server->putObject(QStringLiteral("phone-9.ics"),
                            phoneEvent("phone-9", "20070104", "Gym", "X-PHONE-COLOUR:blue\r\n"));
    const QString wateringHref = m_server->putObject(QStringLiteral("water-1.ics"), watering);
    SyncOrganiser here;
    for (int i = 0; i < 6; ++i)
        here.addDated(kDay + 40 + i, QStringLiteral("10:00"), QStringLiteral("Task %1").arg(i));
    here.addTodo(QStringLiteral("Buy milk"));
    // Received are the four phone objects, sent are six dated tasks and a to-do. That makes 11
    // objects in all, the number the counts further down start from.
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 4 received, 7 sent."));
    // Only the other program's objects are kept whole in the state.
    QStringList kept;
    // An item with text in the state is one whose object was kept whole. The expected hrefs are
    // listed in the order of their file names, phone-7 to phone-9 and then water-1, to match the
    // sorted list.
    const SyncState synced = SyncState::load(here.statePath());
    for (auto it = synced.items.cbegin(); it != synced.items.cend(); ++it)
        if (!it->text.isEmpty())
            kept << it.key();
    kept.sort();
    QCOMPARE(kept, (QStringList{dentistHref, lunchHref, gymHref, wateringHref}));
    const QMap<QString, MemoryCalendarServer::Stored> before = m_server->objects();

    // Since: the dentist moved to ten here, the lunch deleted here, one task of ours renamed.
    GridTable& store = here.tasks().store();
    // The notes of a received event are its summary followed by its location, each on its own
    // line, so the row is found by both and not by the title alone.
    const QString dentist = QStringLiteral("Dentist\r\nSurgery");
    QVERIFY(here.rowOf(dentist) > 0);
    // Three cases are set up at once: a foreign object that must be patched, one that must not
    // come back, and one of our own that is made again from its changed row. Gym and the watering
    // to-do are left alone and must return byte for byte.
    store.setCell(StoreColumn::Time, here.rowOf(dentist), QStringLiteral("10:00"));
    store.removeRow(here.rowOf(QStringLiteral("Lunch")));
    store.setCell(StoreColumn::Notes, here.rowOf(QStringLiteral("Task 2")),
                  QStringLiteral("Task 2 renamed"));
    const QStringList hereBefore = tasksOf(here);
    if (wiped)
        m_server->wipe();
    else
        m_server->empty();
    QVERIFY(sync(here).massDeletion.serverReset);
    const SyncSummary again = sync(here, MassDeletion::Keep);
    QVERIFY2(again.ok, qPrintable(again.text()));
    // Eleven objects less the lunch deleted here gives ten. The deletion is not counted as one on
    // the server, where the object was already gone.
    QCOMPARE(again.text(), QStringLiteral("Synced: 10 sent."));
    QCOMPARE(tasksOf(here), hereBefore);
    QCOMPARE(serverTasks(), hereBefore);
    // Every object under its own name and UID, the lunch gone, nothing else there.
    QStringList names = before.keys();
    names.removeAll(lunchHref);
    // Comparing the full list of names catches both kinds of mistake: an object missing, and an
    // object sent again under a new name beside the old.
    QCOMPARE(m_server->objects().keys(), names);
    for (const QString& href : std::as_const(names)) {
        const QByteArray text = m_server->objects().value(href).data;
        QCOMPARE(m_mapping.fromCalendarObject(text).uid,
                 m_mapping.fromCalendarObject(before.value(href).data).uid);
    }
    // The other program's objects as it wrote them, the one changed here patched (libical
    // writes the two categories of one line as two lines).
    QString text = QString::fromUtf8(m_server->objects().value(dentistHref).data);
    // Long lines of a calendar text are folded with CR LF and a blank. They are joined before the
    // split, so that each property can be looked for as one whole line.
    text.replace(QLatin1String("\r\n "), QString());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const char* line :
         {"UID:phone-7", "PRODID:-//Phone//EN", "TRIGGER:-PT15M", "LOCATION:Surgery",
          "CATEGORIES:Health", "CATEGORIES:Fitness", "X-PHONE-COLOUR:teal"})
        QVERIFY2(lines.contains(QLatin1String(line)), qPrintable(QLatin1String(line) + text));
    // The start may be written with a time zone parameter or in UTC with a final Z, depending on
    // the system's zone, so only the hour and the possible Z are fixed in the pattern.
    QVERIFY2(lines.indexOf(QRegularExpression(QStringLiteral("^DTSTART.*T100000Z?$"))) >= 0,
             qPrintable(text));
    // Objects without a change here must be identical to the last byte. Running them through the
    // mapping again could reorder or reformat lines even where nothing was meant to change.
    QCOMPARE(m_server->objects().value(gymHref).data, before.value(gymHref).data);
    QCOMPARE(m_server->objects().value(wateringHref).data, watering);
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));

    // A second organiser that has the other program's copies finds nothing new.
    SyncOrganiser laptop;
    // A fresh organiser receives everything from the calendar sent again. The names are compared
    // once more afterwards, because a second organiser that failed to recognise an object would
    // add one of its own.
    QVERIFY(sync(laptop).ok);
    QCOMPARE(tasksOf(laptop), hereBefore);
    QCOMPARE(m_server->objects().keys(), names);
}

void tst_SyncEngine::resetSendingBrokenOffIsFinished_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("storedFirst");
    // The requests of the upload: the listing refused (404), discovery, the listing from the
    // token (refused) and in full, then one PUT each.
    QTest::newRow("second PUT lost") << 6 << false;
    // The first PUT is request 5, after the four that come before it, so request 6 is the second
    // PUT and request 10 the sixth, the last of the six objects. A change in the number of
    // requests the engine makes before the upload shifts all three rows.
    QTest::newRow("second PUT stored, its answer lost") << 6 << true;
    QTest::newRow("last PUT stored, its answer lost") << 10 << true;
}

// The upload again after a reset breaks off half-way; the next sync (the user asked nothing
// more) sends the rest, under their own names and UIDs, and doubles nothing.
void tst_SyncEngine::resetSendingBrokenOffIsFinished()
{
    QFETCH(int, failAt);
    QFETCH(bool, storedFirst);
    for (int i = 0; i < 3; ++i)
        m_server->putObject(QStringLiteral("phone-%1.ics").arg(i),
                            phoneEvent("phone-" + QByteArray::number(i),
                                       "2007010" + QByteArray::number(3 + i),
                                       "Phone " + QByteArray::number(i), "X-PHONE:1\r\n"));
    SyncOrganiser here;
    for (int i = 0; i < 3; ++i)
        here.addDated(kDay + 40 + i, QStringLiteral("10:00"), QStringLiteral("Task %1").arg(i));
    // Three foreign objects and three of our own, so the break can fall among either kind and the
    // rest must still be sent in the right form.
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 3 received, 3 sent."));
    const QMap<QString, MemoryCalendarServer::Stored> before = m_server->objects();
    const QStringList tasksBefore = tasksOf(here);
    m_server->wipe();
    QVERIFY(sync(here).massDeletion.serverReset);
    // The count of requests starts with this call and not with the server's first request, so it
    // has to come after the sync that only asks. That sync would otherwise use up some of the
    // numbers.
    m_server->failAt(failAt, storedFirst);
    QVERIFY(!sync(here, MassDeletion::Keep).ok);
    m_server->clearFailure();
    // failAt - 5 is the number of PUTs completed before the failing one, and a stored but
    // unanswered PUT adds one. For 6 that is 1 or 2 objects, for 10 with the object stored it is 5
    // + 1 = 6.
    QCOMPARE(m_server->objects().size(), (failAt - 5) + (storedFirst ? 1 : 0));
    // No choice is passed here, so the default Ask applies. The half-filled calendar must not be
    // read as a mass deletion of the objects still to come, and the upload must go on without a
    // second answer.
    const SyncSummary rest = sync(here);
    QVERIFY2(rest.ok, qPrintable(rest.text()));
    QCOMPARE(tasksOf(here), tasksBefore);
    QCOMPARE(serverTasks(), tasksBefore);
    QCOMPARE(m_server->objects().keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QByteArray now = m_server->objects().value(it.key()).data;
        QCOMPARE(m_mapping.fromCalendarObject(now).uid, m_mapping.fromCalendarObject(it->data).uid);
        // The property exists only on the three foreign objects. It shows that those sent by the
        // second sync, too, came from the kept text and were not rebuilt from their rows.
        if (it->data.contains("X-PHONE:1"))
            QVERIFY(now.contains("X-PHONE:1"));
    }
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

// One organiser sends its tasks again to a calendar that was lost: another organiser takes
// the new objects as the tasks it has (by their content), deleting and doubling nothing.
void tst_SyncEngine::calendarSentAgainElsewhereIsTakenAsItIs()
{
    m_server->putObject(QStringLiteral("standup-1.ics"), kStandups);
    SyncOrganiser desk;
    SyncOrganiser laptop;
    for (int i = 0; i < 10; ++i)
        desk.addDated(kDay + 40 + i, {}, QStringLiteral("Task %1").arg(i));
    QVERIFY(sync(desk).ok);
    // The laptop has to sync before the loss, so that its state describes the old calendar.
    // Otherwise it would simply receive everything as new, and nothing would be tested.
    QVERIFY(sync(laptop).ok);
    QCOMPARE(tasksOf(laptop), tasksOf(desk));
    const QStringList before = tasksOf(desk);
    m_server->wipe();
    QVERIFY(!sync(desk).ok);
    // Ten tasks and four meetings. By the time the laptop syncs, the calendar is a new one but
    // full again, so there is no loss to ask about and each object is matched to a task it already
    // has.
    QCOMPARE(sync(desk, MassDeletion::Keep).sent, 14);
    const SyncSummary taken = sync(laptop);
    QVERIFY2(taken.ok, qPrintable(taken.text()));
    QCOMPARE(taken.text(), QStringLiteral("Synced: no changes."));
    QCOMPARE(tasksOf(laptop), before);
    QCOMPARE(serverTasks(), before);
    QCOMPARE(sync(desk).text(), QStringLiteral("Synced: no changes."));
}

void tst_SyncEngine::manyDeletionsAsk_data()
{
    // The rows sit on both sides of the limit. 10 of 100 passes and 11 of 100 asks, so a tenth is
    // still allowed; 2 of 5 passes although it is 40 per cent, so a very small number does not
    // ask, while 3 of 10 does. The limit holds in both directions.
    QTest::addColumn<int>("tasks");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<bool>("asks");
    QTest::newRow("2 of 5 there") << 5 << 2 << true << false;
    QTest::newRow("3 of 10 there") << 10 << 3 << true << true;
    QTest::newRow("10 of 100 there") << 100 << 10 << true << false;
    QTest::newRow("11 of 100 there") << 100 << 11 << true << true;
    QTest::newRow("3 of 10 here") << 10 << 3 << false << true;
    QTest::newRow("10 of 100 here") << 100 << 10 << false << false;
    QTest::newRow("all 40 here") << 40 << 40 << false << true;
}

void tst_SyncEngine::manyDeletionsAsk()
{
    QFETCH(int, tasks);
    QFETCH(int, deleted);
    QFETCH(bool, onServer);
    QFETCH(bool, asks);
    SyncOrganiser here;
    for (int i = 0; i < tasks; ++i)
        here.addDated(kDay + i, {}, QStringLiteral("Task %1").arg(i));
    QVERIFY(sync(here).ok);
    for (int i = 0; i < deleted; ++i) {
        // The first ones made are the ones deleted. hrefOf compares the whole text, so "Task 1" is
        // not confused with "Task 10" in the rows with a hundred tasks.
        const QString notes = QStringLiteral("Task %1").arg(i);
        if (onServer)
            m_server->removeObject(hrefOf(notes));
        else
            here.tasks().store().removeRow(here.rowOf(notes));
    }
    const QStringList serverBefore = serverTasks();
    const QStringList hereBefore = tasksOf(here);
    const SyncSummary summary = sync(here);
    // Stopped and ok are exact opposites here: either the sync asks and has done nothing, or it
    // carries out all the deletions.
    QCOMPARE(summary.massDeletion.stopped, asks);
    QCOMPARE(summary.ok, !asks);
    if (asks) {
        QCOMPARE(summary.text(),
                 QStringLiteral("Sync stopped: it would delete %1 of the %2 tasks %3; nothing "
                                "was changed.")
                     .arg(deleted)
                     .arg(tasks)
                     .arg(onServer ? QStringLiteral("here") : QStringLiteral("on the server")));
        // A stopped sync leaves the two sides different, each as it was before. That is why they
        // are compared with their own earlier lists and not with each other.
        QCOMPARE(serverTasks(), serverBefore);
        QCOMPARE(tasksOf(here), hereBefore);
        // Kept on both sides when the user says so.
        QVERIFY(sync(here, MassDeletion::Keep).ok);
        // Keep undoes the deletions and does not carry them over: with 3 of 10 deleted, both sides
        // hold 10 again, whichever side lost them.
        QCOMPARE(tasksOf(here).size(), tasks);
        QCOMPARE(serverTasks().size(), tasks);
    } else {
        // The side that reports the removals is the opposite of the one where the tasks were
        // deleted: objects removed on the server are deleted here, and rows removed here are
        // deleted there.
        QCOMPARE(onServer ? summary.removedHere : summary.removedThere, deleted);
        QCOMPARE(tasksOf(here).size(), tasks - deleted);
        QCOMPARE(serverTasks(), tasksOf(here));
    }
}

// After File › Restore old data the first sync merges: the restored tasks and the server's
// objects are matched by content and nothing is deleted on either side.
void tst_SyncEngine::restoreMerges()
{
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    here.addDated(kDay + 1, {}, QStringLiteral("Gym"));
    here.addTodo(QStringLiteral("Buy milk"));
    QVERIFY(sync(here).ok);
    // These are copies of the whole tables, not references, since the tables are changed below and
    // must later be put back as they were at this point.
    const GridTable backupStore = here.tasks().store();
    const GridTable backupTodo = here.tasks().nonday();
    // Later: a task added here, one on the phone, one deleted here, all synced.
    here.addDated(kDay + 2, {}, QStringLiteral("Added here"));
    m_server->putObject(QStringLiteral("phone-1.ics"),
                        phoneEvent("phone-1", "20070105", "From phone"));
    here.tasks().store().removeRow(here.rowOf(QStringLiteral("Gym")));
    QVERIFY(sync(here).ok);
    // Dentist, the to-do, the task added here and the phone's event. Gym is gone on the server,
    // though the backup still has it, which is what makes the restore interesting.
    QCOMPARE(serverTasks().size(), 4);

    // The restore brings the tables of the backup back and marks the state.
    here.tasks().store() = backupStore;
    here.tasks().nonday() = backupTodo;
    // The sync state still lists objects that the restored tables lack. Without the mark, the task
    // added later and the phone's event would look like tasks deleted here, and the sync would
    // delete them on the server.
    QVERIFY(SyncState::requestMerge(here.statePath()));
    const SyncSummary merged = sync(here);
    QVERIFY2(merged.ok, qPrintable(merged.text()));
    QVERIFY(merged.merged);
    QCOMPARE(merged.removedHere + merged.removedThere, 0);
    QStringList expected{QStringLiteral("D %1  Work | Added here | 0 0").arg(kDay + 2),
                         QStringLiteral("D %1  Work | Dentist | 0 0").arg(kDay),
                         QStringLiteral("D %1   | From phone | 0 0").arg(kDay + 4),
                         QStringLiteral("D %1  Work | Gym | 0 0").arg(kDay + 1),
                         QStringLiteral("T Home | Buy milk | 0")};
    expected.sort();
    QCOMPARE(tasksOf(here), expected);
    QCOMPARE(serverTasks(), expected);
    // Received are the two tasks the backup did not know, sent is Gym, which the server had lost.
    // Dentist and the to-do are matched by content and count as nothing.
    QCOMPARE(merged.text(), QStringLiteral("Synced: 2 received, 1 sent (merged after a restore)."));
    // From then on an ordinary sync.
    QVERIFY(!SyncState::load(here.statePath()).merge);
    here.tasks().store().removeRow(here.rowOf(QStringLiteral("Gym")));
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 1 deleted on the server."));
}

void tst_SyncEngine::sameTasksElsewhereAreNotDoubled_data()
{
    // The rows are texts that do not survive the way through a calendar object unchanged: blanks
    // at the ends, line breaks of another kind, a comma inside a category, a time in another
    // notation. Compared letter by letter, each would look like a different task.
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("notes");
    QTest::newRow("plain") << QString() << QStringLiteral("Work") << QStringLiteral("Dentist");
    QTest::newRow("category with a comma")
        << QString() << QStringLiteral("Health, Fitness") << QStringLiteral("Run");
    QTest::newRow("blanks around the text")
        << QString() << QStringLiteral(" Work ") << QStringLiteral("  Dentist ");
    QTest::newRow("notes ending in CR LF")
        << QString() << QStringLiteral("Work") << QStringLiteral("Dentist\r\n");
    QTest::newRow("LF-only notes")
        << QString() << QStringLiteral("Work") << QStringLiteral("Dentist\nbring the card");
    QTest::newRow("time as 9:00 AM")
        << QStringLiteral("9:00 AM") << QStringLiteral("Work") << QStringLiteral("Dentist");
    QTest::newRow("blank description lines")
        << QString() << QStringLiteral("Work") << QStringLiteral("Dentist\r\n \r\ncard ");
}

// Tasks whose text comes back from the server in another form are recognised: a second
// machine with the same tasks, or the same machine without its sync state, adds nothing.
void tst_SyncEngine::sameTasksElsewhereAreNotDoubled()
{
    QFETCH(QString, time);
    QFETCH(QString, category);
    QFETCH(QString, notes);
    const auto fill = [&](SyncOrganiser& organiser) {
        GridTable& store = organiser.tasks().store();
        // The rows are written straight into the table, so that the raw text stays as given. A new
        // organiser already has row 1, empty, so only the second task needs a row to be appended;
        // the same goes for the to-do table.
        store.setRow(1, {MakeKey(kDay, 100), time, category, notes, QStringLiteral("No"),
                         QStringLiteral("Yes")});
        store.appendRow();
        store.setRow(2, {MakeKey(kDay + 1, 100), QString(), QStringLiteral("Home"),
                         QStringLiteral("Gym"), QStringLiteral("No"), QStringLiteral("No")});
        organiser.tasks().nonday().setRow(1, {category, notes, QStringLiteral("No")});
    };
    SyncOrganiser desk;
    fill(desk);
    QCOMPARE(sync(desk).sent, 3);
    const QStringList onServer = serverTasks();

    SyncOrganiser laptop;
    fill(laptop);
    const SyncSummary second = sync(laptop);
    // The laptop has no sync state at all, so each of its three tasks can be paired with an object
    // only by content. Nothing is sent and nothing received, and its own spelling of the text is
    // left alone.
    QCOMPARE(second.text(), QStringLiteral("Synced: no changes."));
    QCOMPARE(serverTasks(), onServer);
    // Counts include the header row: three means the two dated tasks, two means the one to-do.
    QCOMPARE(laptop.tasks().store().rowCount(), 3);
    QCOMPARE(laptop.tasks().nonday().rowCount(), 2);

    // Without the state the desk is in the same position as a new machine. The sync must rebuild
    // the state from the matches and must not take the objects for unknown ones.
    QVERIFY(QFile::remove(desk.statePath()));
    QCOMPARE(sync(desk).text(), QStringLiteral("Synced: no changes."));
    QCOMPARE(sync(laptop).text(), QStringLiteral("Synced: no changes."));
    QCOMPARE(serverTasks(), onServer);
}

void tst_SyncEngine::keepsWhatTheTaskCannotHold_data()
{
    // change names the cell edited here, kept lists the lines that must still be in the object
    // afterwards, and written those that must have appeared. Each row takes out of the full list
    // only the lines its own change replaces, so an unwanted side effect on any other property
    // shows up.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("written");
    // (libical writes the two categories of one CATEGORIES line as two lines.)
    const QStringList all{"TRIGGER:-PT15M",
                          "CATEGORIES:Health",
                          "CATEGORIES:Fitness",
                          "X-PHONE-COLOUR:teal",
                          "ATTENDEE;CN=Ann:mailto:ann@example.org",
                          "LOCATION:Surgery",
                          "DESCRIPTION:Bring the card",
                          "DTSTART;VALUE=DATE:20070102",
                          "DTEND;VALUE=DATE:20070104",
                          "SUMMARY:Dentist",
                          "PRODID:-//Phone//EN"};
    // removeAll on the copy leaves the full list intact for the next row. The text must match a
    // whole entry; one that does not match removes nothing and would leave the old line expected.
    const auto without = [&](const QStringList& gone) {
        QStringList out = all;
        for (const QString& g : gone)
            out.removeAll(g);
        return out;
    };
    QTest::newRow("first line") << QStringLiteral("summary") << without({"SUMMARY:Dentist"})
                                << QStringList{"SUMMARY:Dentist at ten"};
    QTest::newRow("description") << QStringLiteral("description")
                                 << without({"DESCRIPTION:Bring the card"})
                                 << QStringList{"DESCRIPTION:Bring the card and the letter"};
    QTest::newRow("done") << QStringLiteral("done") << all << QStringList{"STATUS:COMPLETED"};
    QTest::newRow("category") << QStringLiteral("category")
                              << without({"CATEGORIES:Health", "CATEGORIES:Fitness"})
                              << QStringList{"CATEGORIES:Teeth"};
    // The table holds only the first day of a task. The event runs from the 2nd to the 4th, so
    // when the start moves to the 4th the end has to move to the 6th, keeping its length of two
    // days.
    QTest::newRow("moved two days")
        << QStringLiteral("date")
        << without({"DTSTART;VALUE=DATE:20070102", "DTEND;VALUE=DATE:20070104"})
        << QStringList{"DTSTART;VALUE=DATE:20070104", "DTEND;VALUE=DATE:20070106"};
    QTest::newRow("alarm off") << QStringLiteral("alarm") << without({"TRIGGER:-PT15M"})
                               << QStringList{};
}

// What the store has no column for stays as the other program wrote it; only what changed
// here is written.
void tst_SyncEngine::keepsWhatTheTaskCannotHold()
{
    QFETCH(QString, change);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, written);
    const QByteArray phone =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\nUID:phone-7\r\n"
        "DTSTAMP:20070101T000000Z\r\nDTSTART;VALUE=DATE:20070102\r\n"
        "DTEND;VALUE=DATE:20070104\r\nSUMMARY:Dentist\r\nLOCATION:Surgery\r\n"
        "DESCRIPTION:Bring the card\r\nCATEGORIES:Health,Fitness\r\nX-PHONE-COLOUR:teal\r\n"
        "ATTENDEE;CN=Ann:mailto:ann@example.org\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
        "DESCRIPTION:Dentist\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const QString href = m_server->putObject(QStringLiteral("phone-7.ics"), phone);
    SyncOrganiser here;
    QCOMPARE(sync(here).received, 1);
    // Summary, location and description are joined into one notes text, a line each. An edit must
    // find its way back to the property its line came from, which is why one row changes the first
    // line and another the last.
    const QString notes = QStringLiteral("Dentist\r\nSurgery\r\nBring the card");
    const int row = here.rowOf(notes);
    QVERIFY(row > 0);
    GridTable& store = here.tasks().store();
    QCOMPARE(store.cell(StoreColumn::Category, row), QStringLiteral("Health,Fitness"));
    QCOMPARE(store.cell(StoreColumn::Alarm, row), QStringLiteral("Yes"));
    // Received and unchanged: nothing is written back.
    const int writes = m_server->writes();
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
    QCOMPARE(m_server->writes(), writes);

    // Each branch changes a single cell, so any further difference in the object comes from the
    // sync itself. The row number found earlier is still good, since nothing has added or removed
    // a row since.
    if (change == QLatin1String("summary"))
        store.setCell(StoreColumn::Notes, row,
                      QStringLiteral("Dentist at ten\r\nSurgery\r\nBring the card"));
    else if (change == QLatin1String("description"))
        store.setCell(StoreColumn::Notes, row,
                      QStringLiteral("Dentist\r\nSurgery\r\nBring the card and the letter"));
    else if (change == QLatin1String("done"))
        store.setCell(StoreColumn::Done, row, QStringLiteral("Yes"));
    else if (change == QLatin1String("category"))
        store.setCell(StoreColumn::Category, row, QStringLiteral("Teeth"));
    else if (change == QLatin1String("date"))
        store.setCell(StoreColumn::Key, row, MakeKey(kDay + 3, 100));
    else if (change == QLatin1String("alarm"))
        store.setCell(StoreColumn::Alarm, row, QStringLiteral("No"));
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 1 sent."));
    QString text = QString::fromUtf8(m_server->objects().value(href).data);
    text.replace(QLatin1String("\r\n "), QString()); // unfolded
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString& line : kept)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" missing in\n") + text));
    for (const QString& line : written)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" missing in\n") + text));
    // Switching the alarm off writes no new line, so written is empty for this row. The check is
    // that the whole alarm block is gone, not just its trigger.
    if (change == QLatin1String("alarm"))
        QVERIFY(!text.contains(QLatin1String("VALARM")));
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

void tst_SyncEngine::unchangedSyncMakesOneRequest_data()
{
    QTest::addColumn<bool>("syncCollection");
    QTest::newRow("sync-collection") << true;
    QTest::newRow("listing") << false;
}

void tst_SyncEngine::unchangedSyncMakesOneRequest()
{
    QFETCH(bool, syncCollection);
    m_server->setSyncCollection(syncCollection);
    SyncOrganiser here;
    for (int i = 0; i < 20; ++i)
        here.addDated(kDay + i, {}, QStringLiteral("Task %1").arg(i));
    QVERIFY(sync(here).ok);
    // Only differences of the counter are used, as the first sync with its 20 tasks has already
    // made many requests.
    int before = m_server->requestCount();
    const SyncSummary unchanged = sync(here);
    QCOMPARE(unchanged.text(), QStringLiteral("Synced: no changes."));
    QCOMPARE(m_server->requestCount() - before, 1);
    // The summary's own count must agree with what the server saw, so a request the engine does
    // not report would be noticed.
    QCOMPARE(unchanged.requests, 1);
    // One change each way: the listing, the fetch of the changed object, one PUT, and (with
    // sync-collection) the token after it.
    changeOnServer(QStringLiteral("Task 3"), [](SyncTask& t) { t.done = true; });
    here.tasks().store().setCell(StoreColumn::Done, here.rowOf(QStringLiteral("Task 4")),
                                 QStringLiteral("Yes"));
    before = m_server->requestCount();
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 1 received, 1 sent."));
    QCOMPARE(m_server->requestCount() - before, syncCollection ? 4 : 3);
    before = m_server->requestCount();
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
    // After a sync that wrote something, the next is again a single request. The engine must
    // recognise its own PUT as known and must not fetch it back as somebody else's change.
    QCOMPARE(m_server->requestCount() - before, 1);
}

// An object too large to be a task (10 MB) is not read, not written over and not taken as a
// deletion; everything else syncs.
void tst_SyncEngine::objectTooLargeIsLeftAlone()
{
    // The description alone is 10 MB, so together with the rest of the event the object is a
    // little above that size. The small event beside it shows that one unreadable object does not
    // stop the others.
    const QByteArray huge = phoneEvent("huge-1", "20070103", "Huge",
                                       "DESCRIPTION:" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n");
    const QString hugeHref = m_server->putObject(QStringLiteral("huge-1.ics"), huge);
    m_server->putObject(QStringLiteral("small-1.ics"), phoneEvent("small-1", "20070104", "Small"));
    SyncOrganiser here;
    here.addDated(kDay, {}, QStringLiteral("Dentist"));
    const SyncSummary first = sync(here);
    QVERIFY2(first.ok, qPrintable(first.text()));
    QCOMPARE(first.text(),
             QStringLiteral("Synced: 1 received, 1 sent, 1 event of the server left unread."));
    QCOMPARE(m_server->objects().value(hugeHref).data, huge);
    QCOMPARE(tasksOf(here).size(), 2);
    // An object already reported as unread and unchanged since is not mentioned again, so the user
    // is not told at every sync.
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
    // Still unread when it changes, and never deleted by the sync.
    m_server->putObject(QStringLiteral("huge-1.ics"), huge + " ");
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 1 event of the server left unread."));
    QVERIFY(m_server->objects().contains(hugeHref));
}

// A series on the server arrives as its dated tasks (the moved one on its day, the one left
// out not at all), each linked to the series beside the store.
void tst_SyncEngine::seriesArrivesAsItsDatedTasks()
{
    m_server->putObject(QStringLiteral("standup-1.ics"), kStandups);
    SyncOrganiser here;
    const SyncSummary first = sync(here);
    QCOMPARE(first.text(), QStringLiteral("Synced: 4 received."));
    QStringList expected = standups();
    expected.sort();
    QCOMPARE(tasksOf(here), expected);
    // The link is loaded from its file beside the store, so this checks what the sync saved and
    // not something held in memory.
    const SeriesLink link = SeriesLink::load(SeriesLink::pathFor(here.tasks().storePath()));
    QVERIFY(link.series(QStringLiteral("standup-1")));
    QVERIFY(link.series(QStringLiteral("standup-1"))
                ->rule.contains(QLatin1String("RRULE:FREQ=WEEKLY;COUNT=5")));
    const QList<SeriesLink::Occurrence> linked =
        link.occurrencesOf(here.tasks().store(), QStringLiteral("standup-1"));
    QCOMPARE(linked.size(), 4);
    QStringList days;
    for (const SeriesLink::Occurrence& o : linked) {
        QVERIFY(o.row > 0);
        // The occurrence is named by the date the rule gives it, not by the day it is held on. The
        // moved meeting keeps 20070109T090000 while its row is at kDay + 9, the 10th; a later
        // change needs the first to find its place in the series.
        days << QStringLiteral("%1 %2")
                    .arg(o.recurrenceId)
                    .arg(KeyDate(here.tasks().store().cell(StoreColumn::Key, o.row)));
    }
    days.sort();
    QCOMPARE(days, (QStringList{QStringLiteral("20070102T090000 %1").arg(kDay + 1),
                                QStringLiteral("20070109T090000 %1").arg(kDay + 9),
                                QStringLiteral("20070123T090000 %1").arg(kDay + 22),
                                QStringLiteral("20070130T090000 %1").arg(kDay + 29)}));
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
    // The object is the same to the last byte after two syncs: receiving a series must not cause
    // it to be written back.
    QCOMPARE(m_server->objects()
                 .value(MemoryCalendarServer::collectionPath() + QStringLiteral("standup-1.ics"))
                 .data,
             kStandups);
}

void tst_SyncEngine::occurrenceChangeGoesIntoTheSeries_data()
{
    // The rows cover an override made new for the 23rd, a change to the override that exists for
    // the 9th, a move to another day, and a meeting deleted, which adds an EXDATE for the 30th. In
    // the move the RECURRENCE-ID stays at the 23rd while DTSTART goes to the 25th.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("done") << QStringLiteral("done") << QStringLiteral("Synced: 1 sent.")
                          << QStringList{"RECURRENCE-ID:20070123T090000", "STATUS:COMPLETED"};
    QTest::newRow("renamed") << QStringLiteral("notes") << QStringLiteral("Synced: 1 sent.")
                             << QStringList{"RECURRENCE-ID:20070109T090000",
                                            "SUMMARY:Standup in room 4"};
    // (The new start in this system's zone, "Z" for UTC; "~" marks a pattern.)
    QTest::newRow("moved two days") << QStringLiteral("date") << QStringLiteral("Synced: 1 sent.")
                                    << QStringList{"RECURRENCE-ID:20070123T090000",
                                                   "~^DTSTART(;TZID=[^:]+)?:20070125T090000Z?$"};
    QTest::newRow("deleted") << QStringLiteral("delete")
                             << QStringLiteral("Synced: 1 deleted on the server.")
                             << QStringList{"EXDATE:20070130T090000"};
}

// A change of one occurrence goes back into the series (an override, or an EXDATE for one
// deleted), never as an event of its own; the series stays whole for other programs, and
// nothing here becomes a conflict copy.
void tst_SyncEngine::occurrenceChangeGoesIntoTheSeries()
{
    QFETCH(QString, change);
    QFETCH(QString, summary);
    QFETCH(QStringList, written);
    const QString href = m_server->putObject(QStringLiteral("standup-1.ics"), kStandups);
    SyncOrganiser here;
    QVERIFY(sync(here).ok);
    GridTable& store = here.tasks().store();
    // Gives the first row on that day or -1. Each meeting has a day of its own, so the first is
    // the only one.
    const auto rowOn = [&](int date) {
        for (int r = 1; r < store.rowCount(); ++r)
            if (KeyDate(store.cell(StoreColumn::Key, r)) == date)
                return r;
        return -1;
    };
    // All three rows are looked up before anything is changed, because moving or removing one
    // would change what a later search finds.
    const int third = rowOn(kDay + 22);
    const int moved = rowOn(kDay + 9);
    const int last = rowOn(kDay + 29);
    QVERIFY(third > 0 && moved > 0 && last > 0);
    if (change == QLatin1String("done"))
        store.setCell(StoreColumn::Done, third, QStringLiteral("Yes"));
    else if (change == QLatin1String("notes"))
        store.setCell(StoreColumn::Notes, moved, QStringLiteral("Standup in room 4"));
    else if (change == QLatin1String("date"))
        store.setCell(StoreColumn::Key, third, MakeKey(kDay + 24, 100));
    else
        store.removeRow(last);
    const QStringList hereBefore = tasksOf(here);
    const SyncSummary synced = sync(here);
    QCOMPARE(synced.text(), summary);
    QCOMPARE(synced.conflicts, 0);
    QCOMPARE(m_server->objects().size(), 1);
    QString text = QString::fromUtf8(m_server->objects().value(href).data);
    text.replace(QLatin1String("\r\n "), QString());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Besides the lines written by the change, the rule, the old EXDATE, the title and the
    // reminder of the series must still be there. Entries with a leading tilde are used as a
    // regular expression without it, all others must equal a whole line.
    for (const QString& line :
         written + QStringList{"RRULE:FREQ=WEEKLY;COUNT=5", "EXDATE:20070116T090000",
                               "SUMMARY:Standup", "TRIGGER:-PT10M"})
        QVERIFY2(line.startsWith(QLatin1Char('~'))
                     ? lines.indexOf(QRegularExpression(line.mid(1))) >= 0
                     : lines.contains(line),
                 qPrintable(line + QStringLiteral(" missing in\n") + text));
    // The reminder of each meeting stays as the series has it.
    QVERIFY2(!text.contains(QLatin1String("TRIGGER:PT0S")), qPrintable(text));
    // What another program reads of the series is what this organiser shows.
    QCOMPARE(serverTasks(), hereBefore);
    QCOMPARE(tasksOf(here), hereBefore);
    SyncOrganiser laptop;
    QVERIFY(sync(laptop).ok);
    QCOMPARE(tasksOf(laptop), hereBefore);
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

void tst_SyncEngine::seriesChangedOnTheServer_data()
{
    // The first two columns are a piece of kStandups and its replacement; both empty stands for
    // removing the whole object. COUNT=6 adds one meeting on 6 February, and the longer EXDATE
    // takes out the 23rd.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("summary");
    QTest::newRow("a meeting left out") << QByteArray("EXDATE:20070116T090000")
                                        << QByteArray("EXDATE:20070116T090000,20070123T090000")
                                        << QStringLiteral("Synced: 1 deleted here.");
    QTest::newRow("one more meeting")
        << QByteArray("COUNT=5") << QByteArray("COUNT=6") << QStringLiteral("Synced: 1 received.");
    QTest::newRow("the moved one moved again")
        << QByteArray("DTSTART:20070110T100000\r\nDTEND:20070110T103000\r\nSUMMARY:Standup (moved)")
        << QByteArray(
               "DTSTART:20070111T100000\r\nDTEND:20070111T103000\r\nSUMMARY:Standup (moved again)")
        << QStringLiteral("Synced: 1 received.");
    QTest::newRow("the series deleted")
        << QByteArray() << QByteArray() << QStringLiteral("Synced: 4 deleted here.");
}

void tst_SyncEngine::seriesChangedOnTheServer()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, summary);
    const QString href = m_server->putObject(QStringLiteral("standup-1.ics"), kStandups);
    SyncOrganiser here;
    here.addDated(kDay + 40, {}, QStringLiteral("Dentist"));
    QVERIFY(sync(here).ok);
    // Meanwhile one meeting is marked done here.
    GridTable& store = here.tasks().store();
    // The meeting of the 2nd is not touched by any of the server's changes, so both sides have
    // changed different parts of one object. Both changes must end up in it without a conflict.
    for (int r = 1; r < store.rowCount(); ++r)
        if (KeyDate(store.cell(StoreColumn::Key, r)) == kDay + 1)
            store.setCell(StoreColumn::Done, r, QStringLiteral("Yes"));
    if (from.isEmpty()) {
        m_server->removeObject(href);
    } else {
        QByteArray text = kStandups;
        // replace does nothing when the piece is not found, and the object would go back
        // unchanged. This check makes such a row fail at once instead of at a puzzling later
        // place.
        QVERIFY(text.contains(from));
        text.replace(from, to);
        m_server->putObject(QStringLiteral("standup-1.ics"), text);
    }
    // The answer is given in advance: losing the four meetings of five tasks would otherwise stop
    // the sync with the question.
    const SyncSummary synced = sync(here, MassDeletion::Delete);
    QVERIFY2(synced.ok, qPrintable(synced.text()));
    if (from.isEmpty()) {
        // The meeting done here was changed here: kept, and sent as an event of its own.
        QCOMPARE(synced.text(), QStringLiteral("Synced: 3 deleted here, 1 sent."));
        QCOMPARE(tasksOf(here),
                 (QStringList{QStringLiteral("D %1 09:00 Work | Standup | 1 1").arg(kDay + 1),
                              QStringLiteral("D %1  Work | Dentist | 0 0").arg(kDay + 40)}));
    } else {
        // The done mark set here adds one sent task to what the row expects. chopped(1) takes off
        // the full stop, so "Synced: 1 received." becomes "Synced: 1 received, 1 sent."
        QCOMPARE(synced.text(), summary.chopped(1) + QStringLiteral(", 1 sent."));
    }
    QCOMPARE(serverTasks(), tasksOf(here));
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
    const SeriesLink link = SeriesLink::load(SeriesLink::pathFor(here.tasks().storePath()));
    int linked = 0;
    for (const SeriesLink::Occurrence& o :
         link.occurrencesOf(here.tasks().store(), QStringLiteral("standup-1")))
        linked += o.row > 0;
    // All tasks but the Dentist belong to the series. With one meeting left out there are four
    // tasks and three linked rows; with the series deleted the meeting that was kept is an
    // ordinary event and must no longer be linked.
    QCOMPARE(linked, from.isEmpty() ? 0 : int(tasksOf(here).size()) - 1);
}

// Random edits, additions and deletions on two organisers and by another program on the
// server, syncs in random order, some of them broken off half-way: after the last round both
// organisers and the server hold the same tasks, no task was lost that nobody deleted, and
// no task is there twice (a conflict copy only for a conflict).
void tst_SyncEngine::randomEditsOnBothSides()
{
    // A value that is unset, not a number or not positive falls back to the default, since Qt
    // gives 0 for the first two.
    const int rounds = qEnvironmentVariableIntValue("ORVENDA_SYNC_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("ORVENDA_SYNC_ROUNDS")
                           : 2000;
    const quint32 seed = qEnvironmentVariableIsSet("ORVENDA_SYNC_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ORVENDA_SYNC_SEED"))
                             : 20070101u;
    // One generator supplies all the choices, so a seed repeats the whole run. An added or removed
    // draw anywhere shifts everything after it, and a seed noted from an earlier failure then
    // gives another run.
    QRandomGenerator random(seed);
    // lastEdit goes to the sync as the time of the local change, so each side wins or loses a
    // conflict by when it was really edited. It stays invalid until the first edit.
    struct Side
    {
        SyncOrganiser organiser;
        QDateTime lastEdit;
    };
    Side sides[2];
    // One counter serves tasks and both kinds of series, so an id belongs to just one of them. It
    // also gives the day, kDay + id, so two tasks never start out on the same day.
    int nextId = 0;
    // Each edit writes a version number not used before, so two edits of one task on different
    // sides are always different texts and cannot pass for the same change.
    int nextVersion = 0;
    // Only ids given out by newTask are entered. The series take ids as well but have no entry
    // here, so the search for lost tasks does not cover them; they have checks of their own.
    std::set<int> created;
    std::set<int> deleted;        // ids deleted by someone (not their conflict copies)
    std::map<int, int> conflicts; // id -> conflict copies made
    int broken = 0;               // syncs broken off half-way
    bool seriesSeen = false;      // series were synced
    std::map<int, int> repeats;   // id -> copies of a series made with Repeat
    bool repeatSent = false;      // such a series went as one object
    int moved = 0;                // tasks received, sent or deleted by the syncs
    const QStringList categories{QStringLiteral("Work"), QStringLiteral("Home"),
                                 QStringLiteral("Health, Fitness")};
    const QStringList times{QString(), QStringLiteral("09:00"), QStringLiteral("9:30 PM")};
    // The id is read from the first line, which edits leave alone. "T12" and "Conflict copy: T12"
    // both give 12, the prefix being 15 characters long, while the names of series, S3 or R3, give
    // -1 and are thereby kept out of the checks for single tasks.
    const auto idOf = [](const QString& notes) {
        QString first = notes.section(QStringLiteral("\r\n"), 0, 0);
        if (first.startsWith(QLatin1String("Conflict copy: ")))
            first = first.mid(15);
        return first.startsWith(QLatin1Char('T')) ? first.mid(1).toInt() : -1;
    };
    const auto isCopy = [](const QString& notes) {
        return notes.startsWith(QLatin1String("Conflict copy: "));
    };
    const auto newTask = [&](bool todo) {
        SyncTask task;
        const int id = nextId++;
        created.insert(id);
        task.kind = todo ? SyncTask::Kind::Todo : SyncTask::Kind::Dated;
        task.notes = QStringLiteral("T%1\r\nv%2").arg(id).arg(nextVersion++);
        task.category = categories.at(random.bounded(int(categories.size())));
        if (!todo) {
            task.date = kDay + id;
            task.time = times.at(random.bounded(int(times.size())));
            task.alarm = random.bounded(2) == 1;
        }
        return task;
    };
    // An edit keeps the first line (the task's name), the date and the alarm.
    const auto edit = [&](SyncTask& task) {
        // The text changes in every case, so an edit is never without effect. On top of that one
        // case in four flips the done mark; another category or time is chosen for dated tasks
        // only, so a to-do gets just the new text there.
        const QString first = task.notes.section(QStringLiteral("\r\n"), 0, 0);
        task.notes = first + QStringLiteral("\r\nv%1").arg(nextVersion++);
        switch (random.bounded(4)) {
        case 0:
            task.done = !task.done;
            break;
        case 1:
            if (task.kind == SyncTask::Kind::Dated)
                task.category = categories.at(random.bounded(int(categories.size())));
            break;
        case 2:
            if (task.kind == SyncTask::Kind::Dated)
                task.time = times.at(random.bounded(int(times.size())));
            break;
        default:
            break;
        }
    };
    const auto localEdit = [&](Side& side) {
        // The clock moves before the edit, so two edits never carry the same time and there is
        // always a later one for a conflict to go to.
        m_env->clock().advanceSecs(60);
        side.lastEdit = Clock::now();
        TaskStore& tasks = side.organiser.tasks();
        // Of ten values, 0 to 2 add a task and 3 and 4 delete one. The rest edit, except that one
        // in three of the nines makes a series; the other nines fall through to an edit.
        const int choice = random.bounded(10);
        if (choice < 3) { // add
            const SyncTask task = newTask(random.bounded(3) == 0);
            if (task.kind == SyncTask::Kind::Todo)
                side.organiser.addTodo(task.notes);
            else
                side.organiser.addDated(task.date, task.time, task.notes, task.alarm);
            return;
        }
        if (choice == 9 && random.bounded(3) == 0) { // a weekly series made with Repeat
            const int id = nextId++;
            RecurrenceSettings settings;
            settings.pattern = RecurrenceSettings::Pattern::Weekly;
            settings.startDate = kDay + id;
            // The series spans one to five weeks, short enough that many of them fit into a run
            // and that changes of single copies are frequent.
            settings.endDate = settings.startDate + 7 * (1 + random.bounded(5));
            // Qt numbers the days from Monday as 1 to Sunday as 7, while weeklyDays starts with
            // Sunday as 0. The remainder turns 7 into 0 and leaves Tuesday at 2. Using the start's
            // own weekday makes the start date the first copy.
            settings.weeklyDays[DateSerial::toDate(settings.startDate).dayOfWeek() % 7] = true;
            // As Recurrence::insertEvents makes them, under a UID of the seed's (not a random
            // one), so that a seed gives the same run every time.
            const QList<int> dates = Recurrence::generate(settings);
            const QString time = times.at(random.bounded(int(times.size())));
            const QString uid = QStringLiteral("r%1@orvenda").arg(id);
            const QString linkPath = SeriesLink::pathFor(tasks.storePath());
            SeriesLink link = SeriesLink::load(linkPath);
            link.setSeries(uid, Recurrence::seriesRuleOf(settings, dates));
            // addDated puts the task in the last row, so rowCount() - 1 is the row to link, and it
            // must be linked before the next one is added. The link is then saved to its file,
            // where the sync looks for it.
            for (const int date : dates) {
                side.organiser.addDated(date, time, QStringLiteral("R%1").arg(id));
                link.linkRow(uid, tasks.store(), tasks.store().rowCount() - 1,
                             DateSerial::toDate(date).toString(QStringLiteral("yyyyMMdd")));
            }
            QVERIFY(link.save(linkPath));
            repeats[id] = int(dates.size());
            return;
        }
        const bool todo = random.bounded(3) == 0;
        GridTable& table = todo ? tasks.nonday() : tasks.store();
        QList<int> rows;
        for (int r = 1; r < table.rowCount(); ++r)
            if (!table.isRowEmpty(r))
                rows << r;
        if (rows.isEmpty())
            return;
        const int row = rows.at(random.bounded(int(rows.size())));
        const int notesColumn = todo ? int(TodoColumn::Notes) : int(StoreColumn::Notes);
        const QString notes = table.cell(notesColumn, row);
        // A deleted conflict copy is not noted, because its id is that of the original. Noting it
        // would excuse a later loss of the original, which nobody deleted.
        if (choice < 5) { // delete
            if (!isCopy(notes))
                deleted.insert(idOf(notes));
            table.removeRow(row);
            // Row 0 is the header, so fewer than two rows means the last task is gone. The table
            // then gets one empty row back, which the readers of the table skip.
            if (table.rowCount() < 2)
                table.setRowCount(2);
            return;
        }
        // Date and alarm are not copied, since edit does not touch them and their cells are not
        // written back. For a to-do the category is left out of the writing as well, because edit
        // keeps it.
        SyncTask task;
        task.kind = todo ? SyncTask::Kind::Todo : SyncTask::Kind::Dated;
        task.notes = notes;
        task.category =
            table.cell(todo ? int(TodoColumn::Category) : int(StoreColumn::Category), row);
        task.done = table.cell(todo ? int(TodoColumn::Done) : int(StoreColumn::Done), row) ==
                    QLatin1String("Yes");
        if (!todo)
            task.time = table.cell(StoreColumn::Time, row);
        edit(task);
        table.setCell(notesColumn, row, task.notes);
        table.setCell(todo ? int(TodoColumn::Done) : int(StoreColumn::Done), row,
                      task.done ? QStringLiteral("Yes") : QStringLiteral("No"));
        if (!todo) {
            table.setCell(StoreColumn::Category, row, task.category);
            table.setCell(StoreColumn::Time, row, task.time);
        }
    };
    // Another program: adds a task or a weekly series, deletes an object, edits a task, or
    // edits one meeting of a series or leaves one out.
    const auto serverEdit = [&] {
        m_env->clock().advanceSecs(60);
        // Of twenty values, 0 and 1 add a series, 2 to 5 a task, 6 to 9 delete an object and the
        // remaining ten edit one. An empty calendar leaves nothing to delete or edit, so a task is
        // added instead.
        const int choice = random.bounded(20);
        const QStringList hrefs = m_server->objects().keys();
        if (choice < 2) {
            const int id = nextId++;
            const QByteArray start = QDate(2007, 1, 1).addDays(id).toString("yyyyMMdd").toLatin1();
            m_server->putObject(
                QStringLiteral("series-%1.ics").arg(id),
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
                "UID:series-" +
                    QByteArray::number(id) + "\r\nDTSTAMP:20070101T000000Z\r\nDTSTART:" + start +
                    "T080000\r\nRRULE:FREQ=WEEKLY;COUNT=" +
                    QByteArray::number(2 + random.bounded(4)) + "\r\nSUMMARY:S" +
                    QByteArray::number(id) + "\r\nX-OTHER:series-" + QByteArray::number(id) +
                    "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
            return;
        }
        if (choice < 6 || hrefs.isEmpty()) {
            const SyncTask task = newTask(random.bounded(3) == 0);
            // nextId has already moved on, so task T7 gets the UID other-8. It is unique all the
            // same, since the counter only grows.
            const QString uid = QStringLiteral("other-%1").arg(nextId);
            m_server->putObject(uid + QStringLiteral(".ics"),
                                otherProgramsObject(m_mapping, task, uid));
            return;
        }
        const QString href = hrefs.at(random.bounded(int(hrefs.size())));
        const QByteArray before = m_server->objects().value(href).data;
        const SyncTaskMapping::Parsed parsed = m_mapping.fromCalendarObject(before);
        if (choice < 10) {
            // Only a single task that is no conflict copy is noted as deleted. The meetings of a
            // series were not entered as created and need no excuse for being gone.
            if (!parsed.series && !isCopy(parsed.task.notes))
                deleted.insert(idOf(parsed.task.notes));
            m_server->removeObject(href);
            return;
        }
        if (parsed.series) {
            // Meetings left out one by one can leave a series with none, and the random choice
            // below needs at least one.
            if (parsed.occurrences.isEmpty())
                return;
            const SyncTaskMapping::Occurrence& o =
                parsed.occurrences.at(random.bounded(int(parsed.occurrences.size())));
            // A change without a task means that the meeting is left out of the series. In two of
            // three cases a task is filled in, which makes it an edit of that one meeting instead.
            SyncTaskMapping::OccurrenceChange change{o.recurrenceId, std::nullopt};
            if (random.bounded(3) > 0) {
                SyncTask task = o.task;
                edit(task);
                change.task = task;
            }
            m_server->putObject(href.section(QLatin1Char('/'), -1),
                                m_mapping.withOccurrences(before, parsed.uid, {change}));
            return;
        }
        SyncTask task = parsed.task;
        edit(task);
        m_server->putObject(href.section(QLatin1Char('/'), -1),
                            m_mapping.toCalendarObject(task, parsed.uid, before));
    };
    const auto syncSide = [&](Side& side, bool mayBreak) {
        // In one of eight syncs a request from the first to the sixth fails, half of the time
        // after the server has stored it. If the sync needs fewer requests the failure does not
        // come, so it is cleared afterwards and cannot hit a later sync.
        if (mayBreak && random.bounded(8) == 0)
            m_server->failAt(1 + random.bounded(6), random.bounded(2) == 1);
        // Delete answers the question about many deletions beforehand, so random deletions do not
        // stop the run. A side that was never edited passes yesterday as its time and so does not
        // win over a change on the server.
        const SyncSummary summary =
            sync(side.organiser, MassDeletion::Delete,
                 side.lastEdit.isValid() ? side.lastEdit : Clock::now().addDays(-1));
        m_server->clearFailure();
        // Conflicts count even when the sync broke off afterwards, because a copy may already have
        // been made by then. Missing them would make check report a copy without a conflict.
        for (const QString& first : summary.conflictTasks)
            ++conflicts[idOf(first)];
        broken += !summary.ok;
        moved += summary.received + summary.sent + summary.removedHere + summary.removedThere;
        return summary;
    };
    const auto check = [&](int round) {
        const QString where = QStringLiteral("round %1, seed %2").arg(round).arg(seed);
        // Two passes are needed: in the first the second side may send something the first side
        // has not seen, and that side gets it in the second pass. The loop after them must then
        // find nothing left to do anywhere.
        for (int pass = 0; pass < 2; ++pass)
            for (Side& side : sides) {
                const SyncSummary summary = syncSide(side, false);
                QVERIFY2(summary.ok, qPrintable(where + QStringLiteral(": ") + summary.text()));
            }
        for (Side& side : sides) {
            const SyncSummary summary = syncSide(side, false);
            QVERIFY2(summary.text() == QLatin1String("Synced: no changes."),
                     qPrintable(where + QStringLiteral(": ") + summary.text()));
        }
        const QStringList server = serverTasks();
        QVERIFY2(tasksOf(sides[0].organiser) == server, qPrintable(where));
        QVERIFY2(tasksOf(sides[1].organiser) == server, qPrintable(where));
        std::map<int, int> originals;
        std::map<int, int> copies;
        // The notes are the part between the first and the second " | " of a described task.
        // Copies are counted apart from originals, as an original may be there once and its copies
        // as often as there were conflicts.
        for (const QString& task : server) {
            const QString notes = task.section(QStringLiteral(" | "), 1, 1);
            (isCopy(notes) ? copies : originals)[idOf(notes)] += 1;
        }
        seriesSeen = seriesSeen || server.join(QLatin1Char('\n')).contains(QLatin1String("| S"));
        for (const auto& [id, count] : originals)
            QVERIFY2(
                id < 0 || count == 1, // (the meetings of a series share their name)
                qPrintable(where + QStringLiteral(": T%1 is there %2 times").arg(id).arg(count)));
        // For an id without any conflict conflicts[id] gives 0, so a single copy of it already
        // fails. Fewer copies than conflicts are fine, as copies can be deleted like any task.
        for (const auto& [id, count] : copies)
            QVERIFY2(count <= conflicts[id],
                     qPrintable(where + QStringLiteral(": T%1 has %2 copies for %3 conflicts")
                                            .arg(id)
                                            .arg(count)
                                            .arg(conflicts[id])));
        // A deleted task may still be present, because a change on the other side outweighs the
        // deletion. What must not happen is a task that is gone although nobody deleted it.
        for (const int id : created)
            QVERIFY2(deleted.count(id) || originals.count(id),
                     qPrintable(where + QStringLiteral(": T%1 is lost").arg(id)));
        for (const MemoryCalendarServer::Stored& object : m_server->objects()) {
            const SyncTaskMapping::Parsed parsed = m_mapping.fromCalendarObject(object.data);
            repeatSent =
                repeatSent || (parsed.series && parsed.uid.endsWith(QLatin1String("@orvenda")));
        }
        // A series made with Repeat: never more tasks of it than it had copies.
        std::map<int, int> repeated;
        // The number of copies is only an upper limit, since single ones may have been deleted. A
        // conflict copy begins with its own prefix and not with R, so it is not counted here.
        for (const QString& task : server) {
            const QString first =
                task.section(QStringLiteral(" | "), 1, 1).section(QStringLiteral("\r\n"), 0, 0);
            if (first.startsWith(QLatin1Char('R')))
                ++repeated[first.mid(1).toInt()];
        }
        for (const auto& [id, count] : repeated)
            QVERIFY2(count <= repeats[id],
                     qPrintable(where + QStringLiteral(": R%1 is there %2 times for %3 copies")
                                            .arg(id)
                                            .arg(count)
                                            .arg(repeats[id])));
    };

    // The calendar lost on the server (deleted, or emptied) after both organisers synced and
    // one of them changed some tasks; that one sends it again by the user's word, perhaps
    // broken off half-way first: every object comes back under its name and UID with the
    // other program's properties, but those whose tasks were deleted here; no UID twice.
    int resets = 0;
    int sentAgain = 0;
    const auto resetAndSendAgain = [&](int round) {
        const QString where = QStringLiteral("reset in round %1, seed %2").arg(round).arg(seed);
        // Both organisers must be level with the server before the loss, so that the objects saved
        // next are those the sync state knows. Only the edits made after this can explain a
        // difference.
        for (int pass = 0; pass < 2; ++pass)
            for (Side& side : sides)
                QVERIFY2(syncSide(side, false).ok, qPrintable(where));
        const QMap<QString, MemoryCalendarServer::Stored> before = m_server->objects();
        Side& side = sides[random.bounded(2)];
        // The task list is taken before and after the local edits. An object may stay away only if
        // its task is in the first list and not in the second.
        const QStringList tasksBefore = tasksOf(side.organiser);
        for (int e = random.bounded(4); e > 0; --e)
            localEdit(side);
        const QStringList tasksAfter = tasksOf(side.organiser);
        if (random.bounded(2) == 0)
            m_server->wipe();
        else
            m_server->empty();
        if (random.bounded(3) == 0)
            m_server->failAt(1 + random.bounded(6), random.bounded(2) == 1);
        SyncSummary summary;
        // The failure is set at most once and cleared after the first attempt, so a later one can
        // finish the upload. All of them pass Keep, as the user's answer would. Conflicts are
        // counted for check here too, because this path does not go through syncSide.
        for (int attempt = 0; attempt < 3 && !summary.ok; ++attempt) {
            summary = sync(side.organiser, MassDeletion::Keep, side.lastEdit);
            m_server->clearFailure();
            for (const QString& first : summary.conflictTasks)
                ++conflicts[idOf(first)];
        }
        QVERIFY2(summary.ok, qPrintable(where + QStringLiteral(": ") + summary.text()));
        ++resets;
        // A UID found twice would mean that an object was sent again under a second name, which
        // comparing the tasks of a series would show less clearly.
        QSet<QString> uids;
        for (const MemoryCalendarServer::Stored& object : m_server->objects()) {
            const QString uid = m_mapping.fromCalendarObject(object.data).uid;
            QVERIFY2(!uids.contains(uid), qPrintable(where + QStringLiteral(": ") + uid));
            uids.insert(uid);
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const SyncTaskMapping::Parsed was = m_mapping.fromCalendarObject(it->data);
            const auto now = m_server->objects().constFind(it.key());
            if (now == m_server->objects().cend()) {
                // Only a lone task deleted here since is not sent again.
                const QString task = describe(m_mapping.canonical(was.task));
                QVERIFY2(!was.series && tasksBefore.contains(task) && !tasksAfter.contains(task),
                         qPrintable(where + QStringLiteral(": ") + it.key() +
                                    QStringLiteral(" is lost")));
                continue;
            }
            ++sentAgain;
            QCOMPARE(m_mapping.fromCalendarObject(now->data).uid, was.uid);
            QString text = QString::fromUtf8(it->data);
            text.replace(QLatin1String("\r\n "), QString());
            QString after = QString::fromUtf8(now->data);
            after.replace(QLatin1String("\r\n "), QString());
            // These two lines are what other programs added and what our table cannot hold. edit
            // never changes an alarm, so even an object edited here since must still have its
            // trigger of 15 minutes before.
            for (const QString& line : text.split(QStringLiteral("\r\n")))
                if (line.startsWith(QLatin1String("X-OTHER:")) ||
                    line.startsWith(QLatin1String("TRIGGER:-PT15M")))
                    QVERIFY2(after.contains(line),
                             qPrintable(where + QStringLiteral(": ") + line +
                                        QStringLiteral(" lost from\n") + after));
        }
    };

    for (int round = 1; round <= rounds; ++round) {
        const int edits = random.bounded(4);
        for (int e = 0; e < edits; ++e) {
            // Each of the two organisers and the other program makes about a third of the edits.
            // Only one organiser syncs per round, so the other falls behind for a while, which is
            // where the conflicts come from.
            const int who = random.bounded(3);
            if (who == 2)
                serverEdit();
            else
                localEdit(sides[who]);
        }
        syncSide(sides[random.bounded(2)], true);
        // This gives a reset in rounds 50, 150, 250 and so on, 20 in a run of 2000, apart from the
        // full checks at every 250th round.
        if (round % 100 == 50) {
            resetAndSendAgain(round);
            // A failed QVERIFY inside a lambda leaves only the lambda. Without this question the
            // loop would go on and bury the first failure under others that follow from it.
            if (QTest::currentTestFailed())
                return;
        }
        if (round % 250 == 0 || round == rounds) {
            check(round);
            if (QTest::currentTestFailed())
                return;
        }
    }
    // The rounds met what they are for.
    QVERIFY(broken > rounds / 20);
    int conflictCount = 0;
    for (const auto& [id, count] : conflicts)
        conflictCount += count;
    QVERIFY(conflictCount > 3);
    QVERIFY(deleted.size() > 100);
    QVERIFY(moved > rounds);
    QVERIFY(seriesSeen);
    QVERIFY(repeatSent);
    // A run of fewer than 50 rounds has no reset and is let through. Otherwise more than five
    // objects per reset must have come back on average, so that the calendars lost were not nearly
    // empty ones.
    QVERIFY(resets == 0 || sentAgain > resets * 5);
    qInfo("%d rounds: %d tasks made, %d deleted, %d conflicts, %d syncs broken off, %d resets "
          "(%d objects sent again)",
          rounds, int(created.size()), int(deleted.size()), conflictCount, broken, resets,
          sentAgain);
}

// The guiless main runs the tests on a QCoreApplication, so no display is needed. The class is
// declared in this source file, so the code moc makes for its slots has to be included here, after
// the class.
QTEST_GUILESS_MAIN(tst_SyncEngine)
#include "tst_SyncEngine.moc"
