#pragma once

#include "store/GridTable.h"
#include "store/TaskStore.h"

#include <QDate>
#include <QMainWindow>

#include <memory>

class CalendarColouring;
class CalendarPanel;
class FilterState;
class GridTableModel;
class MainActions;
class QLabel;
class QSplitter;
class QTableView;
class QToolBar;
class ShadowLabel;
class TaskFinder;
class TaskListCommands;
class TfrmFind;
class TimerPool;
class TpopDBRichEdit;

// The organiser's main window: it owns every task table for the life of the process, builds
// the regions of the window, runs the periodic triggers and saves both task files on every
// way out.
class TfrmMain final : public QMainWindow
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

    explicit TfrmMain(FilterState& filter, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Loads the task files. False when the program must end; the reason has been shown.
    bool FormCreate();

    // File › Exit, Alt+X and the tray's "Exit Orvenda": save everything and end.
    void SayGoodBye();
    // The end of the user's session: save everything and let the close go through.
    void WMQueryEndSession();
    // A second start asked this window to come forward.
    void comeForward();

    TaskStore& tasks() { return m_tasks; }
    GridTable& gridHoliday() { return m_gridHoliday; }
    MainActions& actions() { return *m_actions; }
    TaskListCommands& commands() { return *m_commands; }
    TimerPool& timerPool() { return *m_timerPool; }
    QDate selectedDate() const;
    // Today: cal2 shows the date and is the selected calendar.
    void selectDate(const QDate& date);
    // Moves the selected calendar to the date.
    void changeDate(const QDate& date);

    void UpdateLabels();
    void UpdateStatusClock();
    bool exitRequested() const { return m_exitRequested; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildRegions();
    QWidget* buildDayArea();
    QWidget* buildTodoArea();
    QTableView* makeGrid(GridTableModel* model, const QString& name);
    void createTriggers();
    void connectActions();
    void FormShow();
    void versionCheckReminder();
    void AutoBackup();
    void refreshLists();
    // The selected date changed: refill the day list, headings, a pending find hit.
    void cal1DateChange();
    void connectNavigation();
    void connectListCommands();
    bool handleKey(QKeyEvent* event, bool inDay);
    void openFind();
    void findNext(const QString& text, bool wholeWord, bool matchCase, bool down);
    void showSelectedNotes();
    void TurnOffAlarmSignals();
    // Sorts and saves the store and saves the to-do list, swallowing errors: the program must
    // always be able to end.
    void saveBothQuietly();
    bool hideToTray();

    // Periodic handlers.
    void Timer1Timer();
    void tmPanelColorTimer();
    void Timer2Timer();
    void tmPopupTimer();
    void HourlyChime();

    FilterState& m_filter;
    TaskStore m_tasks;
    GridTable m_gridHoliday{1, 2};
    GridTable m_gridPrint{5, 2};

    std::unique_ptr<CalendarColouring> m_colouring;
    std::unique_ptr<TaskFinder> m_finder;
    TfrmFind* m_findDialog = nullptr;
    TaskListCommands* m_commands = nullptr;
    MainActions* m_actions = nullptr;
    TimerPool* m_timerPool = nullptr;
    GridTableModel* m_dayModel = nullptr;
    GridTableModel* m_todoModel = nullptr;

    QWidget* pnlTop = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QSplitter* pnlTasks = nullptr;
    CalendarPanel* pnlCalendars = nullptr;
    ShadowLabel* lblDate = nullptr;
    QTableView* gridDay = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QWidget* pnlMemo = nullptr;
    TpopDBRichEdit* memWhat = nullptr;
    QWidget* pnlTodo = nullptr;
    ShadowLabel* EsLabel1 = nullptr;
    QTableView* gridNonday = nullptr;
    QToolBar* ToolBar3 = nullptr;
    QLabel* statusText = nullptr;

    bool m_loaded = false;
    bool m_shownOnce = false;
    bool m_exitRequested = false;
    bool m_alarmShowing = false;
    bool m_shadowsOn = true;
};
