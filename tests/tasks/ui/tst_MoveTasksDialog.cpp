/*
 * Checks the dialog that moves open tasks from a range of past days to a target day, looking at
 * the store in memory and at its file. Before each test the environment, filter, store and dialog
 * are built in that order, since each later object relies on earlier ones, and they are released
 * in reverse. Each test starts from the same five tasks placed around a fixed today, 15 March
 * 2024. An answer to the confirmation has to be set before OK is clicked.
 */
#include "tasks/ui/MoveTasksDialog.h"

#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"
#include "widgets/LocaleDateEdit.h"

#include <QPushButton>
#include <QtTest>

namespace {

// Joins the day's serial number and the sequence within that day. Expected keys are built the same
// way, so the tests do not depend on how a key is written out.
QString key(const QDate& date, int sequence)
{
    return MakeKey(DateSerial::fromDate(date), sequence);
}

} // namespace

class tst_MoveTasksDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithTheLastThirtyDaysAndToday();
    void defaultsMoveEveryOpenTaskOfTheLastMonthToToday();
    void refusals_data();
    void refusals();
    void noAnswerClosesWithCancelAndChangesNothing();

private:
    void fillStore();
    // Finds a date field by its object name, so the names used here must match those in the
    // dialog.
    LocaleDateEdit* date(const char* name) { return findControl<LocaleDateEdit>(*m_dialog, name); }

    // Declared in order of dependence: the store refers to the filter and the dialog to the store,
    // so destruction in reverse order is correct as well.
    std::optional<TestEnvironment> m_env;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<TaskStore> m_tasks;
    std::unique_ptr<MoveTasksDialog> m_dialog;
    QDate m_today{2024, 3, 15};
};

void tst_MoveTasksDialog::initTestCase()
{
    // Set once for the whole run, as no test in this class changes the formats.
    LocaleFormats formats;
    formats.fix2000();
    LocaleFormats::setCurrent(formats);
}

void tst_MoveTasksDialog::init()
{
    // The clock is fixed first because the dialog takes its default dates from the current day.
    m_env.emplace(QDateTime(m_today, QTime(9, 30)));
    m_filter = std::make_unique<FilterState>();
    m_tasks = std::make_unique<TaskStore>(*m_filter);
    fillStore();
    m_dialog = std::make_unique<MoveTasksDialog>(*m_tasks);
    m_dialog->show();
}

void tst_MoveTasksDialog::cleanup()
{
    // The dialog goes before the store it works on, and the environment goes last.
    m_dialog.reset();
    m_tasks.reset();
    m_filter.reset();
    m_env.reset();
}

void tst_MoveTasksDialog::fillStore()
{
    GridTable& store = m_tasks->store();
    // The dates probe the edges of the default range: 31 days back is just outside, 30 days back
    // and yesterday are the first and last days inside. The fifth column marks a task as done and
    // the sixth holds its alarm.
    const QList<QStringList> rows{
        {key(m_today.addDays(-31), 100), "", "Work", "too old", "No", "No"},
        {key(m_today.addDays(-30), 100), "", "Work", "first day", "No", "Yes"},
        {key(m_today.addDays(-10), 100), "", "Work", "done", "Yes", "No"},
        {key(m_today.addDays(-1), 100), "", "Home", "yesterday", "No", "No"},
        {key(m_today, 100), "", "Work", "today", "No", "No"},
    };
    // Six columns, and one row more than there are tasks because row 0 is not a task row.
    store.setDimensions(6, static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        store.setRow(r + 1, rows[r]);
}

void tst_MoveTasksDialog::startsWithTheLastThirtyDaysAndToday()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Move Not Done Tasks Forward"));
    // The range runs from 14 February to 14 March, so today itself is left out.
    QCOMPARE(date("dt1")->date(), m_today.addDays(-30));
    QCOMPARE(date("dt2")->date(), m_today.addDays(-1));
    QCOMPARE(date("dtNow")->date(), m_today);
    QVERIFY(findControl<QPushButton>(*m_dialog, "btOK")->isDefault());
}

