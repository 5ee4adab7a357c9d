#pragma once

#include "platform/Sound.h"

#include <QPointer>

class QSoundEffect;
class QTimer;

// Sound output of the desktop. System sounds are the display's bell; WAV files (also the
// program's own ":/..." resources) play through Qt Multimedia, one at a time. A file that has
// not loaded after a few seconds, or does not load at all (no audio device, not a WAV), is
// given up silently.
class DesktopSound final : public Sound
{
public:
    static constexpr int GiveUpMs = 5000;

    DesktopSound();
    ~DesktopSound() override;

    void playSystemSound(SystemSound sound) override;
    void playFile(const QString& path, bool loop) override;
    void stop() override;

private:
    QPointer<QSoundEffect> m_effect;
    QTimer* m_giveUp = nullptr;
};
