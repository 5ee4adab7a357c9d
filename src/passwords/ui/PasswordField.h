#pragma once

#include <QLineEdit>

// A masked field for the access password: every letter typed arrives in lower case, and at
// most 20 characters are taken.
class PasswordField final : public QLineEdit
{
    Q_OBJECT
public:
    explicit PasswordField(const QString& name, QWidget* parent = nullptr);

    // Empties the field (overwriting what it held) and puts the focus into it.
    void clearAndFocus();

private:
    void lowerCase(const QString& text);
};
