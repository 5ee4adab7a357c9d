#pragma once

#include "platform/Sound.h"

// Sound output of the desktop. System sounds are the display's bell.
class DesktopSound final : public Sound
{
public:
    void playSystemSound(SystemSound sound) override;
    void playFile(const QString& path, bool loop) override;
    void stop() override;
};
