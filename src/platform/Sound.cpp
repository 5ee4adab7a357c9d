/*
 * Holds the one sound backend in a static slot, filled with a recorder until setInstance() puts
 * another in its place.
 */
#include "platform/Sound.h"

namespace {
std::unique_ptr<Sound>& current()
{
    static std::unique_ptr<Sound> sound = std::make_unique<RecordingSound>();
    return sound;
}
} // namespace

Sound& Sound::instance()
{
    return *current();
}

void Sound::setInstance(std::unique_ptr<Sound> sound)
{
    current() = sound ? std::move(sound) : std::make_unique<RecordingSound>();
}

void RecordingSound::playSystemSound(SystemSound sound)
{
    // The enumerator's number is logged, so Asterisk gives "system 2" and reordering SystemSound
    // changes the log.
    m_log.append(QStringLiteral("system %1").arg(static_cast<int>(sound)));
}

void RecordingSound::playFile(const QString& path, bool loop)
{
    m_log.append(QStringLiteral("file %1%2").arg(path, loop ? QStringLiteral(" loop") : QString()));
}

void RecordingSound::stop()
{
    m_log.append(QStringLiteral("stop"));
}
