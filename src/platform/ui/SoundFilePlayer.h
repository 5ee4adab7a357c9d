#pragma once

#include <QString>

// Plays WAV files (also the program's own ":/..." resources), one at a time. Made by the sound
// module (orvenda_sound, Qt Multimedia), which DesktopSound loads when the first file plays.
class SoundFilePlayer
{
public:
    virtual ~SoundFilePlayer() = default;
    virtual void play(const QString& path, bool loop) = 0;
    virtual void stop() = 0;
};

// The module's factory function: a new player, owned by the caller.
using MakeSoundFilePlayer = SoundFilePlayer*();
inline constexpr char MakeSoundFilePlayerSymbol[] = "orvenda_make_sound_file_player";
