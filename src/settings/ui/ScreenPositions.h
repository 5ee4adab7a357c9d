#pragma once

#include <QRect>

#include <optional>

class QSplitter;
class QWidget;

// Remembers and restores the main window's size, place and the positions of its three size
// bars (ScreenLayout), and carries out the Resize menu's two maximize commands.
class ScreenPositions final
{
public:
    // The main window and the parts whose sizes are kept. Each splitter has two panels.
    struct Widgets
    {
        QWidget* window = nullptr;
        QSplitter* tasksSplitter = nullptr; // 0: the calendar panel, 1: the day area
        QSplitter* todoSplitter = nullptr;  // 0: tasksSplitter, 1: the to-do panel
        QSplitter* notesSplitter = nullptr; // 0: the day list, 1: the notes panel
        QWidget* dayList = nullptr;         // takes the focus on "Maximize daily tasks"
        QWidget* todoList = nullptr;        // takes the focus on "Maximize to-do tasks"
    };

    // The to-do panel's height after "Maximize daily tasks".
    static constexpr int MinimizedTodoHeight = 8;

    explicit ScreenPositions(const Widgets& widgets);

    // Writes the current layout into the automatic section, or, after the user confirmed,
    // into the user's section. Only the user hears of a failed write.
    void MemorizeScreen(bool userCommand);
    // Restores the layout from the section, stored values as they are and the screen-derived
    // defaults for absent ones; the user's section must have been written first.
    void RecoverScreenSize(bool userCommand);

    void maximizeDailyTasks();
    // The to-do panel grows by the height of tasksSplitter, as far as the window lets it.
    void maximizeTodoTasks();

    // The window never becomes narrower than this; the platform adds its frame outside it.
    void setMinimumWindowWidth(int minimum);

    // The screen room the defaults are computed from: the available geometry of the window's
    // screen, unless one was set (tests).
    QRect screenGeometry() const;
    void setScreenGeometry(const QRect& geometry) { m_screen = geometry; }

private:
    int clientHeight() const;

    Widgets m_widgets;
    std::optional<QRect> m_screen;
};
