/*
 * Turns one holiday row into control settings and back again. setRow looks at the form of the rule
 * cell to choose between a one-time date, a floating weekday and a fixed day, and row() makes the
 * same three-way choice from the radio buttons. Combo boxes are read by position, so their entries
 * must stay in calendar or ordinal order. Showing and hiding panels never clears them, so
 * switching the type back and forth keeps what was entered. A caller may call setRow before
 * running the dialog and reads row() once it was accepted.
 */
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

// In a leap year February has 29 days, so an annual holiday on 29 February can be chosen.
constexpr int kLeapYear = 1996;

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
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

    m_nameEdit = named(new QLineEdit, "edName");
    m_nameEdit->setMaxLength(HolidayList::MaxNameLength);
    auto* lblName = named(new QLabel(QStringLiteral("&Holiday name")), "lblName");
    lblName->setBuddy(m_nameEdit);

    m_typeGroup = named(new QGroupBox(QStringLiteral("Holiday Type")), "rgType");
    m_oneTimeOption = named(new QRadioButton(QStringLiteral("One-time holiday")), "rbOneTime");
    m_annualOption = named(new QRadioButton(QStringLiteral("Annual repeating")), "rbAnnual");
    m_oneTimeOption->setChecked(true);
    // Adding the two buttons here makes the group box their parent. Radio buttons exclude each
    // other within one parent, so this pair stays independent of the specific/floating pair, whose
    // parent is the annual panel.
    auto* typeLayout = new QHBoxLayout(m_typeGroup);
    typeLayout->addWidget(m_oneTimeOption);
    typeLayout->addWidget(m_annualOption);

    m_oneTimePanel = named(new QWidget, "pnlOneTime");
    m_oneTimeDate = named(new LocaleDateEdit, "dt1");
    m_oneTimeDate->setDate(Clock::today());
    auto* lblNoRepeat =
        named(new QLabel(QStringLiteral("This holiday date does not repeat:")), "lblNoRepeat");
    auto* lblLunar =
        named(new QLabel(QStringLiteral("Use this to enter holidays based on the "
                                        "lunar calendar such as Passover and Easter.")),
              "lblLunar");
    lblLunar->setWordWrap(true);
    auto* oneTimeLayout = new QVBoxLayout(m_oneTimePanel);
    oneTimeLayout->addWidget(lblNoRepeat);
    oneTimeLayout->addWidget(m_oneTimeDate);
    oneTimeLayout->addWidget(lblLunar);
    oneTimeLayout->addStretch();

    m_annualPanel = named(new QWidget, "pnlAnnual");
    m_monthBox = named(new QComboBox, "cbMonth");
    // Only twelve names are taken, so that index plus one is the month number: index 0 is month 1
    // and index 11 is month 12.
    m_monthBox->addItems(names.longMonthNames.mid(0, 12));
    auto* lblMonth = named(new QLabel(QStringLiteral("Month")), "lblMonth");
    lblMonth->setBuddy(m_monthBox);
    m_specificDayOption =
        named(new QRadioButton(QStringLiteral("&Specific day of month")), "rbSpecific");
    m_floatingDayOption =
        named(new QRadioButton(QStringLiteral("&Floating day of month")), "rbFloating");
    m_specificDayOption->setChecked(true);
    m_dayOfMonthBox = named(new QComboBox, "cbDOM");
    m_ordinalBox = named(new QComboBox, "cbNth");
    // The position of a word is its meaning: row() passes index plus one as the ordinal, so the
    // words must keep their order.
    for (const char* word : Holiday::OrdinalWords)
        m_ordinalBox->addItem(QLatin1String(word));
    m_weekdayBox = named(new QComboBox, "cbDay");
    m_weekdayBox->addItems(names.longDayNames.mid(0, 7));
    auto* annualLayout = new QFormLayout(m_annualPanel);
    annualLayout->addRow(lblMonth, m_monthBox);
    annualLayout->addRow(m_specificDayOption, m_dayOfMonthBox);
    auto* floating = new QHBoxLayout;
    floating->addWidget(m_ordinalBox);
    floating->addWidget(m_weekdayBox);
    annualLayout->addRow(m_floatingDayOption, floating);

    auto* buttons = new QDialogButtonBox;
    m_okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_okButton->setObjectName(QStringLiteral("btOK"));
    m_okButton->setDefault(true);
    m_cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_cancelButton->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &HolidayEditDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(m_nameEdit);
    layout->addWidget(m_typeGroup);
    layout->addWidget(m_oneTimePanel);
    layout->addWidget(m_annualPanel);
    layout->addWidget(buttons);
    // The dialog stays at its layout's preferred size, so it resizes itself when showType swaps
    // the panels.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A new holiday: this month, the first Sunday, today's day number.
    const QDate today = Clock::today();
    // The month comes first because fillDays counts the days of the chosen month. Nothing is
    // connected yet, so fillDays has to be called by hand before a day can be selected.
    m_monthBox->setCurrentIndex(today.month() - 1);
    fillDays();
    m_dayOfMonthBox->setCurrentIndex(std::min(today.day(), m_dayOfMonthBox->count()) - 1);
    m_ordinalBox->setCurrentIndex(0);
    m_weekdayBox->setCurrentIndex(0);

    // Connecting after the first values are set keeps the handlers from running during setup; the
    // two show methods are then called once directly. One button of each pair is enough, since
    // checking its partner unchecks it and that also emits toggled.
    connect(m_oneTimeOption, &QRadioButton::toggled, this, &HolidayEditDialog::showType);
    connect(m_specificDayOption, &QRadioButton::toggled, this, &HolidayEditDialog::showDayKind);
    connect(m_monthBox, &QComboBox::currentIndexChanged, this, &HolidayEditDialog::fillDays);
    showType();
    showDayKind();
    m_nameEdit->setFocus();
}

