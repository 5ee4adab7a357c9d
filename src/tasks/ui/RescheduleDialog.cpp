/*
 * Lets the user pick a date and hands it back through the public `date` member. The editor is
 * loaded from that member at the first show, and the member is written again only in the OK
 * handler, so a cancel leaves the caller's value as it was. In between, each change in the editor
 * refreshes the weekday line below it.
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

RescheduleDialog::RescheduleDialog(QWidget* parent) : QDialog(parent), date(Clock::today())
{
    setObjectName(QStringLiteral("frmReschedule"));
    setWindowTitle(QStringLiteral("Reschedule Task"));

    lblTitle = new ShadowLabel;
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setText(QStringLiteral("Reschedule Task"));
    QFont heading = lblTitle->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.6);
    heading.setBold(true);
    lblTitle->setFont(heading);

    date1 = new LocaleDateEdit;
    date1->setObjectName(QStringLiteral("date1"));
    date1->setMinimumWidth(fontMetrics().averageCharWidth() * 18);
    auto* lblDate = new QLabel(QStringLiteral("Date"));
    lblDate->setBuddy(date1);
    lblDate2 = new QLabel;
    lblDate2->setObjectName(QStringLiteral("lblDate2"));
    // Room for the longest weekday and a long distance text is reserved up front, because the
    // fixed-size layout would otherwise resize the dialog as the text changes.
    lblDate2->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Wednesday : ")) +
                              fontMetrics().horizontalAdvance(QStringLiteral("2 yrs 11 mons")));
    connect(date1, &QDateEdit::dateChanged, this, &RescheduleDialog::showPickedWeekday);

    auto* buttons = new QDialogButtonBox;
    btOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // The date is stored before accept(), so it is already in place when the caller sees the
    // dialog close.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        date = date1->date();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(lblDate, 0, 0);
    fields->addWidget(date1, 0, 1);
    fields->addWidget(lblDate2, 1, 1);
    fields->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addSpacing(8);
    layout->addLayout(fields);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void RescheduleDialog::showEvent(QShowEvent* event)
{
    // Runs at the first show only; a later hide and show would otherwise throw away the date the
    // user has picked.
    if (!m_shown) {
        m_shown = true;
        lblTitle->setShadowDepth(shadowDepth);
        lblTitle->setTextColor(headingColor);
        date1->setDate(date);
        // setDate emits dateChanged only when the value differs from the one in the editor, so the
        // weekday line is filled explicitly for the case where they are equal.
        showPickedWeekday();
        date1->setFocus();
    }
    QDialog::showEvent(event);
}

void RescheduleDialog::showPickedWeekday()
{
    const QDate picked = date1->date();
    lblDate2->setText(FormatDate(QStringLiteral("dddd"), picked) + QStringLiteral(" : ") +
                      RelativeDayText(picked));
}
