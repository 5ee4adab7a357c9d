#pragma once

#include <QColor>
#include <QDate>
#include <QDialog>

class LocaleDateEdit;
class QLabel;
class QPushButton;
class ShadowLabel;

// "Reschedule Task": picks a new date for one task. The caller sets `date` (and the heading's
// shadow depth and colour, from the main window's date heading) before showing, and reads
// `date` after OK.
class RescheduleDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit RescheduleDialog(QWidget* parent = nullptr);

    QDate m_date;
    int m_shadowDepth = 4;
    QColor m_headingColor = Qt::blue;

public Q_SLOTS:
    void showPickedWeekday();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
    ShadowLabel* m_titleLabel = nullptr;
    LocaleDateEdit* m_newDate = nullptr;
    QLabel* m_weekdayLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
