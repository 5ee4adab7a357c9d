/*
 * Checks the actions that MainActions creates and the menu bar, toolbars and pop-up menus it
 * builds from them. init() gives each test a new parent window and a new MainActions, and the test
 * then builds just the containers it needs. describe() turns a container into a list of strings
 * for comparing its order, while collect() flattens containers to find out which actions are
 * reachable. The remaining tests look at shortcuts, starting states, painted icons, accessible
 * names and the filter indicator.
 */
#include "main/ui/MainActions.h"
#include "main/ui/ToolIcons.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QWidget>

namespace {

// Removes every ampersand, so "Fi&lters" compares as "Filters" and the order tests do not depend
// on which letter carries the mnemonic.
QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// One entry per action: "-" for a separator, "Title>a,b" for a sub-menu, else the caption (or
// the hint, for toolbars).
QStringList describe(const QList<QAction*>& actions, bool byHint)
{
    QStringList out;
    // The entries of a sub-menu are described by caption even when byHint is true. An Export menu
    // with two entries becomes the single string "Export>HTML Format,CSV Format".
    for (QAction* action : actions) {
        if (action->isSeparator())
            out << QStringLiteral("-");
        else if (action->menu())
            out << plain(action->text()) + QLatin1Char('>') +
                       describe(action->menu()->actions(), false).join(QLatin1Char(','));
        else
            out << (byHint ? action->toolTip() : plain(action->text()));
    }
    return out;
}

// Every action reachable from the widget, sub-menus included.
void collect(const QList<QAction*>& actions, QList<QAction*>& out)
{
    // Appends to out without clearing it, so one list can gather several widgets. An action that
    // sits in three containers is listed three times.
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        // The entry that opens a sub-menu is left out and its contents are taken instead, since
        // the caller requires each collected action to be one of allActions().
        if (action->menu())
            collect(action->menu()->actions(), out);
        else
            out << action;
    }
}

// Counts the pixels that are not fully transparent. An icon can load and still draw nothing, which
// isNull() would not reveal; here that gives 0.
int paintedPixels(const QIcon& icon)
{
    const QImage image = icon.pixmap(24, 24).toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return painted;
}

// The containers that containerOrder() can build. Navigate and Resize are menus inside the menu
// bar and are looked up by title; the others have a build function of their own.
enum class Container
{
    MainBar,
    DayBar,
    TodoBar,
    NavBar,
    Navigate,
    Resize,
    Day,
    Todo,
    Calendar,
    Tray
};

} // namespace

// Lets QTest keep a Container in a data column and QFETCH read it back. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Container)

class tst_MainActions final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menuBarHoldsTopLevelMenusInOrder();
    void containerOrder_data();
    void containerOrder();
    void namesAreUniqueAndEveryActionIsPlaced();
    void shortcuts_data();
    void shortcuts();
    void noShortcutIsShared();
    void startsDisabledExceptExit();
    void checkableItems();
    void toolbarIconsLoad();
    void everyIconFileRenders();
    void filterIndicator();
    void toolButtonsNamedByHint();

private:
    QList<QWidget*> buildAll();

    QWidget* m_window = nullptr;
    MainActions* m_actions = nullptr;
};

void tst_MainActions::init()
{
    m_window = new QWidget;
    m_actions = new MainActions(m_window);
}

void tst_MainActions::cleanup()
{
    // MainActions was given this window as its parent, so only the window is deleted; the pointer
    // to the actions is cleared, not deleted a second time.
    delete m_window;
    m_window = nullptr;
    m_actions = nullptr;
}

// Builds each container once. An action found only in a container that is missing from this list
// would be reported as not placed, so a new build function belongs here too.
QList<QWidget*> tst_MainActions::buildAll()
{
    return {m_actions->buildMenuBar(m_window),         m_actions->buildMainToolBar(m_window),
            m_actions->buildDayToolBar(m_window),      m_actions->buildTodoToolBar(m_window),
            m_actions->buildMonthNavBar(m_window),     m_actions->buildDayContextMenu(m_window),
            m_actions->buildTodoContextMenu(m_window), m_actions->buildCalendarMenu(m_window),
            m_actions->buildTrayMenu(m_window)};
}

