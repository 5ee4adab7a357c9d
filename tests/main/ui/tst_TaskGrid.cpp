/*
 * Drives the day and to-do lists through calls, clicks and events, then checks the tables, the
 * saved files and the message-box log. For each test, init builds a new fixture that the tests
 * share through the members: tables in a TaskStore, a model for each list and two TaskGrid views
 * in one window. The drop tests add a TaskDragController, which takes a drop, asks if needed and
 * changes the store; a rowDropped signal is handled only when the event loop runs, hence the
 * processEvents calls. Table rows start with the heading at 0, while model rows start with the
 * first task: table row 2 is model row 1.
 */
#include "main/ui/TaskDragController.h"
#include "main/ui/TaskGrid.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/TestEnvironment.h"
#include "widgets/GridTableModel.h"
#include "widgets/MonthCalendar.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QtTest>

namespace {
using Rows = QList<QStringList>;
using Kind = TaskGrid::Kind;
using Answer = MessageBoxes::Answer;

const QDate Shown(2007, 1, 1); // date serial 39083
const QDate Target(2007, 1, 8);

const QString DayQuestion = QStringLiteral(
    "Question: Confirm | Really move task between grids?  You will lose the Time and Alarm "
    "fields.");
const QString TodoQuestion = QStringLiteral("Question: Confirm | Really move task between grids?");
const QString CalendarQuestion = QStringLiteral("Question: Confirm | Really move task?");

// Replaces the data rows and leaves heading row 0 alone. The table keeps at least one data row:
// for no rows the count is 2, and rows.value gives an empty list for the row that has no entry.
void setRows(GridTable& table, const Rows& rows)
{
    table.setRowCount(std::max(2, static_cast<int>(rows.size()) + 1));
    for (int r = 1; r < table.rowCount(); ++r)
        table.setRow(r, rows.value(r - 1));
}

// The data row of the table whose key is the key, or an empty list.
QStringList rowWithKey(const GridTable& table, const QString& key)
{
    for (int r = 1; r < table.rowCount(); ++r)
        if (table.cell(StoreColumn::Key, r) == key)
            return table.row(r);
    return {};
}

QStringList columnOf(const GridTable& table, int column)
{
    QStringList cells;
    for (int r = 1; r < table.rowCount(); ++r)
        cells.append(table.cell(column, r));
    return cells;
}
} // namespace

class tst_TaskGrid final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void columnWidths_data();
    void columnWidths();
    void strikeOutOfDoneRows();
    void headingClickSorts();
    void focusedListShowsTheHighlight();
    void mimeData_data();
    void mimeData();
    void dropFromAnotherProgramIsRefused();
    void moveBetweenLists_data();
    void moveBetweenLists();
    void moveWithinListAsksNothing();
    void dropOnCalendar_data();
    void dropOnCalendar();

private:
    // Members are destroyed in reverse order, so the window with its grids goes first and the
    // environment last.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<TaskStore> m_tasks;
    std::unique_ptr<QWidget> m_window;
    // The window owns the models and grids as their Qt parent; these pointers are valid from init
    // until cleanup resets the window.
    GridTableModel* m_dayModel = nullptr;
    GridTableModel* m_todoModel = nullptr;
    TaskGrid* m_day = nullptr;
    TaskGrid* m_todo = nullptr;
    bool m_confirm = true;
};

void tst_TaskGrid::initTestCase()
{
    LocaleFormats formats;
    // Times are expected as 9:00 or 14:25, without a leading zero or am and pm, so the format is
    // fixed here and not left to the machine.
    formats.shortTimeFormat = QStringLiteral("h:nn");
    LocaleFormats::setCurrent(formats);
}

