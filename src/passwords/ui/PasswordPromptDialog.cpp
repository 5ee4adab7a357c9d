#include "passwords/ui/PasswordPromptDialog.h"

#include "passwords/AccessPassword.h"
#include "passwords/PasswordListKey.h"
#include "passwords/ui/PasswordField.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "widgets/DialogButton.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
int& counter()
{
    static int value = 1;
    return value;
}

QLabel* boldLabel(const QString& text, const QString& name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
} // namespace

PasswordPromptDialog::PasswordPromptDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetPassword"));
    setWindowTitle(QStringLiteral("Orvenda password"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    const SettingsStore settings;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        boldLabel(QStringLiteral("Type in your password:"), QStringLiteral("Label1")));
    m_hintLabel = boldLabel(AccessPassword::hint(settings), QStringLiteral("lblHint"));
    m_hintLabel->setWordWrap(true);
    layout->addWidget(m_hintLabel);
    m_passwordField = new PasswordField(QStringLiteral("edPassword"));
    layout->addWidget(m_passwordField);
    QPushButton* ok = nullptr;
    layout->addLayout(makeOkCancelRow(this, &ok));
    connect(ok, &QPushButton::clicked, this, &PasswordPromptDialog::onOk);
    setMinimumWidth(300);
    adjustSize();
    // Centred on the desktop: at start-up there is no other window yet.
    centreOnScreen(this);
    m_passwordField->setFocus();
}

void PasswordPromptDialog::onOk()
{
    SettingsStore settings;
    const AccessPassword::Check result = AccessPassword::check(settings, m_passwordField->text());
    if (result == AccessPassword::Check::Match) {
        // A password set before the list's key was kept locked under it: the lock is made now.
        PasswordListKey::keepLockUnder(settings, m_passwordField->text(), false);
        m_passwordField->clearAndFocus();
        accept();
        return;
    }
    if (result == AccessPassword::Check::Malformed) {
        ErrorBox(AccessPassword::malformedMessage());
        reject();
        return;
    }
    ErrorBox(QStringLiteral("Invalid password"));
    m_passwordField->clearAndFocus();
    if (++counter() > 3)
        reject();
}

bool PasswordPromptDialog::confirm(QWidget* parent)
{
    if (!AccessPassword::isSet(SettingsStore()))
        return false;
    PasswordPromptDialog prompt(parent);
    return prompt.exec() == QDialog::Accepted;
}

int PasswordPromptDialog::wrongEntryCounter()
{
    return counter();
}

void PasswordPromptDialog::resetWrongEntryCounter()
{
    counter() = 1;
}
