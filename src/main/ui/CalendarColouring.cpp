/*
 * Works out the colours of single calendar days and of whole calendars from the colour options,
 * the task table and the filter. read() has to run before the colours are used, because until then
 * the colour members are invalid QColor objects. cellColors() looks the day up afresh on each call
 * and keeps no result.
 */
#include "main/ui/CalendarColouring.h"

#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "settings/OptionValues.h"
#include "store/StoreTables.h"

CalendarColouring::CalendarColouring(const GridTable& store, const FilterState& filter)
    : m_store(store), m_filter(filter)
{}

// The lowest byte is red and the third is blue, so 0x0080FF gives red 255, green 128, blue 0.
// Higher bits are dropped.
QColor CalendarColouring::toQColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void CalendarColouring::read(const OptionValues& options)
{
    m_done = options.value(Opt::DoneColor);
    m_notDone = options.value(Opt::NotDoneColor);
    m_holiday = options.value(Opt::HolidayColor);
    m_month = options.value(Opt::MonthColor);
    m_doneFG = toQColor(options.value(Opt::DoneColorFG));
    m_doneBG = toQColor(options.value(Opt::DoneColorBG));
    m_notDoneFG = toQColor(options.value(Opt::NotDoneColorFG));
    m_notDoneBG = toQColor(options.value(Opt::NotDoneColorBG));
    m_holidayFG = toQColor(options.value(Opt::HolidayColorFG));
    m_holidayBG = toQColor(options.value(Opt::HolidayColorBG));
    m_monthBG = toQColor(options.value(Opt::MonthColorBG));
}

MonthCalendar::CellColors CalendarColouring::cellColors(const QDate& date) const
{
    MonthCalendar::CellColors colors;
    // Later cases overwrite earlier ones: holiday first, then tasks, then today.
    if (m_holiday && m_holidayNames && !m_holidayNames(date).isEmpty())
        colors = {m_holidayFG, m_holidayBG, false};
    const int serial = DateSerial::fromDate(date);
    const bool hasNotDone =
        m_notDone && FindDayDoneState(m_store, serial, false, true, m_filter) == 2;
    // A day already marked not done skips this second look-up, so not done wins over done.
    const bool hasDone =
        !hasNotDone && m_done && FindDayDoneState(m_store, serial, true, false, m_filter) == 1;
    if (hasNotDone) {
        colors = {m_notDoneFG, m_notDoneBG, false};
    } else if (hasDone) {
        colors = {m_doneFG, m_doneBG, false};
    }
    // The clock is asked only while no valid day has been set.
    if (date == (m_today.isValid() ? m_today : Clock::today()))
        colors = {Qt::black, QColor(0x00, 0xFF, 0x00), false};
    return colors;
}

QColor CalendarColouring::calendarBackground(const QDate& shown, const QColor& buttonFace) const
{
    const QDate today = Clock::today();
    if (m_month && shown.year() == today.year() && shown.month() == today.month())
        return m_monthBG;
    return buttonFace;
}
