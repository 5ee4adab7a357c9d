#pragma once

#include <QString>

class OptionValues;

// The alarm's sound: the system sound while "Use system sound?" is chosen, else a sound file.
class AlarmSound final
{
public:
    explicit AlarmSound(const OptionValues& options);

    // Plays an alarm sound or stops it: the system beep while "Use system sound?" is chosen; a
    // blank or missing file falls back to "AlarmPath"; WAV files play here (looping when
    // repeat), other files go to the desktop's player.
    void playAlarmSound(const QString& fileName, bool play, bool repeat);

private:
    const OptionValues& m_options;
    bool m_externalPlayerUsed = false;
};
