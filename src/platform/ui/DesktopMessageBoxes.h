#pragma once

#include "platform/MessageBoxes.h"

// Message boxes and input boxes of the desktop: modal QMessageBox and QInputDialog over the
// active window.
class DesktopMessageBoxes final : public MessageBoxes
{
public:
    void show(Kind kind, const QString& title, const QString& text) override;
    Answer ask(const Question& question) override;
    std::optional<int> choose(const Choice& choice) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& value,
                                 bool secret) override;
};
