#pragma once

#include <QDialog>
#include <QFont>

class LocaleDateEdit;
class QPushButton;
class SeriesEdit;
class ShadowLabel;
class TaskStore;

// "Move Not Done Tasks Forward": every dated task that is not done, lies within the days from
// the first date through the second and passes the filter moves to the third date, with new
// keys on that day. On OK the store is changed, sorted and saved; the caller redraws its lists
// and calendars.
class MoveTasksDialog final : public QDialog
{
    Q_OBJECT
public:
    // The dates start at 30 days ago, yesterday and today (the Clock's). With series given, a
    // moved task of a series stays in it.
    explicit MoveTasksDialog(TaskStore& tasks, SeriesEdit* series = nullptr,
                             QWidget* parent = nullptr);

    // The main window's date heading font.
    void setHeadingFont(const QFont& font);
    void setDates(const QDate& from, const QDate& through, const QDate& target);
    // How many tasks the last OK moved.
    int movedCount() const { return m_moved; }

    // OK: checks the dates, counts, asks and moves.
    void moveTasks();

private:
    TaskStore& m_tasks;
    SeriesEdit* m_series = nullptr;
    ShadowLabel* m_titleLabel = nullptr;
    LocaleDateEdit* m_fromDate = nullptr;
    LocaleDateEdit* m_throughDate = nullptr;
    LocaleDateEdit* m_targetDate = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_moved = 0;
};
