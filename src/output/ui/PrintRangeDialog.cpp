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

    lblCompTitle = new ShadowLabel(this);
    lblCompTitle->setObjectName(QStringLiteral("lblCompTitle"));
    lblCompTitle->setAlignment(Qt::AlignCenter);
    QFont bannerFont = lblCompTitle->font();
    bannerFont.setPointSize(bannerFont.pointSize() + 4);
    bannerFont.setBold(true);
    lblCompTitle->setFont(bannerFont);

    rbAll = new QRadioButton(QStringLiteral("Print ALL tasks"), this);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setChecked(true);
    rbDate = new QRadioButton(QStringLiteral("Print tasks within a range of dates"), this);
    rbDate->setObjectName(QStringLiteral("rbDate"));

    pnlDate = new QWidget(this);
    pnlDate->setObjectName(QStringLiteral("pnlDate"));
    dt1 = new LocaleDateEdit(pnlDate);
    dt1->setObjectName(QStringLiteral("dt1"));
    dt2 = new LocaleDateEdit(pnlDate);
    dt2->setObjectName(QStringLiteral("dt2"));
    dt1->setDate(today);
    dt2->setDate(today);
    auto* dates = new QFormLayout(pnlDate);
    dates->addRow(QStringLiteral("From this date (inclusive)"), dt1);
    dates->addRow(QStringLiteral("Through date (inclusive)"), dt2);

    cbNonDate = new QCheckBox(QStringLiteral("To-do tasks?"), this);
    cbNonDate->setObjectName(QStringLiteral("cbNonDate"));
    cbNonDate->setChecked(true);

    btFont = makeDialogButton(QStringLiteral("Font"), QStringLiteral("btFont"));
    btFont->setParent(this);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    btCancel->setParent(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btFont);
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCompTitle);
    layout->addWidget(rbAll);
    layout->addWidget(rbDate);
    layout->addWidget(pnlDate);
    layout->addWidget(cbNonDate);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(rbAll, &QRadioButton::toggled, this, &PrintRangeDialog::updateDatePanel);
    connect(rbDate, &QRadioButton::toggled, this, &PrintRangeDialog::updateDatePanel);
    connect(btFont, &QPushButton::clicked, this, [this] {
        if (m_chooseFont)
            m_chooseFont();
    });
    connect(btOK, &QPushButton::clicked, this, &PrintRangeDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &PrintRangeDialog::reject);
    updateDatePanel();
    setMode(Mode::Print, false);
}

void PrintRangeDialog::setMode(Mode mode, bool filtered)
{
    m_mode = mode;
    const QString verb = mode == Mode::Print    ? QStringLiteral("Print ")
                         : mode == Mode::Export ? QStringLiteral("Export ")
                                                : QStringLiteral("Clear ");
    const QString scope = filtered ? QStringLiteral("filtered ") : QStringLiteral("all ");
    const QString all = verb + scope + QStringLiteral("tasks");
    rbAll->setText(all);
    setWindowTitle(all);
    lblCompTitle->setText(all);
    rbDate->setText(all + QStringLiteral(" within a range of dates"));
    cbNonDate->setVisible(mode != Mode::Export);
    btFont->setVisible(mode == Mode::Print);
}

void PrintRangeDialog::setBannerStyle(int shadowDepth, const QColor& color)
{
    lblCompTitle->setShadowDepth(shadowDepth);
    lblCompTitle->setTextColor(color);
}

bool PrintRangeDialog::byDate() const
{
    return rbDate->isChecked();
}

QDate PrintRangeDialog::fromDate() const
{
    return dt1->date();
}

QDate PrintRangeDialog::toDate() const
{
    return dt2->date();
}

PrintRange PrintRangeDialog::range() const
{
    PrintRange range;
    range.byDate = byDate();
    range.fromDay = DateSerial::fromDate(fromDate());
    range.toDay = DateSerial::fromDate(toDate());
    range.includeTodo = m_mode != Mode::Export && cbNonDate->isChecked();
    return range;
}

void PrintRangeDialog::accept()
{
    if (rbDate->isChecked() && dt2->date() < dt1->date()) {
        ErrorBox(QStringLiteral("The second date must be AFTER the first date!"));
        dt2->setFocus();
        return;
    }
    QDialog::accept();
}

void PrintRangeDialog::updateDatePanel()
{
    pnlDate->setVisible(rbDate->isChecked());
}
