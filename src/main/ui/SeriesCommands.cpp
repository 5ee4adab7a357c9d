/*
 * Turns edits of day-list rows into edits of the series behind them. A row index is first
 * translated to a store row for the selected date, then m_edit does the work on the store. change,
 * undo and apply all end in finished(), which refills the day list and signals the window;
 * joinRepeat, hold and relink don't, so their callers see to the display.
 */
#include "main/ui/SeriesCommands.h"

#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "store/FileError.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "tasks/SeriesRequest.h"

SeriesCommands::SeriesCommands(TaskStore& tasks, std::function<QDate()> selectedDate,
                               QObject* parent)
    : QObject(parent), m_tasks(tasks), m_selectedDate(std::move(selectedDate)), m_edit(tasks)
{}

int SeriesCommands::storeRowOfDayRow(int dayRow) const
{
    return SeriesEdit::storeRowOfDayRow(m_tasks, DateSerial::fromDate(m_selectedDate()), dayRow);
}

std::optional<SeriesEdit::Membership> SeriesCommands::seriesOfDayRow(int dayRow)
{
    const int row = storeRowOfDayRow(dayRow);
    if (row < 0)
        return std::nullopt;
    return m_edit.seriesOf(row);
}

// A refusal hides a note, and an outcome with neither shows nothing.
void SeriesCommands::tell(const SeriesEdit::Outcome& outcome)
{
    if (!outcome.refusal.isEmpty())
        ErrorBox(outcome.refusal);
    else if (!outcome.note.isEmpty())
        InfoBox(outcome.note);
}

// The day list is refilled before changed() goes out, so whoever handles the signal already finds
// the new rows there.
void SeriesCommands::finished()
{
    m_tasks.readFromStore(DateSerial::fromDate(m_selectedDate()));
    Q_EMIT undoAvailable(m_edit.canUndo());
    Q_EMIT changed();
}

SeriesCommands::Outcome SeriesCommands::change(int dayRow, const SeriesEdit::Change& change,
                                               SeriesEdit::Verb verb,
                                               const std::optional<QDate>& seriesEnd)
{
    const int row = storeRowOfDayRow(dayRow);
    if (row < 0)
        return Outcome::NotSeries;
    const auto membership = m_edit.seriesOf(row);
    if (!membership)
        return Outcome::NotSeries;
    // Picking the end the series already has is no change: with a last date of 30 June, 30 June
    // gives false and 31 July gives true.
    const bool endMoves = seriesEnd && seriesEnd->isValid() && *seriesEnd != membership->lastDate;
    if (change.isEmpty() && !endMoves)
        return Outcome::NotSeries;
    // When only the end moves, no question is asked and this value goes unused.
    SeriesEdit::Scope scope = SeriesEdit::Scope::One;
    if (!change.isEmpty()) {
        const auto chosen = SeriesEdit::askScope(
            verb, m_tasks.store().cell(StoreColumn::Notes, row), membership->tasks);
        if (!chosen)
            return Outcome::Cancelled;
        scope = *chosen;
    }
    // Taken before anything is changed: moving the end can shift store rows, so the task is then
    // found again by its date and these cells instead of by its old row number.
    const QStringList cells = m_tasks.day().row(dayRow);
    const int date = DateSerial::fromDate(m_selectedDate());
    try {
        // The end first, so that a change of the later tasks finds the series as it ends.
        if (endMoves)
            tell(m_edit.endOn(row, *seriesEnd));
        if (!change.isEmpty()) {
            const int now = endMoves ? SeriesEdit::storeRowOf(m_tasks, date, cells) : row;
            if (now > 0)
                tell(m_edit.apply(now, change, scope, endMoves));
        }
    } catch (const FileError& e) {
        ErrorBox(e.message());
    }
    // Also reached after a file error, so that the list shows what the store holds by then.
    finished();
    return Outcome::Done;
}

void SeriesCommands::joinRepeat(const QString& uid, const QStringList& dayCells)
{
    if (uid.isEmpty())
        return;
    const int row =
        SeriesEdit::storeRowOf(m_tasks, DateSerial::fromDate(m_selectedDate()), dayCells);
    if (row < 0)
        return;
    try {
        m_edit.join(uid, row);
    } catch (const FileError& e) {
        ErrorBox(e.message());
    }
}

std::optional<SeriesEdit::Held> SeriesCommands::hold(int dayRow)
{
    const int row = storeRowOfDayRow(dayRow);
    return row < 0 ? std::nullopt : m_edit.hold(row);
}

void SeriesCommands::relink(const SeriesEdit::Held& held, const QStringList& dayCells)
{
    try {
        m_edit.relink(held, dayCells);
    } catch (const FileError& e) {
        ErrorBox(e.message());
    }
}

void SeriesCommands::undo()
{
    try {
        tell(m_edit.undo());
    } catch (const FileError& e) {
        ErrorBox(e.message());
    }
    finished();
}

// Nothing is asked or shown here: the outcome goes back to the caller in the result, and the
// window refreshes whatever that result is.
StoreCommandResult SeriesCommands::apply(const SeriesRequest& request)
{
    const StoreCommandResult result = request.apply(m_tasks, m_edit);
    finished();
    return result;
}
