#pragma once

#include <QDate>
#include <QPoint>
#include <QStringList>

class FilterState;
class GridTable;

// The popup summary of a calendar day: when the pointer rests on a day cell, the day's holiday
// and tasks are shown over the task area. This holds the rules; the main window shows them.
class PopupSummary final
{
public:
    // The lines of the day's tasks (those the filter shows): the pending ones, then the
    // completed ones, each section headed by its count.
    static QStringList FillPopupBox(const GridTable& store, const FilterState& filter,
                                    const QDate& date);

    // A calendar reported the pointer at `pos` over the day `cell` (invalid: no day) of the
    // calendar numbered `calendar`. True when the popup must be hidden now.
    bool cal2MouseMove(int calendar, const QDate& cell, const QPoint& pos, bool popupVisible);
    // One 120 ms tick: the date to show when the countdown has just run out on a day, else an
    // invalid date.
    QDate tmPopupTimer();

    void setEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }

private:
    bool m_enabled = true;
    int m_calendar = -1;
    QDate m_lastCell;
    bool m_hasLastCell = false;
    QPoint m_last;
    int m_countdown = 0;
};
