/*
 * Sets up a masked line edit and lowers the case of typed text through textEdited, a signal that
 * setText does not emit, so the correction cannot call itself.
 */
#include "passwords/ui/PasswordField.h"

#include "passwords/AccessPassword.h"

PasswordField::PasswordField(const QString& name, QWidget* parent) : QLineEdit(parent)
{
    setObjectName(name);
    setEchoMode(QLineEdit::Password);
    setMaxLength(AccessPassword::MaxLength);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                        Qt::ImhSensitiveData);
    connect(this, &QLineEdit::textEdited, this, &PasswordField::lowerCase);
}

void PasswordField::lowerCase(const QString& text)
{
    const QString lower = text.toLower().left(AccessPassword::MaxLength);
    if (lower == text)
        return;
    // setText puts the cursor at the end; restoring it lets the user type in the middle.
    const int cursor = cursorPosition();
    setText(lower);
    setCursorPosition(std::min(cursor, static_cast<int>(lower.size())));
}

void PasswordField::clearAndFocus()
{
    setText(QString(text().size(), u' '));
    clear();
    setFocus();
}
