#pragma once

#include <QDialog>

class PasswordField;
class QLabel;

// Asks for the access password: accepted when the typed text matches the stored password.
// A wrong entry shows "Invalid password"; the wrong-entry counter lives for the whole run, so
// the third wrong entry of a run, and every later one, ends the prompt with failure.
class PasswordPromptDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordPromptDialog(QWidget* parent = nullptr);

    // Shows the prompt when a password is set; true when it is set and was typed rightly.
    static bool confirm(QWidget* parent = nullptr);
    // The counter starts at 1 with every run of the program (tests start it again).
    static int wrongEntryCounter();
    static void resetWrongEntryCounter();

private:
    void onOk();

    QLabel* m_hintLabel = nullptr;
    PasswordField* m_passwordField = nullptr;
};
