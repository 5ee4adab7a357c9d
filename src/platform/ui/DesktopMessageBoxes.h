#pragma once

#include "platform/MessageBoxes.h"

class QWidget;

// Message boxes and input boxes of the desktop: modal QMessageBox and QInputDialog over the
// window that raised them, so that they stand above it and take the mouse and the keyboard.
class DesktopMessageBoxes final : public MessageBoxes
{
public:
    void show(Kind kind, const QString& title, const QString& text) override;
    Answer ask(const Question& question) override;
    std::optional<int> choose(const Choice& choice) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& value,
                                 bool secret) override;

    // The window a box belongs to: the dialog on top of the modal ones, else the active
    // window, else the window with the keyboard focus; none when no window of the program is
    // in use (the box then stands on its own).
    static QWidget* ownerWindow();
    // A window shown over an owner that stays on top of other windows stays on top too, or
    // the desktop would put it behind its owner.
    static void keepAbove(QWidget* window, QWidget* owner);
};
