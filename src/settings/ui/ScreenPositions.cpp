#include "settings/ui/ScreenPositions.h"

#include "platform/MessageBoxes.h"
#include "settings/OptionValues.h"
#include "settings/ScreenLayout.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

namespace {

// A panel's extent along its splitter. A hidden panel (the notes panel of a day without
// notes) counts as 0 in sizes(); the size it gets back when shown is kept only in the
// splitter's saved state: a marker, a version and then the list of sizes.
int panelSize(const QSplitter* splitter, int index)
{
    const QWidget* panel = splitter->widget(index);
    if (!panel || !panel->isHidden())
        return splitter->sizes().value(index);
    QDataStream state(splitter->saveState());
    state.setVersion(QDataStream::Qt_5_0);
    qint32 marker = 0;
    qint32 version = 0;
    QList<int> sizes;
    state >> marker >> version >> sizes;
    return sizes.value(index);
}

// Gives one panel of a two-panel splitter that size and the other panel the rest; the
// splitter keeps each panel within its minimum and maximum size.
void setPanelSize(QSplitter* splitter, int index, int size)
{
    QList<int> sizes = splitter->sizes();
    if (sizes.size() != 2)
        return;
    const int total = sizes.at(0) + sizes.at(1);
    sizes[index] = std::max(size, 0);
    sizes[1 - index] = std::max(total - sizes.at(index), 0);
    splitter->setSizes(sizes);
}

} // namespace

ScreenPositions::ScreenPositions(const Widgets& widgets) : m_widgets(widgets) {}

void ScreenPositions::MemorizeScreen(bool userCommand)
{
    if (userCommand && !YesNoBox(QStringLiteral("Confirm"),
                                 QStringLiteral("Really memorize current screen positions?")))
        return;
    const QWidget* window = m_widgets.window;
    ScreenLayout::Values values;
    values.top = window->y();
    values.left = window->x();
    values.height = window->height();
    values.width = window->width();
    values.split1Pos = panelSize(m_widgets.tasksSplitter, 0);
    values.split2Pos = panelSize(m_widgets.todoSplitter, 1);
    values.splitDay = panelSize(m_widgets.notesSplitter, 1);
    // At the end of the program a failed write is not reported.
    if (!ScreenLayout(userCommand).write(values) && userCommand)
        ErrorBox(OptionValues::saveFailureMessage());
}

void ScreenPositions::RecoverScreenSize(bool userCommand)
{
    const ScreenLayout layout(userCommand);
    if (!layout.done()) {
        if (userCommand)
            ErrorBox(QStringLiteral("Screen has not yet been memorized"));
        return;
    }
    QWidget* window = m_widgets.window;
    if (layout.maximized()) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    } else {
        // The stored bounds are those of a normal window, also when it was maximized then.
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
        // Each value is applied before the next default is computed from the window.
        const QRect screen = screenGeometry();
        window->resize(window->width(), layout.height(screen.height()));
        window->resize(layout.width(screen.width()), window->height());
        const int top = layout.top(screen, window->height());
        window->move(layout.left(screen, window->width()), top);
        // Stored bounds never put the window off the screens that exist now.
        QList<QRect> screens{screen};
        if (!m_screen) {
            screens.clear();
            for (const QScreen* each : QGuiApplication::screens())
                screens.append(each->availableGeometry());
        }
        const QRect fitted =
            ScreenLayout::fitToScreens(QRect(window->pos(), window->size()), screens);
        window->resize(fitted.size());
        window->move(fitted.topLeft());
    }
    // A stored size bar never takes more than the window has.
    setPanelSize(m_widgets.tasksSplitter, 0,
                 std::min(layout.split1Pos(window->width()), window->width()));
    setPanelSize(m_widgets.todoSplitter, 1,
                 std::min(layout.split2Pos(window->height()), window->height()));
    setPanelSize(m_widgets.notesSplitter, 1,
                 std::min(layout.splitDay(clientHeight()), clientHeight()));
}

void ScreenPositions::maximizeDailyTasks()
{
    setPanelSize(m_widgets.todoSplitter, 1, MinimizedTodoHeight);
    if (m_widgets.dayList)
        m_widgets.dayList->setFocus();
}

void ScreenPositions::maximizeTodoTasks()
{
    setPanelSize(m_widgets.todoSplitter, 1,
                 panelSize(m_widgets.todoSplitter, 1) + panelSize(m_widgets.todoSplitter, 0));
    if (m_widgets.todoList)
        m_widgets.todoList->setFocus();
}

void ScreenPositions::setMinimumWindowWidth(int minimum)
{
    m_widgets.window->setMinimumWidth(minimum);
}

QRect ScreenPositions::screenGeometry() const
{
    if (m_screen)
        return *m_screen;
    const QScreen* screen = m_widgets.window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window's height less the menu bar of a main window, which is not part of its client
// area.
int ScreenPositions::clientHeight() const
{
    const auto* mainWindow = qobject_cast<const QMainWindow*>(m_widgets.window);
    const QWidget* menu = mainWindow ? mainWindow->menuWidget() : nullptr;
    const auto* menuBar = qobject_cast<const QMenuBar*>(menu);
    const bool inWindow = menu && !menu->isHidden() && !(menuBar && menuBar->isNativeMenuBar());
    const int menuHeight = inWindow ? menu->sizeHint().height() : 0;
    return m_widgets.window->height() - menuHeight;
}
