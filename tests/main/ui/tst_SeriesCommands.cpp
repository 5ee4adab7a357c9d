/*
 * Drives a real main window over a prepared grid file and checks what a change to one task of a
 * repeated series does to the others. A test prepares grid.grd through a short-lived TaskStore,
 * starts a window that loads it, queues answers for the message boxes and triggers the window's
 * actions. A callback fills in the task editor, so an edit needs no user. Results are read from
 * the window's store, the log of boxes and, in places, the file on disk. Answers and callbacks
 * must be set before the action, which uses them while it runs.
 */
#include "main/ui/MainActions.h"
#include "main/ui/MainWindow.h"
#include "main/ui/RemoteCommands.h"
#include "main/ui/SeriesCommands.h"
#include "main/ui/TaskDragController.h"
#include "main/ui/TaskGrid.h"
#include "main/ui/TaskListCommands.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "support/Files.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"
#include "tasks/Recurrence.h"
#include "tasks/SeriesRequest.h"
#include "tasks/ui/NotesEdit.h"
#include "tasks/ui/RecurrenceDialog.h"
#include "tasks/ui/TaskEditDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Fixed formats keep the tests independent of the regional settings of the machine they run on.
LocaleFormats fixedFormats()
{
    LocaleFormats f;
    f.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    f.longDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    f.shortTimeFormat = QStringLiteral("hh:nn");
    f.longTimeFormat = QStringLiteral("hh:nn:ss");
    return f;
}

// Stores hold a date as a day number, so neighbouring days differ by 1 and a week is a step of 7.
int serial(const QDate& date)
{
    return DateSerial::fromDate(date);
}

// Acts on the first visible top-level dialog of the type once the event loop runs.
template <typename T> void whenOpen(std::function<void(T*)> action)
{
    // The call returns at once and the search runs from the event loop, so it has to be queued
    // before the code that opens the dialog. A modal dialog runs a loop of its own, which is where
    // the timer then fires. The lambda holds a copy of the action, since the caller's argument is
    // gone by then.
    QTimer::singleShot(0, qApp, [action] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible()) {
                action(dialog);
                return;
            }
        // No such dialog yet: a new zero timer tries again on the next turn of the loop. After a
        // hit the function returns above, so the action runs once.
        whenOpen<T>(action);
    });
}

} // namespace

class tst_SeriesCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void editAsksAndUndoPutsBack();
    void deleteDropAlarmAndEnd();
    void tasksOutsideASeriesAsBefore();
    void repeatMakesTheTaskItselfPartOfTheSeries();
    void shellRequestGoesThroughTheWindow();

private:
    // A weekly series of 26 Mondays from 1 January 2007 at 09:00, and a task of its own.
    void writeWeeklySeries();
    std::unique_ptr<MainWindow> start();
    QStringList timesOf(const QList<QDate>& dates) const;
    // The day-list row (from 0) of the task with the text on the selected date.
    int dayRowOf(MainWindow& window, const QString& text) const;
    // Changes the window's date and then selects the row in the day list, as the actions work on
    // the selected task.
    void select(MainWindow& window, const QDate& date, const QString& text);

    std::unique_ptr<TestEnvironment> m_env;
    FilterState m_filter;
    OptionValues m_options;
    // Not owned: start() sets it to the window it hands to the test, and timesOf() reads through
    // it, so timesOf() may be called only while that window lives.
    MainWindow* m_window = nullptr;
};

void tst_SeriesCommands::init()
{
    m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2007, 1, 1), QTime(10, 0)));
    LocaleFormats::setCurrent(fixedFormats());
    SettingsStore settings;
    write(settings, Opt::Days, 0);
    write(settings, Opt::Confirm, false);
    QVERIFY(QFile::copy(QStringLiteral(ORVENDA_TEST_DATA "/startup/gridNon.grd"),
                        m_env->homeFile(QStringLiteral("gridNon.grd"))));
    // QFile::copy takes over the permissions of the source, so a copy from a read-only source tree
    // could not be written to. This gives the owner both rights.
    QFile::setPermissions(m_env->homeFile(QStringLiteral("gridNon.grd")),
                          QFile::ReadOwner | QFile::WriteOwner);
}

