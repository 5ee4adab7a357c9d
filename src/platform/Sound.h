#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Sound output: system sounds, sound files (looped or once) and stop. Tests install a
// recorder; the desktop backend lives with the widgets.
class Sound
{
public:
    enum class SystemSound
    {
        Exclamation,
        CriticalStop,
        Asterisk,
        Beep
    };

    virtual ~Sound() = default;
    virtual void playSystemSound(SystemSound sound) = 0;
    virtual void playFile(const QString& path, bool loop) = 0;
    virtual void stop() = 0;

    static Sound& instance();
    // Replaces the backend; nullptr restores the silent recorder.
    static void setInstance(std::unique_ptr<Sound> sound);
};

// Plays nothing; remembers what it was asked ("system 0", "file path loop", "stop").
class RecordingSound final : public Sound
{
public:
    void playSystemSound(SystemSound sound) override;
    void playFile(const QString& path, bool loop) override;
    void stop() override;
    const QStringList& log() const { return m_log; }

private:
    QStringList m_log;
};
