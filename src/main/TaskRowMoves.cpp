/*
 * Carries out the row drags by editing the tables that TaskStore holds. Each move first checks its
 * rows and returns a default outcome when they do not fit. It then changes the lists and runs the
 * saving step through runSaving, which turns a FileError into text in the outcome. So moved can be
 * true together with a save error, and callers have to look at both.
 */
#include "main/TaskRowMoves.h"

#include "platform/Clock.h"
#include "platform/DateTimeFormat.h"
#include "store/FileError.h"
#include "store/StoreTables.h"

namespace TaskRowMoves {

namespace {

GridTable& listOf(TaskStore& tasks, List list)
{
    return list == List::Day ? tasks.day() : tasks.nonday();
}

const GridTable& listOf(const TaskStore& tasks, List list)
{
    return list == List::Day ? tasks.day() : tasks.nonday();
}

bool isDataRow(const GridTable& table, int row)
{
    // Row 0 holds the headings, so it is refused like a row past the end.
    return row >= 1 && row < table.rowCount();
}

// Runs a step that ends with a save, keeping the first failure's message: the steps after a
// failed save still run, so that no task is left out of both lists.
template <typename Step> void runSaving(Outcome& outcome, Step step)
{
    try {
        step();
    } catch (const FileError& e) {
        if (outcome.saveError.isEmpty())
            outcome.saveError = e.message();
    }
}

} // namespace

QStringList DatedTexts(const TaskStore& tasks, List list, int row)
{
    const GridTable& table = listOf(tasks, list);
    if (list == List::Day) {
        QStringList texts;
        for (int c = 0; c < DayColumn::Count; ++c)
            texts.append(table.cell(c, row));
        return texts;
    }
    // A to-do row has neither a time nor an alarm of its own, so both are filled in here, in the
    // column order of the day list.
    return {FormatDateTime(QStringLiteral("t"), Clock::now()),
            table.cell(TodoColumn::Category, row), table.cell(TodoColumn::Notes, row),
            table.cell(TodoColumn::Done, row), QStringLiteral("No")};
}

Outcome MoveBetweenLists(TaskStore& tasks, List from, int sourceRow, int targetRow, int date)
{
    Outcome outcome;
    const List to = from == List::Day ? List::Todo : List::Day;
    GridTable& source = listOf(tasks, from);
    GridTable& target = listOf(tasks, to);
    if (!isDataRow(source, sourceRow) || !isDataRow(target, targetRow) ||
        source.cell(0, sourceRow).isEmpty())
        return outcome;

    // Source and target are different tables, so this insertion does not shift sourceRow. The
    // texts are copied before the source row is removed.
    target.insertRow(targetRow);
    if (to == List::Todo) {
        target.setRow(targetRow, {source.cell(DayColumn::Category, sourceRow),
                                  source.cell(DayColumn::Notes, sourceRow),
                                  source.cell(DayColumn::Done, sourceRow)});
    } else {
        target.setRow(targetRow, DatedTexts(tasks, from, sourceRow));
    }
    // With 2 rows, the headings and one task, the task row is only emptied. A list without a data
    // row could not take a drop, since targetRow has to be a data row.
    if (sourceRow == 1 && source.rowCount() == 2)
        source.setRow(sourceRow, {});
    else
        source.removeRow(sourceRow);

    outcome.moved = true;
    // One of the two lists is the to-do list whichever way the task goes, so it has changed in
    // both cases.
    outcome.todoChanged = true;
    runSaving(outcome, [&] { tasks.writeToStore(date); });
    return outcome;
}

Outcome MoveWithinList(TaskStore& tasks, List list, int sourceRow, int targetRow, int date)
{
    Outcome outcome;
    GridTable& table = listOf(tasks, list);
    if (!isDataRow(table, sourceRow) || !isDataRow(table, targetRow) || sourceRow == targetRow)
        return outcome;
    table.moveRow(sourceRow, targetRow);
    outcome.moved = true;
    outcome.todoChanged = list == List::Todo;
    outcome.selectedRow = targetRow;
    runSaving(outcome, [&] { tasks.writeToStore(date); });
    return outcome;
}

Outcome MoveToDate(TaskStore& tasks, List from, int sourceRow, int oldDate, int newDate)
{
    Outcome outcome;
    const GridTable& source = listOf(tasks, from);
    if (!isDataRow(source, sourceRow) || source.isRowEmpty(sourceRow))
        return outcome;

    // The texts have to be read first, because the row leaves its list during moveTask.
    const QStringList texts = DatedTexts(tasks, from, sourceRow);
    runSaving(outcome, [&] { tasks.moveTask(from, sourceRow, oldDate, newDate, texts); });

    outcome.moved = true;
    outcome.todoChanged = from == List::Todo;
    return outcome;
}

} // namespace TaskRowMoves
