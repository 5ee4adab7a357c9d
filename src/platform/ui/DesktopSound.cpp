#include "platform/ui/DesktopSound.h"

#include <QApplication>

void DesktopSound::playSystemSound(SystemSound)
{
    QApplication::beep();
}

void DesktopSound::playFile(const QString&, bool)
{
    // Sound files are played by the alarm player; until it is in place a file sounds as
    // the bell so an alarm is never silent.
    QApplication::beep();
}

void DesktopSound::stop() {}