void tst_MainActions::menuBarHoldsTopLevelMenusInOrder()
{
    QMenuBar* bar = m_actions->buildMenuBar(m_window);
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << plain(action->text());
    QCOMPARE(titles,
             (QStringList{"File", "Edit", "Navigate", "Resize", "Tools", "Filters", "Help"}));
    // "Filters" is an item of the bar itself, not a menu.
    QCOMPARE(bar->actions().at(5), m_actions->filters);
}

void tst_MainActions::containerOrder_data()
{
    QTest::addColumn<Container>("container");
    QTest::addColumn<QStringList>("expected");

    // The toolbar rows hold hints, the menu rows hold captions without ampersands.
    // containerOrder() chooses the matching form through byHint, so a new row must follow the same
    // split.
    QTest::newRow("ToolBar1") << Container::MainBar
                              << QStringList{"Daily alarms",
                                             "Find text in date oriented task",
                                             "Filter tasks",
                                             "Print",
                                             "Publish calendar as web page",
                                             "Clepsa",
                                             "View Completed Tasks",
                                             "Options",
                                             "Holidays",
                                             "Charts",
                                             "12-month calendar",
                                             "Hide calendar"};
    QTest::newRow("ToolBar2") << Container::DayBar
                              << QStringList{"Add new task - Ctrl+Ins", "Edit task - Ctrl+Enter",
                                             "Mark as completed",       "Delete task - Ctrl+Del",
                                             "Clone existing task",     "Toggle alarm (yes/no)",
                                             "Print date tasks",        "Today - Ctrl-Home"};
    QTest::newRow("ToolBar3") << Container::TodoBar
                              << QStringList{"Add new todo - Shift+Ins", "Edit todo - Shift+Enter",
                                             "Mark as completed",        "Delete Todo - Shift+Del",
                                             "Clone existing task",      "Print tasks"};
    // Each "-" is a separator and counts as an entry, so a separator that moves or disappears
    // fails the comparison as well.
    QTest::newRow("tbMonthNav") << Container::NavBar
                                << QStringList{"Prior year - Ctrl-PgUp",
                                               "Prior month - PgUp",
                                               "Prior highlighted date - Ctrl-P",
                                               "-",
                                               "Today - Ctrl-Home",
                                               "-",
                                               "Next highlighted date - Ctrl-N",
                                               "Next month - PgDn",
                                               "Next year - Ctrl-PgDn"};
    QTest::newRow("Navigate") << Container::Navigate
                              << QStringList{"Next Highlighted Task",
                                             "Prior Highlighted Task",
                                             "-",
                                             "Next Month",
                                             "Prior Month",
                                             "-",
                                             "Next Year",
                                             "Prior Year",
                                             "-",
                                             "Today"};
    QTest::newRow("Resize") << Container::Resize << QStringList{"4-month Calendars Width",
                                                                "Day to To-do Tasks",
                                                                "Daily Tasks/Notes",
                                                                "Maximize daily tasks",
                                                                "Maximize to-do tasks",
                                                                "Memorize screen size/positions",
                                                                "Restore screen size/positions"};
    // The day list and the to-do list must offer the same context menu, so both rows share one
    // expected list.
    const QStringList listMenu{"Add",
                               "Edit",
                               "Clone",
                               "Delete",
                               "-",
                               "Print",
                               "Export>HTML Format,CSV Format",
                               "Mark as completed"};
    QTest::newRow("day context") << Container::Day << listMenu;
    QTest::newRow("to-do context") << Container::Todo << listMenu;
    QTest::newRow("calendar popup")
        << Container::Calendar << QStringList{"Enable popup summary", "Disable popup summary"};
    QTest::newRow("tray")
        << Container::Tray
        << QStringList{"Calendar", "Daily alarms", "Password list", "Clepsa", "-", "Mute chimes?",
                       "-",        "Exit Orvenda"};
}