void tst_TaskGrid::init()
{
    // make_unique builds the new environment before the assignment destroys the old one; without
    // this reset the old one would end last and take back the clock just set.
    m_env.reset(); // the old environment's end restores the system clock
    m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2007, 1, 5), QTime(14, 25)));
    QVERIFY(m_env->isValid());
    m_filter = std::make_unique<FilterState>();
    m_tasks = std::make_unique<TaskStore>(*m_filter);
    m_tasks->setPaths(m_env->homeFile(QStringLiteral("grid.grd")),
                      m_env->homeFile(QStringLiteral("gridNon.grd")));
    // 39083 in the keys is the serial of Shown, so readFromStore below brings both rows into the
    // day list. The 10:30 task stands first so that a sort by time has something to change.
    setRows(m_tasks->store(), {{"39083.101", "10:30", "Work", "report", "No", "Yes"},
                               {"39083.102", "9:00", "Home", "garden", "Yes", "No"}});
    m_tasks->readFromStore(DateSerial::fromDate(Shown));
    setRows(m_tasks->nonday(), {{"Shop", "milk", "No"}, {"Home", "paint", "Yes"}});

    m_window = std::make_unique<QWidget>();
    m_dayModel = new GridTableModel(m_tasks->day(), m_window.get());
    m_todoModel = new GridTableModel(m_tasks->nonday(), m_window.get());
    m_day = new TaskGrid(Kind::Day, m_dayModel, m_window.get());
    m_todo = new TaskGrid(Kind::Todo, m_todoModel, m_window.get());
    TaskGrid::shareHighlight(m_day, m_todo);
    auto* layout = new QHBoxLayout(m_window.get());
    layout->addWidget(m_day);
    layout->addWidget(m_todo);
    m_window->resize(900, 240);
    m_confirm = true;
}

void tst_TaskGrid::cleanup()
{
    m_window.reset();
}

void tst_TaskGrid::columnWidths_data()
{
    QTest::addColumn<bool>("day");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("scrollBar");
    QTest::newRow("day list") << true << 2 << false;
    QTest::newRow("day list, more rows than shown") << true << 40 << true;
    QTest::newRow("to-do list") << false << 2 << false;
    QTest::newRow("to-do list, more rows than shown") << false << 40 << true;
}

void tst_TaskGrid::columnWidths()
{
    QFETCH(bool, day);
    QFETCH(int, rows);
    QFETCH(bool, scrollBar);
    // A shown parent without a layout: the grid's own resizes take effect at once.
    QWidget holder;
    auto* grid =
        new TaskGrid(day ? Kind::Day : Kind::Todo, day ? m_dayModel : m_todoModel, &holder);
    grid->table().setRowCount(rows + 1);
    grid->gridModel()->refresh();
    holder.resize(800, 300);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    grid->resize(520, 200);

    const int dpi = grid->logicalDpiX();
    // Widths at 96 dpi; the 0 keeps the place of Notes, which has no fixed width and takes what
    // the others leave.
    const QList<int> widths96 = day ? QList<int>{62, 78, 0, 46, 46} : QList<int>{84, 0, 54};
    const int notes = day ? int(DayColumn::Notes) : int(TodoColumn::Notes);
    int sum = 0;
    for (int c = 0; c < widths96.size(); ++c) {
        const int width = grid->horizontalHeader()->sectionSize(c);
        // Scaled to the screen's dpi and rounded to the nearest pixel by the added 48: at 120 dpi,
        // 62 gives (7440 + 48) / 96 = 78.
        if (c != notes)
            QCOMPARE(width, (widths96.at(c) * dpi + 48) / 96);
        sum += width;
    }
    const int bar =
        scrollBar ? grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid) : 0;
    // The columns, scroll bar, frame width and 5 more pixels make up the 520 exactly. At 96 dpi
    // without a scroll bar the day list's fixed columns take 232, so Notes gets 283 less the frame
    // width.
    QCOMPARE(sum + bar + grid->frameWidth() + 5, 520);

    // Every resize recomputes them.
    const int notesBefore = grid->horizontalHeader()->sectionSize(notes);
    grid->resize(700, 200);
    QCOMPARE(grid->horizontalHeader()->sectionSize(notes), notesBefore + 180);
}

