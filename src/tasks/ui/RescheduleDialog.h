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

    QDate date;
    int shadowDepth = 4;
    QColor headingColor = Qt::blue;

public Q_SLOTS:
    void showPickedWeekday();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
    ShadowLabel* lblTitle = nullptr;
    LocaleDateEdit* date1 = nullptr;
    QLabel* lblDate2 = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
};
