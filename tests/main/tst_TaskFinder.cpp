/*
 * Checks the calendar text search by replaying Find Next presses against a store of six tasks,
 * partly as tables of expected steps. The finder looks at the store it was built with on each
 * press and carries state from one press to the next: a position, a restart flag for each
 * direction and the last hit. The order of the presses therefore matters, and Open puts the
 * position at the top first. Further tests cover how a hit is mapped to a row of the day list,
 * where tasks with equal texts can stand, and how a miss is reported.
 */
#include "main/TaskFinder.h"
#include "support/ScopedMessageRecorder.h"

#include "platform/MessageBoxes.h"
#include "platform/Sound.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"

#include <QtTest>

namespace {

// Day numbers as they stand before the dot in the store keys below. D2 is 7 days after D1 (8
// January) and D3 is 17 days after it (18 January).
constexpr int D1 = 39083; // 1 January 2007
constexpr int D2 = 39090;
constexpr int D3 = 39100;

// Bits to be combined with |. Down is 0 and cannot be tested for: a step without Up searches
// forward, and one without Whole or Case also matches inside words and ignores case.
enum Flag
{
    Down = 0,
    Up = 1,
    Whole = 2,
    Case = 4
};

// One Find Next press and what it must give: a store row and its date, or (row -1) the
// box text ending in the first or last task date.
struct Step
{
    QString text;
    int flags = 0;
    // -1 marks an expected miss; searchSequence then checks the message and ignores the date.
    int row = -1;
    int date = 0;
};

Step hit(const char* text, int flags, int row, int date)
{
    return {QString::fromLatin1(text), flags, row, date};
}

Step miss(const char* text, int flags)
{
    return {QString::fromLatin1(text), flags, -1, 0};
}

QString expectedMessage(const Step& step)
{
    // The two-argument arg() fills both places in one pass, so a search text that itself held %2
    // would stay as it is.
    return QStringLiteral(
               "Could not find \"%1\" in any calendar task. Search reset to %2 task date")
        .arg(step.text, (step.flags & Up) ? QStringLiteral("last") : QStringLiteral("first"));
}

// Tasks on three dates; row 3 is in the category the filter hides.
GridTable makeStore()
{
    // The table starts with its heading row alone, so the tasks appended below become rows 1 to 6
    // and the row in a Step is the store row itself.
    GridTable store(StoreColumn::Count, 1);
    store.setRow(0, {QStringLiteral("Key"), QStringLiteral("Time"), QStringLiteral("Category"),
                     QStringLiteral("What"), QStringLiteral("Done?"), QStringLiteral("Alarm?")});
    // The word milk stands in rows 1, 3, 4 and 6 as a whole word, in row 4 in capitals, and in row
    // 2 only inside Milky. A changed text or order shifts the rows that the step tables expect.
    const QList<QStringList> rows{
        {QStringLiteral("39083.101"), QStringLiteral("09:00"), QStringLiteral("Home"),
         QStringLiteral("Buy milk"), QStringLiteral("No"), QStringLiteral("No")},
        {QStringLiteral("39083.102"), QStringLiteral("10:00"), QStringLiteral("Work"),
         QStringLiteral("Milky way talk"), QStringLiteral("No"), QStringLiteral("No")},
        {QStringLiteral("39090.101"), QStringLiteral("08:00"), QStringLiteral("Private"),
         QStringLiteral("milk secret"), QStringLiteral("No"), QStringLiteral("No")},
        {QStringLiteral("39090.102"), QStringLiteral("09:00"), QStringLiteral("Home"),
         QStringLiteral("MILK and bread"), QStringLiteral("No"), QStringLiteral("Yes")},
        {QStringLiteral("39100.101"), QStringLiteral("07:00"), QStringLiteral("Home"),
         QStringLiteral("bread"), QStringLiteral("Yes"), QStringLiteral("No")},
        {QStringLiteral("39100.102"), QStringLiteral("12:00"), QStringLiteral("Work"),
         QStringLiteral("Return milk bottles"), QStringLiteral("No"), QStringLiteral("No")},
    };
    for (const QStringList& cells : rows)
        store.setRow(store.appendRow(), cells);
    return store;
}

FilterState makeFilter()
{
    FilterState filter;
    // Private is switched off, which hides row 3 from the finder. The done task in row 5 stays
    // visible, and the bread steps rely on that.
    filter.setCategories({{QStringLiteral("Home"), true},
                          {QStringLiteral("Work"), true},
                          {QStringLiteral("Private"), false}});
    return filter;
}

GridTable makeDay(const QList<QStringList>& rows)
{
    // Row 0 is left for the heading, so the first element of rows becomes day row 1.
    GridTable day(DayColumn::Count, 1);
    for (const QStringList& cells : rows)
        day.setRow(day.appendRow(), cells);
    return day;
}

} // namespace

