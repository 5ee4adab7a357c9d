#pragma once

#include <QDialog>
#include <QStringList>

class LocaleDateEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// "Edit Holiday": one holiday's name and either its one date or its annual rule (a specific
// day of a month, or the first to fourth or last weekday of a month). It reads and gives the
// four cells of a row of "holiday.grd".
class HolidayEditDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit HolidayEditDialog(QWidget* parent = nullptr);

    // Fills the controls from a holiday row (name, "Mo #", month, rule).
    void setRow(const QStringList& cells);
    // The row the controls give.
    QStringList row() const;

    void accept() override;

    QLineEdit* m_nameEdit = nullptr;
    QGroupBox* m_typeGroup = nullptr;
    QRadioButton* m_oneTimeOption = nullptr;
    QRadioButton* m_annualOption = nullptr;
    QWidget* m_oneTimePanel = nullptr;
    LocaleDateEdit* m_oneTimeDate = nullptr;
    QWidget* m_annualPanel = nullptr;
    QComboBox* m_monthBox = nullptr;
    QRadioButton* m_specificDayOption = nullptr;
    QComboBox* m_dayOfMonthBox = nullptr;
    QRadioButton* m_floatingDayOption = nullptr;
    QComboBox* m_ordinalBox = nullptr;
    QComboBox* m_weekdayBox = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

private:
    void showType();
    void showDayKind();
    // Lists the days of the chosen month (of the leap year 1996), keeping the chosen position.
    void fillDays();
};
