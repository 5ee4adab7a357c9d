#include "platform/ui/DesktopSound.h"

#include "platform/OptionalModule.h"
#include "platform/ui/SoundFilePlayer.h"

#include <QApplication>
#include <QDebug>

DesktopSound::DesktopSound() = default;

DesktopSound::~DesktopSound()
{
    // Without an application left, the player's audio objects are left to the end of the
    // process: they must not be destroyed after the application.
    if (!QCoreApplication::instance())
        (void)m_player.release();
}

void DesktopSound::playSystemSound(SystemSound)
{
    QApplication::beep();
}

void DesktopSound::playFile(const QString& path, bool loop)
{
    if (!m_player && !m_playerMissing) {
        QString error;
        if (auto* make = OptionalModule::factory<MakeSoundFilePlayer>(
                QStringLiteral("orvenda_sound"), MakeSoundFilePlayerSymbol, &error))
            m_player.reset(make());
        else {
            m_playerMissing = true;
            qWarning().noquote() << "Sound files cannot be played:" << error;
        }
    }
    if (m_player)
        m_player->play(path, loop);
}

void DesktopSound::stop()
{
    if (m_player)
        m_player->stop();
}
