/*
 * Starts or silences the alarm sound by one of three ways: the system sound, the program's own WAV
 * playback, or the desktop's player for other files. The system sound option is looked at first
 * and bypasses the file handling; m_externalPlayerUsed remembers across calls that a stop must
 * reach the desktop's player too.
 */
#include "alarms/AlarmSound.h"

#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "settings/OptionValues.h"
#include "store/Utility.h"

#include <QFileInfo>

AlarmSound::AlarmSound(const OptionValues& options) : m_options(options) {}

void AlarmSound::playAlarmSound(const QString& fileName, bool play, bool repeat)
{
    if (m_options.value(Opt::SysSound)) {
        if (play)
            Sound::instance().playSystemSound(Sound::SystemSound::Asterisk);
        return;
    }
    if (!play) {
        Sound::instance().stop();
        // The desktop's music player is switched to a silent track.
        const QString blank = ProgramFolder::filePath(QStringLiteral("blank.mp3"));
        if (m_externalPlayerUsed && QFileInfo(blank).isFile())
            Shell::instance().open(blank);
        return;
    }
    const QString alarmPath = m_options.value(Opt::AlarmPath);
    QString file = fileName;
    if (IsBlank(file)) {
        if (IsBlank(alarmPath))
            return;
        file = alarmPath;
    }
    // A named file that is gone is replaced by "AlarmPath"; when that is missing as well, nothing
    // plays.
    if (!QFileInfo(file).isFile()) {
        if (!QFileInfo(alarmPath).isFile())
            return;
        file = alarmPath;
    }
    // Lower-casing lets "BELL.WAV" count as a WAV file.
    if (file.toLower().contains(QLatin1String(".wav"))) {
        Sound::instance().playFile(file, repeat);
        return;
    }
    // Set before the launch and never reset, so every later stop also opens the blank track if it
    // exists.
    m_externalPlayerUsed = true;
    if (!Shell::instance().open(file)) {
        ErrorBox(QStringLiteral("Couldn't launch player for music sound file \"") + file +
                 QStringLiteral("\"  Are you sure you have a valid music file player installed?"));
    }
}
