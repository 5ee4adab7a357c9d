#pragma once

#include <QByteArray>
#include <QString>

// The per-user autostart entry that starts the organiser at login:
// $XDG_CONFIG_HOME/autostart/orvenda.desktop (~/.config when the variable is unset or relative).
namespace Autostart {

QString path();
// True when the entry exists with a command and is not switched off by the desktop.
bool isEnabled();
// Writes the entry for the running program whole, or removes it; false when that failed.
bool write(bool on);
// The Exec value that starts the program, quoted for a desktop entry. A program folder other
// than the program's own goes along as ORVENDA_HOME.
QString desktopExecValue(const QString& program, const QString& programHome = {});
QByteArray entry(const QString& execValue);

} // namespace Autostart