void tst_SeriesCommands::cleanup()
{
    // The window belonged to the test function and is already destroyed here, so the pointer must
    // not outlive it.
    m_window = nullptr;
    // Dropped here rather than left to the next init(): the assignment there would build the new
    // environment before it destroyed the old one.
    m_env.reset();
}

// Runs before start(): the store used here is local and ends with the function, so the window
// meets the series through grid.grd alone.
void tst_SeriesCommands::writeWeeklySeries()
{
    FilterState all;
    TaskStore tasks(all);
    tasks.setPaths(m_env->homeFile(QStringLiteral("grid.grd")),
                   m_env->homeFile(QStringLiteral("gridNon.grd")));
    // A task without a series on a date that the series also uses. Its time, 08:00, puts it before
    // the 09:00 task, so on 15 January "Class" is the second task of the day and not the first.
    tasks.store().setRow(1, {MakeKey(serial(QDate(2007, 1, 15)), 101), QStringLiteral("08:00"),
                             QStringLiteral("Home"), QStringLiteral("Bins out"),
                             QStringLiteral("No"), QStringLiteral("No")});
    RecurrenceSettings settings;
    settings.pattern = RecurrenceSettings::Pattern::Weekly;
    // Index 1 is Monday: the start date, 1 January 2007, is one, and the tests look for the tasks
    // on Mondays.
    settings.weeklyDays[1] = true;
    settings.startDate = serial(QDate(2007, 1, 1));
    // The end is a Saturday. The last Monday before it is 25 June, 25 weeks after 1 January, which
    // makes 26 dates; the editor later shows 25 June as the end of the series.
    settings.endDate = serial(QDate(2007, 6, 30));
    const QList<int> dates = Recurrence::generate(settings);
    QCOMPARE(dates.size(), 26);
    // The rule passed along with the dates is what makes these tasks a series. Tasks with equal
    // texts but no rule are the subject of tasksOutsideASeriesAsBefore().
    Recurrence::insertEvents(tasks, dates,
                             {QStringLiteral("09:00"), QStringLiteral("School"),
                              QStringLiteral("Class\r\n"), QStringLiteral("No")},
                             Recurrence::seriesRuleOf(settings, dates));
}

// Gives null when loading fails, so a test has to check the result before it goes on. m_window is
// set only on success.
std::unique_ptr<MainWindow> tst_SeriesCommands::start()
{
    auto window = std::make_unique<MainWindow>(m_filter, m_options);
    if (!window->loadAndBuild())
        return nullptr;
    window->show();
    m_window = window.get();
    return window;
}

// One entry for each date asked for, in the same order: the time of the "Class" task, or "-" where
// the date has none. Should a date have several, the last one counts.
QStringList tst_SeriesCommands::timesOf(const QList<QDate>& dates) const
{
    QStringList out;
    const GridTable& store = m_window->tasks().store();
    for (const QDate& date : dates) {
        QString time = QStringLiteral("-");
        // Starts at the first row of the date and stops at the first row of another, so it relies
        // on a store sorted by date. For a date without tasks the loop ends at once and "-" stays.
        for (int r = LowerBoundOfDate(store, serial(date));
             r < store.rowCount() && RowDate(store, r) == serial(date); ++r)
            if (store.cell(StoreColumn::Notes, r).startsWith(QLatin1String("Class")))
                time = store.cell(StoreColumn::Time, r);
        out.append(time);
    }
    return out;
}

int tst_SeriesCommands::dayRowOf(MainWindow& window, const QString& text) const
{
    // Row 0 of the table is not a task, while the view counts its tasks from 0; hence the start at
    // 1 and the r - 1. Callers that need the table row again add 1.
    const GridTable& day = window.tasks().day();
    for (int r = 1; r < day.rowCount(); ++r)
        if (day.cell(DayColumn::Notes, r).startsWith(text))
            return r - 1;
    return -1;
}

void tst_SeriesCommands::select(MainWindow& window, const QDate& date, const QString& text)
{
    // The date goes first: dayRowOf() searches the day table, which holds the tasks of the
    // selected date.
    window.changeDate(date);
    const int row = dayRowOf(window, text);
    QVERIFY2(row >= 0, qPrintable(text));
    window.findChild<QTableView*>(QStringLiteral("gridDay"))->selectRow(row);
}

