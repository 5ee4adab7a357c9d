#include "main/ui/FindDialog.h"
#include "widgets/DialogButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    edFind = new QLineEdit;
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    auto* lblFind = new QLabel(QStringLiteral("Fi&nd what:"));
    lblFind->setBuddy(edFind);
    connect(edFind, &QLineEdit::textChanged, this, &FindDialog::updateButtons);

    cbWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"));
    cbWholeWord->setObjectName(QStringLiteral("cbWholeWord"));
    cbMatchCase = new QCheckBox(QStringLiteral("Match &case"));
    cbMatchCase->setObjectName(QStringLiteral("cbMatchCase"));

    auto* gbDirection = new QGroupBox(QStringLiteral("Direction"));
    gbDirection->setObjectName(QStringLiteral("gbDirection"));
    rbUp = new QRadioButton(QStringLiteral("&Up"));
    rbUp->setObjectName(QStringLiteral("rbUp"));
    rbDown = new QRadioButton(QStringLiteral("&Down"));
    rbDown->setObjectName(QStringLiteral("rbDown"));
    rbDown->setChecked(true);
    auto* direction = new QHBoxLayout(gbDirection);
    direction->addWidget(rbUp);
    direction->addWidget(rbDown);

    btFindNext = new QPushButton(QStringLiteral("&Find Next"));
    btFindNext->setObjectName(QStringLiteral("btFindNext"));
    btFindNext->setDefault(true);
    btCancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    connect(btFindNext, &QPushButton::clicked, this, &FindDialog::requestFindNext);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] { Q_EMIT closed(); });

    auto* options = new QVBoxLayout;
    options->addStretch(1);
    options->addWidget(cbWholeWord);
    options->addWidget(cbMatchCase);

    auto* fields = new QGridLayout;
    fields->addWidget(lblFind, 0, 0);
    fields->addWidget(edFind, 0, 1, 1, 2);
    fields->addLayout(options, 1, 0, 1, 2);
    fields->addWidget(gbDirection, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    fields->setColumnStretch(1, 1);
    fields->setVerticalSpacing(10);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btFindNext);
    buttons->addWidget(btCancel);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    updateButtons();
}

QString FindDialog::findText() const
{
    return edFind->text();
}

void FindDialog::setFindText(const QString& text)
{
    edFind->setText(text);
}

bool FindDialog::wholeWord() const
{
    return cbWholeWord->isChecked();
}

void FindDialog::setWholeWord(bool on)
{
    cbWholeWord->setChecked(on);
}

bool FindDialog::matchCase() const
{
    return cbMatchCase->isChecked();
}

void FindDialog::setMatchCase(bool on)
{
    cbMatchCase->setChecked(on);
}

bool FindDialog::down() const
{
    return rbDown->isChecked();
}

void FindDialog::setDown(bool on)
{
    (on ? rbDown : rbUp)->setChecked(true);
}

void FindDialog::requestFindNext()
{
    // Enter in an empty field reaches here only through a direct call.
    if (edFind->text().isEmpty())
        return;
    Q_EMIT findNext(edFind->text(), wholeWord(), matchCase(), down());
}

void FindDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    edFind->setFocus();
    edFind->selectAll();
    Q_EMIT shown();
}

void FindDialog::updateButtons()
{
    // Nothing to look for: an empty text would match every task.
    btFindNext->setEnabled(!edFind->text().isEmpty());
}
