/*
 * Connects the password menu actions to their commands and runs them: opening the password list,
 * setting the access password and changing its options. The access password ties them together,
 * since it can stand before the list and must be set and confirmed before the options open. Each
 * command constructs its own SettingsStore, so the object holds no settings between calls; what it
 * does keep is the list window.
 */
#include "main/ui/PasswordCommands.h"

#include "main/ui/MainActions.h"
#include "passwords/AccessPassword.h"
#include "passwords/PasswordListKey.h"
#include "passwords/ui/NewPasswordDialog.h"
#include "passwords/ui/PasswordListWindow.h"
#include "passwords/ui/PasswordOptionsDialog.h"
#include "passwords/ui/PasswordPromptDialog.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "platform/ui/ForceForeground.h"
#include "settings/Options.h"

#include <QAction>

PasswordCommands::PasswordCommands(QWidget* mainWindow, MainActions& actions)
    : m_mainWindow(mainWindow)
{
    for (QAction* action : {actions.passwordList, actions.trayPasswordList}) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, &PasswordCommands::openPasswordList);
    }
    actions.setAccessPassword->setEnabled(true);
    connect(actions.setAccessPassword, &QAction::triggered, this,
            &PasswordCommands::setMasterPassword);
    actions.setPasswordOptions->setEnabled(true);
    connect(actions.setPasswordOptions, &QAction::triggered, this,
            &PasswordCommands::setPasswordOptions);
}

// Nothing is deleted here: the list window is a child of the main window, which destroys it.
PasswordCommands::~PasswordCommands() = default;

void PasswordCommands::openPasswordList()
{
    const SettingsStore settings;
    // The prompt is reached only when both earlier conditions hold. A refusal returns before the
    // window is built, so listWindow() can still be null afterwards.
    if (read(settings, Opt::Master::PassList) && AccessPassword::isSet(settings) &&
        !PasswordPromptDialog::confirm(m_mainWindow))
        return;
    if (!m_list)
        m_list = new PasswordListWindow(m_mainWindow);
    // An open list is only brought to the front; showList() is not run on it again.
    if (m_list->isVisible()) {
        ForceForeground(m_list);
        return;
    }
    m_list->showList();
}

void PasswordCommands::setMasterPassword()
{
    SettingsStore settings;
    NewPasswordDialog dialog(read(settings, Opt::Master::Passwd), read(settings, Opt::Master::Hint),
                             m_mainWindow);
    // The callback holds settings by reference, so settings must be declared before the dialog and
    // outlive it.
    dialog.setLockMaker([&settings](const QString& password) {
        return PasswordListKey::makeLock(settings, password);
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The archives carry the list's key locked under the access password: a new password
    // locks it anew, a removed one takes the lock with it.
    const bool stored =
        write(settings, Opt::Master::Passwd, dialog.newValue()) &&
        (dialog.newValue().isEmpty() || write(settings, Opt::Master::Hint, dialog.hint())) &&
        PasswordListKey::keepLock(settings, dialog.newLock());
    // The chain stops at the first write that fails. An empty new password skips the hint but
    // still goes through keepLock.
    if (!stored)
        ErrorBox(QStringLiteral("The password could not be stored: the settings file %1 cannot "
                                "be written.")
                     .arg(SettingsStore::filePath()));
}

void PasswordCommands::setPasswordOptions()
{
    if (!AccessPassword::isSet(SettingsStore())) {
        ErrorBox(QStringLiteral("Set the master password before setting the options"));
        return;
    }
    if (!PasswordPromptDialog::confirm(m_mainWindow))
        return;
    PasswordOptionsDialog dialog(m_mainWindow);
    dialog.exec();
}