void tst_MoveTasksDialog::defaultsMoveEveryOpenTaskOfTheLastMonthToToday()
{
    m_env->boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    QTest::mouseClick(findControl<QPushButton>(*m_dialog, "btOK"), Qt::LeftButton);
    // Of the five tasks one is too old, one is done and one is already on the target day, which
    // leaves two.
    QCOMPARE(m_env->boxes().log(),
             QStringList{"Question: Confirm | There are 2 events to move.  Really move?"});
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->movedCount(), 2);
    // Keyed by the notes text, so this comparison does not depend on where sorting has put the
    // rows.
    QMap<QString, QString> keys;
    for (int r = 1; r < m_tasks->store().rowCount(); ++r)
        keys.insert(m_tasks->store().cell(StoreColumn::Notes, r),
                    m_tasks->store().cell(StoreColumn::Key, r));
    // Sequence 100 is taken on the target day by "today", so the moved tasks receive 101 and 102,
    // the earlier one first.
    QCOMPARE(keys, (QMap<QString, QString>{{"too old", key(m_today.addDays(-31), 100)},
                                           {"first day", key(m_today, 101)},
                                           {"done", key(m_today.addDays(-10), 100)},
                                           {"yesterday", key(m_today, 102)},
                                           {"today", key(m_today, 100)}}));
    // Sorted and saved.
    GridTable saved;
    GridFile::LoadGridFile(saved, m_tasks->storePath());
    QCOMPARE(saved, m_tasks->store());
    // After sorting, row 4 is "first day": "too old", "done" and "today" precede it. Its alarm has
    // to travel with it.
    QCOMPARE(saved.cell(StoreColumn::Alarm, 4), QStringLiteral("Yes"));
}

void tst_MoveTasksDialog::refusals_data()
{
    // The three dates are given as day offsets from today, so -5 means 10 March.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("through");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("end before start")
        << -5 << -6 << 0 << "The second date must be AFTER the first date!"
        << "dt2";
    QTest::newRow("target inside the range")
        << -30 << -1 << -2 << "The target date must be AFTER the THROUGH date"
        << "dtNow";
    // The range from 9 to 2 days back falls between "done" at 10 and "yesterday" at 1, so it holds
    // no task. An empty focus name skips the focus check.
    QTest::newRow("nothing to move")
        << -9 << -2 << 0 << "There aren't any Not Done events to move in this date range."
        << "";
}

void tst_MoveTasksDialog::refusals()
{
    QFETCH(int, from);
    QFETCH(int, through);
    QFETCH(int, target);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const GridTable before = m_tasks->store();
    m_dialog->setDates(m_today.addDays(from), m_today.addDays(through), m_today.addDays(target));
    m_dialog->activateWindow();
    QTest::mouseClick(findControl<QPushButton>(*m_dialog, "btOK"), Qt::LeftButton);
    QCOMPARE(m_env->boxes().log(), QStringList{"Error: " + message});
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_tasks->store(), before);
    // The store was filled in memory only, so a file at this path would mean that a refused move
    // had been saved.
    QVERIFY(!QFileInfo::exists(m_tasks->storePath()));
    if (!focus.isEmpty())
        QCOMPARE(m_dialog->focusWidget(), date(qPrintable(focus)));
}

void tst_MoveTasksDialog::noAnswerClosesWithCancelAndChangesNothing()
{
    const GridTable before = m_tasks->store();
    m_env->boxes().setNextAnswer(MessageBoxes::Answer::No);
    QTest::mouseClick(findControl<QPushButton>(*m_dialog, "btOK"), Qt::LeftButton);
    // Answering No closes the dialog as cancelled, unlike the refusals above, which leave it open
    // for another try.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_tasks->store(), before);
}

QTEST_MAIN(tst_MoveTasksDialog)
#include "tst_MoveTasksDialog.moc"
