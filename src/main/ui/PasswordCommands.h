#pragma once

#include <QObject>

class MainActions;
class PasswordListWindow;
class QWidget;

// The password list and the access password commands of the main window: "Password List"
// (File menu and tray menu), "Set master password" and "Set password options" (Edit menu).
// The list window is built when first opened, as a child of the main window, and then kept.
class PasswordCommands final : public QObject
{
    Q_OBJECT
public:
    PasswordCommands(QWidget* mainWindow, MainActions& actions);
    ~PasswordCommands() override;

    // The list window, null until it is first opened.
    PasswordListWindow* listWindow() const { return m_list; }

    // Asks the access password first when "PassList" is on and a password is set.
    void openPasswordList();
    void setMasterPassword();
    void setPasswordOptions();

private:
    QWidget* m_mainWindow;
    PasswordListWindow* m_list = nullptr;
};
