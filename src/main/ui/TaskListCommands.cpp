/*
 * Carries out the add, edit, delete, clone and alarm commands on the day list or the to-do list. A
 * command changes the table that TaskStore holds in memory, has it stored, and emits changed,
 * whose flag is true when other dates may be affected too. Edits, deletions and alarm changes of a
 * day task go to the series commands first, if these are set, and take the plain path only when
 * the task was not handled there. A failed write is shown in a message box and goes no further.
 */
#include "main/ui/TaskListCommands.h"

#include "main/TaskListSort.h"
#include "main/ui/SeriesCommands.h"
#include "main/ui/TaskGrid.h"

#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "store/Utility.h"
#include "tasks/ui/TaskEditDialog.h"
#include "widgets/ModalFocus.h"
#include "widgets/ShadowLabel.h"

namespace {
// Notes as Add stores them: without trailing blanks, line breaks and control characters.
QString trimmedNotes(const QString& text)
{
    qsizetype end = text.size();
    // Only the end is cut: "Call Bob" followed by a blank and a line break becomes "Call Bob".
    // Leading blanks stay, and a text of nothing but blanks becomes empty.
    while (end > 0 && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.left(end);
}
} // namespace

int TaskListCommands::column(List list, int dayColumn, int todoColumn)
{
    return list == List::Day ? dayColumn : todoColumn;
}

TaskListCommands::TaskListCommands(TaskStore& tasks, FilterState& filter, TaskGrid* gridDay,
                                   TaskGrid* gridNonday, ShadowLabel* dateHeading, QWidget* window)
    : QObject(window), m_tasks(tasks), m_filter(filter), m_gridDay(gridDay),
      m_gridNonday(gridNonday), m_dateHeading(dateHeading), m_window(window)
{
    // openEditor runs the dialog through this function, so it must hold a target before the first
    // Add or Edit.
    runEditor = [](TaskEditDialog& edit) { return edit.exec(); };
}

int TaskListCommands::selectedRow(List list) const
{
    // View rows count from 0 and table rows from 1. Without a current row the answer is 1 and not
    // "none", so a command must check that the row holds something before it acts on it.
    const QTableView* view = list == List::Day ? m_gridDay : m_gridNonday;
    return view->currentIndex().isValid() ? view->currentIndex().row() + 1 : 1;
}

void TaskListCommands::store(List list)
{
    // The error ends here with a message. The caller carries on and emits changed, because the
    // table in memory holds the change whether or not the file does.
    try {
        if (list == List::Day)
            m_tasks.writeToStore(DateSerial::fromDate(selectedDate()));
        else
            m_tasks.saveNonday();
    } catch (const FileError& e) {
        ErrorBox(e.message());
    }
}

void TaskListCommands::sortDayList()
{
    // The list is sorted by the column it was last sorted by, which is Time until a heading is
    // clicked. Only the table is reordered; the grid's model is not refreshed here.
    const int column = m_gridDay->sortColumn();
    SortTaskList(m_tasks.day(), column, column == DayColumn::Time);
}

TaskEditDialog::Request TaskListCommands::editorRequest(List list) const
{
    // Holds what Add and Edit have in common; each of them then fills in the heading, the date
    // text and the task's own fields.
    TaskEditDialog::Request request;
    request.dated = list == List::Day;
    request.selectedDate = selectedDate();
    request.completedTasks = completedTasks;
    request.headingStyle = TaskEditDialog::HeadingStyle{
        m_dateHeading->shadowDepth(), m_dateHeading->textColor(), m_dateHeading->font()};
    return request;
}

int TaskListCommands::openEditor(TaskEditDialog& edit)
{
    // The list keeps the keyboard when the editor closes, also straight after a dialog of its
    // own (Repeat, Reschedule).
    const ModalFocus focus;
    return runEditor(edit);
}

void TaskListCommands::Add(List list)
{
    TaskEditDialog::Request request = editorRequest(list);
    const QDate date = request.selectedDate;
    if (list == List::Day) {
        const QString dated = FormatDate(QStringLiteral("ddd ddddd"), date);
        QString heading = dated + QLatin1Char(' ') + RelativeDayText(date);
        request.taskDateText = dated;
        // Today does not count as past: only earlier dates get the longer heading and the flag.
        if (date < Clock::today()) {
            heading = QStringLiteral("PAST ") + heading;
            request.pastDate = true;
        }
        request.heading = heading;
    } else {
        request.taskDateText = QStringLiteral("To-do task");
        request.heading = request.taskDateText;
    }
    // Set for a to-do task as well, although its row has no alarm column to keep it in.
    request.alarm = read(SettingsStore(), Opt::NewTaskAlarm);
    TaskEditDialog edit(m_tasks, m_filter, request, m_window);
    if (openEditor(edit) != QDialog::Accepted) {
        if (list == List::Todo)
            store(List::Todo);
        return;
    }
    const TaskEditDialog::Result task = edit.editedTask();
    GridTable& table = list == List::Day ? m_tasks.day() : m_tasks.nonday();
    const int row = list == List::Day ? FindOrAddEmptyDayRow(table) : FindOrAddEmptyRow(table);
    const QString notes = trimmedNotes(task.notes);
    const QString done = YesNo(task.done);
    if (list == List::Day) {
        // The cells must stand in the table's column order, five for the day list and three for
        // the to-do list. The time is kept as text, and Edit turns it back into a time.
        table.setRow(row, {FormatTime(QStringLiteral("t"), task.time), task.category, notes, done,
                           YesNo(task.alarm)});
        sortDayList();
    } else {
        table.setRow(row, {task.category, notes, done});
    }
    const QStringList added = table.row(row);
    store(list);
    if (list == List::Day && series)
        series->joinRepeat(task.repeatSeries, added);
    // The editor's Repeat may have put copies on other dates: every calendar is redrawn.
    Q_EMIT changed(true);
    // The flag lasts as long as this object, so the note appears once and not after each added
    // task.
    if (list == List::Day && m_filter.FiltersActive() && !m_filterNoteShown) {
        m_filterNoteShown = true;
        InfoBox(
            QStringLiteral("Note that since you have filters turned on it may look like the new "
                           "task has disappeared. Turn the filters off and it will re-appear."));
    }
}

void TaskListCommands::Edit(List list, bool completion)
{
    GridTable& table = list == List::Day ? m_tasks.day() : m_tasks.nonday();
    const int row = selectedRow(list);
    const int notesColumn = column(list, DayColumn::Notes, TodoColumn::Notes);
    const int doneColumn = column(list, DayColumn::Done, TodoColumn::Done);
    const int categoryColumn = column(list, DayColumn::Category, TodoColumn::Category);
    // A to-do row without notes counts as empty here, even if it has a category.
    const bool nothing = list == List::Day ? !DayRowHoldsTask(table, row)
                                           : table.cell(TodoColumn::Notes, row).isEmpty();
    if (nothing) {
        ErrorBox(
            QStringLiteral("There is nothing to edit.  Click the plus symbol to add a new item."));
        return;
    }
    const bool isDone = table.cell(doneColumn, row) == QLatin1String("Yes");
    if (completion && isDone) {
        ErrorBox(QStringLiteral("The task is already marked as complete."));
        return;
    }
    TaskEditDialog::Request request = editorRequest(list);
    const QDate date = request.selectedDate;
    // The notes are cut to 50 characters, and the dots follow even when nothing was cut off.
    request.windowTitle =
        QStringLiteral("Task: ") + table.cell(notesColumn, row).left(50) + QStringLiteral(" ...");
    request.existing = true;
    if (list == List::Day) {
        request.taskDateText = FormatDate(QStringLiteral("ddd ddddd"), date);
        request.heading = request.taskDateText + QLatin1Char(' ') + RelativeDayText(date);
        request.time = StrToTimeOrNow(table.cell(DayColumn::Time, row)).time();
        request.alarm = table.cell(DayColumn::Alarm, row) == QLatin1String("Yes");
    } else {
        request.taskDateText = QStringLiteral("Non date task");
        request.heading = request.taskDateText;
    }
    request.category = table.cell(categoryColumn, row);
    request.done = isDone;
    request.notes = table.cell(notesColumn, row);
    request.completeOnShow = completion;
    // Only a row that belongs to a series has a last date to hand to the editor; otherwise
    // seriesEnd keeps its default.
    if (list == List::Day && series)
        if (const auto membership = series->seriesOfDayRow(row))
            request.seriesEnd = membership->lastDate;
    TaskEditDialog edit(m_tasks, m_filter, request, m_window);
    if (openEditor(edit) != QDialog::Accepted)
        return;

    const TaskEditDialog::Result task = edit.editedTask();
    const QString time = FormatTime(QStringLiteral("t"), task.time);
    const QStringList dayCells{time, task.category, task.notes, YesNo(task.done),
                               YesNo(task.alarm)};
    if (list == List::Day && series) {
        // A task of a series: the question, and the change to the tasks it names.
        SeriesEdit::Change change = SeriesEdit::changeBetween(table.row(row), dayCells);
        // A reschedule from 10 March to 13 March gives 3 days, one to 8 March gives -2. The
        // differences in the cells are already in change, so a single call carries both the edit
        // and the move.
        if (task.rescheduleDate.isValid())
            change.days = int(date.daysTo(task.rescheduleDate));
        const auto outcome = series->change(
            row, change, change.days ? SeriesEdit::Verb::Move : SeriesEdit::Verb::Change,
            task.seriesEnd);
        // The table still holds the old cells at this point, so returning is enough to drop the
        // edit. Any outcome other than Cancelled and Done goes on to the plain steps below.
        if (outcome == SeriesCommands::Outcome::Cancelled)
            return;
        if (outcome == SeriesCommands::Outcome::Done) {
            Q_EMIT changed(true);
            return;
        }
    }
    // The edited cells travel with the move, so the row is not set and stored under the old date
    // first. A reschedule to the same date is treated as an ordinary edit. changed is emitted
    // after a failure too, so the window can show what the tables now hold.
    if (list == List::Day && task.rescheduleDate.isValid() && task.rescheduleDate != date) {
        try {
            m_tasks.moveTask(TaskStore::List::Day, row, DateSerial::fromDate(date),
                             DateSerial::fromDate(task.rescheduleDate), dayCells);
        } catch (const FileError& e) {
            ErrorBox(e.message());
        }
        Q_EMIT changed(true);
        return;
    }
    // Positions 1 to 3 of the day cells are category, notes and done. Time and alarm are left out,
    // as the to-do list has no columns for them.
    if (list == List::Day)
        table.setRow(row, dayCells);
    else
        table.setRow(row, {dayCells.at(1), dayCells.at(2), dayCells.at(3)});
    store(list);
    // This runs once the row has its new cells and has been handed to the store.
    if (list == List::Day && series)
        series->joinRepeat(task.repeatSeries, dayCells);
    Q_EMIT changed(true);
}

void TaskListCommands::Delete(List list)
{
    GridTable& table = list == List::Day ? m_tasks.day() : m_tasks.nonday();
    const int row = selectedRow(list);
    const int notesColumn = column(list, DayColumn::Notes, TodoColumn::Notes);
    const int categoryColumn = column(list, DayColumn::Category, TodoColumn::Category);
    // Notes or a category are enough, so a to-do row that Edit refuses for its missing notes can
    // still be deleted.
    if (table.cell(notesColumn, row).isEmpty() && table.cell(categoryColumn, row).isEmpty()) {
        ErrorBox(QStringLiteral("There is nothing selected to delete."));
        return;
    }
    // This question comes before the series commands see the task, so a no ends the command with
    // nothing changed. A yes does not rule out a further question about the series.
    if (read(SettingsStore(), Opt::Confirm)) {
        const QString question = QStringLiteral("Really delete \"") +
                                 table.cell(notesColumn, row).left(50) + QStringLiteral(" ... \"?");
        if (!YesNoBox(QStringLiteral("Confirm"), question))
            return;
    }
    if (list == List::Day && series) {
        SeriesEdit::Change remove;
        remove.remove = true;
        const auto outcome = series->change(row, remove, SeriesEdit::Verb::Delete);
        // Done is followed by the wide redraw, since tasks on other dates may be gone too.
        // Cancelled returns without a signal, and only NotSeries goes on to delete the single
        // entry.
        if (outcome == SeriesCommands::Outcome::Done)
            Q_EMIT changed(true);
        if (outcome != SeriesCommands::Outcome::NotSeries)
            return;
    }
    try {
        const auto result = m_tasks.deleteEntry(
            list == List::Day ? TaskStore::List::Day : TaskStore::List::Todo, row,
            list == List::Day, false, DateSerial::fromDate(selectedDate()));
        // The save stands in the same try as the deletion, so one handler reports a failure of
        // either.
        if (list == List::Todo)
            m_tasks.saveNonday();
        Q_EMIT changed(result.repeatsRemoved);
    } catch (const FileError& e) {
        ErrorBox(e.message());
        // After an exception there is no result to tell whether repeats were removed, so the wide
        // redraw is asked for.
        Q_EMIT changed(true);
    }
}

void TaskListCommands::Clone(List list)
{
    GridTable& table = list == List::Day ? m_tasks.day() : m_tasks.nonday();
    const int row = selectedRow(list);
    const bool nothing = list == List::Day ? !DayRowHoldsTask(table, row)
                                           : table.cell(TodoColumn::Notes, row).isEmpty();
    if (nothing) {
        ErrorBox(QStringLiteral("There is nothing selected to clone."));
        return;
    }
    // The new row pushes the original down by one, so the cells are read from row + 1: cloning row
    // 3 leaves the copy in row 3 and the original in row 4. The two are equal neighbours, so the
    // order needs no new sort.
    table.insertRow(row);
    table.setRow(row, table.row(row + 1));
    if (list == List::Day)
        store(List::Day);
    Q_EMIT changed(false);
}

void TaskListCommands::ToggleAlarm()
{
    GridTable& day = m_tasks.day();
    const int row = selectedRow(List::Day);
    // An empty row ends the command without a message, unlike in Edit, Delete and Clone.
    if (!DayRowHoldsTask(day, row))
        return;
    // Whatever is not "Yes" counts as off, so an empty cell is switched on.
    const bool on = day.cell(DayColumn::Alarm, row) == QLatin1String("Yes");
    if (series) {
        SeriesEdit::Change alarm;
        // The series is given the new value and not a request to toggle, so the tasks it changes
        // can all be set alike.
        alarm.alarm = YesNo(!on);
        const auto outcome = series->change(row, alarm, SeriesEdit::Verb::Change);
        if (outcome == SeriesCommands::Outcome::Done)
            Q_EMIT changed(true);
        if (outcome != SeriesCommands::Outcome::NotSeries)
            return;
    }
    day.setCell(DayColumn::Alarm, row, YesNo(!on));
    store(List::Day);
    // Only a cell of the selected date has changed on this path, so the wide redraw is not needed.
    Q_EMIT changed(false);
}
