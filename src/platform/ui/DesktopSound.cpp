#include "platform/ui/DesktopSound.h"

#include <QApplication>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

DesktopSound::DesktopSound() : m_giveUp(new QTimer)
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

DesktopSound::~DesktopSound()
{
    // Without an application left, what is still there is left to the end of the process.
    if (!QCoreApplication::instance())
        return;
    delete m_effect;
    delete m_giveUp;
}

void DesktopSound::playSystemSound(SystemSound)
{
    QApplication::beep();
}

void DesktopSound::playFile(const QString& path, bool loop)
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

void DesktopSound::stop()
{
    m_giveUp->stop();
    if (!m_effect)
        return;
    QSoundEffect* effect = m_effect;
    m_effect = nullptr;
    effect->stop();
    effect->deleteLater();
}
