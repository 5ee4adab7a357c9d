#pragma once

#include "platform/Sound.h"

#include <memory>

class SoundFilePlayer;

// Sound output of the desktop. System sounds are the display's bell; files play through the
// sound module (orvenda_sound, Qt Multimedia), loaded when the first file plays so that the
// audio libraries are not loaded at start. Without the module a file is given up silently,
// as a file that cannot be played is.
class DesktopSound final : public Sound
{
public:
    DesktopSound();
    ~DesktopSound() override;

    void playSystemSound(SystemSound sound) override;
    void playFile(const QString& path, bool loop) override;
    void stop() override;

    // Whether the sound module has been loaded (the player made).
    bool playerLoaded() const { return m_player != nullptr; }

private:
    std::unique_ptr<SoundFilePlayer> m_player;
    // Loading was tried and failed: not tried again for every alarm.
    bool m_playerMissing = false;
};
