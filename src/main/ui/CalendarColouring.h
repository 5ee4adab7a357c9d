#pragma once

#include "settings/Options.h"
#include "widgets/MonthCalendar.h"

#include <QColor>

#include <functional>

class FilterState;
class GridTable;
class OptionValues;

// The colours of a calendar day: today, days with done and not-done tasks, holidays and the
// current month, as the colour options say.
class CalendarColouring final
{
public:
    // The names of the holidays on a date, empty when there is none.
    using HolidayNames = std::function<QString(const QDate&)>;

    CalendarColouring(const GridTable& store, const FilterState& filter);

    // Takes the colour options over.
    void read(const OptionValues& options);
    void setHolidayNames(HolidayNames names) { m_holidayNames = std::move(names); }
    // The day drawn as today. Asking the clock for every cell costs a time-zone look-up each;
    // the window sets it when it recolours and when the date rolls over.
    void setToday(const QDate& today) { m_today = today; }
    QDate today() const { return m_today; }
    // The colours of a day of a calendar's own month (cal1DrawCell).
    MonthCalendar::CellColors cellColors(const QDate& date) const;
    // The background of a whole calendar showing the month of the date.
    QColor calendarBackground(const QDate& shown, const QColor& buttonFace) const;

    bool doneMarked() const { return m_done; }
    bool notDoneMarked() const { return m_notDone; }

    static QColor toQColor(TColor color);

private:
    const GridTable& m_store;
    const FilterState& m_filter;
    HolidayNames m_holidayNames;
    QDate m_today;
    bool m_done = true;
    bool m_notDone = true;
    bool m_holiday = true;
    bool m_month = false;
    QColor m_doneFG, m_doneBG, m_notDoneFG, m_notDoneBG, m_holidayFG, m_holidayBG, m_monthBG;
};
