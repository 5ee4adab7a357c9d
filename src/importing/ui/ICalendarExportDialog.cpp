/*
 * Asks for a range of days and whether the to-do tasks go along; it exports nothing itself. OK
 * leads to accept(), which closes the dialog only when the range is in order, and the caller then
 * reads the choices through from(), to() and includeTodos().
 */
#include "importing/ui/ICalendarExportDialog.h"

#include "platform/MessageBoxes.h"
#include "widgets/LocaleDateEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

ICalendarExportDialog::ICalendarExportDialog(const QDate& from, const QDate& to, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmICalendarExport"));
    setWindowTitle(QStringLiteral("Export to iCalendar"));
    // The fields are made without a parent; they become children of the dialog, and are deleted
    // with it, once the layout on the dialog takes them in.
    dtFrom = new LocaleDateEdit;
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtFrom->setDate(from);
    dtTo = new LocaleDateEdit;
    dtTo->setObjectName(QStringLiteral("dtTo"));
    dtTo->setDate(to);
    cbTodo = new QCheckBox(QStringLiteral("Include the &to-do tasks"));
    cbTodo->setObjectName(QStringLiteral("cbTodo"));
    auto* buttons = new QDialogButtonBox;
    btOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ICalendarExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ICalendarExportDialog::reject);

    auto* fields = new QFormLayout;
    // addRow() makes each label the buddy of its field, so the letter after the & moves the focus
    // to that date.
    fields->addRow(QStringLiteral("&From:"), dtFrom);
    fields->addRow(QStringLiteral("T&o:"), dtTo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(cbTodo);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 40);
}

QDate ICalendarExportDialog::from() const
{
    return dtFrom->date();
}

QDate ICalendarExportDialog::to() const
{
    return dtTo->date();
}

bool ICalendarExportDialog::includeTodos() const
{
    return cbTodo->isChecked();
}

void ICalendarExportDialog::accept()
{
    // Equal dates pass and give a range of one day. After the message the dialog stays open with
    // both dates as entered, so the user can correct them.
    if (dtTo->date() < dtFrom->date()) {
        ErrorBox(QStringLiteral("The first date must not be after the last date."));
        return;
    }
    QDialog::accept();
}