// Lets QList<Step> serve as a test data column. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(Step)

class tst_TaskFinder final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void searchSequence_data();
    void searchSequence();
    void notFoundTexts();
    void headerRowIsNoTask();
    void openRestartsAtTop();
    void shrunkStoreBackward();
    void pendingHit();
    void dayRow_data();
    void dayRow();
    void notFoundBoxIsSilentError();
};

void tst_TaskFinder::searchSequence_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // A forward hit leaves the position one row further on. After row 1 it is 2; row 2 fails the
    // whole word test and row 3 is hidden, so row 4 comes next. The miss after row 6 puts the
    // position back to 0, and the fifth press finds row 1 again.
    QTest::newRow("forward visits dates in order, restarts, visits again")
        << QList<Step>{hit("milk", Whole, 1, D1), hit("milk", Whole, 4, D2),
                       hit("milk", Whole, 6, D3), miss("milk", Whole), hit("milk", Whole, 1, D1)};
    // Open leaves the position at 0, the heading, so a backward search has no task to look at and
    // misses. That miss moves the position to the last row, where the second press finds row 6.
    QTest::newRow("backward right after opening reports at once, then from the end")
        << QList<Step>{miss("milk", Whole | Up),       hit("milk", Whole | Up, 6, D3),
                       hit("milk", Whole | Up, 4, D2), hit("milk", Whole | Up, 1, D1),
                       miss("milk", Whole | Up),       hit("milk", Whole | Up, 6, D3)};
    QTest::newRow("substring finds the word inside another word")
        << QList<Step>{hit("milk", Down, 1, D1), hit("milk", Down, 2, D1), hit("milk", Down, 4, D2),
                       hit("milk", Down, 6, D3), miss("milk", Down)};
    QTest::newRow("whole word: mil does not find milk")
        << QList<Step>{miss("mil", Whole), hit("mil", Down, 1, D1)};
    // Only row 4 has MILK. The miss sends the search back to the top: Milk matches row 2, then
    // milk passes the hidden row 3 and the capitals in row 4 and stops at row 6. Without Case,
    // MiLk finds nothing after row 6 and then, from the top, row 1.
    QTest::newRow("match case") << QList<Step>{hit("MILK", Case, 4, D2), miss("MILK", Case),
                                               hit("Milk", Case, 2, D1), hit("milk", Case, 6, D3),
                                               miss("MiLk", Whole),      hit("MiLk", Whole, 1, D1)};
    QTest::newRow("task hidden by the filter is never found")
        << QList<Step>{miss("secret", Down), miss("secret", Up), miss("secret", Up)};
    QTest::newRow("last task of the store found forward")
        << QList<Step>{hit("bottles", Down, 6, D3), miss("bottles", Down)};
    // The position does not belong to a text: bread in row 4 leaves it at 5, so milk goes on to
    // row 6. Going backward from there, bread meets row 5 first and milk then row 4.
    QTest::newRow("position kept across texts: search from a middle date") << QList<Step>{
        hit("bread", Whole, 4, D2), hit("milk", Whole, 6, D3), hit("bread", Whole | Up, 5, D3),
        hit("milk", Whole | Up, 4, D2), hit("milk", Whole | Up, 1, D1)};
    // Turning round gives row 2 a second time, because the forward hit there left the position at
    // 3 and the backward search runs down from that row.
    QTest::newRow("switching direction goes on from the hit")
        << QList<Step>{hit("milk", Down, 1, D1), hit("milk", Down, 2, D1), hit("milk", Up, 2, D1),
                       hit("milk", Up, 1, D1)};
    // The miss leaves the position at 0, where a backward search would miss at once as it does
    // after Open. The restart flag sends it to the end instead.
    QTest::newRow("miss forward makes the next backward start at the end")
        << QList<Step>{miss("cheese", Down), hit("milk", Whole | Up, 6, D3)};
    // The hit in row 5 leaves the position at 6, and the backward search includes that row, so
    // milk is found there. After the backward miss the position is 6 again; without the flag the
    // forward search would give row 6, not row 1.
    QTest::newRow("miss backward makes the next forward start at the top") << QList<Step>{
        hit("bread", Down, 4, D2), hit("bread", Down, 5, D3), hit("milk", Whole | Up, 6, D3),
        miss("cheese", Up), hit("milk", Whole, 1, D1)};
    // The forward search in between neither needs nor clears the flag for backward. Without it the
    // last press would run down from position 2 and give row 1.
    QTest::newRow("restart flag waits for its direction") << QList<Step>{
        miss("cheese", Down), hit("milk", Whole, 1, D1), hit("milk", Whole | Up, 6, D3)};
}

