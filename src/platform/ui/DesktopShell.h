#pragma once

#include "platform/Shell.h"

// The desktop's "open" action (xdg-open through QDesktopServices), detached program starts
// and the clipboard.
class DesktopShell final : public Shell
{
public:
    bool open(const QString& target) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    void setClipboardText(const QString& text) override;
    bool startWithInput(const QString& program, const QByteArray& input) override;
};