void tst_TaskGrid::strikeOutOfDoneRows()
{
    // Day list: "report" not done, "garden" done; to-do list: "milk" not done, "paint" done.
    for (TaskGrid* grid : {m_day, m_todo}) {
        const auto struck = [grid](int row) {
            return grid->model()->index(row, 0).data(Qt::FontRole).value<QFont>().strikeOut();
        };
        QVERIFY(!struck(0));
        QVERIFY(!struck(1));
        grid->setStrikeOutDone(true);
        QVERIFY(!struck(0));
        QVERIFY(struck(1));
    }
}

void tst_TaskGrid::headingClickSorts()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A new day list counts as sorted by time although its rows are not in that order yet; a to-do
    // list starts with no sort column, which is -1.
    QCOMPARE(m_day->sortColumn(), static_cast<int>(DayColumn::Time));
    QCOMPARE(m_todo->sortColumn(), -1);
    QSignalSpy sorted(m_day, &TaskGrid::sorted);

    // "10:30" is first; as times "9:00" comes before it.
    QHeaderView* header = m_day->horizontalHeader();
    // Home sorts before Work, so the 9:00 task comes first; by Done, No sorts before Yes and turns
    // the order round again. The click on Time then has to change the order to pass.
    m_day->sortList(DayColumn::Category);
    QCOMPARE(columnOf(m_tasks->day(), DayColumn::Time), (QStringList{"9:00", "10:30"}));
    m_day->sortList(DayColumn::Done);
    QCOMPARE(columnOf(m_tasks->day(), DayColumn::Time), (QStringList{"10:30", "9:00"}));
    sorted.clear();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(DayColumn::Time) + 5, header->height() / 2));
    QCOMPARE(columnOf(m_tasks->day(), DayColumn::Time), (QStringList{"9:00", "10:30"}));
    QCOMPARE(m_dayModel->index(0, DayColumn::Time).data().toString(), QStringLiteral("9:00"));
    QCOMPARE(sorted.size(), 1);
    QCOMPARE(sorted.at(0).at(0).toInt(), static_cast<int>(DayColumn::Time));

    QTest::mouseClick(
        m_todo->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(m_todo->horizontalHeader()->sectionViewportPosition(TodoColumn::Category) + 5,
               m_todo->horizontalHeader()->height() / 2));
    QCOMPARE(m_todo->sortColumn(), static_cast<int>(TodoColumn::Category));
    QCOMPARE(columnOf(m_tasks->nonday(), TodoColumn::Notes), (QStringList{"paint", "milk"}));
}

void tst_TaskGrid::focusedListShowsTheHighlight()
{
    const QPalette system = QApplication::palette(m_day);
    // The inactive group is read because the window is never shown or activated here: the list
    // with the focus must have the active highlight colour there too.
    const auto highlight = [](TaskGrid* grid) {
        return grid->palette().color(QPalette::Inactive, QPalette::Highlight);
    };
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(m_todo, &focusIn);
    QVERIFY(m_todo->selectionHighlighted());
    QCOMPARE(highlight(m_todo), system.color(QPalette::Active, QPalette::Highlight));
    // With the base colour as its highlight, the selection of the other list blends into the
    // background.
    QCOMPARE(highlight(m_day), system.color(QPalette::Inactive, QPalette::Base));

    QApplication::sendEvent(m_day, &focusIn);
    QVERIFY(m_day->selectionHighlighted());
    QVERIFY(!m_todo->selectionHighlighted());
    QCOMPARE(highlight(m_day), system.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(m_todo->palette().color(QPalette::Active, QPalette::HighlightedText),
             system.color(QPalette::Active, QPalette::Text));
}

void tst_TaskGrid::mimeData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("day");
    QTest::addColumn<int>("row");
    // The bytes are a list name, a blank and a table row; row 0 is the heading, so it is refused.
    // For refused cases the day and row columns are fillers that mimeData does not compare.
    QTest::newRow("day row") << QByteArray("day 3") << true << true << 3;
    QTest::newRow("to-do row") << QByteArray("todo 1") << true << false << 1;
    QTest::newRow("heading row") << QByteArray("day 0") << false << false << 0;
    QTest::newRow("not a number") << QByteArray("day x") << false << false << 0;
    QTest::newRow("unknown list") << QByteArray("week 2") << false << false << 0;
    QTest::newRow("empty") << QByteArray() << false << false << 0;
}