void tst_TaskFinder::searchSequence()
{
    QFETCH(QList<Step>, steps);
    const GridTable store = makeStore();
    const FilterState filter = makeFilter();
    // The finder keeps working on this store and filter, so both are declared before it and
    // outlive it.
    TaskFinder finder(store, filter);
    finder.Open();

    for (int i = 0; i < steps.size(); ++i) {
        const Step& step = steps.at(i);
        const TaskFinder::Result r =
            finder.FindNext(step.text, step.flags & Whole, step.flags & Case, !(step.flags & Up));
        const QByteArray where = "step " + QByteArray::number(i + 1);
        QVERIFY2(r.storeRow == step.row, where + ": row " + QByteArray::number(r.storeRow));
        if (step.row < 0) {
            QCOMPARE(r.message, expectedMessage(step));
            QVERIFY(!r.found());
            continue;
        }
        QVERIFY2(r.message.isEmpty(), where.constData());
        QCOMPARE(r.date, step.date);
        // The day number and the calendar date have to agree: 39090 - 39083 = 7 days after 1
        // January is 8 January 2007.
        QCOMPARE(r.qdate(), QDate(2007, 1, 1).addDays(step.date - D1));
        QCOMPARE(r.time, store.cell(StoreColumn::Time, step.row));
        QCOMPARE(r.category, store.cell(StoreColumn::Category, step.row));
        QCOMPARE(r.notes, store.cell(StoreColumn::Notes, step.row));
        // A backward hit asks for the last of several equal day rows, a forward hit for the first;
        // dayRow tests that choice.
        QCOMPARE(r.selectLast, bool(step.flags & Up));
    }
}

void tst_TaskFinder::notFoundTexts()
{
    const GridTable store = makeStore();
    const FilterState filter = makeFilter();
    TaskFinder finder(store, filter);
    finder.Open();

    QCOMPARE(finder.FindNext(QStringLiteral("cheese"), false, false, true).message,
             QStringLiteral("Could not find \"cheese\" in any calendar task. "
                            "Search reset to first task date"));
    // A forward miss arms the restart for the opposite direction only. The next forward press
    // needs no flag, as the position is at the top already.
    QCOMPARE(finder.position(), 0);
    QVERIFY(finder.restartBackward());
    QVERIFY(!finder.restartForward());

    QCOMPARE(finder.FindNext(QStringLiteral("cheese"), false, false, false).message,
             QStringLiteral("Could not find \"cheese\" in any calendar task. "
                            "Search reset to last task date"));
    // The backward miss mirrors this: the position goes to row 6, the backward flag is used up and
    // the forward one is set.
    QCOMPARE(finder.position(), store.rowCount() - 1);
    QVERIFY(!finder.restartBackward());
    QVERIFY(finder.restartForward());
}

void tst_TaskFinder::headerRowIsNoTask()
{
    // Without a filter the header row's "What" would otherwise pass.
    const GridTable store = makeStore();
    const FilterState filter;
    TaskFinder finder(store, filter);
    finder.Open();
    // No task contains "What", so a hit could come from row 0 alone. The forward search starts on
    // that row, and the backward one, sent to the end by the first miss, runs down towards it.
    QVERIFY(!finder.FindNext(QStringLiteral("What"), false, false, true).found());
    QVERIFY(!finder.FindNext(QStringLiteral("What"), false, false, false).found());
}

void tst_TaskFinder::openRestartsAtTop()
{
    const GridTable store = makeStore();
    const FilterState filter = makeFilter();
    TaskFinder finder(store, filter);
    finder.Open();
    QCOMPARE(finder.FindNext(QStringLiteral("milk"), true, false, true).storeRow, 1);
    QCOMPARE(finder.FindNext(QStringLiteral("milk"), true, false, true).storeRow, 4);
    // One past the hit in row 4.
    QCOMPARE(finder.position(), 5);

    finder.Open();
    QCOMPARE(finder.position(), 0);
    QCOMPARE(finder.FindNext(QStringLiteral("milk"), true, false, true).storeRow, 1);
}

void tst_TaskFinder::shrunkStoreBackward()
{
    // Tasks deleted between two presses: the backward search starts at the new last row.
    GridTable store = makeStore();
    const FilterState filter = makeFilter();
    TaskFinder finder(store, filter);
    finder.Open();
    QCOMPARE(finder.FindNext(QStringLiteral("milk"), true, false, true).storeRow, 1);
    QCOMPARE(finder.FindNext(QStringLiteral("milk"), true, false, true).storeRow, 4);
    QCOMPARE(finder.FindNext(QStringLiteral("milk"), true, false, true).storeRow, 6);
    // Rows 3 to 6 go and rows 0 to 2 stay, while the position is still 7 from the hit in row 6.
    // Row 2 has milk only inside Milky, so the whole word search must pass it and stop at row 1.
    store.removeRows(3, 4);

    const TaskFinder::Result r = finder.FindNext(QStringLiteral("milk"), true, false, false);
    QCOMPARE(r.storeRow, 1);
    QCOMPARE(r.date, D1);
}

