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

    lblTitle = new ShadowLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setText(QStringLiteral("Select a date range"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    rbBetween = new QRadioButton(QStringLiteral("between"), this);
    rbBetween->setObjectName(QStringLiteral("rbBetween"));
    rbMonths = new QRadioButton(QStringLiteral("during the previous"), this);
    rbMonths->setObjectName(QStringLiteral("rbMonths"));
    rbDays = new QRadioButton(QStringLiteral("during the previous"), this);
    rbDays->setObjectName(QStringLiteral("rbDays"));
    dtStart = new LocaleDateEdit(this);
    dtStart->setObjectName(QStringLiteral("dtStart"));
    dtStart->setDate(start);
    dtEnd = new LocaleDateEdit(this);
    dtEnd->setObjectName(QStringLiteral("dtEnd"));
    dtEnd->setDate(end);
    edMonths = new QSpinBox(this);
    edMonths->setObjectName(QStringLiteral("edMonths"));
    edMonths->setRange(1, 12);
    edMonths->setValue(last.months);
    edDays = new QSpinBox(this);
    edDays->setObjectName(QStringLiteral("edDays"));
    edDays->setRange(1, 365);
    edDays->setValue(last.days);
    (last.kind == ChartRange::Kind::Months ? rbMonths
     : last.kind == ChartRange::Kind::Days ? rbDays
                                           : rbBetween)
        ->setChecked(true);

    auto* grid = new QGridLayout;
    grid->addWidget(rbBetween, 0, 0);
    grid->addWidget(dtStart, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("and")), 0, 2);
    grid->addWidget(dtEnd, 0, 3);
    grid->addWidget(rbMonths, 1, 0);
    grid->addWidget(edMonths, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("months")), 1, 2);
    grid->addWidget(rbDays, 2, 0);
    grid->addWidget(edDays, 2, 1);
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
    layout->addWidget(lblTitle);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    for (QRadioButton* r : {rbBetween, rbMonths, rbDays})
        connect(r, &QRadioButton::toggled, this, &DateRangeDialog::computeStartEnd);
    connect(dtStart, &QDateEdit::editingFinished, this, &DateRangeDialog::startLeft);
    connect(dtEnd, &QDateEdit::editingFinished, this, &DateRangeDialog::endLeft);
    connect(ok, &QPushButton::clicked, this, &DateRangeDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &DateRangeDialog::reject);
    computeStartEnd();
}

void DateRangeDialog::setTitleShadow(int depth, const QColor& color)
{
    lblTitle->setShadowDepth(depth);
    lblTitle->setTextColor(color);
}

ChartRange DateRangeDialog::choice() const
{
    ChartRange range;
    range.kind = rbMonths->isChecked() ? ChartRange::Kind::Months
                 : rbDays->isChecked() ? ChartRange::Kind::Days
                                       : ChartRange::Kind::Between;
    range.months = edMonths->value();
    range.days = edDays->value();
    return range;
}

void DateRangeDialog::computeStartEnd()
{
    choice().computeStartEnd(dtStart->date(), dtEnd->date(), m_today, &m_start, &m_end);
    dtStart->setEnabled(rbBetween->isChecked());
    dtEnd->setEnabled(rbBetween->isChecked());
    edMonths->setEnabled(rbMonths->isChecked());
    edDays->setEnabled(rbDays->isChecked());
}

void DateRangeDialog::startLeft()
{
    if (dtStart->date() > dtEnd->date())
        dtEnd->setDate(dtStart->date());
}

void DateRangeDialog::endLeft()
{
    if (dtStart->date() > dtEnd->date())
        dtStart->setDate(dtEnd->date());
}

void DateRangeDialog::accept()
{
    computeStartEnd();
    QDialog::accept();
}