// Cells that cannot be understood leave their controls as they were. The month is set before the
// rule because changing it refills the day list through fillDays, and the day is then clamped to
// that list.
void HolidayEditDialog::setRow(const QStringList& cells)
{
    m_nameEdit->setText(cells.value(Holiday::NameColumn));
    const int month = MonthFromLongName(cells.value(Holiday::MonthColumn));
    if (month > 0)
        m_monthBox->setCurrentIndex(month - 1);
    const QString rule = cells.value(Holiday::RuleColumn);
    // Eight digits mark a one-time date: "20240704" selects the one-time option and 4 July 2024.
    // An impossible date such as "20240231" still selects the option but keeps the date already
    // shown.
    if (CountDigits(rule) == 8) {
        m_oneTimeOption->setChecked(true);
        const QDate date = DateFromYyyymmdd(rule);
        if (date.isValid())
            m_oneTimeDate->setDate(date);
        return;
    }
    m_annualOption->setChecked(true);
    // The separator is three characters long, which gives the + 3 below. In "last : monday" it is
    // found at 4, so left(4) is "last" and mid(7) is "monday". MatchFixedString ignores case, and
    // a word that is not listed leaves its box unchanged.
    const int separator = rule.indexOf(QStringLiteral(" : "));
    if (separator >= 0) {
        m_floatingDayOption->setChecked(true);
        const int nth = m_ordinalBox->findText(rule.left(separator), Qt::MatchFixedString);
        if (nth >= 0)
            m_ordinalBox->setCurrentIndex(nth);
        const int day =
            m_weekdayBox->findText(rule.mid(separator + 3).trimmed(), Qt::MatchFixedString);
        if (day >= 0)
            m_weekdayBox->setCurrentIndex(day);
        return;
    }
    m_specificDayOption->setChecked(true);
    // Text that gives no number counts as day 1, and a day past the end of the month becomes its
    // last day: "31" with April chosen gives min(31, 30) - 1 = 29, the entry for the 30th.
    const int day = std::max(1, IntOrZero(rule.trimmed()));
    m_dayOfMonthBox->setCurrentIndex(std::min(day, m_dayOfMonthBox->count()) - 1);
}

// The one-time option is tested first, so the annual controls are ignored while it is checked.
// Positions become numbers by adding one: the third month with the first ordinal and the second
// weekday gives 3, 1 and 2.
QStringList HolidayEditDialog::row() const
{
    const QString name = m_nameEdit->text();
    if (m_oneTimeOption->isChecked())
        return HolidayList::oneTimeRow(name, m_oneTimeDate->date());
    const int month = m_monthBox->currentIndex() + 1;
    if (m_floatingDayOption->isChecked())
        return HolidayList::floatingRow(name, month, m_ordinalBox->currentIndex() + 1,
                                        m_weekdayBox->currentIndex() + 1);
    return HolidayList::fixedRow(name, month, m_dayOfMonthBox->currentIndex() + 1);
}

// A blank name keeps the dialog open with the focus in the name field, so an accepted dialog has a
// name that is not blank.
void HolidayEditDialog::accept()
{
    if (IsBlank(m_nameEdit->text())) {
        ErrorBox(QStringLiteral("The holiday name cannot be blank"));
        m_nameEdit->setFocus();
        return;
    }
    // The hidden month box follows the one-time date, a March date giving index 2. row() does not
    // read the box for a one-time holiday, so the result is unaffected.
    if (m_oneTimeOption->isChecked())
        m_monthBox->setCurrentIndex(m_oneTimeDate->date().month() - 1);
    QDialog::accept();
}

void HolidayEditDialog::showType()
{
    m_oneTimePanel->setVisible(m_oneTimeOption->isChecked());
    m_annualPanel->setVisible(!m_oneTimeOption->isChecked());
}

void HolidayEditDialog::showDayKind()
{
    const bool specific = m_specificDayOption->isChecked();
    m_dayOfMonthBox->setVisible(specific);
    m_ordinalBox->setVisible(!specific);
    m_weekdayBox->setVisible(!specific);
}

// The old position must be read before clear() resets it. An empty box reports -1, which becomes
// 0. Going from 31 January to February keeps 30, limited to 29 - 1 = 28, so the 29th is chosen;
// returning to January leaves it at the 29th.
void HolidayEditDialog::fillDays()
{
    const int kept = std::max(0, m_dayOfMonthBox->currentIndex());
    const int days = DaysInMonth(m_monthBox->currentIndex() + 1, kLeapYear);
    m_dayOfMonthBox->clear();
    for (int day = 1; day <= days; ++day)
        m_dayOfMonthBox->addItem(QString::number(day));
    m_dayOfMonthBox->setCurrentIndex(std::min(kept, days - 1));
}
