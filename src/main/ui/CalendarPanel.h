#pragma once

#include "widgets/MonthCalendar.h"

#include <QDate>
#include <QMimeData>
#include <QWidget>

#include <array>
#include <functional>

class QMenu;
class QToolBar;

// The left part of the main window: the month calendars cal1 to cal4, two by two, for four
// consecutive months, and the navigation bar pnlNav with tbMonthNav at the bottom. One
// calendar is the selected one; its date is the selected date.
class CalendarPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarPanel(QToolBar* monthNav, QWidget* parent = nullptr);

    QDate selectedDate() const;
    int selectedIndex() const { return m_selected; }
    MonthCalendar* calendar(int index) const { return m_cals.at(index); }

    // Today: cal2 becomes the selected calendar with the date, the others around it.
    void showOnSecond(const QDate& date);
    // Makes calendar `index` the selected one with the date and realigns the others.
    void selectCalendar(int index, const QDate& date);
    // Moves the selected calendar to the date and realigns the others; the same date again
    // recolours all four.
    void setSelectedDate(const QDate& date);
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    void setCellColorizer(const MonthCalendar::CellColorizer& colorizer);
    void setDayDescriber(const MonthCalendar::DayDescriber& describer);
    // The background of a whole calendar (and its weekday headings) for the month it shows.
    void setBackgroundRule(std::function<QColor(const QDate& shown)> rule);
    // ChangeCalFonts: labels, weekday headings and day numbers of all four calendars.
    void setCalendarFont(const QFont& font);
    // Recolours every calendar, or only the selected one: the days whose colours changed are
    // painted again.
    void ColorAllCalendars(bool all = true);
    void resizeCalendars();
    // The menu each calendar opens on a right-click or the menu key (popPopup).
    void setPopupMenu(QMenu* menu) { m_popupMenu = menu; }

Q_SIGNALS:
    // The selected date changed by a click on a calendar.
    void dateSelected(const QDate& date);
    void dayDoubleClicked(const QDate& date);
    void taskDropped(int calendarIndex, const QDate& date, const QMimeData* data);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void select(int index);
    // Sets the other calendars from the selected one, month by month outward, then recolours
    // them or (after a move of the date) only brings their backgrounds up to date.
    void updateAppropriateMonth(bool recolour = true);

    std::array<MonthCalendar*, 4> m_cals{};
    QWidget* m_nav = nullptr;
    QToolBar* m_monthNav = nullptr;
    QMenu* m_popupMenu = nullptr;
    std::function<QColor(const QDate&)> m_backgroundRule;
    int m_selected = 1;
    bool m_syncing = false;
};