void tst_MainActions::containerOrder()
{
    QFETCH(Container, container);
    QFETCH(QStringList, expected);

    QList<QAction*> actions;
    // True suits the four toolbars; the six menu cases below turn it off.
    bool byHint = true;
    // Builds a menu bar and returns the entries of the menu with this title. An unknown title
    // gives an empty list, which fails against the expected one. It must not be asked for
    // "Filters", which has no menu behind it.
    auto menuTitled = [this](const QString& title) {
        for (QAction* action : m_actions->buildMenuBar(m_window)->actions())
            if (plain(action->text()) == title)
                return action->menu()->actions();
        return QList<QAction*>{};
    };
    // There is no default case, so a compiler can warn when a new enumerator is not handled.
    switch (container) {
    case Container::MainBar:
        actions = m_actions->buildMainToolBar(m_window)->actions();
        break;
    case Container::DayBar:
        actions = m_actions->buildDayToolBar(m_window)->actions();
        break;
    case Container::TodoBar:
        actions = m_actions->buildTodoToolBar(m_window)->actions();
        break;
    case Container::NavBar:
        actions = m_actions->buildMonthNavBar(m_window)->actions();
        break;
    case Container::Navigate:
        actions = menuTitled(QStringLiteral("Navigate"));
        byHint = false;
        break;
    case Container::Resize:
        actions = menuTitled(QStringLiteral("Resize"));
        byHint = false;
        break;
    case Container::Day:
        actions = m_actions->buildDayContextMenu(m_window)->actions();
        byHint = false;
        break;
    case Container::Todo:
        actions = m_actions->buildTodoContextMenu(m_window)->actions();
        byHint = false;
        break;
    case Container::Calendar:
        actions = m_actions->buildCalendarMenu(m_window)->actions();
        byHint = false;
        break;
    case Container::Tray:
        actions = m_actions->buildTrayMenu(m_window)->actions();
        byHint = false;
        break;
    }
    QCOMPARE(describe(actions, byHint), expected);
}

void tst_MainActions::namesAreUniqueAndEveryActionIsPlaced()
{
    QSet<QString> names;
    for (QAction* action : m_actions->allActions()) {
        QVERIFY2(!action->objectName().isEmpty(), qPrintable(action->text()));
        // The name is checked before it is inserted, so the second action with the same name is
        // the one reported.
        QVERIFY2(!names.contains(action->objectName()), qPrintable(action->objectName()));
        names.insert(action->objectName());
        // findChild() searches by name below the window. Getting the same action back proves that
        // the name leads to it, which shortcuts() relies on.
        QCOMPARE(m_window->findChild<QAction*>(action->objectName()), action);
    }

    QList<QAction*> placed;
    for (QWidget* widget : buildAll())
        collect(widget->actions(), placed);
    // The same action may sit in a menu and on a toolbar, so duplicates are folded away before the
    // look-up. The two loops below check both directions: nothing unknown is placed, and no known
    // action is left out.
    const QSet<QAction*> placedSet(placed.cbegin(), placed.cend());
    const QList<QAction*> all = m_actions->allActions();
    for (QAction* action : placed)
        QVERIFY2(all.contains(action), qPrintable(action->text()));
    for (QAction* action : all)
        QVERIFY2(placedSet.contains(action), qPrintable(action->objectName()));
}

void tst_MainActions::shortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QKeySequence>("key");

    // The row title is only a label for the report. The first value is the object name by which
    // shortcuts() finds the action, so renaming an action breaks its row.
    QTest::newRow("Exit") << "Exit1" << QKeySequence(Qt::ALT | Qt::Key_X);
    QTest::newRow("Hide") << "fileHide" << QKeySequence(Qt::ALT | Qt::Key_H);
    QTest::newRow("Daily alarms") << "dailyAlarms" << QKeySequence(Qt::ALT | Qt::Key_D);
    QTest::newRow("Find") << "find" << QKeySequence(Qt::CTRL | Qt::Key_F);
    QTest::newRow("Options") << "Options1" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Clepsa") << "clepsa" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T);
    QTest::newRow("Insert new task") << "insertNewTask" << QKeySequence(Qt::CTRL | Qt::Key_Insert);
    // The toolbar hint says Ctrl+Enter. In Qt the main Enter key is Key_Return, while Key_Enter is
    // the one on the keypad.
    QTest::newRow("Edit existing task")
        << "editExistingTask" << QKeySequence(Qt::CTRL | Qt::Key_Return);
    QTest::newRow("Delete existing task")
        << "deleteExistingTask" << QKeySequence(Qt::CTRL | Qt::Key_Delete);
    QTest::newRow("Insert new to-do")
        << "insertNewTodo" << QKeySequence(Qt::SHIFT | Qt::Key_Insert);
    QTest::newRow("Edit existing to-do")
        << "editExistingTodo" << QKeySequence(Qt::SHIFT | Qt::Key_Return);
    QTest::newRow("Delete existing to-do")
        << "deleteExistingTodo" << QKeySequence(Qt::SHIFT | Qt::Key_Delete);
    QTest::newRow("Next Highlighted Task")
        << "nextHighlightedTask" << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Prior Highlighted Task")
        << "priorHighlightedTask" << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("Next Month") << "nextMonth" << QKeySequence(Qt::Key_PageDown);
    QTest::newRow("Prior Month") << "priorMonth" << QKeySequence(Qt::Key_PageUp);
    QTest::newRow("Next Year") << "nextYear" << QKeySequence(Qt::CTRL | Qt::Key_PageDown);
    QTest::newRow("Prior Year") << "priorYear" << QKeySequence(Qt::CTRL | Qt::Key_PageUp);
    QTest::newRow("Today") << "Today1" << QKeySequence(Qt::CTRL | Qt::Key_Home);
    QTest::newRow("Maximize daily tasks")
        << "maximizeDailyTasks" << QKeySequence(Qt::CTRL | Qt::Key_D);
    QTest::newRow("Maximize to-do tasks")
        << "maximizeTodoTasks" << QKeySequence(Qt::CTRL | Qt::Key_T);
    QTest::newRow("Restore screen") << "restoreScreen" << QKeySequence(Qt::CTRL | Qt::Key_R);
    QTest::newRow("Help") << "help" << QKeySequence(Qt::Key_F1);
}

