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
    m_askOnStartupBox = new QCheckBox(QStringLiteral("Prompt for the password on startup?"));
    m_askOnStartupBox->setObjectName(QStringLiteral("cbStartup"));
    // Shown ticked while the value was never written, though the start-up reads it as off.
    const Setting<bool>& startup = Opt::Master::Startup;
    m_askOnStartupBox->setChecked(
        !settings.ValueExists(startup.sectionName(), startup.valueName()) ||
        read(settings, startup));
    m_askForListBox =
        new QCheckBox(QStringLiteral("Prompt for the password on displaying the Password List?"));
    m_askForListBox->setObjectName(QStringLiteral("cbPasswordList"));
    m_askForListBox->setChecked(read(settings, Opt::Master::PassList));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_askOnStartupBox);
    layout->addWidget(m_askForListBox);
    QPushButton* ok = nullptr;
    layout->addLayout(makeOkCancelRow(this, &ok));
    connect(ok, &QPushButton::clicked, this, &PasswordOptionsDialog::accept);
    adjustSize();
    centreOnScreen(this);
}

void PasswordOptionsDialog::accept()
{
    SettingsStore settings;
    if (!write(settings, Opt::Master::Startup, m_askOnStartupBox->isChecked()) ||
        !write(settings, Opt::Master::PassList, m_askForListBox->isChecked())) {
        ErrorBox(QStringLiteral("The password options could not be stored: the settings file %1 "
                                "cannot be written.")
                     .arg(SettingsStore::filePath()));
        return;
    }
    QDialog::accept();
}
