/*
 * Builds a small form with two text fields and passes their contents in and out unchanged. The
 * setters fill the fields before the dialog runs, and the getters read whatever the fields hold at
 * the time of the call. OK and Cancel only end the dialog with a result, so the caller has to
 * check that result before it uses the texts.
 */
#include "tasks/ui/AbbreviationEditDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AbbreviationEditDialog::AbbreviationEditDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditAbbreviation"));
    setWindowTitle(QStringLiteral("Edit Abbreviation"));

    // The widgets are created without a parent; adding them to the layout below makes the dialog
    // their owner.
    auto* lblCode =
        new QLabel(QStringLiteral("Abbreviation code - use a short sequence of letters"));
    lblCode->setObjectName(QStringLiteral("lblCode"));
    edCode = new QLineEdit;
    edCode->setObjectName(QStringLiteral("edCode"));
    lblCode->setBuddy(edCode);

    auto* lblText = new QLabel(QStringLiteral(
        "Abbreviation text - this will be substituted when pressing Space or Enter."));
    lblText->setObjectName(QStringLiteral("lblText"));
    edText = new QLineEdit;
    edText->setObjectName(QStringLiteral("edText"));
    edText->setMinimumWidth(420);
    lblText->setBuddy(edText);

    auto* buttons = new QDialogButtonBox;
    btOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btOK->setObjectName(QStringLiteral("btOK"));
    // Lets Enter in either field act as OK.
    btOK->setDefault(true);
    btCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btHelp = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Help is passed on as a signal and leaves the dialog open with its texts.
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            &AbbreviationEditDialog::helpRequested);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCode);
    layout->addWidget(edCode);
    layout->addSpacing(8);
    layout->addWidget(lblText);
    layout->addWidget(edText);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // Keeps the dialog at the size its layout asks for, so the user cannot resize it and the
    // minimum width of edText decides how wide it is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AbbreviationEditDialog::code() const
{
    return edCode->text();
}

void AbbreviationEditDialog::setCode(const QString& code)
{
    edCode->setText(code);
}

QString AbbreviationEditDialog::text() const
{
    return edText->text();
}

void AbbreviationEditDialog::setText(const QString& text)
{
    edText->setText(text);
}