void tst_MainActions::shortcuts()
{
    QFETCH(QString, name);
    QFETCH(QKeySequence, key);
    auto* action = m_window->findChild<QAction*>(name);
    QVERIFY(action);
    // Comparing text makes a failure name both keys, and PortableText does not change with the
    // language or the platform.
    QCOMPARE(action->shortcut().toString(QKeySequence::PortableText),
             key.toString(QKeySequence::PortableText));
}

void tst_MainActions::noShortcutIsShared()
{
    // Two actions of one window with the same key would both be ambiguous and never fire; the
    // menu bar's mnemonics count too.
    QHash<QString, QString> owners;
    // The menu titles go into owners first, so an action whose key equals a menu's mnemonic is
    // caught by the loop further down.
    const QMenuBar* bar = m_actions->buildMenuBar(m_window);
    for (QAction* top : bar->actions()) {
        const QString title = top->text();
        const qsizetype amp = title.indexOf(QLatin1Char('&'));
        // Without an ampersand indexOf() gives -1, and amp + 1 would then wrongly pick the first
        // letter as the mnemonic.
        QVERIFY(amp >= 0);
        // For "Fi&lters" amp is 2 and the next letter is "l", so the key is "Alt+L". Upper case is
        // needed to match the text that QKeySequence produces.
        owners.insert(QStringLiteral("Alt+") + title.at(amp + 1).toUpper(), title);
    }
    for (QAction* action : m_actions->allActions()) {
        // shortcuts() also returns the alternate keys of an action, which shortcut() would leave
        // out.
        for (const QKeySequence& key : action->shortcuts()) {
            const QString text = key.toString(QKeySequence::PortableText);
            QVERIFY2(!owners.contains(text),
                     qPrintable(text + QLatin1Char(' ') + owners.value(text) + QLatin1Char(' ') +
                                action->objectName()));
            owners.insert(text, action->objectName());
        }
    }
}

void tst_MainActions::startsDisabledExceptExit()
{
    // One comparison covers both sides: Exit has to be enabled and each other action disabled.
    for (QAction* action : m_actions->allActions())
        QCOMPARE(action->isEnabled(), action == m_actions->fileExit);
}

void tst_MainActions::checkableItems()
{
    QVERIFY(m_actions->trayMuteChimes->isCheckable());
    QVERIFY(!m_actions->trayMuteChimes->isChecked());

    QVERIFY(m_actions->enablePopupSummary->isChecked());
    QVERIFY(!m_actions->disablePopupSummary->isChecked());
    // The two summary items act as a pair of which one is ticked. Ticking either must clear the
    // other, so the change is tried in both directions.
    m_actions->disablePopupSummary->setChecked(true);
    QVERIFY(!m_actions->enablePopupSummary->isChecked());
    m_actions->enablePopupSummary->setChecked(true);
    QVERIFY(!m_actions->disablePopupSummary->isChecked());
}

