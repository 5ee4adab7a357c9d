/*
 * Plays one local file at a time through one of two Qt backends. play() first tears down whatever
 * ran before, then hands a .wav file to QSoundEffect and anything else to QMediaPlayer, so m_sound
 * and m_player are not both set. The backends report back through signals, which lead to fail()
 * and ended(); m_playing and m_failed decide whether such a report still counts.
 */
#include "countdown/ui/CountdownMediaPlayer.h"

#include "countdown/ui/VideoPanel.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

CountdownMediaPlayer::CountdownMediaPlayer(VideoPanel* video, QObject* parent)
    : QObject(parent), m_video(video)
{}

CountdownMediaPlayer::~CountdownMediaPlayer()
{
    stop();
}

bool CountdownMediaPlayer::isWave(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0;
}

void CountdownMediaPlayer::play(const QString& path)
{
    stop();
    m_path = path;
    m_failed = false;
    m_playing = true;
    if (isWave(path))
        playWave(path);
    else
        playMedia(path);
}

// A running sound effect takes the new loop count at once; the media player needs nothing here,
// since ended() reads m_repeat when the file ends.
void CountdownMediaPlayer::setRepeat(bool repeat)
{
    m_repeat = repeat;
    if (m_sound)
        m_sound->setLoopCount(repeat ? int(QSoundEffect::Infinite) : 1);
}

void CountdownMediaPlayer::stop()
{
    m_playing = false;
    if (m_sound) {
        // Disconnected before the pointer is cleared, because the connected lambdas use m_sound.
        // deleteLater() is needed as stop() can run inside a signal of the same object, by way of
        // fail().
        m_sound->disconnect(this);
        m_sound->stop();
        m_sound->deleteLater();
        m_sound = nullptr;
    }
    if (m_player) {
        m_player->disconnect(this);
        m_player->stop();
        m_player->deleteLater();
        m_player = nullptr;
        // The output is a child of the player and is deleted with it.
        m_output = nullptr;
        m_video->clear();
        Q_EMIT videoChanged(false);
    }
}

// The path always names a local file: a name that looks like a web address stays a file name.
void CountdownMediaPlayer::playWave(const QString& path)
{
    m_sound = new QSoundEffect(this);
    // A WAV file repeats as the sound effect's own loop.
    m_sound->setLoopCount(m_repeat ? int(QSoundEffect::Infinite) : 1);
    // Loading may finish later, so playback starts here once the status is Ready; a source that is
    // Ready straight after setSource() is started below.
    connect(m_sound, &QSoundEffect::statusChanged, this, [this] {
        if (m_sound->status() == QSoundEffect::Error)
            fail();
        else if (m_sound->status() == QSoundEffect::Ready && m_playing && !m_sound->isPlaying())
            m_sound->play();
    });
    connect(m_sound, &QSoundEffect::playingChanged, this, [this] {
        if (!m_sound->isPlaying())
            m_playing = false;
    });
    m_sound->setSource(QUrl::fromLocalFile(path));
    if (m_sound->status() == QSoundEffect::Ready)
        m_sound->play();
}

void CountdownMediaPlayer::playMedia(const QString& path)
{
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(m_player);
    m_player->setAudioOutput(m_output);
    m_player->setVideoSink(m_video->videoSink());
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { fail(); });
    connect(m_player, &QMediaPlayer::hasVideoChanged, this,
            [this](bool hasVideo) { Q_EMIT videoChanged(hasVideo); });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::InvalidMedia)
                    fail();
                else if (status == QMediaPlayer::EndOfMedia)
                    ended();
            });
    m_player->setSource(QUrl::fromLocalFile(path));
    m_since.start();
    m_player->play();
}

void CountdownMediaPlayer::fail()
{
    if (m_failed || !m_playing)
        return;
    // One broken file can raise both errorOccurred and InvalidMedia; the flag lets the first
    // through and drops the second.
    m_failed = true;
    const QString path = m_path;
    stop();
    Q_EMIT failed(QStringLiteral("Unable to play the media file \"%1\".").arg(path));
}

void CountdownMediaPlayer::ended()
{
    if (!m_playing || m_failed || !m_player)
        return;
    // A file that ends at once (no sound device takes it) is not started over and over.
    if (!m_repeat || m_since.elapsed() < 500) {
        m_playing = false;
        return;
    }
    // Measures each pass anew: an end 300 ms after the start stops there, one after 2000 ms plays
    // again.
    m_since.start();
    m_player->setPosition(0);
    m_player->play();
}
