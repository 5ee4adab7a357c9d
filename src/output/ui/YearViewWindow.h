#pragma once

#include "widgets/MonthCalendar.h"

#include <QDate>
#include <QDialog>
#include <QIcon>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

// "12-month Calendar": the twelve months of one year in 4 columns and 3 rows, each day
// coloured like the main window's calendars. The selection moves the main window's selected
// date with it; a double-click on a day or Esc closes the view.
class YearViewWindow final : public QDialog
{
    Q_OBJECT
public:
    // What the view asks of the main window.
    struct Hooks
    {
        // The colours of a day of a calendar's own month.
        MonthCalendar::CellColorizer cellColors;
        // The background of a calendar showing the month of the date.
        std::function<QColor(const QDate&)> calendarBackground;
        // The main window takes the date and runs its date-change handling.
        std::function<void(const QDate&)> selectDate;
        // The main window's status bar text.
        std::function<QString()> statusText;
        // The filter dialog, modally.
        std::function<void()> showFilters;
        std::function<bool()> filtersActive;
        QIcon filterOnIcon;
        QIcon filterOffIcon;
        // Prints the tasks of the year; without it the view has no Print button.
        std::function<void(int year)> print;
    };

    YearViewWindow(const QDate& selected, Qt::DayOfWeek firstDay, int calendarFontSize, Hooks hooks,
                   QWidget* parent = nullptr);
    ~YearViewWindow() override;

    int year() const { return m_year; }
    // The calendar of the month (1 to 12).
    MonthCalendar* calendar(int month) const { return m_calendars.at(month - 1); }
    MonthCalendar* currentCalendar() const { return m_current; }
    QDate selectedDate() const;

    void done(int result) override;

    QPushButton* m_priorButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_todayButton = nullptr;
    QPushButton* m_filterButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QStatusBar* m_statusBar = nullptr;

public Q_SLOTS:
    void priorYear();
    void nextYear();
    void goToToday();
    void showFilters();
    // Lays the twelve calendars out in the client area.
    void resizeCalendars();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // All twelve calendars show the year; each keeps its day, cut back to the month's length.
    void showYear(int year);
    // The calendar becomes the current one and the main window follows its date.
    void selectionChanged(MonthCalendar* calendar);
    void setCurrentDate(const QDate& date);
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void updateFilterButton();
    void updateCaption();

    Hooks m_hooks;
    std::array<MonthCalendar*, 12> m_calendars{};
    MonthCalendar* m_current = nullptr;
    QWidget* m_buttonRow = nullptr;
    QWidget* m_area = nullptr;
    int m_year = 0;
    int m_fontSize = 8;
    bool m_drawReady = true;
    bool m_closed = false;
};
