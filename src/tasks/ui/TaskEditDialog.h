#pragma once

#include "tasks/TaskCopy.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QFont>
#include <QString>
#include <QTime>

#include <memory>
#include <optional>

class FilterState;
class GridTable;
class LocaleDateEdit;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QToolButton;
class ShadowLabel;
class SpellChecker;
class TaskStore;
class NotesEdit;

// "Edit Task": writes a new task or changes an existing one, dated or to-do, and marks a task
// complete with completion notes. The caller creates it for one use with a Request, shows it
// modally and, after OK, reads the task back with editedTask().
//
// The dialog writes to stored data itself only in the category list file, the completed-tasks
// table (on completion) and the task store (the copies made by Repeat and "Repeat annually
// for 10 years").
class TaskEditDialog final : public QDialog
{
    Q_OBJECT
public:
    // The date heading of the main window, which both headings of the dialog copy.
    struct HeadingStyle
    {
        int shadowDepth = 0;
        QColor color = Qt::blue;
        QFont font;
    };

    // What the caller knows when it opens the dialog.
    struct Request
    {
        bool dated = false;          // a task of the day list; false for a to-do task
        bool existing = false;       // an existing task is edited
        bool completeOnShow = false; // open on the completion page ("Mark as completed")
        // The task. Without a time the dialog offers the current minute, without a category
        // the default category.
        std::optional<QTime> time;
        std::optional<QString> category;
        QString notes;
        bool done = false;
        bool alarm = false;
        // The main window's selected date: the task's date (today when none is given).
        QDate selectedDate;
        // The task's date as the completion record shows it: the date formatted "ddd ddddd",
        // "To-do task" or "Non date task".
        QString taskDateText;
        // The heading above the task ("To-do Tasks" when none is given), red for a past date.
        std::optional<QString> heading;
        bool pastDate = false;
        std::optional<HeadingStyle> headingStyle;
        // The main window's notes font, taken by both memos when shown.
        std::optional<QFont> notesFont;
        // The completed-tasks table held by the completed-tasks window. When none is given, a
        // completion is written into "gridComp.grd" directly.
        GridTable* completedTasks = nullptr;
        // The window title ("Edit Task" when none is given); line breaks are dropped.
        std::optional<QString> windowTitle;
        // For a task of a series: the date of the series' last task, shown as "Series ends
        // on", which the user may move (not before the task's own date).
        std::optional<QDate> seriesEnd;
    };

    // The task as the dialog hands it back after OK.
    struct Result
    {
        QTime time;
        QString category;
        QString notes; // as stored: line breaks "\r\n"
        bool done = false;
        bool alarm = false;
        // The date Reschedule picked; the selected date when nothing was picked.
        QDate rescheduleDate;
        // The series' new end, when the user moved it.
        std::optional<QDate> seriesEnd;
        // The UID of the series Repeat or "Repeat annually for 10 years" made of the task.
        QString repeatSeries;
    };

    TaskEditDialog(TaskStore& tasks, FilterState& filter, const Request& request,
                   QWidget* parent = nullptr);
    ~TaskEditDialog() override;

    static QString BlankNotesText();

    // The request as the dialog took it (the selected date filled in).
    const Request& request() const { return m_request; }
    Result editedTask() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildMainPage();
    QWidget* buildCompletePage();
    QLayout* buildButtonBar();
    void applyRequest();
    void prepareForShow();
    void applyTimeStyle();
    // The notes of memMain are completely empty (a blank or a line break is not empty).
    bool isNotesBlank() const;
    // The task as repeated copies take it: the time in the long time format, the category,
    // the notes of memMain and the alarm as "Yes"/"No".
    TaskCopy taskCopy() const;
    // The memo of the visible page.
    NotesEdit* visibleMemo() const;
    // The blank-notes refusal of OK, Mark complete and both repeats: true (after the error
    // box, with the focus in the notes) when the notes are empty.
    bool refuseBlankNotes();
    void showCompletionPage(bool show);
    // Puts a new task itself into the store on the selected date, before its repeats.
    void insertNewTask();
    void addToCompletedTasks();
    void checkSpelling(NotesEdit* memo);

    // Handlers of the buttons and menu items.
    void acceptTask();
    void openCompletionPage();
    void acceptCompletion();
    void leaveCompletionPage();
    void setCompletionToOrigin();
    void setCompletionToToday();
    void rescheduleTask();
    void pickTime();
    void showRepeatMenu();
    void repeatTask();
    void repeatAnnually();
    void editCategories();
    void editAbbreviations();
    void spellCheckVisibleNotes();
    void spellCheckCompletionNotes();

    TaskStore& m_tasks;
    FilterState& m_filter;
    Request m_request;
    std::unique_ptr<SpellChecker> m_speller;
    QColor m_headingColor = Qt::blue;
    QDate m_rescheduleDate;
    QString m_repeatSeries;
    bool m_shown = false;

    QStackedWidget* pages = nullptr;
    QWidget* pnlMain = nullptr;
    QWidget* pnlComplete = nullptr;

    ShadowLabel* lblTitle = nullptr;
    QLabel* lblTime = nullptr;
    QTimeEdit* dtTime = nullptr;
    // The time edit's button that opens the time picker; shown and hidden with dtTime.
    QToolButton* btTime = nullptr;
    QComboBox* cbCategory = nullptr;
    QToolButton* btCategory = nullptr;
    QCheckBox* cbAlarm = nullptr;
    NotesEdit* memMain = nullptr;
    QCheckBox* cbDone = nullptr;
    ShadowLabel* lblComplete = nullptr;
    QPushButton* btAbbrev1 = nullptr;
    QPushButton* btSpell1 = nullptr;
    QLabel* lblSeriesEnd = nullptr;
    LocaleDateEdit* dtSeriesEnd = nullptr;

    ShadowLabel* lblCompleteTitle = nullptr;
    NotesEdit* memComplete = nullptr;
    LocaleDateEdit* dtComplete = nullptr;
    QPushButton* btAbbrev2 = nullptr;
    QPushButton* btSpell2 = nullptr;
    QPushButton* btOrigin = nullptr;
    QPushButton* btToday = nullptr;
    QPushButton* btOK2 = nullptr;
    QPushButton* btCancel2 = nullptr;

    QPushButton* btReschedule = nullptr;
    QPushButton* btRepeat = nullptr;
    QPushButton* btComplete = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

    QMenu* pmRepeat = nullptr;
    QAction* repeatAction = nullptr;
    QAction* repeatAnnuallyAction = nullptr;
    // The leading items of both memos' context menu.
    QAction* abbreviationsAction = nullptr;
    QAction* spellCheckAction = nullptr;
};