// The editor's change of a series task asks once; the answer names the tasks it goes to;
// Escape changes nothing; Edit › Undo puts every task back.
void tst_SeriesCommands::editAsksAndUndoPutsBack()
{
    writeWeeklySeries();
    auto window = start();
    QVERIFY(window);
    QAction* undo = window->actions().undoSeriesChange;
    QVERIFY(!undo->isEnabled());
    // One task before the edited one, the edited one itself and the last of the series, so that
    // the three times show how far a change reached.
    const QList<QDate> probe{QDate(2007, 1, 8), QDate(2007, 1, 15), QDate(2007, 6, 25)};
    const QByteArray saved = fileBytes(m_env->homeFile(QStringLiteral("grid.grd")));
    QDate seriesEnd;
    // Stands in for running the dialog: it fills the fields and returns the result that the user's
    // OK would give. It stays in force for all three edits of this test.
    window->commands().runEditor = [&](TaskEditDialog& edit) {
        auto* end = edit.findChild<QDateEdit*>(QStringLiteral("dtSeriesEnd"));
        // isVisibleTo() tells whether the field would show along with the dialog, even while the
        // dialog itself is not on the screen, where isVisible() would be false.
        seriesEnd = end->isVisibleTo(&edit) ? end->date() : QDate();
        edit.findChild<QTimeEdit*>(QStringLiteral("dtTime"))->setTime(QTime(10, 30));
        return int(QDialog::Accepted);
    };

    // Escape: nothing changes.
    select(*window, QDate(2007, 1, 15), QStringLiteral("Class"));
    // An empty choice stands for Escape. The numbers used further on are the places of the
    // answers: 0 for only this task, 1 for this and all later ones, 2 for the whole series.
    m_env->boxes().setNextChoice(std::nullopt);
    window->actions().editExistingTask->trigger();
    QCOMPARE(seriesEnd, QDate(2007, 6, 25));
    QCOMPARE(m_env->boxes().log(),
             QStringList{QStringLiteral("Choice: Change a repeated task | \"Class\" is one of 26 "
                                        "tasks of a series.\n\nWhich tasks does the change go "
                                        "to?")});
    QCOMPARE(timesOf(probe), (QStringList{"09:00", "09:00", "09:00"}));
    // The editor had accepted 10:30 before the question came, so equal bytes show that giving up
    // the question also drops the accepted edit.
    QCOMPARE(fileBytes(m_env->homeFile(QStringLiteral("grid.grd"))), saved);

    // "This and all later tasks of the series".
    m_env->boxes().setNextChoice(1);
    window->actions().editExistingTask->trigger();
    QCOMPARE(timesOf(probe), (QStringList{"09:00", "10:30", "10:30"}));
    // The day table is checked as well as the store. "Class" comes after the 08:00 task here, so
    // dayRowOf() gives 1 and the table row is 2.
    QCOMPARE(window->tasks().day().cell(DayColumn::Time, dayRowOf(*window, "Class") + 1),
             QStringLiteral("10:30"));
    QVERIFY(undo->isEnabled());

    // "Only this task" keeps the last series change for the undo.
    select(*window, QDate(2007, 1, 8), QStringLiteral("Class"));
    m_env->boxes().setNextChoice(0);
    window->actions().editExistingTask->trigger();
    QCOMPARE(timesOf(probe), (QStringList{"10:30", "10:30", "10:30"}));
    QVERIFY(undo->isEnabled());
    undo->trigger();
    // The undo takes back the series change and leaves the later single edit: 8 January keeps
    // 10:30 while the other two return to 09:00. There is one step to undo, so the action is
    // disabled afterwards.
    QCOMPARE(timesOf(probe), (QStringList{"10:30", "09:00", "09:00"}));
    QVERIFY(!undo->isEnabled());
    // What the window shows is what the file holds.
    GridTable file;
    GridFile::LoadGridFile(file, m_env->homeFile(QStringLiteral("grid.grd")));
    QCOMPARE(file, window->tasks().store());
}

