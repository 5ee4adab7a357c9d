#pragma once

#include "tasks/TaskCopy.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QFont>
#include <QString>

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
// complete with completion notes. The caller creates it for one use, sets the public fields
// and controls, shows it modally and, after OK, reads back dtTime, cbCategory, memMain,
// cbDone, cbAlarm and rescheduleDate.
//
// The dialog writes to stored data itself only in the category list file, the completed-tasks
// table (on completion) and the task store (the copies made by Repeat and "Repeat annually
// for 10 years").
class TaskEditDialog final : public QDialog
{
    Q_OBJECT
public:
    TaskEditDialog(TaskStore& tasks, FilterState& filter, QWidget* parent = nullptr);
    ~TaskEditDialog() override;

    static QString BlankNotesText();

    // Fields the caller sets before showing.
    bool completeOnShow = false; // open on the completion page ("Mark as completed")
    bool isDated = false;        // a task of the day list; false for a to-do task
    bool isExisting = false;     // an existing task is edited
    // The date Reschedule picked; the selected date when the dialog is shown.
    QDate rescheduleDate;
    // The task's date as the completion record shows it: the date formatted "ddd ddddd",
    // "To-do task" or "Non date task".
    QString taskDateText;
    // The main window's selected date: the task's date.
    QDate selectedDate;
    // The main window's notes font, taken by both memos when shown.
    std::optional<QFont> notesFont;
    // The completed-tasks table held by the completed-tasks window. When none is given, a
    // completion is written into "gridComp.grd" directly.
    GridTable* completedTasks = nullptr;

    // The shadow depth and text colour of the main window's date heading, for both headings.
    // Call it before colouring lblTitle (a past date's red heading).
    void setHeadingStyle(int shadowDepth, const QColor& color);

    // The notes of memMain are completely empty (a blank or a line break is not empty).
    bool IsMemoblank() const;
    // The task as repeated copies take it: the time in the long time format, the category,
    // the notes of memMain and the alarm as "Yes"/"No".
    TaskCopy taskCopy() const;
    // The memo of the visible page.
    NotesEdit* visibleMemo() const;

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
    QAction* Repeat1 = nullptr;
    QAction* RepeatAnnually1 = nullptr;
    // The leading items of both memos' context menu.
    QAction* Abbreviations1 = nullptr;
    QAction* SpellCheck1 = nullptr;

public Q_SLOTS:
    void btOKClick();
    void btCompleteClick();
    void btOK2Click();
    void btCancel2Click();
    void btOriginClick();
    void btTodayClick();
    void btRescheduleClick();
    void btTimeClick();
    void btRepeatClick();
    void Repeat1Click();
    void RepeatAnnually1Click();
    void btCategoryClick();
    void AbbreviationsClick();
    void SpellCheckClick();
    void btSpell2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildMainPage();
    QWidget* buildCompletePage();
    QLayout* buildButtonBar();
    void FormShow();
    void applyTimeStyle();
    // The blank-notes refusal of OK, Mark complete and both repeats: true (after the error
    // box, with the focus in the notes) when the notes are empty.
    bool refuseBlankNotes();
    void showCompletionPage(bool show);
    // Puts a new task itself into the store on the selected date, before its repeats.
    void insertNewTask();
    void AddToCompleteGrid();
    void checkSpelling(NotesEdit* memo);

    TaskStore& m_tasks;
    FilterState& m_filter;
    std::unique_ptr<SpellChecker> m_speller;
    QColor m_headingColor = Qt::blue;
    bool m_shown = false;
};
