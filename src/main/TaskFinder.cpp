/*
 * Steps through the store's rows from a remembered position and reports one matching row per call.
 * FindNext tests the rows with isHit; hitAt returns the hit and also keeps it as pending, so that
 * pendingDayRow can later look up the same task in the day list. A search that runs out puts the
 * position back at the end it started from and sets a restart flag for the opposite direction.
 */
#include "main/TaskFinder.h"

#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <algorithm>

QDate TaskFinder::Result::qdate() const
{
    // Without a hit the serial is still 0, which must not be converted into a real date.
    return found() ? DateSerial::toDate(date) : QDate();
}

TaskFinder::TaskFinder(const GridTable& store, const FilterState& filter)
    : m_store(store), m_filter(filter)
{}

void TaskFinder::Open()
{
    m_position = 0;
}

TaskFinder::Result TaskFinder::FindNext(const QString& text, bool wholeWord, bool matchCase,
                                        bool down)
{
    const int last = m_store.rowCount() - 1;
    if (down) {
        // A backward search that ran out left the position on the last row. Without this reset a
        // forward search would test that row alone.
        if (m_restartForward) {
            m_position = 0;
            m_restartForward = false;
        }
        // Row 0 is the header row, never a task.
        for (int row = std::max(m_position, 1); row <= last; ++row) {
            if (isHit(row, text, wholeWord, matchCase)) {
                // The next step down starts past this hit. After a hit in row 5 the position is 6,
                // so a step up tests row 6, if there is one, and then row 5 again.
                m_position = row + 1;
                return hitAt(row, false);
            }
        }
        m_position = 0;
        m_restartBackward = true;
    } else {
        // A forward search that ran out left the position at 0, from where the loop below would
        // test nothing.
        if (m_restartBackward) {
            m_position = last;
            m_restartBackward = false;
        }
        // The store may have shrunk since the position was set.
        for (int row = std::min(m_position, last); row >= 1; --row) {
            if (isHit(row, text, wholeWord, matchCase)) {
                m_position = row - 1;
                return hitAt(row, true);
            }
        }
        m_position = last;
        m_restartForward = true;
    }
    // The default storeRow of -1 makes found() false. An earlier pending hit is left as it was.
    Result none;
    none.message = NotFoundText(text, down);
    return none;
}

void TaskFinder::clearPendingHit()
{
    m_pending = Result();
}

int TaskFinder::pendingDayRow(const GridTable& day) const
{
    if (!m_pending.found())
        return -1;
    // Store rows and day-list rows are numbered differently, so the hit is looked up by its texts.
    return FindDayRow(day, m_filter, m_pending.time, m_pending.category, m_pending.notes,
                      m_pending.selectLast);
}

int TaskFinder::FindDayRow(const GridTable& day, const FilterState& filter, const QString& time,
                           const QString& category, const QString& notes, bool last)
{
    const auto matches = [&](int row) {
        return day.cell(DayColumn::Time, row) == time &&
               day.cell(DayColumn::Category, row) == category &&
               day.cell(DayColumn::Notes, row) == notes &&
               filter.PassesFilter(day.cell(DayColumn::Done, row), category);
    };
    // Several rows can hold the same three texts; the end the loop starts from decides which of
    // them is taken.
    if (last) {
        for (int row = day.rowCount() - 1; row >= 1; --row)
            if (matches(row))
                return row;
    } else {
        for (int row = 1; row < day.rowCount(); ++row)
            if (matches(row))
                return row;
    }
    return -1;
}

QString TaskFinder::NotFoundText(const QString& text, bool down)
{
    return QStringLiteral("Could not find \"") + text +
           QStringLiteral("\" in any calendar task. ") +
           (down ? QStringLiteral("Search reset to first task date")
                 : QStringLiteral("Search reset to last task date"));
}

void TaskFinder::ShowNotFound(const QString& message)
{
    MessageBoxes::instance().show(MessageBoxes::Kind::Error, QStringLiteral("Error"), message);
}

bool TaskFinder::isHit(int row, const QString& text, bool wholeWord, bool matchCase) const
{
    // An empty text would match every row; the find dialog never sends one.
    if (text.isEmpty())
        return false;
    return m_filter.PassesFilter(m_store.cell(StoreColumn::Done, row),
                                 m_store.cell(StoreColumn::Category, row)) &&
           TextMatches(m_store.cell(StoreColumn::Notes, row), wholeWord, matchCase, text);
}

TaskFinder::Result TaskFinder::hitAt(int row, bool backward)
{
    Result hit;
    hit.storeRow = row;
    hit.date = RowDate(m_store, row);
    hit.time = m_store.cell(StoreColumn::Time, row);
    hit.category = m_store.cell(StoreColumn::Category, row);
    hit.notes = m_store.cell(StoreColumn::Notes, row);
    hit.selectLast = backward;
    m_pending = hit;
    return hit;
}
