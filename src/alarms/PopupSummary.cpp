/*
 * Builds the text of a day's task summary and times when it pops up over a calendar. cal2MouseMove
 * notes the cell under the mouse and starts a countdown, which tmPopupTimer lowers by one per call
 * until it hands back the date to show. FillPopupBox turns a date into lines, pending tasks before
 * completed ones.
 */
#include "alarms/PopupSummary.h"

#include "platform/DateSerial.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <QtGlobal>

QStringList PopupSummary::FillPopupBox(const GridTable& store, const FilterState& filter,
                                       const QDate& date)
{
    QStringList lines;
    const int first = FindFirstRowOfDate(store, DateSerial::fromDate(date), filter);
    if (first <= 0)
        return lines;
    const int count = CountRowsOfDate(store, first, filter);
    // Keeps the walks below inside the table even if the count reaches past its end.
    const int end = qMin(first + count, store.rowCount());
    int pending = 0;
    int completed = 0;
    for (int row = first; row < end; ++row)
        (store.cell(4, row) == QLatin1String("Yes") ? completed : pending)++;
    const QChar tab(u'\t');
    if (pending > 0) {
        lines << QString::number(pending) + tab + QStringLiteral(" Pending tasks") << QString();
        for (int row = first; row < end; ++row)
            if (store.cell(4, row) != QLatin1String("Yes"))
                lines << store.cell(1, row) + tab + FirstLine(store.cell(3, row));
    }
    if (completed > 0) {
        if (pending > 0)
            lines << QString();
        lines << QString::number(completed) + tab + QStringLiteral(" Completed tasks") << QString();
        for (int row = first; row < end; ++row)
            if (store.cell(4, row) != QLatin1String("No"))
                lines << store.cell(1, row) + tab + FirstLine(store.cell(3, row));
    }
    return lines;
}

bool PopupSummary::cal2MouseMove(int calendar, const QDate& cell, const QPoint& pos,
                                 bool popupVisible)
{
    if (!m_enabled)
        return false;
    m_calendar = calendar;
    bool hide = false;
    // Moves of up to 6 pixels on both axes since the last call leave the popup up.
    if (qAbs(m_last.x() - pos.x()) > 6 || qAbs(m_last.y() - pos.y()) > 6) {
        hide = true;
        popupVisible = false;
    }
    m_last = pos;
    // Moving within the same cell does not restart the countdown.
    if (m_hasLastCell && cell == m_lastCell)
        return hide;
    m_lastCell = cell;
    m_hasLastCell = true;
    // With a popup still up the next day follows after 2 timer calls, otherwise after 10.
    m_countdown = popupVisible ? 2 : 10;
    return hide;
}

QDate PopupSummary::tmPopupTimer()
{
    // The countdown stops just below zero between days.
    if (m_countdown >= 0)
        --m_countdown;
    // Zero is passed once per countdown, as the next call goes to -1 and stays there, so a date is
    // returned a single time.
    if (!m_enabled || m_countdown != 0 || !m_lastCell.isValid())
        return {};
    return m_lastCell;
}
