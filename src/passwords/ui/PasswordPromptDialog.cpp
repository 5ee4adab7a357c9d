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
// Shared by every prompt, so closing and reopening the dialog does not give new tries.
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
    lblHint = boldLabel(AccessPassword::hint(settings), QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    layout->addWidget(lblHint);
    edPassword = new PasswordField(QStringLiteral("edPassword"));
    layout->addWidget(edPassword);
    QPushButton* ok = nullptr;
    layout->addLayout(makeOkCancelRow(this, &ok));
    connect(ok, &QPushButton::clicked, this, &PasswordPromptDialog::onOk);
    setMinimumWidth(300);
    adjustSize();
    // Centred on the desktop: at start-up there is no other window yet.
    centreOnScreen(this);
    edPassword->setFocus();
}

void PasswordPromptDialog::onOk()
{
    SettingsStore settings;
    const AccessPassword::Check result = AccessPassword::check(settings, edPassword->text());
    if (result == AccessPassword::Check::Match) {
        // A password set before the list's key was kept locked under it: the lock is made now.
        PasswordListKey::keepLockUnder(settings, edPassword->text(), false);
        edPassword->clearAndFocus();
        accept();
        return;
    }
    if (result == AccessPassword::Check::Malformed) {
        ErrorBox(AccessPassword::malformedMessage());
        reject();
        return;
    }
    ErrorBox(QStringLiteral("Invalid password"));
    edPassword->clearAndFocus();
    if (++counter() > 3)
        reject();
}

bool PasswordPromptDialog::confirm(QWidget* parent)
{
    // False here means that no password is set, the same result as a cancelled prompt; a caller
    // that must tell them apart has to ask isSet() itself.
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
