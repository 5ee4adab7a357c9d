#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QMediaPlayer;
class QAudioOutput;
class QSoundEffect;
class VideoPanel;

// Plays the countdown's media file: a WAV file as a sound effect, every other sound, music or
// movie file through the media player, a movie in the given video panel. With repeat on, a
// file that ended plays again.
class CountdownMediaPlayer final : public QObject
{
    Q_OBJECT
public:
    CountdownMediaPlayer(VideoPanel* video, QObject* parent = nullptr);
    ~CountdownMediaPlayer() override;

    // Plays an existing local file from its start.
    void play(const QString& path);
    void stop();
    void setRepeat(bool repeat);
    bool isPlaying() const { return m_playing; }

    static bool isWave(const QString& path);

Q_SIGNALS:
    // The file cannot be played; the text says so for the user.
    void failed(const QString& message);
    // The file has pictures: the video panel should be shown (or hidden again).
    void videoChanged(bool hasVideo);

private:
    void playWave(const QString& path);
    void playMedia(const QString& path);
    void fail();
    void ended();

    VideoPanel* m_video;
    QSoundEffect* m_sound = nullptr;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    QString m_path;
    bool m_repeat = false;
    bool m_playing = false;
    bool m_failed = false;
    QElapsedTimer m_since;
};
