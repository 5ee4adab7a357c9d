#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;

// Every command of the main window as an action: captions, shortcuts, hints and icons, and the
// menus and toolbars that show them in their fixed order. One action serves a command wherever
// it appears with the same caption; the window connects and enables them. All actions start
// disabled except fileExit.
class MainActions final : public QObject
{
    Q_OBJECT

public:
    explicit MainActions(QObject* parent = nullptr);

    // Registers the toolbar icons compiled into the library.
    static void initResources();

    QMenuBar* buildMenuBar(QWidget* parent);
    QToolBar* buildMainToolBar(QWidget* parent);
    QToolBar* buildDayToolBar(QWidget* parent);
    QToolBar* buildTodoToolBar(QWidget* parent);
    QToolBar* buildMonthNavBar(QWidget* parent);
    QMenu* buildDayContextMenu(QWidget* parent);
    QMenu* buildTodoContextMenu(QWidget* parent);
    QMenu* buildCalendarMenu(QWidget* parent);
    QMenu* buildTrayMenu(QWidget* parent);

    // The filter indicator: "FILTERS ON" and the filter-on image while filters are active,
    // "Filters" and the plain image otherwise.
    void setFiltersActive(bool active);

    // Every action made here, in creation order.
    QList<QAction*> allActions() const { return m_all; }

    // File menu
    QAction* find = nullptr;
    QAction* printRange = nullptr;
    QAction* exportDailyHtml = nullptr;
    QAction* exportDailyCsv = nullptr;
    QAction* exportTodoHtml = nullptr;
    QAction* exportTodoCsv = nullptr;
    QAction* exportICalendar = nullptr;
    QAction* publishWebCalendar = nullptr;
    QAction* dailyAlarms = nullptr;
    QAction* programOptions = nullptr;
    QAction* passwordList = nullptr;
    QAction* clepsa = nullptr;
    QAction* importFromOutlook = nullptr;
    QAction* backupData = nullptr;
    QAction* restoreData = nullptr;
    QAction* clearAllData = nullptr;
    QAction* fileHide = nullptr;
    QAction* fileExit = nullptr;

    // Edit menu
    QAction* undoSeriesChange = nullptr;
    QAction* insertNewTask = nullptr;
    QAction* editExistingTask = nullptr;
    QAction* deleteExistingTask = nullptr;
    QAction* insertNewTodo = nullptr;
    QAction* editExistingTodo = nullptr;
    QAction* deleteExistingTodo = nullptr;
    QAction* setAccessPassword = nullptr;
    QAction* setPasswordOptions = nullptr;

    // Navigate menu and month navigation bar
    QAction* nextHighlightedTask = nullptr;
    QAction* priorHighlightedTask = nullptr;
    QAction* nextMonth = nullptr;
    QAction* priorMonth = nullptr;
    QAction* nextYear = nullptr;
    QAction* priorYear = nullptr;
    QAction* goToToday = nullptr;

    // Resize menu
    QAction* calendarsWidth = nullptr;
    QAction* dayToTodoTasks = nullptr;
    QAction* dailyTasksNotes = nullptr;
    QAction* maximizeDailyTasks = nullptr;
    QAction* maximizeTodoTasks = nullptr;
    QAction* memorizeScreen = nullptr;
    QAction* restoreScreen = nullptr;

    // Tools menu
    QAction* viewCompletedTasks = nullptr;
    QAction* twelveMonthCalendar = nullptr;
    QAction* charts = nullptr;
    QAction* holidays = nullptr;
    QAction* categories = nullptr;
    QAction* abbreviations = nullptr;
    QAction* moveTasksForward = nullptr;

    // The menu bar's own "Filters" item
    QAction* filters = nullptr;

    // Help menu
    QAction* help = nullptr;
    QAction* homePage = nullptr;
    QAction* recommend = nullptr;
    QAction* versionCheck = nullptr;
    QAction* about = nullptr;

    // Main toolbar buttons without a menu item of the same kind
    QAction* filterTasks = nullptr;
    QAction* clepsaButton = nullptr;
    QAction* hideCalendarButton = nullptr;

    // Day list: toolbar and context menu
    QAction* markDayCompleted = nullptr;
    QAction* cloneDay = nullptr;
    QAction* toggleAlarm = nullptr;
    QAction* printDay = nullptr;
    QAction* dayAdd = nullptr;
    QAction* dayEdit = nullptr;
    QAction* dayDelete = nullptr;
    QAction* exportDayHtml = nullptr;
    QAction* exportDayCsv = nullptr;

    // To-do list: toolbar and context menu
    QAction* markTodoCompleted = nullptr;
    QAction* cloneTodo = nullptr;
    QAction* printTodo = nullptr;
    QAction* todoAdd = nullptr;
    QAction* todoEdit = nullptr;
    QAction* todoDelete = nullptr;
    QAction* exportTodoListHtml = nullptr;
    QAction* exportTodoListCsv = nullptr;

    // Calendars' popup menu (an exclusive pair)
    QAction* memPopupEnable = nullptr;
    QAction* memPopupDisable = nullptr;

    // Tray menu
    QAction* trayShowCalendar = nullptr;
    QAction* trayPasswordList = nullptr;
    QAction* trayMuteChimes = nullptr;
    QAction* exitOrvenda = nullptr;

private:
    QAction* make(const QString& name, const QString& text, const QString& hint = {},
                  const QKeySequence& key = {}, const QString& icon = {});
    QMenu* buildListContextMenu(QWidget* parent, const QString& name, QAction* add, QAction* edit,
                                QAction* clone, QAction* remove, QAction* print, QAction* html,
                                QAction* csv, QAction* complete);
    static void nameButtonsByHint(QToolBar* bar);
    // The button a bar shows for the buttons that do not fit; null when there is none.
    static QToolButton* extensionButton(QToolBar* bar);
    // A toolbar with its control name and the name a screen reader says (title).
    QToolBar* makeToolBar(QWidget* parent, const QString& name, const QString& title,
                          Qt::Orientation orientation, int iconSize);

    QList<QAction*> m_all;
};
