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
    lblPrompt = new QLabel;
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    edPassword = new PasswordField(QStringLiteral("edPassword"));
    lblPrompt->setBuddy(edPassword);
    lblBlank = new QLabel(QStringLiteral("Leave blank for no password"));
    lblBlank->setObjectName(QStringLiteral("lblBlank"));
    // Appears after the original password has matched. Without a stored password it stays hidden,
    // as there is none to remove.
    lblBlank->hide();
    layout->addWidget(lblPrompt);
    layout->addWidget(edPassword);
    layout->addWidget(lblBlank);
    QPushButton* ok = nullptr;
    layout->addLayout(makeOkCancelRow(this, &ok));
    connect(ok, &QPushButton::clicked, this, &NewPasswordDialog::onOk);
    setMinimumWidth(380);

    if (!m_storedValue.isEmpty()) {
        lblPrompt->setText(QStringLiteral("&Type in your original password:"));
        m_step = 1;
    } else {
        lblPrompt->setText(QStringLiteral("Type in your new password"));
        m_step = 2;
    }
    edPassword->setFocus();
}

void NewPasswordDialog::toNewPassword()
{
    lblPrompt->setText(QStringLiteral("Type in your new password"));
    edPassword->clearAndFocus();
    m_step = 2;
}

void NewPasswordDialog::onOk()
{
    switch (m_step) {
    case 1: {
        const AccessPassword::Check result =
            AccessPassword::verify(m_storedValue, edPassword->text());
        if (result == AccessPassword::Check::Malformed) {
            ErrorBox(AccessPassword::malformedMessage());
            reject();
            return;
        }
        if (result != AccessPassword::Check::Match) {
            ErrorBox(QStringLiteral("Invalid original password.  Try again."));
            edPassword->clearAndFocus();
            return;
        }
        toNewPassword();
        lblBlank->show();
        return;
    }
    case 2:
        m_first = edPassword->text().trimmed();
        if (m_first.isEmpty()) {
            m_newValue.clear();
            accept();
            return;
        }
        lblPrompt->setText(QStringLiteral("Type it in again"));
        edPassword->clearAndFocus();
        m_step = 3;
        return;
    default: {
        const QString typed = edPassword->text();
        if (typed.trimmed() != m_first) {
            ErrorBox(QStringLiteral("Passwords did not match.  Try again."));
            toNewPassword();
            return;
        }
        m_newValue = AccessPassword::hash(typed);
        if (m_lockMaker)
            m_newLock = m_lockMaker(typed);
        m_first.fill(u' ');
        edPassword->clearAndFocus();
        const std::optional<QString> hint = MessageBoxes::instance().input(
            QStringLiteral("Password hint in case you forget"),
            QStringLiteral("Optional hint (in case you forget the password):"), QString(), false);
        m_hint = hint.value_or(QString());
        accept();
        return;
    }
    }
}
