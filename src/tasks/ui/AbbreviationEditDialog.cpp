/*
 * Builds a small fixed-size form with two line edits, one for a code and one for its text, and the
 * OK, Cancel and Help buttons. Text goes in and out only through the setters and getters, which
 * work straight on the line edits, so nothing is stored elsewhere and Cancel needs no undoing. The
 * caller must look at the dialog's result before it uses the values.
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

    auto* lblCode =
        new QLabel(QStringLiteral("Abbreviation code - use a short sequence of letters"));
    lblCode->setObjectName(QStringLiteral("lblCode"));
    m_codeEdit = new QLineEdit;
    m_codeEdit->setObjectName(QStringLiteral("edCode"));
    lblCode->setBuddy(m_codeEdit);

    auto* lblText = new QLabel(QStringLiteral(
        "Abbreviation text - this will be substituted when pressing Space or Enter."));
    lblText->setObjectName(QStringLiteral("lblText"));
    m_textEdit = new QLineEdit;
    m_textEdit->setObjectName(QStringLiteral("edText"));
    m_textEdit->setMinimumWidth(420);
    lblText->setBuddy(m_textEdit);

    auto* buttons = new QDialogButtonBox;
    m_okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_okButton->setObjectName(QStringLiteral("btOK"));
    // As the default button, OK is also pressed by Enter in either line edit.
    m_okButton->setDefault(true);
    m_cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_cancelButton->setObjectName(QStringLiteral("btCancel"));
    m_helpButton = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    m_helpButton->setObjectName(QStringLiteral("btHelp"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Help is only passed on as a signal; the dialog stays open and keeps what was typed.
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            &AbbreviationEditDialog::helpRequested);

    // The labels, edits and buttons are created without a parent; the layout hands them to the
    // dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCode);
    layout->addWidget(m_codeEdit);
    layout->addSpacing(8);
    layout->addWidget(lblText);
    layout->addWidget(m_textEdit);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // The dialog follows its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AbbreviationEditDialog::code() const
{
    // The code comes back exactly as typed, with no trimming and no check for an empty one.
    return m_codeEdit->text();
}

void AbbreviationEditDialog::setCode(const QString& code)
{
    m_codeEdit->setText(code);
}

QString AbbreviationEditDialog::text() const
{
    return m_textEdit->text();
}

void AbbreviationEditDialog::setText(const QString& text)
{
    m_textEdit->setText(text);
}