void tst_TaskFinder::pendingHit()
{
    const GridTable store = makeStore();
    const FilterState filter = makeFilter();
    TaskFinder finder(store, filter);
    // The day list of D1 with the hit's twin and a hidden copy.
    const QStringList buy{QStringLiteral("09:00"), QStringLiteral("Home"),
                          QStringLiteral("Buy milk"), QStringLiteral("No"), QStringLiteral("No")};
    // Differs from buy in the Done cell only, which is not among the values a hit is matched on.
    QStringList buyDone = buy;
    buyDone[DayColumn::Done] = QStringLiteral("Yes");
    const GridTable day = makeDay(
        {buy,
         buyDone,
         {QStringLiteral("10:00"), QStringLiteral("Work"), QStringLiteral("Milky way talk")}});

    QCOMPARE(finder.pendingHit(), -1);
    QCOMPARE(finder.pendingDayRow(day), -1);

    finder.Open();
    QCOMPARE(finder.FindNext(QStringLiteral("Buy"), false, false, true).storeRow, 1);
    // pendingHit gives a store row, pendingDayRow a row of the day list passed in. They happen to
    // agree here; the backward hit below gives 1 and 2.
    QCOMPARE(finder.pendingHit(), 1);
    QCOMPARE(finder.pendingDayRow(day), 1);

    // A search without hit leaves the pending hit alone.
    QVERIFY(!finder.FindNext(QStringLiteral("Buy"), false, false, true).found());
    QCOMPARE(finder.pendingHit(), 1);

    QCOMPARE(finder.FindNext(QStringLiteral("Buy"), false, false, false).storeRow, 1);
    QCOMPARE(finder.pendingDayRow(day), 2);

    finder.clearPendingHit();
    QCOMPARE(finder.pendingHit(), -1);
    QCOMPARE(finder.pendingDayRow(day), -1);
}

void tst_TaskFinder::dayRow_data()
{
    QTest::addColumn<bool>("last");
    QTest::addColumn<bool>("hideDone");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("expected");

    QTest::newRow("forward hit: first twin") << false << false << QStringLiteral("09:00") << 2;
    QTest::newRow("backward hit: last twin") << true << false << QStringLiteral("09:00") << 3;
    QTest::newRow("filter skips the hidden twin") << true << true << QStringLiteral("09:00") << 2;
    // Times are compared as text, so 9:00 does not match 09:00.
    QTest::newRow("time differs: no row") << false << false << QStringLiteral("9:00") << -1;
}

void tst_TaskFinder::dayRow()
{
    QFETCH(bool, last);
    QFETCH(bool, hideDone);
    QFETCH(QString, time);
    QFETCH(int, expected);

    // Rows 2 and 3 are the twins, row 3 being done. Row 1 differs in time and row 4 in category,
    // so neither may be taken for the hit.
    const GridTable day = makeDay({
        {QStringLiteral("08:00"), QStringLiteral("Home"), QStringLiteral("Buy milk"),
         QStringLiteral("No")},
        {QStringLiteral("09:00"), QStringLiteral("Home"), QStringLiteral("Buy milk"),
         QStringLiteral("No")},
        {QStringLiteral("09:00"), QStringLiteral("Home"), QStringLiteral("Buy milk"),
         QStringLiteral("Yes")},
        {QStringLiteral("09:00"), QStringLiteral("Work"), QStringLiteral("Buy milk"),
         QStringLiteral("No")},
    });
    FilterState filter;
    // setDone takes whether done tasks are shown, hence the negation.
    filter.setDone(!hideDone);
    QCOMPARE(TaskFinder::FindDayRow(day, filter, time, QStringLiteral("Home"),
                                    QStringLiteral("Buy milk"), last),
             expected);
}

void tst_TaskFinder::notFoundBoxIsSilentError()
{
    ScopedMessageRecorder boxes;
    auto sound = std::make_unique<RecordingSound>();
    // Taken before the move below, which leaves sound empty; it is the way to read the log
    // afterwards.
    RecordingSound* played = sound.get();
    Sound::setInstance(std::move(sound));

    TaskFinder::ShowNotFound(QStringLiteral("Could not find \"x\" in any calendar task. "
                                            "Search reset to first task date"));
    QCOMPARE(boxes->log(), QStringList{QStringLiteral("Error: Could not find \"x\" in any "
                                                      "calendar task. Search reset to first "
                                                      "task date")});
    QVERIFY(played->log().isEmpty());
    // The recording object was handed over to Sound, so played is not to be used after this call.
    Sound::setInstance(nullptr);
}

QTEST_GUILESS_MAIN(tst_TaskFinder)
#include "tst_TaskFinder.moc"
