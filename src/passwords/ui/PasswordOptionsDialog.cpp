#include "passwords/ui/PasswordOptionsDialog.h"

#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "widgets/DialogButton.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

PasswordOptionsDialog::PasswordOptionsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPasswordOptions"));
    setWindowTitle(QStringLiteral("Password Options"));
    // No title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const SettingsStore settings;
    cbStartup = new QCheckBox(QStringLiteral("Prompt for the password on startup?"));
    cbStartup->setObjectName(QStringLiteral("cbStartup"));
    // Shown ticked while the value was never written, though the start-up reads it as off.
    const Setting<bool>& startup = Opt::Master::Startup;
    cbStartup->setChecked(!settings.ValueExists(startup.sectionName(), startup.valueName()) ||
                          read(settings, startup));
    cbPasswordList =
        new QCheckBox(QStringLiteral("Prompt for the password on displaying the Password List?"));
    cbPasswordList->setObjectName(QStringLiteral("cbPasswordList"));
    cbPasswordList->setChecked(read(settings, Opt::Master::PassList));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbStartup);
    layout->addWidget(cbPasswordList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    ok->setDefault(true);
    auto* cancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &PasswordOptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void PasswordOptionsDialog::accept()
{
    SettingsStore settings;
    if (!write(settings, Opt::Master::Startup, cbStartup->isChecked()) ||
        !write(settings, Opt::Master::PassList, cbPasswordList->isChecked())) {
        ErrorBox(QStringLiteral("The password options could not be stored: the settings file %1 "
                                "cannot be written.")
                     .arg(SettingsStore::filePath()));
        return;
    }
    QDialog::accept();
}
