#pragma once

#include <QDate>
#include <QObject>

#include <functional>

class QKeyEvent;
class QLabel;
class QTableView;
class QWidget;

// The main window's keys and clicks that act before the focused control sees them: the arrow
// keys move the selected date, Escape goes nowhere, Insert adds to the focused list, every key
// release shows today's date, a double-click on the date heading or the status bar goes to
// today, and hints are swallowed while they are switched off. It watches the whole
// application and acts only on the controls of its window.
class MainKeyboard final : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget* window = nullptr;
        QTableView* dayList = nullptr;
        QTableView* todoList = nullptr;
        QWidget* notes = nullptr;
        QWidget* dateHeading = nullptr;
        QWidget* statusBar = nullptr;
        QLabel* statusText = nullptr;
    };
    struct Commands
    {
        std::function<QDate()> selectedDate;
        std::function<void(const QDate&)> changeDate;
        std::function<void()> goToday;
        // Add to the day list (true) or the to-do list (false).
        std::function<void(bool day)> add;
    };

    MainKeyboard(const Controls& controls, Commands commands, QObject* parent = nullptr);

    void setHintsShown(bool shown) { m_hintsShown = shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPressed(QKeyEvent* event, QWidget* target);
    void keyReleased(QKeyEvent* event, QWidget* target);

    Controls m_controls;
    Commands m_commands;
    bool m_hintsShown = true;
};
