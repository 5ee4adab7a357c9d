#pragma once

// Installs the desktop backends of the message-box, sound, shell, notification and
// secret-store seams.
namespace DesktopServices {
void install();
}
