/*
 * Shows two yes/no settings as check boxes and writes them back on OK. The constructor reads the
 * current values and builds the layout; accept() opens the settings again for writing and closes
 * the dialog only when both writes succeeded.
 */
#include "passwords/ui/PasswordOptionsDialog.h"

#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "widgets/DialogButton.h"

#include <QCheckBox>
#include <QPushButton>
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
    // Filled in by makeOkCancelRow; the connect below needs the button.
    QPushButton* ok = nullptr;
    layout->addLayout(makeOkCancelRow(this, &ok));
    connect(ok, &QPushButton::clicked, this, &PasswordOptionsDialog::accept);
    adjustSize();
    centreOnScreen(this);
}

void PasswordOptionsDialog::accept()
{
    SettingsStore settings;
    // The second write is tried only when the first succeeded, so a failure can leave the first
    // choice stored and the second not.
    if (!write(settings, Opt::Master::Startup, cbStartup->isChecked()) ||
        !write(settings, Opt::Master::PassList, cbPasswordList->isChecked())) {
        ErrorBox(QStringLiteral("The password options could not be stored: the settings file %1 "
                                "cannot be written.")
                     .arg(SettingsStore::filePath()));
        // Leaves the dialog open with both ticks as they were, so the user can try again or
        // cancel.
        return;
    }
    QDialog::accept();
}
