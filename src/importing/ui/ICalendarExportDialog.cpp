/*
 * Builds the dialog that asks for the export's range of days and whether to-dos are included, and
 * hands the answers to its caller. The constructor fills in the suggested dates, and accept lets
 * the dialog close only with a usable range. The getters read the widgets directly, so they need
 * the dialog object to be still alive.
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
    m_fromDate = new LocaleDateEdit;
    m_fromDate->setObjectName(QStringLiteral("dtFrom"));
    m_fromDate->setDate(from);
    m_toDate = new LocaleDateEdit;
    m_toDate->setObjectName(QStringLiteral("dtTo"));
    m_toDate->setDate(to);
    m_todoBox = new QCheckBox(QStringLiteral("Include the &to-do tasks"));
    m_todoBox->setObjectName(QStringLiteral("cbTodo"));
    auto* buttons = new QDialogButtonBox;
    m_okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_okButton->setObjectName(QStringLiteral("btOK"));
    m_cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_cancelButton->setObjectName(QStringLiteral("btCancel"));
    // Goes to the override below, so OK passes the check of the dates first.
    connect(buttons, &QDialogButtonBox::accepted, this, &ICalendarExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ICalendarExportDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&From:"), m_fromDate);
    fields->addRow(QStringLiteral("T&o:"), m_toDate);
    // The widgets were created without a parent; the layout set on this dialog makes them its
    // children, which are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_todoBox);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 40);
}

QDate ICalendarExportDialog::from() const
{
    return m_fromDate->date();
}

QDate ICalendarExportDialog::to() const
{
    return m_toDate->date();
}

bool ICalendarExportDialog::includeTodos() const
{
    return m_todoBox->isChecked();
}

void ICalendarExportDialog::accept()
{
    // The same day in both fields is a valid range of one day. On an error the dialog stays open
    // with the dates as entered.
    if (m_toDate->date() < m_fromDate->date()) {
        ErrorBox(QStringLiteral("The first date must not be after the last date."));
        return;
    }
    QDialog::accept();
}
