#include "passwords/ui/PasswordPromptDialog.h"

#include "passwords/AccessPassword.h"
#include "passwords/ui/PasswordField.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "widgets/DialogButton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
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
    lblHint = boldLabel(AccessPassword::hint(settings), QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    layout->addWidget(lblHint);
    edPassword = new PasswordField(QStringLiteral("edPassword"));
    layout->addWidget(edPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    ok->setDefault(true);
    auto* cancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &PasswordPromptDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(300);
    adjustSize();
    // Centred on the desktop: at start-up there is no other window yet.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    edPassword->setFocus();
}

void PasswordPromptDialog::onOk()
{
    SettingsStore settings;
    const AccessPassword::Check result = AccessPassword::check(settings, edPassword->text());
    if (result == AccessPassword::Check::Match) {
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
