#include "passwords/ui/NewPasswordDialog.h"

#include "passwords/AccessPassword.h"
#include "passwords/ui/PasswordField.h"
#include "platform/MessageBoxes.h"
#include "widgets/DialogButton.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NewPasswordDialog::NewPasswordDialog(const QString& storedValue, const QString& hint,
                                     QWidget* parent)
    : QDialog(parent), m_storedValue(storedValue), m_hint(hint)
{
    setObjectName(QStringLiteral("frmNewPassword"));
    setWindowTitle(QStringLiteral("Change your password"));
    auto* layout = new QVBoxLayout(this);
    m_promptLabel = new QLabel;
    m_promptLabel->setObjectName(QStringLiteral("lblPrompt"));
    m_passwordField = new PasswordField(QStringLiteral("edPassword"));
    m_promptLabel->setBuddy(m_passwordField);
    m_blankNoteLabel = new QLabel(QStringLiteral("Leave blank for no password"));
    m_blankNoteLabel->setObjectName(QStringLiteral("lblBlank"));
    m_blankNoteLabel->hide();
    layout->addWidget(m_promptLabel);
    layout->addWidget(m_passwordField);
    layout->addWidget(m_blankNoteLabel);
    QPushButton* ok = nullptr;
    layout->addLayout(makeOkCancelRow(this, &ok));
    connect(ok, &QPushButton::clicked, this, &NewPasswordDialog::onOk);
    setMinimumWidth(380);

    if (!m_storedValue.isEmpty()) {
        m_promptLabel->setText(QStringLiteral("&Type in your original password:"));
        m_step = 1;
    } else {
        m_promptLabel->setText(QStringLiteral("Type in your new password"));
        m_step = 2;
    }
    m_passwordField->setFocus();
}

void NewPasswordDialog::toNewPassword()
{
    m_promptLabel->setText(QStringLiteral("Type in your new password"));
    m_passwordField->clearAndFocus();
    m_step = 2;
}

void NewPasswordDialog::onOk()
{
    switch (m_step) {
    case 1: {
        const AccessPassword::Check result =
            AccessPassword::verify(m_storedValue, m_passwordField->text());
        if (result == AccessPassword::Check::Malformed) {
            ErrorBox(AccessPassword::malformedMessage());
            reject();
            return;
        }
        if (result != AccessPassword::Check::Match) {
            ErrorBox(QStringLiteral("Invalid original password.  Try again."));
            m_passwordField->clearAndFocus();
            return;
        }
        toNewPassword();
        m_blankNoteLabel->show();
        return;
    }
    case 2:
        m_first = m_passwordField->text().trimmed();
        if (m_first.isEmpty()) {
            m_newValue.clear();
            accept();
            return;
        }
        m_promptLabel->setText(QStringLiteral("Type it in again"));
        m_passwordField->clearAndFocus();
        m_step = 3;
        return;
    default: {
        const QString typed = m_passwordField->text();
        if (typed.trimmed() != m_first) {
            ErrorBox(QStringLiteral("Passwords did not match.  Try again."));
            toNewPassword();
            return;
        }
        m_newValue = AccessPassword::hash(typed);
        if (m_lockMaker)
            m_newLock = m_lockMaker(typed);
        m_first.fill(u' ');
        m_passwordField->clearAndFocus();
        const std::optional<QString> hint = MessageBoxes::instance().input(
            QStringLiteral("Password hint in case you forget"),
            QStringLiteral("Optional hint (in case you forget the password):"), QString(), false);
        m_hint = hint.value_or(QString());
        accept();
        return;
    }
    }
}