void tst_MainActions::toolbarIconsLoad()
{
    const QList<QToolBar*> bars{
        m_actions->buildMainToolBar(m_window), m_actions->buildDayToolBar(m_window),
        m_actions->buildTodoToolBar(m_window), m_actions->buildMonthNavBar(m_window)};
    for (QToolBar* bar : bars) {
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            QVERIFY2(!action->icon().isNull(), qPrintable(action->objectName()));
            // pixmap() may return a smaller picture than the one asked for, so the exact size
            // shows that the icon can fill the button.
            QCOMPARE(action->icon().pixmap(24, 24).size(), QSize(24, 24));
            // More than 50 of the 24 x 24 = 576 pixels must be painted; an empty or nearly empty
            // drawing fails.
            QVERIFY2(paintedPixels(action->icon()) > 50, qPrintable(action->objectName()));
        }
    }
    QCOMPARE(m_actions->buildMainToolBar(m_window)->iconSize(), QSize(24, 24));
}

void tst_MainActions::toolButtonsNamedByHint()
{
    QToolBar* bar = m_actions->buildDayToolBar(m_window);
    // The button is made by the toolbar for the action, so it has to be asked for; it is null if
    // the action is not on this bar.
    auto* button = bar->widgetForAction(m_actions->toggleAlarm);
    QVERIFY(button);
    QCOMPARE(button->accessibleName(), QStringLiteral("Toggle alarm (yes/no)"));
    // This is the interface a screen reader asks. Qt keeps ownership of it, so it is not deleted
    // here.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Toggle alarm (yes/no)"));
    // The day bar built above is reused here, so all four toolbars are covered.
    for (QToolBar* other :
         {m_actions->buildMainToolBar(m_window), m_actions->buildTodoToolBar(m_window),
          m_actions->buildMonthNavBar(m_window), bar}) {
        for (QAction* action : other->actions()) {
            if (!action->isSeparator())
                QVERIFY2(!other->widgetForAction(action)->accessibleName().isEmpty(),
                         qPrintable(action->objectName()));
        }
    }
}

void tst_MainActions::everyIconFileRenders()
{
    // Every SVG source has its drawn sizes in the resources (tools/render_icons.cpp), so an
    // icon added or renamed without drawing it again fails here.
    const QDir sources(QStringLiteral(ORVENDA_TEST_DATA "/../../src/main/ui/icons"));
    const QStringList files = sources.entryList({QStringLiteral("*.svg")}, QDir::Files);
    // The list is checked first, because a wrong or empty folder would give no files and the loop
    // would pass without testing anything.
    QVERIFY(files.contains(QStringLiteral("orvenda.svg")) && files.size() > 20);
    for (const QString& file : files) {
        // Takes off just the last suffix, so "orvenda.svg" becomes "orvenda", the name under which
        // ToolIcon finds the picture.
        const QString name = QFileInfo(file).completeBaseName();
        const QIcon icon = ToolIcon(name);
        QVERIFY2(icon.availableSizes().contains(QSize(16, 16)) &&
                     icon.availableSizes().contains(QSize(48, 48)),
                 qPrintable(name));
        QVERIFY2(paintedPixels(icon) > 50, qPrintable(name));
    }
    // The program's own icon needs a 256 pixel drawing on top of the sizes checked for every icon.
    QVERIFY(ToolIcon(QStringLiteral("orvenda")).availableSizes().contains(QSize(256, 256)));
}

void tst_MainActions::filterIndicator()
{
    // Taken before any change as the reference for both later comparisons: the active icon must
    // differ from it and the restored one must match it pixel for pixel.
    const QImage plainImage = m_actions->filterTasks->icon().pixmap(24, 24).toImage();
    QCOMPARE(plain(m_actions->filters->text()), QStringLiteral("Filters"));

    m_actions->setFiltersActive(true);
    QCOMPARE(plain(m_actions->filters->text()), QStringLiteral("FILTERS ON"));
    QVERIFY(m_actions->filterTasks->icon().pixmap(24, 24).toImage() != plainImage);
    // Only the picture changes with the state; the hint stays as the toolbar order test expects
    // it.
    QCOMPARE(m_actions->filterTasks->toolTip(), QStringLiteral("Filter tasks"));

    m_actions->setFiltersActive(false);
    QCOMPARE(plain(m_actions->filters->text()), QStringLiteral("Filters"));
    QCOMPARE(m_actions->filterTasks->icon().pixmap(24, 24).toImage(), plainImage);
}

QTEST_MAIN(tst_MainActions)
#include "tst_MainActions.moc"
