/*
 * Turns one of three kinds of choice into a start and an end date. The widgets hold the choice;
 * computeStartEnd() reads them through choice() and lets ChartRange fill m_start and m_end. That
 * happens at construction, on a switch of option and on OK, but not when a date or number is
 * edited, so start() and end() are settled only after an accepted exec().
 */
#include "output/ui/DateRangeDialog.h"

#include "widgets/DialogButton.h"
#include "widgets/LocaleDateEdit.h"
#include "widgets/ShadowLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

DateRangeDialog::DateRangeDialog(const QDate& start, const QDate& end, const ChartRange& last,
                                 const QDate& today, QWidget* parent)
    : QDialog(parent), m_today(today), m_start(start), m_end(end)
{
    setObjectName(QStringLiteral("frmSelectDateRange"));
    setWindowTitle(QStringLiteral("Select Date Range"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_titleLabel = new ShadowLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_titleLabel->setText(QStringLiteral("Select a date range"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);

    // The options are exclusive without a button group because they share the dialog as parent.
    m_betweenOption = new QRadioButton(QStringLiteral("between"), this);
    m_betweenOption->setObjectName(QStringLiteral("rbBetween"));
    m_monthsOption = new QRadioButton(QStringLiteral("during the previous"), this);
    m_monthsOption->setObjectName(QStringLiteral("rbMonths"));
    m_daysOption = new QRadioButton(QStringLiteral("during the previous"), this);
    m_daysOption->setObjectName(QStringLiteral("rbDays"));
    m_startDate = new LocaleDateEdit(this);
    m_startDate->setObjectName(QStringLiteral("dtStart"));
    m_startDate->setDate(start);
    m_endDate = new LocaleDateEdit(this);
    m_endDate->setObjectName(QStringLiteral("dtEnd"));
    m_endDate->setDate(end);
    m_monthsBox = new QSpinBox(this);
    m_monthsBox->setObjectName(QStringLiteral("edMonths"));
    m_monthsBox->setRange(1, 12);
    m_monthsBox->setValue(last.months);
    m_daysBox = new QSpinBox(this);
    m_daysBox->setObjectName(QStringLiteral("edDays"));
    // The range must come before the value: a new QSpinBox stops at 99, so a stored 200 days would
    // be cut to 99.
    m_daysBox->setRange(1, 365);
    m_daysBox->setValue(last.days);
    (last.kind == ChartRange::Kind::Months ? m_monthsOption
     : last.kind == ChartRange::Kind::Days ? m_daysOption
                                           : m_betweenOption)
        ->setChecked(true);

    auto* grid = new QGridLayout;
    grid->addWidget(m_betweenOption, 0, 0);
    grid->addWidget(m_startDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("and")), 0, 2);
    grid->addWidget(m_endDate, 0, 3);
    grid->addWidget(m_monthsOption, 1, 0);
    grid->addWidget(m_monthsBox, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("months")), 1, 2);
    grid->addWidget(m_daysOption, 2, 0);
    grid->addWidget(m_daysBox, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("days")), 2, 2);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    QPushButton* cancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    cancel->setParent(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Connected after the widgets are filled, so no slot runs until the call below. A switch
    // toggles two buttons and recomputes twice, to the same result.
    for (QRadioButton* r : {m_betweenOption, m_monthsOption, m_daysOption})
        connect(r, &QRadioButton::toggled, this, &DateRangeDialog::computeStartEnd);
    connect(m_startDate, &QDateEdit::editingFinished, this, &DateRangeDialog::startLeft);
    connect(m_endDate, &QDateEdit::editingFinished, this, &DateRangeDialog::endLeft);
    connect(ok, &QPushButton::clicked, this, &DateRangeDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &DateRangeDialog::reject);
    computeStartEnd();
}

void DateRangeDialog::setTitleShadow(int depth, const QColor& color)
{
    m_titleLabel->setShadowDepth(depth);
    m_titleLabel->setTextColor(color);
}

// Both counts come back whatever the option: with 30 days chosen, a months box at 3 still returns
// 3.
ChartRange DateRangeDialog::choice() const
{
    ChartRange range;
    range.kind = m_monthsOption->isChecked() ? ChartRange::Kind::Months
                 : m_daysOption->isChecked() ? ChartRange::Kind::Days
                                             : ChartRange::Kind::Between;
    range.months = m_monthsBox->value();
    range.days = m_daysBox->value();
    return range;
}

// The inputs are the date fields, not m_start and m_end, so the entered dates survive a switch to
// months or days and back.
void DateRangeDialog::computeStartEnd()
{
    choice().computeStartEnd(m_startDate->date(), m_endDate->date(), m_today, &m_start, &m_end);
    m_startDate->setEnabled(m_betweenOption->isChecked());
    m_endDate->setEnabled(m_betweenOption->isChecked());
    m_monthsBox->setEnabled(m_monthsOption->isChecked());
    m_daysBox->setEnabled(m_daysOption->isChecked());
}

// The field just left wins: with 10 May as start and 3 May as end, the end moves to 10 May.
// Setting a date from code emits no editingFinished, so endLeft() doesn't run in turn.
void DateRangeDialog::startLeft()
{
    if (m_startDate->date() > m_endDate->date())
        m_endDate->setDate(m_startDate->date());
}

// The mirror of startLeft(): leaving the end at 3 May with the start at 10 May pulls the start
// back to 3 May.
void DateRangeDialog::endLeft()
{
    if (m_startDate->date() > m_endDate->date())
        m_startDate->setDate(m_endDate->date());
}

void DateRangeDialog::accept()
{
    // Without this, edits made since the last switch of option would be missing from start() and
    // end().
    computeStartEnd();
    QDialog::accept();
}
