/*
 * Turns drops of task rows into moves in the task store. The grids' rowDropped signals and
 * dropOnCalendar both queue their work, so it runs from the event loop and not inside the drop
 * handler. A move may ask the user first, lets TaskRowMoves or the series commands change the
 * tables, and then refreshes both lists before changed is emitted. Table rows count from 1 and
 * view rows from 0, so a row is converted where it goes to the view.
 */
#include "main/ui/TaskDragController.h"

#include "main/TaskRowMoves.h"
#include "main/ui/SeriesCommands.h"
#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "store/FileError.h"
#include "store/TaskStore.h"
#include "widgets/GridTableModel.h"

namespace {

TaskStore::List storeList(TaskGrid::Kind kind)
{
    return kind == TaskGrid::Kind::Day ? TaskStore::List::Day : TaskStore::List::Todo;
}

} // namespace

TaskDragController::TaskDragController(TaskStore& tasks, TaskGrid* day, TaskGrid* todo,
                                       std::function<QDate()> selectedDate,
                                       std::function<bool()> dragConfirm, QObject* parent)
    : QObject(parent), m_tasks(tasks), m_day(day), m_todo(todo),
      m_selectedDate(std::move(selectedDate)), m_dragConfirm(std::move(dragConfirm))
{
    for (TaskGrid* target : {m_day, m_todo}) {
        // The queued connection lets the grid's drop handler return before moveRow opens a message
        // box or refreshes the models.
        connect(
            target, &TaskGrid::rowDropped, this,
            [this, target](TaskGrid* source, int sourceRow, int targetRow) {
                moveRow(target, source, sourceRow, targetRow);
            },
            Qt::QueuedConnection);
    }
}

TaskGrid* TaskDragController::gridOf(TaskGrid::Kind kind) const
{
    return kind == TaskGrid::Kind::Day ? m_day : m_todo;
}

bool TaskDragController::confirmed(const QString& question) const
{
    // The option is read at each call, so a change to it counts from the next drop. With the
    // option off no box opens and the answer is yes.
    return !m_dragConfirm() || YesNoBox(QStringLiteral("Confirm"), question);
}

void TaskDragController::refreshLists()
{
    m_day->gridModel()->refresh();
    m_todo->gridModel()->refresh();
}

void TaskDragController::saveTodoList()
{
    try {
        m_tasks.saveNonday();
    } catch (const FileError& e) {
        ErrorBox(e.message());
    }
}

void TaskDragController::moveRow(TaskGrid* target, TaskGrid* source, int sourceRow, int targetRow)
{
    // A source other than the controller's two lists has no matching store list, so its drop is
    // ignored.
    if (!target || (source != m_day && source != m_todo))
        return;
    const int date = DateSerial::fromDate(m_selectedDate());
    const TaskStore::List from = storeList(source->kind());
    TaskRowMoves::Outcome outcome;
    if (source == target) {
        outcome = TaskRowMoves::MoveWithinList(m_tasks, from, sourceRow, targetRow, date);
    } else {
        const GridTable& list = source->table();
        // Row 0 is not a data row: a table with a rowCount of 5 takes rows 1 to 4. A targetRow of
        // -1 ends here, as does a source row whose first column is empty.
        if (sourceRow < 1 || sourceRow >= list.rowCount() || list.cell(0, sourceRow).isEmpty() ||
            targetRow < 1 || targetRow >= target->table().rowCount())
            return;
        const QString question =
            source == m_day ? QStringLiteral("Really move task between grids?  You will lose the "
                                             "Time and Alarm fields.")
                            : QStringLiteral("Really move task between grids?");
        if (!confirmed(question))
            return;
        outcome = TaskRowMoves::MoveBetweenLists(m_tasks, from, sourceRow, targetRow, date);
        outcome.selectedRow = targetRow;
    }
    if (!outcome.moved)
        return;
    // The models are refreshed first, since the selection must be set on the new rows; table row 3
    // is view row 2. A save error is reported after that, and changed still follows because the
    // move itself was made.
    refreshLists();
    target->selectRow(outcome.selectedRow - 1);
    if (!outcome.saveError.isEmpty())
        ErrorBox(outcome.saveError);
    if (outcome.todoChanged)
        saveTodoList();
    Q_EMIT changed();
}

void TaskDragController::dropOnCalendar(int calendarIndex, const QDate& date, const QMimeData* data)
{
    // The drag data lives only as long as the drag: the row is read from it now.
    const auto dragged = TaskGrid::decodeRowMimeData(data);
    // Data that is no task row ends here without a message. moveToCalendar checks the row again,
    // as the queued call runs later and the list may have changed by then.
    if (!dragged || !date.isValid())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, calendarIndex, date, dragged] {
            moveToCalendar(calendarIndex, date, dragged->kind, dragged->row);
        },
        Qt::QueuedConnection);
}

void TaskDragController::moveToCalendar(int calendarIndex, const QDate& date, TaskGrid::Kind list,
                                        int row)
{
    const GridTable& table = gridOf(list)->table();
    if (row < 1 || row >= table.rowCount() || table.isRowEmpty(row) || !date.isValid())
        return;
    if (!confirmed(QStringLiteral("Really move task?")))
        return;
    // A drop from 10 March on 13 March gives 3 days, one on an earlier date a negative number.
    // Cancelled ends the drop, Done means the series commands made the move, and any other outcome
    // falls through to the plain move of this one task.
    if (list == TaskGrid::Kind::Day && series) {
        SeriesEdit::Change move;
        move.days = int(m_selectedDate().daysTo(date));
        const auto moved = series->change(row, move, SeriesEdit::Verb::Move);
        if (moved == SeriesCommands::Outcome::Cancelled)
            return;
        if (moved == SeriesCommands::Outcome::Done) {
            refreshLists();
            Q_EMIT changed();
            Q_EMIT movedToDate(calendarIndex, date);
            return;
        }
    }
    const TaskRowMoves::Outcome outcome = TaskRowMoves::MoveToDate(
        m_tasks, storeList(list), row, DateSerial::fromDate(m_selectedDate()),
        DateSerial::fromDate(date));
    if (!outcome.moved)
        return;
    refreshLists();
    if (!outcome.saveError.isEmpty())
        ErrorBox(outcome.saveError);
    if (outcome.todoChanged)
        saveTodoList();
    // This goes out before movedToDate, so headings and calendars can be refreshed before the new
    // date is selected.
    Q_EMIT changed();
    Q_EMIT movedToDate(calendarIndex, date);
}