void tst_TaskGrid::mimeData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(bool, day);
    QFETCH(int, row);
    QMimeData data;
    data.setData(QString(MonthCalendar::TaskRowMimeType), bytes);
    const auto dragged = TaskGrid::decodeRowMimeData(&data);
    QCOMPARE(dragged.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(dragged->kind, day ? Kind::Day : Kind::Todo);
    QCOMPARE(dragged->row, row);

    // What a grid puts into a drag reads back the same.
    std::unique_ptr<QMimeData> made(TaskGrid::createRowMimeData(dragged->kind, row));
    QVERIFY(made->hasFormat(QString(MonthCalendar::TaskRowMimeType)));
    const auto again = TaskGrid::decodeRowMimeData(made.get());
    QVERIFY(again && again->kind == dragged->kind && again->row == row);
}

void tst_TaskGrid::dropFromAnotherProgramIsRefused()
{
    // A drag that no task list of this program started has no source here.
    std::unique_ptr<QMimeData> data(TaskGrid::createRowMimeData(Kind::Day, 1));
    // The data is well formed and names a row of the other list, so the missing source is what
    // gets the drag refused.
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(m_todo->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
}

void tst_TaskGrid::moveBetweenLists_data()
{
    QTest::addColumn<bool>("fromDay");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("moved");
    QTest::newRow("day task, Yes") << true << true << int(Answer::Yes) << true;
    QTest::newRow("day task, No") << true << true << int(Answer::No) << false;
    QTest::newRow("to-do task, Yes") << false << true << int(Answer::Yes) << true;
    QTest::newRow("to-do task, No") << false << true << int(Answer::No) << false;
    // The prepared answer is No, yet the task moves: a question asked against the setting would
    // stop it.
    QTest::newRow("no confirmation") << true << false << int(Answer::No) << true;
}

void tst_TaskGrid::moveBetweenLists()
{
    QFETCH(bool, fromDay);
    QFETCH(bool, confirm);
    QFETCH(int, answer);
    QFETCH(bool, moved);
    RecordingMessageBoxes& boxes = m_env->boxes();
    boxes.setNextAnswer(static_cast<Answer>(answer));
    m_confirm = confirm;
    TaskDragController controller(
        *m_tasks, m_day, m_todo, [] { return Shown; }, [this] { return m_confirm; });
    QSignalSpy changed(&controller, &TaskDragController::changed);
    TaskGrid* source = fromDay ? m_day : m_todo;
    TaskGrid* target = fromDay ? m_todo : m_day;
    const int targetRows = target->table().rowCount();

    // The drop is handled once the drag is over.
    Q_EMIT target->rowDropped(source, 1, 2);
    // Nothing may be asked while the signal is still being delivered; processEvents then runs the
    // handling that was put off.
    QVERIFY(boxes.log().isEmpty());
    QCoreApplication::processEvents();

    QCOMPARE(boxes.log(),
             confirm ? QStringList{fromDay ? DayQuestion : TodoQuestion} : QStringList{});
    QCOMPARE(changed.size(), moved ? 1 : 0);
    QCOMPARE(target->table().rowCount(), targetRows + (moved ? 1 : 0));
    // Either direction changes the to-do list, so a move saves its file; init fills the tables in
    // memory only, so a refused move leaves no file.
    QCOMPARE(QFile::exists(m_tasks->nondayPath()), moved);
    if (!moved)
        return;
    // The grid shows the change, the new row selected.
    QCOMPARE(target->model()->rowCount(), target->table().rowCount() - 1);
    // The row was dropped at table row 2, which is model row 1.
    QCOMPARE(target->currentIndex().row(), 1);
    GridTable saved;
    GridFile::LoadGridFile(saved, m_tasks->nondayPath());
    QVERIFY(saved == m_tasks->nonday());
}

void tst_TaskGrid::moveWithinListAsksNothing()
{
    RecordingMessageBoxes& boxes = m_env->boxes();
    TaskDragController controller(
        *m_tasks, m_day, m_todo, [] { return Shown; }, [] { return true; });
    // Confirmation is on, so it is the move within one list that keeps the question away. Row 1,
    // report, goes to row 2 and garden moves up.
    controller.moveRow(m_day, m_day, 1, 2);
    QVERIFY(boxes.log().isEmpty());
    QCOMPARE(columnOf(m_tasks->day(), DayColumn::Notes), (QStringList{"garden", "report"}));
    QCOMPARE(m_day->currentIndex().row(), 1);
    QCOMPARE(m_tasks->store().cell(StoreColumn::Notes, 1), QStringLiteral("garden"));
}

void tst_TaskGrid::dropOnCalendar_data()
{
    QTest::addColumn<bool>("fromDay");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("moved");
    QTest::newRow("day task, Yes") << true << int(Answer::Yes) << true;
    QTest::newRow("to-do task, Yes") << false << int(Answer::Yes) << true;
    QTest::newRow("No") << true << int(Answer::No) << false;
}

void tst_TaskGrid::dropOnCalendar()
{
    QFETCH(bool, fromDay);
    QFETCH(int, answer);
    QFETCH(bool, moved);
    RecordingMessageBoxes& boxes = m_env->boxes();
    boxes.setNextAnswer(static_cast<Answer>(answer));
    TaskDragController controller(
        *m_tasks, m_day, m_todo, [] { return Shown; }, [] { return true; });
    QSignalSpy movedTo(&controller, &TaskDragController::movedToDate);
    {
        // The data dies at the end of this block, before processEvents runs, so the controller has
        // to read the row from it during the call and may not keep the pointer.
        std::unique_ptr<QMimeData> data(
            TaskGrid::createRowMimeData(fromDay ? Kind::Day : Kind::Todo, 1));
        controller.dropOnCalendar(3, Target, data.get());
    }
    QCoreApplication::processEvents();

    QCOMPARE(boxes.log(), QStringList{CalendarQuestion});
    QCOMPARE(movedTo.size(), moved ? 1 : 0);
    const int date = DateSerial::fromDate(Target);
    GridTable saved;
    if (!moved) {
        QVERIFY(!QFile::exists(m_tasks->storePath()));
        return;
    }
    QCOMPARE(movedTo.at(0).at(0).toInt(), 3);
    QCOMPARE(movedTo.at(0).at(1).toDate(), Target);
    GridFile::LoadGridFile(saved, m_tasks->storePath());
    // Target is 39090 and has no task yet, so the moved task is expected under 39090.100.
    const QString key = QStringLiteral("%1.100").arg(date);
    // A day task keeps its own fields under the new key. A to-do task has no time or alarm, so it
    // gets the clock's 14:25 and No.
    QCOMPARE(rowWithKey(saved, key),
             fromDay ? (QStringList{key, "10:30", "Work", "report", "No", "Yes"})
                     : (QStringList{key, "14:25", "Shop", "milk", "No", "No"}));
    // A day task only changes its place in the store, so heading and two tasks stay 3 rows; a
    // to-do task is added, which makes 4, and leaves its own list one row shorter.
    QCOMPARE(saved.rowCount(), fromDay ? 3 : 4);
    QCOMPARE(QFile::exists(m_tasks->nondayPath()), !fromDay);
    QCOMPARE(m_todo->model()->rowCount(), fromDay ? 2 : 1);
}

QTEST_MAIN(tst_TaskGrid)
#include "tst_TaskGrid.moc"
