#pragma once

#include <QDialog>
#include <QFont>

class LocaleDateEdit;
class QPushButton;
class ShadowLabel;
class TaskStore;

// "Move Not Done Tasks Forward": every dated task that is not done, lies within the days from
// dt1 through dt2 and passes the filter moves to the day dtNow, with new keys on that day. On
// OK the store is changed, sorted and saved; the caller redraws its lists and calendars.
class MoveTasksDialog final : public QDialog
{
    Q_OBJECT
public:
    // The dates start at 30 days ago, yesterday and today (the Clock's).
    explicit MoveTasksDialog(TaskStore& tasks, QWidget* parent = nullptr);

    // The main window's date heading font.
    void setHeadingFont(const QFont& font);
    void setDates(const QDate& from, const QDate& through, const QDate& target);
    // How many tasks the last OK moved.
    int movedCount() const { return m_moved; }

    // OK: checks the dates, counts, asks and moves.
    void moveTasks();

private:
    TaskStore& m_tasks;
    ShadowLabel* lblTitle = nullptr;
    LocaleDateEdit* dt1 = nullptr;
    LocaleDateEdit* dt2 = nullptr;
    LocaleDateEdit* dtNow = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
    int m_moved = 0;
};