// Delete, a drop on a calendar day and the alarm button ask too; the editor's "Series ends on"
// moves the end without a question.
void tst_SeriesCommands::deleteDropAlarmAndEnd()
{
    writeWeeklySeries();
    auto window = start();
    QVERIFY(window);
    RecordingMessageBoxes& boxes = m_env->boxes();

    // Delete: the later tasks; no repeat-delete question.
    select(*window, QDate(2007, 5, 7), QStringLiteral("Class"));
    boxes.setNextChoice(1);
    window->actions().deleteExistingTask->trigger();
    QCOMPARE(boxes.log().size(), 1);
    QVERIFY(boxes.log().first().startsWith(QLatin1String("Choice: Delete a repeated task")));
    // 18 of the 26 tasks remain, the last on 30 April; the 8 from 7 May to 25 June are gone.
    QCOMPARE(timesOf({QDate(2007, 4, 30), QDate(2007, 5, 7), QDate(2007, 6, 25)}),
             (QStringList{"09:00", "-", "-"}));

    // A drop of the first task on Wednesday 3 January moves all of them to Wednesdays.
    boxes.clear();
    select(*window, QDate(2007, 1, 1), QStringLiteral("Class"));
    // Two boxes come up in one drop, first the question and then the choice, so both answers are
    // queued before it.
    boxes.setNextAnswer(MessageBoxes::Answer::Yes); // "Really move task?"
    boxes.setNextChoice(2);
    window->findChild<TaskDragController*>()->moveToCalendar(
        1, QDate(2007, 1, 3), TaskGrid::Kind::Day, dayRowOf(*window, "Class") + 1);
    QCOMPARE(boxes.log().size(), 2);
    QVERIFY(boxes.log().at(1).startsWith(QLatin1String("Choice: Move a repeated task")));
    // Each task moves by the same two days: 30 April becomes 2 May. Nothing appears on 9 May,
    // because the task of 7 May was deleted above.
    QCOMPARE(timesOf({QDate(2007, 1, 1), QDate(2007, 1, 3), QDate(2007, 4, 25), QDate(2007, 5, 2),
                      QDate(2007, 5, 9)}),
             (QStringList{"-", "09:00", "09:00", "09:00", "-"}));
    // The window follows the dropped task to its new date.
    QCOMPARE(window->selectedDate(), QDate(2007, 1, 3));

    // The alarm button: only this task.
    select(*window, QDate(2007, 1, 10), QStringLiteral("Class"));
    boxes.setNextChoice(0);
    window->actions().toggleAlarm->trigger();
    const GridTable& store = window->tasks().store();
    // Looks at the first row of the date without checking its text. That is enough for 10 and 17
    // January, where the series task is the only one.
    auto alarmOn = [&](const QDate& date) {
        for (int r = LowerBoundOfDate(store, serial(date));
             r < store.rowCount() && RowDate(store, r) == serial(date); ++r)
            return store.cell(StoreColumn::Alarm, r);
        return QString();
    };
    QCOMPARE(alarmOn(QDate(2007, 1, 10)), QStringLiteral("Yes"));
    QCOMPARE(alarmOn(QDate(2007, 1, 17)), QStringLiteral("No"));

    // "Series ends on" earlier: no question, the tasks after it go; one undo brings them back.
    boxes.clear();
    // 31 March is a Saturday, so the last Wednesday kept is 28 March and the first to go is 4
    // April. The edited task, 17 January, does not matter for the end.
    window->commands().runEditor = [](TaskEditDialog& edit) {
        edit.findChild<QDateEdit*>(QStringLiteral("dtSeriesEnd"))->setDate(QDate(2007, 3, 31));
        return int(QDialog::Accepted);
    };
    select(*window, QDate(2007, 1, 17), QStringLiteral("Class"));
    window->actions().editExistingTask->trigger();
    QVERIFY2(boxes.log().isEmpty(), qPrintable(boxes.log().join(" | ")));
    QCOMPARE(timesOf({QDate(2007, 3, 28), QDate(2007, 4, 4)}), (QStringList{"09:00", "-"}));
    window->actions().undoSeriesChange->trigger();
    QCOMPARE(timesOf({QDate(2007, 3, 28), QDate(2007, 4, 4)}), (QStringList{"09:00", "09:00"}));
}

