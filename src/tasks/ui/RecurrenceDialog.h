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
    QDate m_startDate;
    // After OK: the UID of the series its copies were kept as.
    QString m_seriesUid;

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

    QRadioButton* m_weekOfMonthOption = nullptr;
    QRadioButton* m_daysOfMonthOption = nullptr;
    QRadioButton* m_weeklyOption = nullptr;
    QRadioButton* m_dailyOption = nullptr;
    QRadioButton* m_annualOption = nullptr;
    QStackedWidget* m_pages = nullptr;

    QSpinBox* m_weekOfMonthInterval = nullptr;
    std::array<QCheckBox*, RecurrenceSettings::OrdinalCount> m_ordinalBoxes{};
    std::array<QCheckBox*, 7> m_weekOfMonthDayBoxes{}; // Sunday first

    QSpinBox* m_daysOfMonthInterval = nullptr;
    QTableWidget* m_dayOfMonthGrid = nullptr;
    QCheckBox* m_lastDayBox = nullptr;
    QCheckBox* m_daysOfMonthAvoidSatBox = nullptr;
    QCheckBox* m_daysOfMonthAvoidSunBox = nullptr;

    QSpinBox* m_weeklyInterval = nullptr;
    std::array<QCheckBox*, 7> m_weeklyDayBoxes{}; // Sunday first

    QSpinBox* m_dailyInterval = nullptr;
    QCheckBox* m_dailyAvoidSatBox = nullptr;
    QCheckBox* m_dailyAvoidSunBox = nullptr;

    LocaleDateEdit* m_rangeStart = nullptr;
    LocaleDateEdit* m_rangeEnd = nullptr;
    QLabel* m_dayCountLabel = nullptr;

    QListWidget* m_dateList = nullptr;
    QLabel* m_dateCountLabel = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
