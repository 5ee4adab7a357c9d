#include "tasks/ui/HolidayEditDialog.h"

#include "widgets/LocaleDateEdit.h"

#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "store/Utility.h"
#include "tasks/HolidayList.h"
#include "tasks/HolidayRules.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kLeapYear = 1996;

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

HolidayEditDialog::HolidayEditDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditHoliday"));
    setWindowTitle(QStringLiteral("Edit Holiday"));
    const LocaleFormats& names = LocaleFormats::current();

    edName = named(new QLineEdit, "edName");
    edName->setMaxLength(HolidayList::MaxNameLength);
    auto* lblName = named(new QLabel(QStringLiteral("&Holiday name")), "lblName");
    lblName->setBuddy(edName);

    rgType = named(new QGroupBox(QStringLiteral("Holiday Type")), "rgType");
    rbOneTime = named(new QRadioButton(QStringLiteral("One-time holiday")), "rbOneTime");
    rbAnnual = named(new QRadioButton(QStringLiteral("Annual repeating")), "rbAnnual");
    rbOneTime->setChecked(true);
    auto* typeLayout = new QHBoxLayout(rgType);
    typeLayout->addWidget(rbOneTime);
    typeLayout->addWidget(rbAnnual);

    pnlOneTime = named(new QWidget, "pnlOneTime");
    dt1 = named(new LocaleDateEdit, "dt1");
    dt1->setDate(Clock::today());
    auto* lblNoRepeat =
        named(new QLabel(QStringLiteral("This holiday date does not repeat:")), "lblNoRepeat");
    auto* lblLunar =
        named(new QLabel(QStringLiteral("Use this to enter holidays based on the "
                                        "lunar calendar such as Passover and Easter.")),
              "lblLunar");
    lblLunar->setWordWrap(true);
    auto* oneTimeLayout = new QVBoxLayout(pnlOneTime);
    oneTimeLayout->addWidget(lblNoRepeat);
    oneTimeLayout->addWidget(dt1);
    oneTimeLayout->addWidget(lblLunar);
    oneTimeLayout->addStretch();

    pnlAnnual = named(new QWidget, "pnlAnnual");
    cbMonth = named(new QComboBox, "cbMonth");
    cbMonth->addItems(names.longMonthNames.mid(0, 12));
    auto* lblMonth = named(new QLabel(QStringLiteral("Month")), "lblMonth");
    lblMonth->setBuddy(cbMonth);
    rbSpecific = named(new QRadioButton(QStringLiteral("&Specific day of month")), "rbSpecific");
    rbFloating = named(new QRadioButton(QStringLiteral("&Floating day of month")), "rbFloating");
    rbSpecific->setChecked(true);
    cbDOM = named(new QComboBox, "cbDOM");
    cbNth = named(new QComboBox, "cbNth");
    for (const char* word : Holiday::OrdinalWords)
        cbNth->addItem(QLatin1String(word));
    cbDay = named(new QComboBox, "cbDay");
    cbDay->addItems(names.longDayNames.mid(0, 7));
    auto* annualLayout = new QFormLayout(pnlAnnual);
    annualLayout->addRow(lblMonth, cbMonth);
    annualLayout->addRow(rbSpecific, cbDOM);
    auto* floating = new QHBoxLayout;
    floating->addWidget(cbNth);
    floating->addWidget(cbDay);
    annualLayout->addRow(rbFloating, floating);

    auto* buttons = new QDialogButtonBox;
    btOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &HolidayEditDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(edName);
    layout->addWidget(rgType);
    layout->addWidget(pnlOneTime);
    layout->addWidget(pnlAnnual);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A new holiday: this month, the first Sunday, today's day number.
    const QDate today = Clock::today();
    cbMonth->setCurrentIndex(today.month() - 1);
    fillDays();
    cbDOM->setCurrentIndex(std::min(today.day(), cbDOM->count()) - 1);
    cbNth->setCurrentIndex(0);
    cbDay->setCurrentIndex(0);

    connect(rbOneTime, &QRadioButton::toggled, this, &HolidayEditDialog::showType);
    connect(rbSpecific, &QRadioButton::toggled, this, &HolidayEditDialog::showDayKind);
    connect(cbMonth, &QComboBox::currentIndexChanged, this, &HolidayEditDialog::fillDays);
    showType();
    showDayKind();
    edName->setFocus();
}

void HolidayEditDialog::setRow(const QStringList& cells)
{
    edName->setText(cells.value(Holiday::NameColumn));
    const int month = MonthFromLongName(cells.value(Holiday::MonthColumn));
    if (month > 0)
        cbMonth->setCurrentIndex(month - 1);
    const QString rule = cells.value(Holiday::RuleColumn);
    if (CountDigits(rule) == 8) {
        rbOneTime->setChecked(true);
        const QDate date = DateFromYyyymmdd(rule);
        if (date.isValid())
            dt1->setDate(date);
        return;
    }
    rbAnnual->setChecked(true);
    const int separator = rule.indexOf(QStringLiteral(" : "));
    if (separator >= 0) {
        rbFloating->setChecked(true);
        const int nth = cbNth->findText(rule.left(separator), Qt::MatchFixedString);
        if (nth >= 0)
            cbNth->setCurrentIndex(nth);
        const int day = cbDay->findText(rule.mid(separator + 3).trimmed(), Qt::MatchFixedString);
        if (day >= 0)
            cbDay->setCurrentIndex(day);
        return;
    }
    rbSpecific->setChecked(true);
    const int day = std::max(1, IntOrZero(rule.trimmed()));
    cbDOM->setCurrentIndex(std::min(day, cbDOM->count()) - 1);
}

QStringList HolidayEditDialog::row() const
{
    const QString name = edName->text();
    if (rbOneTime->isChecked())
        return HolidayList::oneTimeRow(name, dt1->date());
    const int month = cbMonth->currentIndex() + 1;
    if (rbFloating->isChecked())
        return HolidayList::floatingRow(name, month, cbNth->currentIndex() + 1,
                                        cbDay->currentIndex() + 1);
    return HolidayList::fixedRow(name, month, cbDOM->currentIndex() + 1);
}

void HolidayEditDialog::accept()
{
    if (IsBlank(edName->text())) {
        ErrorBox(QStringLiteral("The holiday name cannot be blank"));
        edName->setFocus();
        return;
    }
    if (rbOneTime->isChecked())
        cbMonth->setCurrentIndex(dt1->date().month() - 1);
    QDialog::accept();
}

void HolidayEditDialog::showType()
{
    pnlOneTime->setVisible(rbOneTime->isChecked());
    pnlAnnual->setVisible(!rbOneTime->isChecked());
}

void HolidayEditDialog::showDayKind()
{
    const bool specific = rbSpecific->isChecked();
    cbDOM->setVisible(specific);
    cbNth->setVisible(!specific);
    cbDay->setVisible(!specific);
}

void HolidayEditDialog::fillDays()
{
    const int kept = std::max(0, cbDOM->currentIndex());
    const int days = DaysInMonth(cbMonth->currentIndex() + 1, kLeapYear);
    cbDOM->clear();
    for (int day = 1; day <= days; ++day)
        cbDOM->addItem(QString::number(day));
    cbDOM->setCurrentIndex(std::min(kept, days - 1));
}
