#pragma once

#include "platform/ui/SoundFilePlayer.h"

#include <QPointer>

class QSoundEffect;
class QTimer;

// The sound module's player: WAV files through Qt Multimedia, one at a time. A file that has
// not loaded after a few seconds, or does not load at all (no audio device, not a WAV), is
// given up silently.
class MultimediaSoundPlayer final : public SoundFilePlayer
{
public:
    static constexpr int GiveUpMs = 5000;

    MultimediaSoundPlayer();
    ~MultimediaSoundPlayer() override;

    void play(const QString& path, bool loop) override;
    void stop() override;

private:
    QPointer<QSoundEffect> m_effect;
    QTimer* m_giveUp = nullptr;
};
