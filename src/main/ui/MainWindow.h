#pragma once

#include "main/ui/SizeBarFlash.h"
#include "store/GridTable.h"
#include "store/TaskStore.h"
#include "tasks/HolidayCalendar.h"

#include <QDate>
#include <QFont>
#include <QMainWindow>

#include <functional>
#include <memory>

class AfterFirstPaint;
class AlarmCenter;
class CalendarColouring;
class CalendarPanel;
class FilterState;
class GridTableModel;
class MainActions;
class MainDialogs;
class MainKeyboard;
class OptionValues;
class RecordCommands;
class ScreenPositions;
class SeriesCommands;
class QLabel;
class QSplitter;
class QTableView;
class QToolBar;
class ShadowLabel;
class StoreStart;
class TaskDragController;
class TaskGrid;
class TaskFinder;
class TaskListCommands;
struct TaskViews;
class FilterDialog;
class FindDialog;
class OptionsDialog;
class OutputCommands;
class TimerPool;
class NotesEdit;

// The organiser's main window: it owns every task table for the life of the process, builds
// the regions of the window, runs the periodic triggers and saves both task files on every
// way out.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    // The periodic triggers, in the order they are created.
    enum Trigger
    {
        AlarmScanTrigger,
        PanelFlashTrigger,
        LayoutTrigger,
        PopupTrigger,
        StatusClockTrigger,
        ChimeTrigger
    };

    MainWindow(FilterState& filter, OptionValues& options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Loads the task files. False when the program must end; the reason has been shown.
    bool loadAndBuild();

    // File › Exit, Alt+X and the tray's "Exit Orvenda": save everything and end.
    void SayGoodBye();
    // The end of the user's session (or SIGTERM): save everything and end, also while a dialog
    // or a message box is open.
    void endSession();
    // What ends the program at the end of the session (tests put a recorder in its place).
    void setProgramEnd(std::function<void()> end) { m_endProgram = std::move(end); }
    // A second start asked this window to come forward.
    void comeForward();

    TaskStore& tasks() { return m_tasks; }
    StoreStart& storeStart() { return *m_storeStart; }
    GridTable& gridHoliday() { return m_gridHoliday; }
    MainActions& actions() { return *m_actions; }
    TaskListCommands& commands() { return *m_commands; }
    SeriesCommands& series() { return *m_series; }
    RecordCommands* records() const { return m_records; }
    OutputCommands& output() { return *m_output; }
    TimerPool& timerPool() { return *m_timerPool; }
    AlarmCenter& alarms() { return *m_alarms; }
    QDate selectedDate() const;
    // The task lists as the helpers that change the tables beneath them see them (the
    // import, the archives, orvenda-cli's changes).
    TaskViews taskViews();
    // The to-do list, where an import puts new to-dos in at the current row.
    const QTableView* todoList() const;
    // While the user is in the middle of a change the lists do not hold yet: typing in the
    // notes panel that is not written back, or a task row being dragged.
    bool isEditing() const;
    // Today: cal2 shows the date and is the selected calendar.
    void selectDate(const QDate& date);
    // Moves the selected calendar to the date.
    void changeDate(const QDate& date);

    void UpdateLabels();
    void UpdateStatusClock();

    // Takes the options over (at show and after every close of the options dialog).
    void ReadSettings();
    // Title fonts, shadows, week start and hints.
    void ApplySettings(bool shadows);
    // File › Options: the options dialog, modally, then ReadSettings.
    void showOptions();
    // The filter dialog, modally, then the filter indicator.
    void showFilters();
    // "FILTERS ON", the tool button image and the light yellow heading panel.
    void updateFilterIndicator();
    // The options and filter dialogs, built on first use (see MainDialogs).
    MainDialogs& dialogs() { return *m_dialogs; }
    // The holidays on a date (joined names), empty when there is none.
    void setHolidayNames(std::function<QString(const QDate&)> names);
    QString holidayNamesOf(const QDate& date) const;
    // Reads "holiday.grd" (when it exists) into gridHoliday and repaints the calendars.
    void reloadHolidays();
    // The Holidays command: the holiday list dialog, modally, then reloadHolidays.
    void showHolidays();
    // The 12-month calendar, modally; it moves the selected date with it.
    void showYearView();
    const SizeBarFlash& sizeBarFlash() const { return m_flash; }
    ScreenPositions& screenPositions() { return *m_positions; }
    // The font of printing and export (the print font of the options).
    QFont printFont() const { return m_printFont; }
    bool exitRequested() const { return m_exitRequested; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildRegions();
    QWidget* buildDayArea();
    QWidget* buildTodoArea();
    void createTriggers();
    void connectActions();
    void onFirstShow();
    // The start's work that the first frame does not show (the tray icon, the weekday archive
    // once the whole store is in), run once by AfterFirstPaint.
    void finishStart();
    // Refills the day list and, unless only the date moved, the to-do list.
    void refreshLists(bool todoToo = true);
    // The selected date changed: refill the day list, headings, a pending find hit. A move to
    // another date leaves the to-do list alone; a refill of the same date (tables changed
    // behind the window, filters, options) refills it too.
    void onDateChanged(bool dateMoved = false);
    void connectNavigation();
    void connectListCommands();
    // The lists, headings and calendars follow a change of the tables.
    void showChangedTasks(bool allCalendars);
    void openFind();
    void findNext(const QString& text, bool wholeWord, bool matchCase, bool down);
    void showSelectedNotes();
    // The notes panel lost the focus: its text becomes the notes of its row.
    void storeEditedNotes();
    void connectSettings();
    // The helpers the window builds, each handed the controls and commands it uses.
    AlarmCenter* makeAlarmCenter();
    OutputCommands* makeOutputCommands();
    RecordCommands* makeRecordCommands();
    void setUpOptionsDialog(OptionsDialog& options);
    void setUpFilterDialog(FilterDialog& filters);
    void connectResizeMenu();
    void connectDragging();
    void setListFont(const QFont& font);
    void setRowHeight(int pixels);
    void recolourCalendars();
    void hideCalendar();
    void TurnOffAlarmSignals();
    // Sorts and saves the store and saves the to-do list, swallowing errors: the program must
    // always be able to end.
    void saveBothQuietly();
    // The window layout and the print font, written at every orderly end; errors ignored.
    void saveLayoutQuietly();
    bool hideToTray();

    void onLayoutTick();

    FilterState& m_filter;
    OptionValues& m_options;
    TaskStore m_tasks;
    // Declared after the store it fills, so that it goes first.
    std::unique_ptr<StoreStart> m_storeStart;
    GridTable m_gridHoliday{1, 2};
    HolidayCalendar m_holidayCalendar;

    std::unique_ptr<CalendarColouring> m_colouring;
    std::unique_ptr<TaskFinder> m_finder;
    std::unique_ptr<ScreenPositions> m_positions;
    QFont m_printFont;
    FindDialog* m_findDialog = nullptr;
    MainDialogs* m_dialogs = nullptr;
    AfterFirstPaint* m_afterFirstPaint = nullptr;
    std::function<QString(const QDate&)> m_holidayNames;
    std::function<void()> m_endProgram;
    SizeBarFlash m_flash;
    int m_memoRow = 1;
    TaskListCommands* m_commands = nullptr;
    SeriesCommands* m_series = nullptr;
    RecordCommands* m_records = nullptr;
    OutputCommands* m_output = nullptr;
    TaskDragController* m_drags = nullptr;
    MainKeyboard* m_keyboard = nullptr;
    MainActions* m_actions = nullptr;
    TimerPool* m_timerPool = nullptr;
    AlarmCenter* m_alarms = nullptr;
    GridTableModel* m_dayModel = nullptr;
    GridTableModel* m_todoModel = nullptr;

    QWidget* pnlTop = nullptr;
    QToolBar* mainToolBar = nullptr;
    QSplitter* pnlTasks = nullptr;
    QSplitter* sbTodo = nullptr;
    QSplitter* sbMemo = nullptr;
    CalendarPanel* pnlCalendars = nullptr;
    ShadowLabel* lblDate = nullptr;
    TaskGrid* gridDay = nullptr;
    QToolBar* dayToolBar = nullptr;
    QWidget* pnlMemo = nullptr;
    NotesEdit* memWhat = nullptr;
    QWidget* pnlTodo = nullptr;
    ShadowLabel* todoHeading = nullptr;
    TaskGrid* gridNonday = nullptr;
    QToolBar* todoToolBar = nullptr;
    QLabel* statusText = nullptr;

    bool m_loaded = false;
    bool m_shownOnce = false;
    bool m_exitRequested = false;
    bool m_alarmShowing = false;
    bool m_shadowsOn = true;
    // The shadow setting the headings took last (the filter dialog's title follows it).
    bool m_titleShadows = true;
};
