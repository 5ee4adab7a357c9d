/*
 * Creates the main window's commands as QAction objects and arranges them in menus and toolbars.
 * The constructor makes each action through make, which also records it in m_all; the build
 * methods then only place those finished actions. Since the same object can sit in several menus
 * and bars, a change of its text, icon, enabled or visible state shows in all of them at once. The
 * actions belong to this object, the menus and bars to the parent passed in. Nothing is connected
 * to a command here.
 */
#include "main/ui/MainActions.h"

#include "main/ui/ToolIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

QIcon toolIcon(const QString& name)
{
    return ToolIcon(name);
}

} // namespace

// A static local is initialised once, on the first call, so the constructor and outside callers
// may call this in any order and as often as they like. Q_INIT_RESOURCE cannot be used inside a
// namespace, so the call cannot move into the unnamed one above.
void MainActions::initResources()
{
    // Registering the same resource data twice would list every icon twice.
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    // The variable exists only for the sake of its initialiser; this keeps the compiler from
    // warning that it is not used.
    Q_UNUSED(registered);
}

// The order of the make calls is the order of allActions, while the order on screen is set
// separately by the build methods. A new action therefore needs a make call here and a place in at
// least one menu or bar.
MainActions::MainActions(QObject* parent) : QObject(parent)
{
    // Comes first, so that the images are registered before make asks for the first icon.
    initResources();

    // File menu
    find = make(QStringLiteral("find"), QStringLiteral("&Find"),
                QStringLiteral("Find text in date oriented task"),
                QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("find"));
    // The number in an object name does not follow the order of the members: this one is Print1,
    // printDay is Print3 and printTodo is Print2. Code that looks an action up by name has to use
    // the string given here.
    printRange = make(QStringLiteral("Print1"), QStringLiteral("&Print"), QStringLiteral("Print"),
                      {}, QStringLiteral("print"));
    // Four actions share the caption "HTML Format", one for each menu that offers it. They stay
    // separate objects because each stands for a different export, and only the object name and
    // the member tell them apart.
    exportDailyHtml = make(QStringLiteral("HTMLFormat3"), QStringLiteral("&HTML Format"));
    exportDailyCsv =
        make(QStringLiteral("CommaDelimitedFormat1"), QStringLiteral("&Comma-Delimited Format"));
    exportTodoHtml = make(QStringLiteral("HTMLFormat4"), QStringLiteral("&HTML Format"));
    exportTodoCsv =
        make(QStringLiteral("CommaDelimitedFormat2"), QStringLiteral("&Comma Delimited Format"));
    exportICalendar =
        make(QStringLiteral("ExporttoiCalendar1"), QStringLiteral("Export to &iCalendar..."));
    publishWebCalendar =
        make(QStringLiteral("PublishCalendarasWebPage1"),
             QStringLiteral("P&ublish Calendar as Web Page"),
             QStringLiteral("Publish calendar as web page"), {}, QStringLiteral("publish"));
    // Shown in the File menu, on the main toolbar and in the tray menu, so enabling or disabling
    // it acts on all three.
    dailyAlarms = make(QStringLiteral("dailyAlarms"), QStringLiteral("Daily &alarms"),
                       QStringLiteral("Daily alarms"), QKeySequence(Qt::ALT | Qt::Key_D),
                       QStringLiteral("daily-alarms"));
    programOptions =
        make(QStringLiteral("Options1"), QStringLiteral("&Options"), QStringLiteral("Options"),
             QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("options"));
    passwordList = make(QStringLiteral("PasswordList2"), QStringLiteral("Pass&word List"));
    // The empty braces skip the hint, so Qt derives the tool tip from the caption. The File menu
    // and the tray menu share this action: hiding it removes the item from both.
    clepsa = make(QStringLiteral("clepsa"), QStringLiteral("C&lepsa"), {},
                  QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), QStringLiteral("clepsa"));
    importFromOutlook =
        make(QStringLiteral("ImportfromOutlook1"), QStringLiteral("&Import from Outlook"));
    backupData = make(QStringLiteral("Archive1"), QStringLiteral("&Backup current data"));
    restoreData = make(QStringLiteral("Restore1"), QStringLiteral("&Restore old data"));
    clearAllData = make(QStringLiteral("ClearAll1"), QStringLiteral("&Clear all data"));
    fileHide = make(QStringLiteral("fileHide"), QStringLiteral("&Hide"), {},
                    QKeySequence(Qt::ALT | Qt::Key_H));
    fileExit = make(QStringLiteral("Exit1"), QStringLiteral("E&xit"), {},
                    QKeySequence(Qt::ALT | Qt::Key_X));
    // make returns each action disabled, so this has to follow it.
    fileExit->setEnabled(true);

    // Edit menu; the Enter forms also answer to the keypad's Enter key.
    undoSeriesChange =
        make(QStringLiteral("undoSeriesChange"), QStringLiteral("&Undo series change"), {},
             QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The key in the hint is plain text, not taken from the shortcut; when one changes, the other
    // has to be changed by hand. The same holds for the other hints that name a key.
    insertNewTask = make(QStringLiteral("insertNewTask"), QStringLiteral("&Insert new task"),
                         QStringLiteral("Add new task - Ctrl+Ins"),
                         QKeySequence(Qt::CTRL | Qt::Key_Insert), QStringLiteral("add"));
    editExistingTask =
        make(QStringLiteral("editExistingTask"), QStringLiteral("&Edit existing task"),
             QStringLiteral("Edit task - Ctrl+Enter"), QKeySequence(Qt::CTRL | Qt::Key_Return),
             QStringLiteral("edit"));
    // setShortcuts replaces the key given to make, so Ctrl+Return has to be listed again. It stays
    // first because a menu shows the first key of the list.
    editExistingTask->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    deleteExistingTask =
        make(QStringLiteral("deleteExistingTask"), QStringLiteral("&Delete existing task"),
             QStringLiteral("Delete task - Ctrl+Del"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
             QStringLiteral("delete"));
    insertNewTodo = make(QStringLiteral("insertNewTodo"), QStringLiteral("Insert new t&o-do"),
                         QStringLiteral("Add new todo - Shift+Ins"),
                         QKeySequence(Qt::SHIFT | Qt::Key_Insert), QStringLiteral("add"));
    editExistingTodo =
        make(QStringLiteral("editExistingTodo"), QStringLiteral("Edit e&xisting to-do"),
             QStringLiteral("Edit todo - Shift+Enter"), QKeySequence(Qt::SHIFT | Qt::Key_Return),
             QStringLiteral("edit"));
    // As for the task form above, the list replaces the single key and must repeat it. Shift
    // instead of Ctrl is what separates the to-do commands from the task commands on the same
    // keys.
    editExistingTodo->setShortcuts(
        {QKeySequence(Qt::SHIFT | Qt::Key_Return), QKeySequence(Qt::SHIFT | Qt::Key_Enter)});
    deleteExistingTodo =
        make(QStringLiteral("deleteExistingTodo"), QStringLiteral("De&lete existing to-do"),
             QStringLiteral("Delete Todo - Shift+Del"), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
             QStringLiteral("delete"));
    setAccessPassword =
        make(QStringLiteral("Setaccesspassword1"), QStringLiteral("Set &master password"));
    setPasswordOptions =
        make(QStringLiteral("Setpasswordoptinos1"), QStringLiteral("Set password o&ptions"));

    // Navigate menu and month navigation bar
    nextHighlightedTask =
        make(QStringLiteral("nextHighlightedTask"), QStringLiteral("&Next Highlighted Task"),
             QStringLiteral("Next highlighted date - Ctrl-N"), QKeySequence(Qt::CTRL | Qt::Key_N),
             QStringLiteral("next-highlighted"));
    priorHighlightedTask =
        make(QStringLiteral("priorHighlightedTask"), QStringLiteral("&Prior Highlighted Task"),
             QStringLiteral("Prior highlighted date - Ctrl-P"), QKeySequence(Qt::CTRL | Qt::Key_P),
             QStringLiteral("prior-highlighted"));
    // A QAction shortcut works in the whole window by default, so plain PgDn and PgUp change the
    // month wherever the focus is, unless the focused widget claims the key for itself. With Ctrl
    // the same keys move by a year.
    nextMonth = make(QStringLiteral("nextMonth"), QStringLiteral("Next &Month"),
                     QStringLiteral("Next month - PgDn"), QKeySequence(Qt::Key_PageDown),
                     QStringLiteral("next-month"));
    priorMonth = make(QStringLiteral("priorMonth"), QStringLiteral("P&rior Month"),
                      QStringLiteral("Prior month - PgUp"), QKeySequence(Qt::Key_PageUp),
                      QStringLiteral("prior-month"));
    nextYear = make(QStringLiteral("nextYear"), QStringLiteral("Next &Year"),
                    QStringLiteral("Next year - Ctrl-PgDn"),
                    QKeySequence(Qt::CTRL | Qt::Key_PageDown), QStringLiteral("next-year"));
    priorYear = make(QStringLiteral("priorYear"), QStringLiteral("Prior Y&ear"),
                     QStringLiteral("Prior year - Ctrl-PgUp"),
                     QKeySequence(Qt::CTRL | Qt::Key_PageUp), QStringLiteral("prior-year"));
    // One action serves the Navigate menu, the day list's toolbar and the month navigation bar.
    goToToday = make(QStringLiteral("Today1"), QStringLiteral("&Today"),
                     QStringLiteral("Today - Ctrl-Home"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                     QStringLiteral("today"));

    // Resize menu
    calendarsWidth =
        make(QStringLiteral("calendarsWidth"), QStringLiteral("&4-month Calendars Width"));
    dayToTodoTasks = make(QStringLiteral("dayToTodoTasks"), QStringLiteral("&Day to To-do Tasks"));
    dailyTasksNotes = make(QStringLiteral("dailyTasksNotes"), QStringLiteral("Daily Tasks/&Notes"));
    // Ctrl+D here and Ctrl+T below differ from Alt+D (dailyAlarms) and Ctrl+Alt+T (clepsa) only in
    // the modifiers. Two enabled actions with the same key in one window make it ambiguous, and Qt
    // then triggers neither, so check the whole constructor before giving out a key.
    maximizeDailyTasks =
        make(QStringLiteral("maximizeDailyTasks"), QStringLiteral("&Maximize daily tasks"), {},
             QKeySequence(Qt::CTRL | Qt::Key_D));
    maximizeTodoTasks =
        make(QStringLiteral("maximizeTodoTasks"), QStringLiteral("Ma&ximize to-do tasks"), {},
             QKeySequence(Qt::CTRL | Qt::Key_T));
    memorizeScreen =
        make(QStringLiteral("memorizeScreen"), QStringLiteral("Memori&ze screen size/positions"));
    restoreScreen =
        make(QStringLiteral("restoreScreen"), QStringLiteral("&Restore screen size/positions"), {},
             QKeySequence(Qt::CTRL | Qt::Key_R));

    // Tools menu
    viewCompletedTasks =
        make(QStringLiteral("viewCompletedTasks"), QStringLiteral("View &Completed Tasks"),
             QStringLiteral("View Completed Tasks"), {}, QStringLiteral("completed"));
    twelveMonthCalendar =
        make(QStringLiteral("twelveMonthCalendar"), QStringLiteral("&12 - month calendar"),
             QStringLiteral("12-month calendar"), {}, QStringLiteral("year-calendar"));
    charts = make(QStringLiteral("charts"), QStringLiteral("C&harts"), QStringLiteral("Charts"), {},
                  QStringLiteral("charts"));
    holidays = make(QStringLiteral("holidays"), QStringLiteral("Holi&days"),
                    QStringLiteral("Holidays"), {}, QStringLiteral("holidays"));
    categories = make(QStringLiteral("categories"), QStringLiteral("Ca&tegories"));
    abbreviations = make(QStringLiteral("abbreviations"), QStringLiteral("&Abbreviations"));
    moveTasksForward =
        make(QStringLiteral("moveTasksForward"), QStringLiteral("&Move tasks forward"));

    // The menu bar item carries no icon: a menu bar draws an item's icon in place of its text,
    // and the text is the filter indicator.
    filters = make(QStringLiteral("filters"), QStringLiteral("Fi&lters"));

    // Help menu
    help = make(QStringLiteral("help"), QStringLiteral("&Help"), {}, QKeySequence(Qt::Key_F1));
    homePage = make(QStringLiteral("homePage"), QStringLiteral("&Quillmere Home Page"));
    recommend = make(QStringLiteral("recommend"), QStringLiteral("&Recommend Orvenda to a friend"));
    versionCheck = make(QStringLiteral("versionCheck"), QStringLiteral("&Version check"));
    about = make(QStringLiteral("about"), QStringLiteral("&About"));

    // Main toolbar buttons of their own. The Clepsa button stays usable when the menu items
    // are hidden for want of the countdown program.
    filterTasks = make(QStringLiteral("filterTasks"), QStringLiteral("Filter tasks"),
                       QStringLiteral("Filter tasks"), {}, QStringLiteral("filter"));
    // Has no shortcut of its own: Ctrl+Alt+T belongs to clepsa, and giving it to both would make
    // the key ambiguous. Being a separate object, it also has to be connected and enabled
    // separately.
    clepsaButton = make(QStringLiteral("clepsaButton"), QStringLiteral("Clepsa"),
                        QStringLiteral("Clepsa"), {}, QStringLiteral("clepsa"));
    hideCalendarButton = make(QStringLiteral("Hidecalendar1"), QStringLiteral("Hide calendar"),
                              QStringLiteral("Hide calendar"), {}, QStringLiteral("hide-calendar"));

    // Day list
    markDayCompleted =
        make(QStringLiteral("markDayCompleted"), QStringLiteral("&Mark as completed"),
             QStringLiteral("Mark as completed"), {}, QStringLiteral("mark-completed"));
    // The short caption is for the context menu, the longer hint for the toolbar, where only the
    // icon is drawn.
    cloneDay = make(QStringLiteral("cloneDay"), QStringLiteral("&Clone"),
                    QStringLiteral("Clone existing task"), {}, QStringLiteral("clone"));
    // Appears only on the day toolbar, so its caption needs no mnemonic.
    toggleAlarm = make(QStringLiteral("toggleAlarm"), QStringLiteral("Toggle alarm"),
                       QStringLiteral("Toggle alarm (yes/no)"), {}, QStringLiteral("toggle-alarm"));
    printDay = make(QStringLiteral("Print3"), QStringLiteral("&Print"),
                    QStringLiteral("Print date tasks"), {}, QStringLiteral("print"));
    // The context menu says "Add" where the Edit menu says "Insert new task", and one action can
    // carry only one caption. dayAdd, dayEdit and dayDelete are thus separate from the Edit menu's
    // actions, and changing the state of one leaves its counterpart as it was.
    dayAdd = make(QStringLiteral("dayAdd"), QStringLiteral("&Add"), {}, {}, QStringLiteral("add"));
    dayEdit =
        make(QStringLiteral("dayEdit"), QStringLiteral("&Edit"), {}, {}, QStringLiteral("edit"));
    dayDelete = make(QStringLiteral("dayDelete"), QStringLiteral("&Delete"), {}, {},
                     QStringLiteral("delete"));
    exportDayHtml = make(QStringLiteral("HTMLFormat1"), QStringLiteral("&HTML Format"));
    exportDayCsv = make(QStringLiteral("CSVFormat1"), QStringLiteral("&CSV Format"));

    // To-do list
    markTodoCompleted =
        make(QStringLiteral("markTodoCompleted"), QStringLiteral("&Mark as completed"),
             QStringLiteral("Mark as completed"), {}, QStringLiteral("mark-completed"));
    cloneTodo = make(QStringLiteral("cloneTodo"), QStringLiteral("&Clone"),
                     QStringLiteral("Clone existing task"), {}, QStringLiteral("clone"));
    printTodo = make(QStringLiteral("Print2"), QStringLiteral("&Print"),
                     QStringLiteral("Print tasks"), {}, QStringLiteral("print"));
    // The to-do list's context menu has its own add, edit and delete actions for the same reason
    // as the day list's. They carry no shortcut; the Shift keys stay with the Edit menu's actions.
    todoAdd =
        make(QStringLiteral("todoAdd"), QStringLiteral("&Add"), {}, {}, QStringLiteral("add"));
    todoEdit =
        make(QStringLiteral("todoEdit"), QStringLiteral("&Edit"), {}, {}, QStringLiteral("edit"));
    todoDelete = make(QStringLiteral("todoDelete"), QStringLiteral("&Delete"), {}, {},
                      QStringLiteral("delete"));
    exportTodoListHtml = make(QStringLiteral("HTMLFormat2"), QStringLiteral("&HTML Format"));
    exportTodoListCsv = make(QStringLiteral("CSVFormat2"), QStringLiteral("&CSV Format"));

    // Calendars' popup menu: two radio items, the first checked.
    memPopupEnable =
        make(QStringLiteral("memPopupEnable"), QStringLiteral("&Enable popup summary"));
    memPopupDisable =
        make(QStringLiteral("memPopupDisable"), QStringLiteral("&Disable popup summary"));
    // The group only links the two actions: checking one unchecks the other. It is a child of this
    // object and lives as long as they do.
    auto* popupGroup = new QActionGroup(this);
    popupGroup->setExclusive(true);
    for (QAction* action : {memPopupEnable, memPopupDisable}) {
        // Exclusivity works on checkable actions, so this is set before either one is checked.
        action->setCheckable(true);
        popupGroup->addAction(action);
    }
    // Without this neither item would be marked at first, as an exclusive group does not choose
    // one by itself. It runs inside the constructor, so window code cannot yet be connected and
    // does not hear of this first change.
    memPopupEnable->setChecked(true);

    // Tray menu; "Mute chimes?" starts unchecked at every start and is never stored.
    trayShowCalendar = make(QStringLiteral("Showcalendar1"), QStringLiteral("&Calendar"));
    // Separate from passwordList, whose caption is written differently; enabling one does not
    // enable the other.
    trayPasswordList = make(QStringLiteral("Passwordlist1"), QStringLiteral("&Password list"));
    trayMuteChimes = make(QStringLiteral("Mutechimes1"), QStringLiteral("&Mute chimes?"));
    // Belongs to no group, so each click simply turns the mark on or off.
    trayMuteChimes->setCheckable(true);
    trayMuteChimes->setChecked(false);
    // Unlike fileExit, this stays disabled until the window enables it.
    exitOrvenda = make(QStringLiteral("exitOrvenda"), QStringLiteral("E&xit Orvenda"));
}

// Turns one row of the constructor into a finished action. Empty arguments leave Qt's defaults in
// place: for cloneDay the key is empty, so the action gets a hint and an icon but no shortcut. The
// object name is set in each case, so that an action can be found by it.
QAction* MainActions::make(const QString& name, const QString& text, const QString& hint,
                           const QKeySequence& key, const QString& icon)
{
    // The action is a child of this object, not of the menus that show it, so it outlives a menu
    // that is deleted.
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    // Without a hint, toolTip() still answers with the caption stripped of its mnemonic sign,
    // while the status tip stays empty.
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    if (!key.isEmpty())
        action->setShortcut(key);
    if (!icon.isEmpty())
        action->setIcon(toolIcon(icon));
    // A disabled action ignores its shortcut as well as clicks, so a key does nothing until the
    // window has enabled its command.
    action->setEnabled(false);
    m_all.append(action);
    return action;
}

// Each call makes a new bar, owned by parent along with its submenus, over the same actions. The
// letters after & in the top-level captions are F, E, N, R, T, L and P. They must differ from each
// other and from the Alt shortcuts D, H and X, or Alt with that letter becomes ambiguous.
QMenuBar* MainActions::buildMenuBar(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    file->addAction(find);
    file->addSeparator();
    file->addAction(printRange);
    QMenu* exportMenu = file->addMenu(QStringLiteral("&Export"));
    exportMenu->setObjectName(QStringLiteral("exportMenu"));
    // Both submenus hold the same two captions, so it is the submenu's title that tells the user
    // what will be exported.
    QMenu* exportDaily = exportMenu->addMenu(QStringLiteral("&Daily Tasks"));
    exportDaily->setObjectName(QStringLiteral("exportDailyTasksMenu"));
    exportDaily->addAction(exportDailyHtml);
    exportDaily->addAction(exportDailyCsv);
    QMenu* exportTodo = exportMenu->addMenu(QStringLiteral("&To-do tasks"));
    exportTodo->setObjectName(QStringLiteral("exportTodoTasksMenu"));
    exportTodo->addAction(exportTodoHtml);
    exportTodo->addAction(exportTodoCsv);
    file->addAction(exportICalendar);
    file->addAction(publishWebCalendar);
    file->addSeparator();
    file->addAction(dailyAlarms);
    file->addAction(programOptions);
    file->addAction(passwordList);
    file->addAction(clepsa);
    file->addSeparator();
    file->addAction(importFromOutlook);
    file->addAction(backupData);
    file->addAction(restoreData);
    file->addAction(clearAllData);
    file->addSeparator();
    file->addAction(fileHide);
    file->addAction(fileExit);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addAction(undoSeriesChange);
    edit->addSeparator();
    edit->addAction(insertNewTask);
    edit->addAction(editExistingTask);
    edit->addAction(deleteExistingTask);
    edit->addSeparator();
    edit->addAction(insertNewTodo);
    edit->addAction(editExistingTodo);
    edit->addAction(deleteExistingTodo);
    edit->addSeparator();
    edit->addAction(setAccessPassword);
    edit->addAction(setPasswordOptions);

    QMenu* navigate = bar->addMenu(QStringLiteral("&Navigate"));
    navigate->setObjectName(QStringLiteral("navigateMenu"));
    navigate->addAction(nextHighlightedTask);
    navigate->addAction(priorHighlightedTask);
    navigate->addSeparator();
    navigate->addAction(nextMonth);
    navigate->addAction(priorMonth);
    navigate->addSeparator();
    navigate->addAction(nextYear);
    navigate->addAction(priorYear);
    navigate->addSeparator();
    navigate->addAction(goToToday);

    QMenu* resize = bar->addMenu(QStringLiteral("&Resize"));
    resize->setObjectName(QStringLiteral("resizeMenu"));
    resize->addAction(calendarsWidth);
    resize->addAction(dayToTodoTasks);
    resize->addAction(dailyTasksNotes);
    resize->addAction(maximizeDailyTasks);
    resize->addAction(maximizeTodoTasks);
    resize->addAction(memorizeScreen);
    resize->addAction(restoreScreen);

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("toolsMenu"));
    tools->addAction(viewCompletedTasks);
    tools->addAction(twelveMonthCalendar);
    tools->addAction(charts);
    tools->addSeparator();
    tools->addAction(holidays);
    tools->addAction(categories);
    tools->addAction(abbreviations);
    tools->addSeparator();
    tools->addAction(moveTasksForward);

    // Added as an action and not as a menu: a click on it triggers the command at once and opens
    // no list.
    bar->addAction(filters);

    // "Help" takes P as its mnemonic: Alt+H is the File menu's Hide command.
    QMenu* helpMenu = bar->addMenu(QStringLiteral("Hel&p"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpMenu->addAction(help);
    helpMenu->addSeparator();
    helpMenu->addAction(homePage);
    helpMenu->addAction(recommend);
    helpMenu->addAction(versionCheck);
    helpMenu->addSeparator();
    helpMenu->addAction(about);
    return bar;
}

// Reads the bar's actions as they are now, so it has to run after the last one is added; a button
// added later gets no name. Separators have neither hint nor caption, so their tool tip is empty
// and they are passed over. A hint changed afterwards does not update the name.
void MainActions::nameButtonsByHint(QToolBar* bar)
{
    // Screen readers say a tool button's name; the hint says what it does, the icon cannot.
    for (QAction* action : bar->actions())
        if (QWidget* button = bar->widgetForAction(action); button && !action->toolTip().isEmpty())
            button->setAccessibleName(action->toolTip());
    // The button a narrow bar shows for the buttons that do not fit.
    if (QToolButton* more = extensionButton(bar))
        more->setAccessibleName(QStringLiteral("More buttons"));
}

QToolButton* MainActions::extensionButton(QToolBar* bar)
{
    // Qt makes it with the bar and offers no handle to it: it is the one tool button of the bar
    // that stands for none of its actions.
    const QList<QAction*> actions = bar->actions();
    // The children also include objects that are no tool buttons, such as the layout; the cast
    // gives null for them. On the month navigation bar, seven buttons each match an action, and
    // the one left over is the button wanted.
    for (QObject* child : bar->children()) {
        auto* button = qobject_cast<QToolButton*>(child);
        if (button && std::none_of(actions.begin(), actions.end(), [bar, button](QAction* action) {
                return bar->widgetForAction(action) == button;
            }))
            return button;
    }
    // Callers must check for null; nameButtonsByHint then leaves out the name.
    return nullptr;
}

// Gives the four toolbars their common look and leaves them empty. The caller adds the actions and
// then calls nameButtonsByHint.
QToolBar* MainActions::makeToolBar(QWidget* parent, const QString& name, const QString& title,
                                   Qt::Orientation orientation, int iconSize)
{
    auto* bar = new QToolBar(title, parent);
    bar->setObjectName(name);
    bar->setAccessibleName(title);
    bar->setOrientation(orientation);
    // Together with the next line this keeps the user from dragging the bar elsewhere or tearing
    // it off into a window of its own.
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(iconSize, iconSize));
    // Captions are not drawn, so an action placed on a bar needs an icon to be recognised and a
    // hint to explain it. Those used on the bars below have both.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return bar;
}

QToolBar* MainActions::buildMainToolBar(QWidget* parent)
{
    QToolBar* bar = makeToolBar(parent, QStringLiteral("ToolBar1"), QStringLiteral("Main toolbar"),
                                Qt::Horizontal, 24);
    // The order here is the order on screen. The bar takes clepsaButton, not clepsa, so hiding the
    // menu item leaves the button in place.
    bar->addActions({dailyAlarms, find, filterTasks, printRange, publishWebCalendar, clepsaButton,
                     viewCompletedTasks, programOptions, holidays, charts, twelveMonthCalendar,
                     hideCalendarButton});
    nameButtonsByHint(bar);
    return bar;
}

QToolBar* MainActions::buildDayToolBar(QWidget* parent)
{
    QToolBar* bar = makeToolBar(parent, QStringLiteral("ToolBar2"),
                                QStringLiteral("Day list toolbar"), Qt::Vertical, 20);
    // Uses the Edit menu's insertNewTask and not dayAdd, since the Edit menu's actions have hints
    // that also name the key.
    bar->addActions({insertNewTask, editExistingTask, markDayCompleted, deleteExistingTask,
                     cloneDay, toggleAlarm, printDay, goToToday});
    nameButtonsByHint(bar);
    return bar;
}

QToolBar* MainActions::buildTodoToolBar(QWidget* parent)
{
    QToolBar* bar = makeToolBar(parent, QStringLiteral("ToolBar3"),
                                QStringLiteral("To-do list toolbar"), Qt::Vertical, 20);
    bar->addActions({insertNewTodo, editExistingTodo, markTodoCompleted, deleteExistingTodo,
                     cloneTodo, printTodo});
    nameButtonsByHint(bar);
    return bar;
}

QToolBar* MainActions::buildMonthNavBar(QWidget* parent)
{
    // Small buttons: the bar must fit under two calendars side by side.
    QToolBar* bar = makeToolBar(parent, QStringLiteral("tbMonthNav"),
                                QStringLiteral("Month navigation"), Qt::Horizontal, 16);
    // The buttons mirror each other around Today: year, month and highlighted date on the left,
    // the same steps in reverse on the right. The largest steps are thus at the outer ends.
    bar->addActions({priorYear, priorMonth, priorHighlightedTask});
    bar->addSeparator();
    bar->addAction(goToToday);
    bar->addSeparator();
    bar->addActions({nextHighlightedTask, nextMonth, nextYear});
    nameButtonsByHint(bar);
    return bar;
}

// Gives the day list and the to-do list the same menu layout. The eight actions are parameters of
// one type, so the compiler does not notice two that are swapped; their order is the order on
// screen, from add to complete.
QMenu* MainActions::buildListContextMenu(QWidget* parent, const QString& name, QAction* add,
                                         QAction* edit, QAction* clone, QAction* remove,
                                         QAction* print, QAction* html, QAction* csv,
                                         QAction* complete)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    menu->addActions({add, edit, clone, remove});
    menu->addSeparator();
    menu->addAction(print);
    QMenu* exportMenu = menu->addMenu(QStringLiteral("E&xport"));
    // The submenu's name is derived from the menu's: popDay gives popDayExport, popTodo gives
    // popTodoExport.
    exportMenu->setObjectName(name + QStringLiteral("Export"));
    exportMenu->addActions({html, csv});
    menu->addAction(complete);
    return menu;
}

QMenu* MainActions::buildDayContextMenu(QWidget* parent)
{
    // cloneDay, printDay and markDayCompleted are the toolbar's own actions, while add, edit and
    // delete are the ones made for this menu.
    return buildListContextMenu(parent, QStringLiteral("popDay"), dayAdd, dayEdit, cloneDay,
                                dayDelete, printDay, exportDayHtml, exportDayCsv, markDayCompleted);
}

QMenu* MainActions::buildTodoContextMenu(QWidget* parent)
{
    return buildListContextMenu(parent, QStringLiteral("popTodo"), todoAdd, todoEdit, cloneTodo,
                                todoDelete, printTodo, exportTodoListHtml, exportTodoListCsv,
                                markTodoCompleted);
}

// The check marks live in the actions and their group, so menus built by repeated calls show the
// same choice.
QMenu* MainActions::buildCalendarMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("popPopup"));
    menu->addActions({memPopupEnable, memPopupDisable});
    return menu;
}

// dailyAlarms and clepsa are the File menu's actions and follow its state; the other items exist
// only here. The menu belongs to parent, or to the caller if parent is null.
QMenu* MainActions::buildTrayMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("popTray"));
    menu->addActions({trayShowCalendar, dailyAlarms, trayPasswordList, clepsa});
    menu->addSeparator();
    menu->addAction(trayMuteChimes);
    menu->addSeparator();
    menu->addAction(exitOrvenda);
    return menu;
}

// Changes the two existing actions in place, and Qt redraws the menu bar and the toolbar from
// them. The constructor's caption and icon match the inactive state, so no first call is needed to
// set it. Calling it again with the same value changes nothing visible.
void MainActions::setFiltersActive(bool active)
{
    // Both captions keep L as the mnemonic, so Alt+L works whether filters are on or off.
    filters->setText(active ? QStringLiteral("FI&LTERS ON") : QStringLiteral("Fi&lters"));
    // Only the icon changes; the button's hint and the name read by screen readers stay "Filter
    // tasks".
    filterTasks->setIcon(toolIcon(active ? QStringLiteral("filter-on") : QStringLiteral("filter")));
}
