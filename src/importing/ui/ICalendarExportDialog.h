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
    LocaleDateEdit* dtFrom = nullptr;
    LocaleDateEdit* dtTo = nullptr;
    QCheckBox* cbTodo = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
};
