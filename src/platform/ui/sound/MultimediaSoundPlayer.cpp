#include "platform/ui/sound/MultimediaSoundPlayer.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

MultimediaSoundPlayer::MultimediaSoundPlayer() : m_giveUp(new QTimer)
{
    // The sound goes before the application does: audio objects must not outlive it.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_giveUp, [this] {
            m_giveUp->stop();
            delete m_effect;
        });
    m_giveUp->setSingleShot(true);
    m_giveUp->setInterval(GiveUpMs);
    QObject::connect(m_giveUp, &QTimer::timeout, m_giveUp, [this] {
        if (m_effect && m_effect->status() != QSoundEffect::Ready)
            stop();
    });
}

MultimediaSoundPlayer::~MultimediaSoundPlayer()
{
    // Without an application left, what is still there is left to the end of the process.
    if (!QCoreApplication::instance())
        return;
    delete m_effect;
    delete m_giveUp;
}

void MultimediaSoundPlayer::play(const QString& path, bool loop)
{
    stop();
    const QUrl source =
        path.startsWith(u':') ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
    auto* effect = new QSoundEffect;
    m_effect = effect;
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, effect] {
        // A file that cannot be played is dropped without a word.
        if (effect->status() == QSoundEffect::Error && m_effect == effect)
            stop();
    });
    effect->setSource(source);
    effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    // Played as soon as it has loaded.
    effect->play();
    m_giveUp->start();
}

void MultimediaSoundPlayer::stop()
{
    m_giveUp->stop();
    if (!m_effect)
        return;
    QSoundEffect* effect = m_effect;
    m_effect = nullptr;
    effect->stop();
    effect->deleteLater();
}

extern "C" Q_DECL_EXPORT SoundFilePlayer* orvenda_make_sound_file_player()
{
    return new MultimediaSoundPlayer;
}
