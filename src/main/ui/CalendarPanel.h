#pragma once

#include <QDate>
#include <QWidget>

#include <array>

class QCalendarWidget;
class QToolBar;

// The left part of the main window: the month calendars cal1 to cal4, two by two, for four
// consecutive months, and the navigation bar pnlNav with tbMonthNav at the bottom.
class CalendarPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarPanel(QToolBar* monthNav, QWidget* parent = nullptr);

    QDate selectedDate() const;
    // Shows the date on cal2 with the neighbouring months around it.
    void setSelectedDate(const QDate& date);
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    void resizeCalendars();
    QCalendarWidget* calendar(int index) const { return m_cals.at(index); }

Q_SIGNALS:
    void dateSelected(const QDate& date);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void alignAround(int selected, const QDate& date);

    std::array<QCalendarWidget*, 4> m_cals{};
    QWidget* m_nav = nullptr;
    QToolBar* m_monthNav = nullptr;
    int m_selected = 1;
    bool m_syncing = false;
};
