/*
 * Translates the program's own box descriptions into modal Qt dialogs and the user's click back
 * into the program's types. Each call builds its dialog on the stack, runs it with exec() and
 * returns only once it is closed, while the nested event loop keeps delivering timers and other
 * events. Most of the work around exec() is choosing the owner window, filling in a missing title
 * and mapping the result.
 */
#include "platform/ui/DesktopMessageBoxes.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
QMessageBox::Icon toIcon(MessageBoxes::Icon icon)
{
    switch (icon) {
    case MessageBoxes::Icon::Information:
        return QMessageBox::Information;
    case MessageBoxes::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBoxes::Icon::Error:
        return QMessageBox::Critical;
    case MessageBoxes::Icon::Question:
        return QMessageBox::Question;
    case MessageBoxes::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Used in both directions by ask(): to add the buttons and to recognise the one pressed, so each
// Answer needs a distinct button here.
QMessageBox::StandardButton toButton(MessageBoxes::Answer answer)
{
    switch (answer) {
    case MessageBoxes::Answer::Ok:
        return QMessageBox::Ok;
    case MessageBoxes::Answer::Cancel:
        return QMessageBox::Cancel;
    case MessageBoxes::Answer::Yes:
        return QMessageBox::Yes;
    case MessageBoxes::Answer::No:
        break;
    }
    return QMessageBox::No;
}

// An empty title becomes the application's display name.
QString withProgramName(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}
} // namespace

// The order matters: a modal dialog blocks the windows beneath it, so a new box has to belong to
// that dialog and not to a window that is blocked.
QWidget* DesktopMessageBoxes::ownerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* focus = QApplication::focusWidget())
        return focus->window();
    return nullptr;
}

// Call it before the dialog is shown, since changing window flags hides a widget that is already
// visible. The flag is read from the owner's top-level window, and a null owner changes nothing.
void DesktopMessageBoxes::keepAbove(QWidget* window, QWidget* owner)
{
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void DesktopMessageBoxes::show(Kind kind, const QString& title, const QString& text)
{
    const Icon icon = kind == Kind::Error     ? Icon::Error
                      : kind == Kind::Warning ? Icon::Warning
                                              : Icon::Information;
    QWidget* owner = ownerWindow();
    QMessageBox box(toIcon(icon), withProgramName(title), text, QMessageBox::Ok, owner);
    keepAbove(&box, owner);
    box.exec();
}

// Adds the buttons in the order given and returns the Answer whose standard button exec() reports.
MessageBoxes::Answer DesktopMessageBoxes::ask(const Question& question)
{
    QWidget* owner = ownerWindow();
    QMessageBox box(toIcon(question.icon), withProgramName(question.title), question.text,
                    QMessageBox::NoButton, owner);
    keepAbove(&box, owner);
    for (Answer answer : question.buttons)
        box.addButton(toButton(answer));
    box.setDefaultButton(toButton(question.defaultButton));
    const int pressed = box.exec();
    for (Answer answer : question.buttons)
        if (pressed == toButton(answer))
            return answer;
    // Escape or the close button: the least committal answer offered.
    return question.buttons.contains(Answer::Cancel) ? Answer::Cancel : Answer::No;
}

// Returns the position of the chosen option in choice.options, or nullopt when the user cancels.
std::optional<int> DesktopMessageBoxes::choose(const Choice& choice)
{
    QMessageBox box(toIcon(choice.icon), withProgramName(choice.title), choice.text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Kept in the same order as choice.options, so a button's index here is the option's index.
    QList<QAbstractButton*> options;
    for (const QString& option : choice.options)
        options.append(box.addButton(option, QMessageBox::AcceptRole));
    // Escape and the close button cancel, as the Cancel button does.
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    // An index out of range, such as -1, sets no default and leaves the choice to Qt.
    if (choice.defaultOption >= 0 && choice.defaultOption < options.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(options.at(choice.defaultOption)));
    box.exec();
    // Custom buttons have no standard value to compare, so the clicked button is looked up by
    // pointer. With three options a click on the second gives 1; Cancel is not in the list and
    // gives -1, hence nullopt.
    const qsizetype chosen = options.indexOf(box.clickedButton());
    if (chosen < 0)
        return std::nullopt;
    return int(chosen);
}

std::optional<QString> DesktopMessageBoxes::input(const QString& title, const QString& prompt,
                                                  const QString& value, bool secret)
{
    QWidget* owner = ownerWindow();
    QInputDialog dialog(owner);
    keepAbove(&dialog, owner);
    dialog.setWindowTitle(withProgramName(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setTextEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    // Cancelling gives nullopt, while accepting an empty field gives an empty string; callers can
    // tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