// A task outside any series: no new question; the repeat-delete question stays.
void tst_SeriesCommands::tasksOutsideASeriesAsBefore()
{
    {
        // The block ends this store before the window loads the same file, so there are never two
        // stores at work on it.
        FilterState all;
        TaskStore tasks(all);
        tasks.setPaths(m_env->homeFile(QStringLiteral("grid.grd")),
                       m_env->homeFile(QStringLiteral("gridNon.grd")));
        // Mondays 1, 8 and 15 January with the same texts, but no series rule behind them.
        for (int i = 0; i < 3; ++i)
            tasks.store().setRow(tasks.store().appendRow(),
                                 {MakeKey(serial(QDate(2007, 1, 1).addDays(7 * i)), 101),
                                  QStringLiteral("09:00"), QStringLiteral("School"),
                                  QStringLiteral("Class"), QStringLiteral("No"),
                                  QStringLiteral("No")});
        tasks.SortGridStore();
    }
    auto window = start();
    QVERIFY(window);
    // Starts as true so that the check below also fails if the editor is never run.
    bool endShown = true;
    window->commands().runEditor = [&endShown](TaskEditDialog& edit) {
        endShown = edit.findChild<QDateEdit*>(QStringLiteral("dtSeriesEnd"))->isVisibleTo(&edit);
        edit.findChild<QTimeEdit*>(QStringLiteral("dtTime"))->setTime(QTime(10, 30));
        return int(QDialog::Accepted);
    };
    select(*window, QDate(2007, 1, 1), QStringLiteral("Class"));
    window->actions().editExistingTask->trigger();
    QVERIFY(!endShown);
    QVERIFY(m_env->boxes().log().isEmpty());
    window->actions().toggleAlarm->trigger();
    QVERIFY(m_env->boxes().log().isEmpty());
    // An editor opened from here on is turned down, so the times of the remaining tasks stay as
    // they are.
    window->commands().runEditor = [](TaskEditDialog&) { return int(QDialog::Rejected); };
    // The task the editor did not touch: one more of its texts follows it.
    select(*window, QDate(2007, 1, 8), QStringLiteral("Class"));
    window->actions().deleteExistingTask->trigger();
    // The task of 8 January has one later task with its text, that of 15 January, hence "1 times".
    // That of 1 January is earlier and does not count.
    QCOMPARE(m_env->boxes().log(),
             QStringList{QStringLiteral("Question: Delete all repeats? | This event appears to "
                                        "be repeated 1 times in the future.  Delete all "
                                        "repeats?")});
}

// Repeat on a new task: the copies and the task itself are one series.
void tst_SeriesCommands::repeatMakesTheTaskItselfPartOfTheSeries()
{
    {
        FilterState all;
        TaskStore tasks(all);
        tasks.setPaths(m_env->homeFile(QStringLiteral("grid.grd")),
                       m_env->homeFile(QStringLiteral("gridNon.grd")));
        tasks.SortGridStore();
    }
    auto window = start();
    QVERIFY(window);
    // Plays the user who enters a new task and presses Repeat inside the editor before the task
    // has been saved.
    window->commands().runEditor = [this](TaskEditDialog& edit) {
        edit.findChild<QTimeEdit*>(QStringLiteral("dtTime"))->setTime(QTime(18, 0));
        edit.findChild<NotesEdit*>(QStringLiteral("memMain"))
            ->setStoredText(QStringLiteral("Choir\r\n"));
        // Queued before Repeat1 is triggered, because the trigger opens the recurrence dialog and
        // these clicks have to happen while it is open.
        whenOpen<RecurrenceDialog>([this](RecurrenceDialog* recur) {
            findControl<QRadioButton>(*recur, "rbWeekly")->click();
            findControl<QCheckBox>(*recur, "cbWMon")->setChecked(true);
            // Mondays from 1 January to 26 March are 13 dates, 12 weeks apart from first to last,
            // and the new task's own date is one of them.
            findControl<QDateEdit>(*recur, "date2")->setDate(QDate(2007, 3, 26));
            findControl<QPushButton>(*recur, "btPreview")->click();
            m_env->boxes().setNextAnswer(MessageBoxes::Answer::Yes);
            findControl<QPushButton>(*recur, "btOK")->click();
        });
        edit.findChild<QAction*>(QStringLiteral("Repeat1"))->trigger();
        // The dialog's own result is passed on, whatever the Repeat action left there, instead of
        // a fixed Accepted.
        return edit.result();
    };
    window->actions().insertNewTask->trigger();
    // Drops the boxes of the insertion, so the log size of 1 below counts the edit alone.
    m_env->boxes().clear();
    window->commands().runEditor = [](TaskEditDialog& edit) {
        edit.findChild<QTimeEdit*>(QStringLiteral("dtTime"))->setTime(QTime(19, 0));
        return int(QDialog::Accepted);
    };
    select(*window, QDate(2007, 1, 1), QStringLiteral("Choir"));
    m_env->boxes().setNextChoice(2);
    window->actions().editExistingTask->trigger();
    QCOMPARE(m_env->boxes().log().size(), 1);
    QVERIFY2(m_env->boxes().log().first().contains(QLatin1String("is one of 13 tasks")),
             qPrintable(m_env->boxes().log().first()));
    const GridTable& store = window->tasks().store();
    int at19 = 0;
    // Counts over the whole store and not by date: 13 means that the new task and its copies all
    // changed, with none left at 18:00 and no extra one.
    for (int r = 1; r < store.rowCount(); ++r)
        at19 += store.cell(StoreColumn::Time, r) == QLatin1String("19:00") ? 1 : 0;
    QCOMPARE(at19, 13);
}

