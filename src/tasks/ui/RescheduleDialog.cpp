/*
 * Lets the user pick a new date for a task and shows the weekday and a relative description of it
 * underneath. The public fields carry data both ways: the caller fills them after construction,
 * the first show copies them into the widgets, and OK writes the picked date back before the
 * dialog closes. Each change of the date field refreshes the weekday text.
 */
#include "tasks/ui/RescheduleDialog.h"

#include "platform/Clock.h"
#include "platform/DateTimeFormat.h"
#include "store/Utility.h"
#include "widgets/LocaleDateEdit.h"
#include "widgets/ShadowLabel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RescheduleDialog::RescheduleDialog(QWidget* parent) : QDialog(parent), m_date(Clock::today())
{
    setObjectName(QStringLiteral("frmReschedule"));
    setWindowTitle(QStringLiteral("Reschedule Task"));

    m_titleLabel = new ShadowLabel;
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_titleLabel->setText(QStringLiteral("Reschedule Task"));
    QFont heading = m_titleLabel->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.6);
    heading.setBold(true);
    m_titleLabel->setFont(heading);

    m_newDate = new LocaleDateEdit;
    m_newDate->setObjectName(QStringLiteral("date1"));
    m_newDate->setMinimumWidth(fontMetrics().averageCharWidth() * 18);
    auto* lblDate = new QLabel(QStringLiteral("Date"));
    lblDate->setBuddy(m_newDate);
    m_weekdayLabel = new QLabel;
    m_weekdayLabel->setObjectName(QStringLiteral("lblDate2"));
    // Reserves room for the longest English weekday with its separator plus a long relative text.
    // The layout fixes the dialog to its size hint, so without this the window could change width
    // as dates are picked.
    m_weekdayLabel->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("Wednesday : ")) +
        fontMetrics().horizontalAdvance(QStringLiteral("2 yrs 11 mons")));
    connect(m_newDate, &QDateEdit::dateChanged, this, &RescheduleDialog::showPickedWeekday);

    auto* buttons = new QDialogButtonBox;
    m_okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_okButton->setObjectName(QStringLiteral("btOK"));
    m_okButton->setDefault(true);
    m_cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_cancelButton->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Stored before accept() so the caller finds the new date once the dialog has closed;
        // Cancel leaves m_date as the caller set it.
        m_date = m_newDate->date();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(lblDate, 0, 0);
    fields->addWidget(m_newDate, 0, 1);
    fields->addWidget(m_weekdayLabel, 1, 1);
    fields->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addSpacing(8);
    layout->addLayout(fields);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void RescheduleDialog::showEvent(QShowEvent* event)
{
    // Runs on the first show only, so showing the dialog again keeps the date the user had picked.
    if (!m_shown) {
        m_shown = true;
        m_titleLabel->setShadowDepth(m_shadowDepth);
        m_titleLabel->setTextColor(m_headingColor);
        m_newDate->setDate(m_date);
        // Called directly because setDate emits no dateChanged when the field already holds that
        // date, which would leave the label empty.
        showPickedWeekday();
        m_newDate->setFocus();
    }
    QDialog::showEvent(event);
}

void RescheduleDialog::showPickedWeekday()
{
    const QDate picked = m_newDate->date();
    m_weekdayLabel->setText(FormatDate(QStringLiteral("dddd"), picked) + QStringLiteral(" : ") +
                            RelativeDayText(picked));
}
