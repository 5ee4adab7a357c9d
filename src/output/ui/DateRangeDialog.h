#pragma once

#include "output/ChartRange.h"

#include <QDate>
#include <QDialog>

class LocaleDateEdit;
class QRadioButton;
class QSpinBox;
class ShadowLabel;

// "Select Date Range": between two dates, during the previous months or the previous days.
// The caller hands in the current range and the last choice and reads both back after OK.
class DateRangeDialog final : public QDialog
{
    Q_OBJECT
public:
    DateRangeDialog(const QDate& start, const QDate& end, const ChartRange& last,
                    const QDate& today, QWidget* parent = nullptr);

    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    ChartRange choice() const;
    void setTitleShadow(int depth, const QColor& color);

    void accept() override;

private:
    void computeStartEnd();
    void startLeft();
    void endLeft();

    QDate m_today;
    QDate m_start;
    QDate m_end;
    ShadowLabel* m_titleLabel = nullptr;
    QRadioButton* m_betweenOption = nullptr;
    QRadioButton* m_monthsOption = nullptr;
    QRadioButton* m_daysOption = nullptr;
    LocaleDateEdit* m_startDate = nullptr;
    LocaleDateEdit* m_endDate = nullptr;
    QSpinBox* m_monthsBox = nullptr;
    QSpinBox* m_daysBox = nullptr;
};