// orvenda-cli's series change, handed to the running window: the window shows it, saves it,
// and its Edit > Undo takes it back; a dialog open holds it off.
void tst_SeriesCommands::shellRequestGoesThroughTheWindow()
{
    writeWeeklySeries();
    auto window = start();
    QVERIFY(window);
    RemoteCommands remote(window->taskViews(), nullptr, &window->series());
    const GridTable& store = window->tasks().store();
    // The first row of the date is the series task, since nothing else lies on 5 March.
    const int row = LowerBoundOfDate(store, serial(QDate(2007, 3, 5)));
    SeriesRequest move;
    move.kind = SeriesRequest::Kind::Move;
    move.key = store.cell(StoreColumn::Key, row);
    move.date = serial(QDate(2007, 3, 6));
    // 5 March is a Monday and 6 March a Tuesday, so the move shifts this task and the later ones
    // by one day: 25 June becomes 26 June, while 26 February stays.
    move.scope = SeriesEdit::Scope::Later;
    QByteArray answer;
    // The reply is read right after the call, so handle() has to answer before it returns.
    remote.handle(move.toJson(), [&answer](const QByteArray& reply) { answer = reply; });
    const auto result = StoreCommandResult::fromJson(answer);
    QVERIFY(result);
    QCOMPARE(result->status, StoreCommandResult::Status::Done);
    // The date is part of the key, so a moved task has a new one, and the reply has to name that
    // instead of the key in the request.
    QCOMPARE(KeyDate(result->key), serial(QDate(2007, 3, 6)));
    QCOMPARE(
        timesOf({QDate(2007, 2, 26), QDate(2007, 3, 5), QDate(2007, 3, 6), QDate(2007, 6, 26)}),
        (QStringList{"09:00", "-", "09:00", "09:00"}));
    GridTable file;
    GridFile::LoadGridFile(file, m_env->homeFile(QStringLiteral("grid.grd")));
    QCOMPARE(file, window->tasks().store());
    QVERIFY(window->actions().undoSeriesChange->isEnabled());
    window->actions().undoSeriesChange->trigger();
    QCOMPARE(timesOf({QDate(2007, 3, 5), QDate(2007, 3, 6)}), (QStringList{"09:00", "-"}));

    // A key that names no task.
    move.key = QStringLiteral("39000.555");
    // The part before the point is the day, here 83 days before 1 January 2007, where the store
    // has no task. The rest of the request is unchanged, so the key alone decides the answer.
    remote.handle(move.toJson(), [&answer](const QByteArray& reply) { answer = reply; });
    QCOMPARE(StoreCommandResult::fromJson(answer)->status, StoreCommandResult::Status::NotFound);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(tst_SeriesCommands)
#include "tst_SeriesCommands.moc"
