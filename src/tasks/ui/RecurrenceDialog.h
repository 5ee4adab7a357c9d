#pragma once

#include "tasks/RecurrenceSettings.h"
#include "tasks/TaskCopy.h"

#include <QDate>
#include <QDialog>

#include <array>

class LocaleDateEdit;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class TaskStore;

// "Repeating event": generates the dates of a pattern between a start and an end date, lets
// the user preview and prune them, and on OK adds one copy of the task to the dated-task store
// for every listed date. Returns Accepted after dates were added, else Rejected.
class RecurrenceDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit RecurrenceDialog(TaskStore& tasks, QWidget* parent = nullptr);

    // The task to repeat: time text (long time format), category, notes, alarm "Yes"/"No".
    void init(const QString& time, const QString& category, const QString& notes,
              const QString& alarm);

    // First date of the range, set by the caller before showing (the editor's selected date
    // plus one day); the end date starts 30 days later.
    QDate startDate;
    // After OK: the UID of the series its copies were kept as.
    QString seriesUid;

    // The pattern, its settings and the range as the controls show them.
    RecurrenceSettings settings() const;

public Q_SLOTS:
    void previewDates();
    void deleteSelectedDates();
    void clearPreview();
    void addDatesToCalendar();
    void calculateNDays();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildWeekOfMonthPage();
    QWidget* buildDaysOfMonthPage();
    QWidget* buildWeeklyPage();
    QWidget* buildDailyPage();
    QWidget* buildAnnualPage();
    QWidget* buildPatternBox();
    QWidget* buildRangeBox();
    QWidget* buildPreviewBox();

    void initMiniCalendar();
    void toggleDayOfMonth(int row, int column);
    void paintDayCell(int day);
    void showCount();
    void updateButtons();

    TaskStore& m_tasks;
    TaskCopy m_task;
    bool m_shown = false;
    std::array<bool, 31> m_dayFlags{};

    QRadioButton* rbWofM = nullptr;
    QRadioButton* rbDofM = nullptr;
    QRadioButton* rbWeekly = nullptr;
    QRadioButton* rbDaily = nullptr;
    QRadioButton* rbAnnual = nullptr;
    QStackedWidget* pages = nullptr;

    QSpinBox* cntWofM = nullptr;
    std::array<QCheckBox*, RecurrenceSettings::OrdinalCount> ordinalBoxes{};
    std::array<QCheckBox*, 7> wofmDayBoxes{}; // Sunday first

    QSpinBox* cntDofM = nullptr;
    QTableWidget* sgMonth = nullptr;
    QCheckBox* cbLastDay = nullptr;
    QCheckBox* cbDofMAvoidSat = nullptr;
    QCheckBox* cbDofMAvoidSun = nullptr;

    QSpinBox* cntWeekly = nullptr;
    std::array<QCheckBox*, 7> weeklyDayBoxes{}; // Sunday first

    QSpinBox* cntDaily = nullptr;
    QCheckBox* cbDailyAvoidSat = nullptr;
    QCheckBox* cbDailyAvoidSun = nullptr;

    LocaleDateEdit* date1 = nullptr;
    LocaleDateEdit* date2 = nullptr;
    QLabel* lblNdays = nullptr;

    QListWidget* dateList = nullptr;
    QLabel* lblCount = nullptr;
    QPushButton* btPreview = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btReset = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
};
