/*
 * Filters the events of the whole application and acts on those of one window. eventFilter first
 * lets other event types and the widgets of other windows pass, then hands key presses to
 * keyPressed and releases to keyReleased. Returning true swallows the event, false lets the
 * control have it. Dates and tasks are changed through the callbacks in Commands.
 */
#include "main/ui/MainKeyboard.h"

#include "platform/Clock.h"
#include "platform/DateTimeFormat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

MainKeyboard::MainKeyboard(const Controls& controls, Commands commands, QObject* parent)
    : QObject(parent), m_controls(controls), m_commands(std::move(commands))
{
    qApp->installEventFilter(this);
}

bool MainKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::ToolTip)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // A dialog is a window of its own, so keys pressed in it pass through untouched.
    if (!widget || widget->window() != m_controls.window)
        return false;
    switch (type) {
    case QEvent::KeyPress:
        return keyPressed(static_cast<QKeyEvent*>(event), widget);
    case QEvent::KeyRelease:
        keyReleased(static_cast<QKeyEvent*>(event), widget);
        return false;
    case QEvent::MouseButtonDblClick:
        if (widget == m_controls.dateHeading || widget == m_controls.statusBar ||
            widget == m_controls.statusText) {
            m_commands.goToday();
            return true;
        }
        return false;
    default:
        return !m_hintsShown;
    }
}

bool MainKeyboard::keyPressed(QKeyEvent* event, QWidget* target)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    const int key = event->key();
    // The notes panel keeps its arrow keys for the caret.
    if (target == m_controls.notes && (key == Qt::Key_Left || key == Qt::Key_Right))
        return false;
    QTableView* day = m_controls.dayList;
    const bool inDay = target == day;
    const QDate date = m_commands.selectedDate();
    const int rows = day->model()->rowCount();
    // Without a current row this is -1, which the Up key counts as the top.
    const int current = day->currentIndex().row();
    switch (key) {
    case Qt::Key_Left:
        m_commands.changeDate(date.addDays(-1));
        return true;
    case Qt::Key_Right:
        m_commands.changeDate(date.addDays(1));
        return true;
    case Qt::Key_Up:
        // At the top of the list the same weekday a week back.
        if (inDay && (rows <= 1 || current <= 0)) {
            m_commands.changeDate(date.addDays(-7));
            return true;
        }
        return false;
    case Qt::Key_Down:
        // With 5 rows, Down leaves the day only from row 4; from row 3 the list moves its own
        // selection. With one row or none it leaves at once.
        if (inDay && (rows <= 1 || current >= rows - 1)) {
            m_commands.changeDate(date.addDays(7));
            // changeDate has refilled the list, so the count is read again; rows still belongs to
            // the old day.
            day->selectRow(day->model()->rowCount() - 1);
            return true;
        }
        return false;
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

void MainKeyboard::keyReleased(QKeyEvent* event, QWidget* target)
{
    // A key held down sends repeated releases; only the real one counts.
    if (event->isAutoRepeat())
        return;
    try {
        m_controls.statusText->setText(QStringLiteral("Today is ") +
                                       FormatDateTime(QStringLiteral("dddddd"), Clock::now()));
    } catch (...) {
    }
    // Ctrl+Ins and Shift+Ins are menu shortcuts that have acted already.
    if (event->key() != Qt::Key_Insert || event->modifiers() != Qt::NoModifier)
        return;
    if (target == m_controls.dayList)
        m_commands.add(true);
    else if (target == m_controls.todoList)
        m_commands.add(false);
}
