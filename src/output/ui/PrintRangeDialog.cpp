/*
 * Asks which tasks an action should cover and packs the answer into a PrintRange. setMode() fits
 * the captions and visible widgets to printing, exporting or clearing, while the options, dates
 * and to-do tick stay as the user left them. The two options show or hide the date panel through
 * updateDatePanel(). accept() refuses dates in the wrong order, so the dates in range() are
 * checked only after an accepted exec().
 */
#include "output/ui/PrintRangeDialog.h"

#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "widgets/DialogButton.h"
#include "widgets/LocaleDateEdit.h"
#include "widgets/ShadowLabel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PrintRangeDialog::PrintRangeDialog(const QDate& today, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print Tasks"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_titleLabel = new ShadowLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("lblCompTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont bannerFont = m_titleLabel->font();
    bannerFont.setPointSize(bannerFont.pointSize() + 4);
    bannerFont.setBold(true);
    m_titleLabel->setFont(bannerFont);

    m_allOption = new QRadioButton(QStringLiteral("Print ALL tasks"), this);
    m_allOption->setObjectName(QStringLiteral("rbAll"));
    m_allOption->setChecked(true);
    m_rangeOption = new QRadioButton(QStringLiteral("Print tasks within a range of dates"), this);
    m_rangeOption->setObjectName(QStringLiteral("rbDate"));

    // The dates and their labels share one widget, so a single setVisible() hides them all; the
    // fields keep their dates while hidden.
    m_rangePanel = new QWidget(this);
    m_rangePanel->setObjectName(QStringLiteral("pnlDate"));
    m_startDate = new LocaleDateEdit(m_rangePanel);
    m_startDate->setObjectName(QStringLiteral("dt1"));
    m_endDate = new LocaleDateEdit(m_rangePanel);
    m_endDate->setObjectName(QStringLiteral("dt2"));
    m_startDate->setDate(today);
    m_endDate->setDate(today);
    auto* dates = new QFormLayout(m_rangePanel);
    dates->addRow(QStringLiteral("From this date (inclusive)"), m_startDate);
    dates->addRow(QStringLiteral("Through date (inclusive)"), m_endDate);

    m_todoBox = new QCheckBox(QStringLiteral("To-do tasks?"), this);
    m_todoBox->setObjectName(QStringLiteral("cbNonDate"));
    m_todoBox->setChecked(true);

    m_fontButton = makeDialogButton(QStringLiteral("Font"), QStringLiteral("btFont"));
    m_fontButton->setParent(this);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("btOK"));
    m_okButton->setDefault(true);
    m_cancelButton = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    m_cancelButton->setParent(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_fontButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_allOption);
    layout->addWidget(m_rangeOption);
    layout->addWidget(m_rangePanel);
    layout->addWidget(m_todoBox);
    layout->addStretch();
    layout->addLayout(buttons);
    // Holds the dialog at its size hint, so it shrinks and grows as the date panel, to-do box and
    // Font button hide and show.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_allOption, &QRadioButton::toggled, this, &PrintRangeDialog::updateDatePanel);
    connect(m_rangeOption, &QRadioButton::toggled, this, &PrintRangeDialog::updateDatePanel);
    // m_chooseFont is looked up at the click, so the chooser may be set after construction;
    // calling an empty std::function would throw.
    connect(m_fontButton, &QPushButton::clicked, this, [this] {
        if (m_chooseFont)
            m_chooseFont();
    });
    connect(m_okButton, &QPushButton::clicked, this, &PrintRangeDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &PrintRangeDialog::reject);
    // The first option was checked before the connections were made, so the panel needs this call
    // to start hidden.
    updateDatePanel();
    setMode(Mode::Print, false);
}

// Changes no choice, only captions and visibility. Clear with a filter gives "Clear filtered
// tasks" as title, and the second option adds " within a range of dates" to it.
void PrintRangeDialog::setMode(Mode mode, bool filtered)
{
    m_mode = mode;
    const QString verb = mode == Mode::Print    ? QStringLiteral("Print ")
                         : mode == Mode::Export ? QStringLiteral("Export ")
                                                : QStringLiteral("Clear ");
    const QString scope = filtered ? QStringLiteral("filtered ") : QStringLiteral("all ");
    const QString all = verb + scope + QStringLiteral("tasks");
    m_allOption->setText(all);
    setWindowTitle(all);
    m_titleLabel->setText(all);
    m_rangeOption->setText(all + QStringLiteral(" within a range of dates"));
    m_todoBox->setVisible(mode != Mode::Export);
    m_fontButton->setVisible(mode == Mode::Print);
}

void PrintRangeDialog::setBannerStyle(int shadowDepth, const QColor& color)
{
    m_titleLabel->setShadowDepth(shadowDepth);
    m_titleLabel->setTextColor(color);
}

bool PrintRangeDialog::byDate() const
{
    return m_rangeOption->isChecked();
}

QDate PrintRangeDialog::fromDate() const
{
    return m_startDate->date();
}

QDate PrintRangeDialog::toDate() const
{
    return m_endDate->date();
}

// Both days are filled in even when all tasks are chosen, so byDate must be looked at first.
PrintRange PrintRangeDialog::range() const
{
    PrintRange range;
    range.byDate = byDate();
    range.fromDay = DateSerial::fromDate(fromDate());
    range.toDay = DateSerial::fromDate(toDate());
    // The hidden box keeps its tick in export mode, so the mode is tested too. Its visibility
    // would not do: once exec() returns, the dialog and its children are hidden.
    range.includeTodo = m_mode != Mode::Export && m_todoBox->isChecked();
    return range;
}

// Equal dates pass, since both ends count: 5 May to 5 May is one day, while 5 May to 4 May is
// refused. Returning without QDialog::accept() keeps the dialog open. With all tasks chosen the
// dates aren't compared.
void PrintRangeDialog::accept()
{
    if (m_rangeOption->isChecked() && m_endDate->date() < m_startDate->date()) {
        ErrorBox(QStringLiteral("The second date must be AFTER the first date!"));
        m_endDate->setFocus();
        return;
    }
    QDialog::accept();
}

void PrintRangeDialog::updateDatePanel()
{
    m_rangePanel->setVisible(m_rangeOption->isChecked());
}
