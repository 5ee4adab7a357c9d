#pragma once

#include <QDate>
#include <QDialog>

class LocaleDateEdit;
class QCheckBox;
class QPushButton;

// "Export to iCalendar": the range of days whose dated tasks are written, and whether the
// to-do tasks go too.
class ICalendarExportDialog final : public QDialog
{
    Q_OBJECT
public:
    ICalendarExportDialog(const QDate& from, const QDate& to, QWidget* parent = nullptr);

    QDate from() const;
    QDate to() const;
    bool includeTodos() const;

public Q_SLOTS:
    void accept() override;

private:
    LocaleDateEdit* m_fromDate = nullptr;
    LocaleDateEdit* m_toDate = nullptr;
    QCheckBox* m_todoBox = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
